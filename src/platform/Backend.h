#pragma once
// What a backend provides: every function below is declared in the class
// headers of this folder and defined once per backend (qt/, win32/, and the
// test backend tests/portable/fake/, the smallest complete one). Which
// backend a program gets is chosen at link time. Everything else in these
// classes, and every rule the window's behaviour follows, is shared code
// here (Application.cpp, Control.cpp, Dispatch.cpp, Form.cpp, HintWindow.cpp,
// Paths.cpp, ProgramTitle.cpp); a backend decides nothing the others must
// decide the same way.
//
// Units: layout pixels are pixels at 96 dpi, scaled by the backend to the
// screen's density; what is read back (BoundsRect, Left, Top, Height) is in
// the window system's pixels (Control.h). Texts are UTF-8.
//
// The native side
//   class TControlImpl              the native control; only the backend sees inside it.
//   TControlImplDeleter::operator() destroys one.
//   class TApplicationImpl          the connection to the window system.
//
// TApplication (Application.h)
//   TApplication(argc, argv)  connects to the window system; sets Title() from
//                             TitleFromExecutable(ExeName()) and Application = this.
//   ~TApplication()           calls destroyForms() first, then lets go of the
//                             window system.
//   Initialize()              readies the first form (style, accessibility);
//                             may raise: main() shows the error box and exits 1.
//   Run()                     shows MainForm(), runs the event loop, returns
//                             the exit code.
//   ExeName()                 the running executable's full path.
//   ShowException(error)      the modal error box: ErrorMessage(error), titled
//                             Title(), owned by the main window if there is one.
//
// Free functions (Application.h)
//   SystemLowerCase(text)     UTF-8 text in lower case by the system's rules
//                             (the program title, TitleFromExecutable, is
//                             shared: ProgramTitle.cpp).
//
// TControl (Control.h): every constructor of a derived class ends with
// AttachImpl(native control), which calls LinkImpl and only then adds the
// control to its parent.
//   ~TControl()               (may be defaulted) the native control goes with m_impl.
//   LinkImpl()                links the native control just attached back to
//                             the control (and gives it Name()).
//   SetName(name)             keeps it, and names the native control.
//   BoundsRect()              the rectangle within the parent, window system pixels.
//   SetBounds(layoutRect)     places the control, layout pixels.
//   SetAccessibleName(text), SetAccessibleDescription(text)  for screen readers.
//
// TForm (Form.h)
//   TForm(), ~TForm()         a hidden top-level window at the system's place.
//   SetCaption, SetClientSize (layout pixels, fixed size), SetColor, SetFont,
//   ApplyIcons(small, big)    the window's small (title-bar) and big (taskbar)
//                             icons, pictures by name (SetIcon chooses them).
//   FormStyle()               fsStayOnTop while the window is kept on top.
//   ApplyFormStyle(style)     switches always-on-top; called only for a change,
//                             must not move, resize or activate the window.
//   Left(), Top()             the outer frame's position.
//   MoveTo(left, top)         moves the outer frame; called only for a change.
//   Height(), SetHeight(h)    the outer height, frame included.
//   DevicePixels(count)       count screen pixels in the units of Left/Top/Height.
//   AddShortCut(keys, onKeys) runs onKeys once per press of keys ("Ctrl+Z"),
//                             held down still once, through Dispatch, while
//                             the window is active, whichever control has
//                             the focus; a letter by its physical key.
//   Announce(text)            has screen readers say text now, where they can.
//   Show()                    shows the window.
//   Close()                   as the title-bar close button: runs CloseQuery()
//                             and closes only when it answers true.
//   The backend calls RunActivationOnce() at the first activation (or when the
//   window is first on the screen where activation is withheld), CloseQuery()
//   on every close request, and SessionMayEnd() when the session asks.
//
// TButton (Button.h)
//   TButton(parent), SetCaption, SetFont, Enabled(), SetEnabled(enabled)
//   A press (click, Space, Enter, a screen reader's action) runs OnClick once
//   through Dispatch; the keyboard rules of Button.h are the backend's. A click
//   of the right button over it runs OnRightClick once through Dispatch,
//   enabled or not, and leaves the keyboard focus where it is.
//
// TImage (Image.h)
//   TImage(parent), SetPicture(name), Hint(), SetHint(text), ShortCut(),
//   SetShortCut(keys), Click() (OnClick once, through Dispatch). The hint shows
//   where HintWindow::Placement says.
//
// TPanel(parent) (Panel.h), TBevel(parent) (Bevel.h): the constructors.
#include "Application.h"
#include "Bevel.h"
#include "Button.h"
#include "Form.h"
#include "Image.h"
#include "Panel.h"
