#pragma once
// Steps the driver's test cases share: starting the program until it is
// where its first activation puts it, moving it as the user would, closing
// it each way Windows asks a window to close, and texts as doctest prints
// them.
#include "TarnvelUnderTest.h"

#include <windows.h>

#include <string>

namespace win32test {

// UTF-8, for comparing and printing Windows' UTF-16 texts.
std::string utf8(const std::wstring &text);

// The window's outer rectangle for a client area of the layout's size at
// its density, placed at the window's left and top.
RECT expectedWindowRect(const TarnvelUnderTest &app, int layoutWidth, int layoutHeight);

// Starts the program and waits until it is the foreground window, with the
// focus on its first card and the saved position applied: `at` is where the
// settings file puts it.
bool startActive(TarnvelUnderTest &app, POINT at);

// Where the window's outer frame is.
POINT position(const TarnvelUnderTest &app);
// Moves the window's outer frame there, as a drag of its title bar ends.
bool moveWindow(TarnvelUnderTest &app, POINT to);

// A card's and a picture's centre on the screen (row 0 is hearts).
POINT cardCentre(const TarnvelUnderTest &app, int index);
POINT pictureCentre(const TarnvelUnderTest &app, int row);
// Two points of a picture (spot 0 and 1) farther apart than the system's
// double-click rectangle: a click on each is two clicks, however quick.
POINT pictureSpot(const TarnvelUnderTest &app, int row, int spot);

// The ways a window is asked to close, all running the program's close
// query: its exit picture, WM_CLOSE (the title bar's close button), Close
// on the window menu or the taskbar entry (WM_SYSCOMMAND SC_CLOSE), and the
// end of the user's session (WM_QUERYENDSESSION, then WM_ENDSESSION).
enum class CloseBy { ExitPicture, CloseMessage, WindowMenu, SessionEnd };
bool requestClose(TarnvelUnderTest &app, CloseBy how);

// The answer to WM_QUERYENDSESSION, asked on a thread of its own so the
// test can deal with what the program shows meanwhile.
class SessionEndQuery
{
public:
    explicit SessionEndQuery(HWND window);
    ~SessionEndQuery();
    SessionEndQuery(const SessionEndQuery &) = delete;
    SessionEndQuery &operator=(const SessionEndQuery &) = delete;

    bool answered() const;
    // TRUE: the session may end; FALSE: the program refuses.
    LRESULT answer() const { return m_answer; }

private:
    static DWORD WINAPI ask(void *self);
    HWND m_window;
    HANDLE m_thread = nullptr;
    LRESULT m_answer = -1;
};

// The files written by a Windows program anew: CR LF line ends.
std::string newlySavedAt(POINT at);

} // namespace win32test
