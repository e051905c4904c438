#pragma once
// A top-level window with the properties and events the main window uses:
// Tag, FormStyle, Left/Top of the outer frame, the outer Height, a one-time
// activation event and a close query that every close request runs.
#include "Classes.h"

#include <QWidget>

enum TFormStyle { fsNormal, fsStayOnTop };

using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class TForm : public QWidget
{
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    // A general-purpose integer the window's handlers may use.
    int Tag = 0;

    TNotifyEvent OnActivate;
    TCloseQueryEvent OnCloseQuery;

    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style);

    // Position of the outer frame, title bar included.
    int Left() const { return pos().x(); }
    int Top() const { return pos().y(); }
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
    void closeEvent(QCloseEvent *event) override;

private:
    QMargins frameMargins() const;

    TFormStyle m_formStyle = fsNormal;
    bool m_activatedOnce = false;
};
