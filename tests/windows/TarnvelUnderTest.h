#pragma once
// Tarnvel.exe as Windows sees it from outside: a copy of the program in a
// temporary folder of its own (so the Tarnvel.ini beside it is this test's),
// started with CreateProcessW, its window found by its process, and its
// controls, focus, other windows and settings file read back.
//
// The program copied is TARNVEL_EXE, or Tarnvel.exe in the current folder
// (ctest runs the driver in the folder the program is built in).
#include "TestFiles.h"

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace win32test {

// The program to test, as a full path.
std::filesystem::path programUnderTest();
// True under Wine, where some of what Windows has is missing.
bool runningUnderWine();

class TarnvelUnderTest
{
public:
    // `settings`, if given, is written as Tarnvel.ini before the start.
    explicit TarnvelUnderTest(std::optional<std::string> settings = {});
    // Ends the program if it still runs.
    ~TarnvelUnderTest();
    TarnvelUnderTest(const TarnvelUnderTest &) = delete;
    TarnvelUnderTest &operator=(const TarnvelUnderTest &) = delete;

    // Starts the copy and waits until its main window is on the screen;
    // false with error() set when it did not come.
    bool start();
    const std::string &error() const { return m_error; }

    HWND window() const { return m_window; }
    DWORD processId() const { return m_processId; }
    bool isRunning() const;
    // Waits for the process to end; its exit code, or nothing if it runs on.
    std::optional<DWORD> waitForExit(DWORD timeoutMs);

    // The window rectangle, the client area on the screen, the density.
    RECT windowRect() const;
    RECT clientRectOnScreen() const;
    UINT dpi() const;
    // Layout pixels (96 dpi) at the window's density.
    int scaled(int layoutPixels) const;
    // A point of the client area, in layout pixels, on the screen.
    POINT screenPoint(int layoutX, int layoutY) const;
    // The centre of a child window on the screen.
    static POINT centreOf(HWND child);

    // The 32 card buttons in reading order (row by row, left to right), the
    // four row panels and the four suit pictures from top to bottom.
    std::vector<HWND> cards() const;
    std::vector<HWND> panels() const;
    std::vector<HWND> pictures() const;
    // Which cards are enabled, in reading order ('1' in play, '0' played).
    std::string cardStates() const;
    // The window with the keyboard focus in the program's thread.
    HWND focus() const;
    // The card with the focus as its index in reading order, or -1.
    int focusedCard() const;

    // Makes the window the foreground window, as a user's click on its
    // title bar would; true once it is.
    bool bringToFront();
    // The program's visible top-level windows other than its main window
    // (the error box), and its hint window while it is shown.
    std::vector<HWND> otherWindows() const;
    HWND shownHint() const;

    // The settings file beside the copy.
    std::filesystem::path settingsPath() const;
    std::string settingsBytes() const;
    // A key of section POS as the system's profile functions read it, or
    // nothing when it is absent.
    std::optional<std::wstring> savedValue(const wchar_t *key) const;

private:
    TemporaryFolder m_folder;
    std::filesystem::path m_exe;
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
    DWORD m_threadId = 0;
    HWND m_window = nullptr;
    std::string m_error;
};

// The text of a window (its caption), and its class name.
std::wstring windowText(HWND hwnd);
std::wstring className(HWND hwnd);

} // namespace win32test
