#pragma once
// The widget behind a TBevel.
#include <QWidget>

class BevelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BevelWidget(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
