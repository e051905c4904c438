#pragma once
// The top-level widget behind a TForm: fixed size, title bar with minimise
// and close, frame placement, the one-time activation, the close query on
// every close request and at log-off.
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>

class ButtonWidget;
class QSessionManager;
class TForm;

class FormWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FormWidget(TForm &form);

    bool stayOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    void setStayOnTop(bool on);

    // Position of the outer frame, title bar included.
    QPoint framePosition() const;
    void moveFrameTo(QPoint topLeft);
    // The frame around the client area, as the window system reports it now.
    QMargins frameMargins() const;

    TForm &form() const { return m_form; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void runActivationOnce();
    void answerLogOffQuery(QSessionManager &manager);
    bool takeRightClick(QEvent *event);

    TForm &m_form;
    bool m_activatedOnce = false;  // the first activation has given the focus
    bool m_watchingExpose = false; // filtering the native window's expose events
    bool m_sessionEnding = false;  // the session manager has told the program to end
    // Where the frame was last asked to go, until the window system reports
    // the move: the request and its answer are asynchronous.
    std::optional<QPoint> m_requestedFramePosition;
    // The card button the right mouse button went down on, until it comes up.
    QPointer<ButtonWidget> m_rightPressedOn;
};
