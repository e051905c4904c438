#include "DriverSteps.h"
#include "RealInput.h"
#include "WaitFor.h"

namespace win32test {

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

RECT expectedWindowRect(const TarnvelUnderTest &app, int layoutWidth, int layoutHeight)
{
    RECT r{0, 0, app.scaled(layoutWidth), app.scaled(layoutHeight)};
    AdjustWindowRectExForDpi(
            &r, static_cast<DWORD>(GetWindowLongPtrW(app.window(), GWL_STYLE)), FALSE,
            static_cast<DWORD>(GetWindowLongPtrW(app.window(), GWL_EXSTYLE)), app.dpi());
    const RECT actual = app.windowRect();
    OffsetRect(&r, actual.left - r.left, actual.top - r.top);
    return r;
}

bool startActive(TarnvelUnderTest &app, POINT at)
{
    return app.start() && waitFor([&] {
               const POINT now = position(app);
               return now.x == at.x && now.y == at.y;
           })
            && app.bringToFront() && waitFor([&] { return app.focusedCard() == 0; });
}

POINT position(const TarnvelUnderTest &app)
{
    const RECT r = app.windowRect();
    return {r.left, r.top};
}

bool moveWindow(TarnvelUnderTest &app, POINT to)
{
    const auto there = [&] {
        const POINT now = position(app);
        return now.x == to.x && now.y == to.y;
    };
    // Under Wine the window manager moves the X window after the program's
    // own rectangle has moved, and a late report of the old place can put
    // the window back, later still on a busy machine: the place must hold
    // over round trips to the window's thread for a quarter of a second,
    // else the move is made again. Windows takes it at once.
    const auto stays = [&] {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(app.window(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored);
        return there();
    };
    const auto holds = [&] {
        const ULONGLONG since = GetTickCount64();
        while (GetTickCount64() - since < 250) {
            if (!stays())
                return false;
            Sleep(10);
        }
        return true;
    };
    return waitFor([&] {
        if (!there())
            SetWindowPos(app.window(), nullptr, to.x, to.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return waitFor(there, 1000) && holds();
    });
}

POINT cardCentre(const TarnvelUnderTest &app, int index)
{
    return TarnvelUnderTest::centreOf(app.cards().at(static_cast<size_t>(index)));
}

POINT pictureCentre(const TarnvelUnderTest &app, int row)
{
    return TarnvelUnderTest::centreOf(app.pictures().at(static_cast<size_t>(row)));
}

POINT pictureSpot(const TarnvelUnderTest &app, int row, int spot)
{
    RECT r{};
    GetWindowRect(app.pictures().at(static_cast<size_t>(row)), &r);
    const int inset = (r.right - r.left) / 4;
    return {spot == 0 ? r.left + inset : r.right - 1 - inset, (r.top + r.bottom) / 2};
}

bool requestClose(TarnvelUnderTest &app, CloseBy how)
{
    switch (how) {
    case CloseBy::ExitPicture:
        return click(pictureCentre(app, 3));
    case CloseBy::CloseMessage:
        return PostMessageW(app.window(), WM_CLOSE, 0, 0);
    case CloseBy::WindowMenu:
        return PostMessageW(app.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    case CloseBy::SessionEnd: {
        SessionEndQuery query(app.window());
        if (!waitFor([&] { return query.answered(); }) || query.answer() != TRUE)
            return false;
        // The program ends inside its answer; the call comes back failed.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(app.window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL,
                            WaitMs, &ignored);
        return true;
    }
    }
    return false;
}

SessionEndQuery::SessionEndQuery(HWND window)
    : m_window(window)
{
    m_thread = CreateThread(nullptr, 0, ask, this, 0, nullptr);
}

SessionEndQuery::~SessionEndQuery()
{
    if (m_thread) {
        WaitForSingleObject(m_thread, 7 * WaitMs);
        CloseHandle(m_thread);
    }
}

bool SessionEndQuery::answered() const
{
    return m_thread && WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0;
}

DWORD WINAPI SessionEndQuery::ask(void *self)
{
    auto *query = static_cast<SessionEndQuery *>(self);
    DWORD_PTR result = 0;
    // Windows gives a program five seconds before it offers to end it
    // anyway; the test gives the user time to close the box.
    if (SendMessageTimeoutW(query->m_window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                            6 * WaitMs, &result))
        query->m_answer = static_cast<LRESULT>(result);
    return 0;
}

std::string newlySavedAt(POINT at)
{
    return "[POS]\r\nLeft=" + std::to_string(at.x) + "\r\nTop=" + std::to_string(at.y) + "\r\n";
}

} // namespace win32test
