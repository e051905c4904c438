#pragma once
// A captionless panel filled with the button face and framed by a raised
// one-pixel edge. It never takes the keyboard focus.
#include <QWidget>

class TPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
