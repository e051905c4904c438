// Tarnvel.exe's position file as Windows sees it: the position read at the
// first activation, written by every way the window is asked to close (and
// by the end of the user's session), read back with the system's profile
// functions; a save that fails shows the box, keeps the window open and
// refuses the session's end.
#include "DriverSteps.h"
#include "RealInput.h"
#include "TarnvelUnderTest.h"
#include "WaitFor.h"

#include <doctest.h>

#include <filesystem>

using namespace win32test;

namespace {

constexpr POINT DefaultPlace{100, 100};

std::string savedPosition(const TarnvelUnderTest &app)
{
    return utf8(app.savedValue(L"Left").value_or(L"<absent>")) + ","
            + utf8(app.savedValue(L"Top").value_or(L"<absent>"));
}

std::string text(POINT at)
{
    return std::to_string(at.x) + "," + std::to_string(at.y);
}

// The error box the program shows, once it is there.
HWND errorBox(const TarnvelUnderTest &app)
{
    HWND box = nullptr;
    waitFor([&] {
        const std::vector<HWND> others = app.otherWindows();
        box = others.size() == 1 ? others.front() : nullptr;
        return box != nullptr;
    });
    return box;
}

// The box's message: the static text a message box keeps under id 0xFFFF.
std::wstring boxMessage(HWND box)
{
    wchar_t message[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, message, 1024);
    return message;
}

int visibleButtons(HWND box)
{
    int count = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        count += _wcsicmp(className(child).c_str(), L"Button") == 0 && IsWindowVisible(child);
    return count;
}

// Closes the box as a user does: Enter on its OK button.
bool dismissBox(TarnvelUnderTest &app, HWND box)
{
    if (GetForegroundWindow() != box)
        SetForegroundWindow(box);
    return waitFor([&] { return GetForegroundWindow() == box; }) && pressKey(VK_RETURN)
            && waitFor([&] { return app.otherWindows().empty(); });
}

// The path in the message, as long names, so a short form of the temporary
// folder (RUNNER~1) compares equal.
std::wstring longPath(const std::wstring &path)
{
    wchar_t full[MAX_PATH] = {};
    const DWORD length = GetLongPathNameW(path.c_str(), full, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(full) : path;
}

} // namespace

TEST_CASE("position: read at the first activation, written back as read by the system")
{
    struct Row
    {
        const char *name;
        std::optional<std::string> settings;
        POINT restored;
    };
    const Row rows[] = {
            {"no file: left 100, top 100", std::nullopt, DefaultPlace},
            // Partly off the screen's left edge: as far as a window manager
            // under Wine lets a window go (openbox keeps more of it in view).
            {"negative", "[POS]\r\nLeft=-100\r\nTop=50\r\n", {-100, 50}},
            {"hexadecimal forms", "[POS]\r\nLeft=$20\r\nTop=0x40\r\n", {32, 64}},
            {"a 32-bit pattern with its top bit set",
             "[POS]\r\nLeft=$FFFFFFFF\r\nTop=X30\r\n",
             {-1, 48}},
            {"not integers: the default", "[POS]\r\nLeft=-$20\r\nTop=2147483648\r\n", DefaultPlace},
            {"keys absent, other sections kept", "[Other]\r\nLeft=7\r\n", DefaultPlace},
    };
    for (const Row &row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        TarnvelUnderTest app(row.settings);
        REQUIRE_MESSAGE(app.start(), app.error());
        waitFor([&] { return text(position(app)) == text(row.restored); });
        CHECK(text(position(app)) == text(row.restored));
        REQUIRE(requestClose(app, CloseBy::CloseMessage));
        REQUIRE(app.waitForExit(WaitMs) == std::optional<DWORD>(0));
        // Written as plain decimals, whatever the form read.
        CHECK(savedPosition(app) == text(row.restored));
        if (!row.settings)
            CHECK(app.settingsBytes() == newlySavedAt(row.restored));
        if (row.settings && row.settings->starts_with("[Other]")) {
            wchar_t other[16] = {};
            GetPrivateProfileStringW(L"Other", L"Left", L"", other, 16, app.settingsPath().c_str());
            CHECK(utf8(other) == "7");
        }
    }
}

TEST_CASE(
        "exit: every way of closing saves the moved window's position; the next start restores it")
{
    // What the user did before closing.
    enum class Before { Nothing, Collapsed, Minimised };
    struct Row
    {
        const char *name;
        CloseBy how;
        Before before;
    };
    const Row rows[] = {
            {"the exit picture", CloseBy::ExitPicture, Before::Nothing},
            {"the title bar's close button (WM_CLOSE)", CloseBy::CloseMessage, Before::Nothing},
            {"Close on the window menu or taskbar (SC_CLOSE)", CloseBy::WindowMenu,
             Before::Nothing},
            {"the end of the session", CloseBy::SessionEnd, Before::Nothing},
            {"collapsed: the position and nothing of the height", CloseBy::CloseMessage,
             Before::Collapsed},
            {"minimised, closed from the taskbar: the place before it", CloseBy::WindowMenu,
             Before::Minimised},
    };
    constexpr POINT Moved{321, 234};
    for (const Row &row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        TarnvelUnderTest app;
        REQUIRE_MESSAGE(startActive(app, DefaultPlace), app.error());
        REQUIRE(moveWindow(app, Moved));
        if (row.before == Before::Collapsed) {
            REQUIRE(click(pictureCentre(app, 0)));
            REQUIRE(waitFor([&] {
                const RECT r = app.windowRect();
                return r.bottom - r.top == app.scaled(49) + 16;
            }));
        }
        if (row.before == Before::Minimised) {
            // The title bar's minimise button.
            REQUIRE(PostMessageW(app.window(), WM_SYSCOMMAND, SC_MINIMIZE, 0));
            REQUIRE(waitFor([&] { return IsIconic(app.window()) != FALSE; }));
        }
        REQUIRE(requestClose(app, row.how));
        REQUIRE(app.waitForExit(WaitMs) == std::optional<DWORD>(0));
        CHECK(app.settingsBytes() == newlySavedAt(Moved));

        // The next start goes there, at its full height.
        TarnvelUnderTest next(app.settingsBytes());
        REQUIRE_MESSAGE(startActive(next, Moved), next.error());
        const RECT client = next.clientRectOnScreen();
        CHECK(client.bottom - client.top == next.scaled(217));
    }
}

TEST_CASE("a failed save: the box, the window kept open, the next close saves")
{
    TarnvelUnderTest app;
    REQUIRE_MESSAGE(startActive(app, DefaultPlace), app.error());
    // A folder where the file should be: no write can succeed.
    REQUIRE(std::filesystem::create_directory(app.settingsPath()));

    for (CloseBy how : {CloseBy::CloseMessage, CloseBy::ExitPicture}) {
        REQUIRE(requestClose(app, how));
        const HWND box = errorBox(app);
        REQUIRE(box);
        CHECK(utf8(windowText(box)) == "Tarnvel");
        CHECK(utf8(className(box)) == "#32770");
        CHECK(visibleButtons(box) == 1);
        // The window takes no input while the box is up.
        CHECK_FALSE(IsWindowEnabled(app.window()));
        const std::wstring message = boxMessage(box);
        const std::wstring prefix = L"Unable to write to ";
        REQUIRE(message.starts_with(prefix));
        REQUIRE(message.ends_with(L"."));
        CHECK(utf8(longPath(message.substr(prefix.size(), message.size() - prefix.size() - 1)))
              == utf8(longPath(app.settingsPath().wstring())));

        REQUIRE(dismissBox(app, box));
        CHECK(app.isRunning());
        CHECK(IsWindowVisible(app.window()));
        CHECK(waitFor([&] { return IsWindowEnabled(app.window()) != FALSE; }));
    }

    // Once the file can be written, the next close saves and ends it.
    REQUIRE(std::filesystem::remove(app.settingsPath()));
    REQUIRE(requestClose(app, CloseBy::WindowMenu));
    REQUIRE(app.waitForExit(WaitMs) == std::optional<DWORD>(0));
    CHECK(app.settingsBytes() == newlySavedAt(DefaultPlace));
}

TEST_CASE("a failed save refuses the end of the session; once it saves, the session may end")
{
    TarnvelUnderTest app;
    REQUIRE_MESSAGE(startActive(app, DefaultPlace), app.error());
    REQUIRE(std::filesystem::create_directory(app.settingsPath()));

    {
        SessionEndQuery query(app.window());
        const HWND box = errorBox(app);
        REQUIRE(box);
        CHECK(boxMessage(box).starts_with(L"Unable to write to "));
        CHECK_FALSE(query.answered());
        REQUIRE(dismissBox(app, box));
        REQUIRE(waitFor([&] { return query.answered(); }));
        CHECK(query.answer() == FALSE);
    }
    CHECK(app.isRunning());
    CHECK(IsWindowVisible(app.window()));

    REQUIRE(std::filesystem::remove(app.settingsPath()));
    REQUIRE(requestClose(app, CloseBy::SessionEnd));
    REQUIRE(app.waitForExit(WaitMs) == std::optional<DWORD>(0));
    CHECK(app.settingsBytes() == newlySavedAt(DefaultPlace));
}
