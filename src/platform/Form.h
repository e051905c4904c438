#pragma once
// A top-level window of fixed size with a title bar (minimise and close, the
// window menu, no maximise), and the properties and events the main window
// uses: Tag, FormStyle, Left/Top of the outer frame, the outer Height, an
// activation event that runs once per run, and a close query that every
// close request runs.
#include "Control.h"

#include <exception>
#include <functional>
#include <string_view>

enum TFormStyle { fsNormal, fsStayOnTop };

using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class TForm : public TWinControl
{
public:
    // Made hidden, at the window system's default place.
    TForm();
    ~TForm() override;

    // A general-purpose integer the window's handlers may use.
    int Tag = 0;

    // Runs once per run: at the first activation, after the keyboard focus
    // has gone to the first control that takes it, or when the window is
    // first on the screen if the window system withholds the activation.
    TNotifyEvent OnActivate;
    // Runs for every close request (the title-bar button, the window menu,
    // the taskbar, Close()) and when the desktop session asks before it ends
    // whether the program may end. CanClose comes in true; false, or an
    // error raised, keeps the window open.
    TCloseQueryEvent OnCloseQuery;

    void SetCaption(std::string_view caption);
    // The size of the area inside the frame; the user cannot change it.
    void SetClientSize(TSize layoutSize);
    void SetColor(TColor color);
    // The font of the window, and of its controls unless they have one.
    void SetFont(const TFont &font);
    // The title-bar icon: one of the program's pictures, by name. The
    // application's icon, where it has one, is the window's big icon.
    void SetIcon(std::string_view pictureName);

    TFormStyle FormStyle() const;
    // Switches always-on-top without moving, resizing or activating the
    // window, and without running OnActivate again.
    void SetFormStyle(TFormStyle style);

    // Position of the outer frame, title bar included.
    int Left() const;
    int Top() const;
    void SetLeft(int left);
    void SetTop(int top);

    // Height of the outer frame, title bar and borders included. Where the
    // window system reports no frame, the client height.
    int Height() const;
    void SetHeight(int outerHeight);

    // count pixels of the screen itself, in the units of Left, Top and Height.
    int DevicePixels(int count) const;

    // Keys that run onKeys once per press (held down, still once) while the
    // window is active, whichever control has the focus; written as a
    // picture's ShortCut ("Ctrl+Z"). A letter's key is the same key in every
    // keyboard layout.
    void AddShortCut(std::string_view keys, TNotifyEvent onKeys);

    // Has screen readers say text now, where one listens: what a command
    // changed, say. Nothing for an empty text.
    void Announce(std::string_view text);

    void Show();
    // Asks the window to close, exactly like the title-bar close button.
    void Close();
    // Runs the close query; false when the window must stay open. An error
    // raised in it is shown in the error box.
    bool CloseQuery();

    // For the backend: the rules every window system shares.

    // Runs OnActivate unless it has run already in this run.
    void RunActivationOnce();
    bool ActivationRan() const { return m_activationRan; }
    // The close query with nothing shown (the session is ending, or a signal
    // ends the program): its error, if it raised one, and its answer.
    std::exception_ptr CloseQueryUnattended(bool &canClose);
    // The desktop session asks whether it may end: the close query, with
    // tellError called on an error (the backend tells the session why and
    // shows the error box where the session lets it). False: the session
    // must not end.
    bool SessionMayEnd(const std::function<void(const std::exception_ptr &)> &tellError);

private:
    // The backend's: moves the outer frame to left, top; switches
    // always-on-top. Called only for a real change.
    void MoveTo(int left, int top);
    void ApplyFormStyle(TFormStyle style);
    // The backend's: gives the window its small (title-bar) and big
    // (taskbar, window switcher) icons, pictures by name; the same name
    // for both where there is one picture.
    void ApplyIcons(std::string_view smallPicture, std::string_view bigPicture);

    bool m_activationRan = false;
};
