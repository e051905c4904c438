#pragma once
// A top-level window with the properties and events the main window uses:
// Tag, FormStyle, Left/Top of the outer frame, the outer Height, a one-time
// activation event and a close query that every close request runs.
#include "Classes.h"

#include <QWidget>
#include <optional>

class QSessionManager;

enum TFormStyle { fsNormal, fsStayOnTop };

using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class TForm : public QWidget
{
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    // A general-purpose integer the window's handlers may use.
    int Tag = 0;

    // Runs once per run: at the first activation, or when the window is
    // first shown if the window manager withholds the activation.
    TNotifyEvent OnActivate;
    TCloseQueryEvent OnCloseQuery;

    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style);

    // Position of the outer frame, title bar included.
    int Left() const { return framePosition().x(); }
    int Top() const { return framePosition().y(); }
    void SetLeft(int left);
    void SetTop(int top);

    // Height of the outer frame, title bar and borders included.
    int Height() const;
    void SetHeight(int outerHeight);

    // Asks the window to close, exactly like the title-bar close button.
    void Close() { close(); }

    // Runs the close query; false when the window must stay open.
    bool CloseQuery();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPoint framePosition() const;
    void moveFrameTo(QPoint topLeft);
    QMargins frameMargins() const;
    void runActivationOnce();
    void answerLogOffQuery(QSessionManager &manager);

    TFormStyle m_formStyle = fsNormal;
    bool m_activatedOnce = false;  // the first activation has given the focus
    bool m_onActivateRan = false;  // OnActivate has run
    bool m_watchingExpose = false; // filtering the native window's expose events
    bool m_sessionEnding = false;  // the session manager has told the program to end
    // Where the frame was last asked to go, until the window system reports
    // the move: the request and its answer are asynchronous.
    std::optional<QPoint> m_requestedFramePosition;
};
