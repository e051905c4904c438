/*
 * Runs a copy of the program in a folder of its own and watches it through its process and window
 * handles. The constructor prepares the folder; start() launches the copy and records the process,
 * main window and thread, which the window, control and focus queries need, so it has to succeed
 * first. Controls are not remembered: each query enumerates them again by class and sorts them by
 * place, so an index means a position in reading order at that moment. The destructor ends a
 * program still running before the folder member is destroyed.
 */
#include "TarnvelUnderTest.h"
#include "RealInput.h"
#include "WaitFor.h"

#include <algorithm>
#include <stdexcept>

namespace win32test {

namespace {

constexpr wchar_t FormClass[] = L"TarnvelForm";
constexpr wchar_t PanelClass[] = L"TarnvelPanel";
constexpr wchar_t PictureClass[] = L"TarnvelImage";
constexpr wchar_t HintClass[] = L"TarnvelHint";
constexpr wchar_t ButtonClass[] = L"Button";

// Carries the process id into the EnumWindows callback and the handles out of it, through the one
// LPARAM the callback gets.
struct ProcessWindows
{
    DWORD processId;
    std::vector<HWND> windows;
};

// The top-level windows of a process, hidden ones included.
std::vector<HWND> topLevelWindowsOf(DWORD processId)
{
    ProcessWindows found{processId, {}};
    EnumWindows(
            [](HWND hwnd, LPARAM data) -> BOOL {
                auto *f = reinterpret_cast<ProcessWindows *>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(hwnd, &owner);
                if (owner == f->processId)
                    f->windows.push_back(hwnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

// Every window below parent of the class, sorted top to bottom, then left
// to right on the screen: reading order.
std::vector<HWND> childrenOfClass(HWND parent, const wchar_t *name)
{
    struct Search
    {
        const wchar_t *name;
        std::vector<HWND> found;
    } search{name, {}};
    EnumChildWindows(
            parent,
            [](HWND hwnd, LPARAM data) -> BOOL {
                auto *s = reinterpret_cast<Search *>(data);
                // Windows takes class names without regard to case, so they are compared that way.
                if (_wcsicmp(className(hwnd).c_str(), s->name) == 0)
                    s->found.push_back(hwnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
    std::sort(search.found.begin(), search.found.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        // Only windows with exactly the same top are ordered by left: with tops 40, 40 and 41, the
        // first two are sorted by left and the third follows, however far left it is.
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    return search.found;
}

} // namespace

std::wstring windowText(HWND hwnd)
{
    // One more for the terminating null that GetWindowTextW writes; its result leaves the null
    // out, so the resize drops it. "Tarnvel" takes a buffer of 8 and ends as 7 characters.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return text;
}

std::wstring className(HWND hwnd)
{
    // Zeroed, so a failed call gives an empty name.
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

std::filesystem::path programUnderTest()
{
    wchar_t named[MAX_PATH] = {};
    // The result is 0 for an unset variable and the size needed when the buffer is too small; both
    // fall back to Tarnvel.exe.
    const DWORD length = GetEnvironmentVariableW(L"TARNVEL_EXE", named, MAX_PATH);
    const std::filesystem::path path =
            length > 0 && length < MAX_PATH ? std::filesystem::path(named) : L"Tarnvel.exe";
    return std::filesystem::absolute(path);
}

bool runningUnderWine()
{
    // Wine's ntdll exports this function; Windows' own does not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

TarnvelUnderTest::TarnvelUnderTest(std::optional<std::string> settings)
{
    m_exe = m_folder.path() / L"Tarnvel.exe";
    std::error_code error;
    // With an error code copy_file reports failure by its result. The throw then skips this
    // class's destructor, but m_folder is already built and is still destroyed.
    if (!std::filesystem::copy_file(programUnderTest(), m_exe, error))
        throw std::runtime_error("cannot copy " + utf8Path(programUnderTest()) + ": "
                                 + error.message());
    if (settings && !writeFileBytes(settingsPath(), *settings))
        throw std::runtime_error("cannot write " + utf8Path(settingsPath()));
}

TarnvelUnderTest::~TarnvelUnderTest()
{
    if (m_process) {
        if (isRunning()) {
            // TerminateProcess returns before the process has ended, and Windows does not delete
            // the file of a running program, so the end is awaited before m_folder goes.
            TerminateProcess(m_process, 1);
            WaitForSingleObject(m_process, WaitMs);
        }
        CloseHandle(m_process);
    }
}

bool TarnvelUnderTest::start()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Quoted because the path may hold spaces, and kept in a string of its own because
    // CreateProcessW may write to the command line.
    std::wstring commandLine = L"\"" + m_exe.wstring() + L"\"";
    if (!CreateProcessW(m_exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        m_folder.path().c_str(), &startup, &info)) {
        m_error = "CreateProcessW failed: " + std::to_string(GetLastError());
        return false;
    }
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_processId = info.dwProcessId;
    // Only a first wait, its result unused: the search below decides whether the window came.
    WaitForInputIdle(m_process, WaitMs);
    const bool shown = waitFor([&] {
        for (HWND hwnd : topLevelWindowsOf(m_processId)) {
            if (className(hwnd) == FormClass && IsWindowVisible(hwnd)) {
                m_window = hwnd;
                return true;
            }
        }
        return false;
    });
    if (!shown) {
        m_error = "no window of class TarnvelForm came";
        return false;
    }
    m_threadId = GetWindowThreadProcessId(m_window, nullptr);
    return true;
}

bool TarnvelUnderTest::isRunning() const
{
    // A wait of 0 ms only asks: a timeout means the process has not ended.
    return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> TarnvelUnderTest::waitForExit(DWORD timeoutMs)
{
    if (!m_process || WaitForSingleObject(m_process, timeoutMs) != WAIT_OBJECT_0)
        return std::nullopt;
    // Read only after the process has ended, so the code is never the STILL_ACTIVE placeholder.
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return code;
}

RECT TarnvelUnderTest::windowRect() const
{
    RECT r{};
    GetWindowRect(m_window, &r);
    return r;
}

RECT TarnvelUnderTest::clientRectOnScreen() const
{
    RECT r{};
    GetClientRect(m_window, &r);
    // The RECT is passed as two points, so both corners are moved to screen coordinates in one
    // call.
    MapWindowPoints(m_window, HWND_DESKTOP, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

UINT TarnvelUnderTest::dpi() const
{
    const UINT value = GetDpiForWindow(m_window);
    return value ? value : USER_DEFAULT_SCREEN_DPI;
}

int TarnvelUnderTest::scaled(int layoutPixels) const
{
    // MulDiv rounds to the nearest pixel: 49 layout pixels at 144 dpi are 73.5, so 74.
    return MulDiv(layoutPixels, static_cast<int>(dpi()), USER_DEFAULT_SCREEN_DPI);
}

POINT TarnvelUnderTest::screenPoint(int layoutX, int layoutY) const
{
    const RECT client = clientRectOnScreen();
    // Only the offset is scaled; the client area's origin is already in screen pixels.
    return {client.left + scaled(layoutX), client.top + scaled(layoutY)};
}

POINT TarnvelUnderTest::centreOf(HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::vector<HWND> TarnvelUnderTest::cards() const
{
    // Every Button below the window counts as a card.
    return childrenOfClass(m_window, ButtonClass);
}

std::vector<HWND> TarnvelUnderTest::panels() const
{
    return childrenOfClass(m_window, PanelClass);
}

std::vector<HWND> TarnvelUnderTest::pictures() const
{
    return childrenOfClass(m_window, PictureClass);
}

std::string TarnvelUnderTest::cardStates() const
{
    std::string states;
    for (HWND card : cards())
        states += IsWindowEnabled(card) ? '1' : '0';
    return states;
}

HWND TarnvelUnderTest::focus() const
{
    // GetFocus would see only the driver's own thread; this asks the program's. The call fails
    // unless cbSize is set.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(m_threadId, &info) ? info.hwndFocus : nullptr;
}

int TarnvelUnderTest::focusedCard() const
{
    const std::vector<HWND> all = cards();
    const auto found = std::find(all.begin(), all.end(), focus());
    // No focus at all, or a focus on something other than a card, gives -1.
    return found == all.end() ? -1 : int(found - all.begin());
}

bool TarnvelUnderTest::bringToFront()
{
    if (GetForegroundWindow() == m_window)
        return true;
    // Windows lets a program take the foreground only in some cases; a
    // click on the window is the user's own way, and always allowed. The
    // top edge of the client area is the panels' frame, where a click does
    // nothing.
    SetForegroundWindow(m_window);
    // A shorter wait than usual, because a refusal is expected and the click below is the way out.
    if (waitFor([&] { return GetForegroundWindow() == m_window; }, 2000))
        return true;
    const RECT client = clientRectOnScreen();
    // click() only tells that the input was sent, so the change of foreground is waited for
    // separately.
    return click({client.left + scaled(2), client.top + 1})
            && waitFor([&] { return GetForegroundWindow() == m_window; });
}

std::vector<HWND> TarnvelUnderTest::otherWindows() const
{
    std::vector<HWND> others;
    for (HWND hwnd : topLevelWindowsOf(m_processId)) {
        // The hint is a top-level window too; counted here, it would be taken for a box the
        // program shows.
        if (hwnd != m_window && IsWindowVisible(hwnd) && className(hwnd) != HintClass)
            others.push_back(hwnd);
    }
    return others;
}

HWND TarnvelUnderTest::shownHint() const
{
    for (HWND hwnd : topLevelWindowsOf(m_processId)) {
        if (className(hwnd) == HintClass && IsWindowVisible(hwnd))
            return hwnd;
    }
    return nullptr;
}

std::filesystem::path TarnvelUnderTest::settingsPath() const
{
    return m_folder.path() / L"Tarnvel.ini";
}

std::string TarnvelUnderTest::settingsBytes() const
{
    return readFileBytes(settingsPath());
}

std::optional<std::wstring> TarnvelUnderTest::savedValue(const wchar_t *key) const
{
    // A default no value can have tells an absent key from an empty one.
    constexpr wchar_t Absent[] = L"\x1\x2";
    wchar_t value[256] = {};
    // The path has to name the folder: a bare file name would be looked for in the Windows folder.
    // Values are cut at 255 characters.
    GetPrivateProfileStringW(L"POS", key, Absent, value, 256, settingsPath().c_str());
    if (std::wstring(value) == Absent)
        return std::nullopt;
    return std::wstring(value);
}

} // namespace win32test
