#pragma once
// A sunken square frame: a one-pixel line, shadow along the left and top
// edges, highlight along the right and bottom, no fill. Purely decorative,
// so mouse events pass through to whatever lies beneath.
#include <QWidget>

class TBevel : public QWidget
{
    Q_OBJECT
public:
    explicit TBevel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
