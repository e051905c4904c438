// The Windows backend as a careful Windows program must be: DLLs only from
// the system's folder, COM initialised and uninitialised in pairs, a window
// the system refuses told and survived, and no window system object leaked
// over a long session of commands.
#include "FailingWindows.h"
#include "NativeWindows.h"
#include "Unit1.h"
#include "Win32Control.h"
#include "platform/Application.h"

#include <doctest.h>

#include <cstring>
#include <string>

namespace {

std::wstring folderOfThisProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

bool fileExists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// What a screen reader's first question does: asks the window for its
// accessible object, which loads oleacc and initialises COM.
void askAsScreenReader(const TForm &form)
{
    SendMessageW(form.Impl().hwnd(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
}

} // namespace

TEST_CASE("a DLL named as a system one, beside the executable, is never loaded")
{
    // planted_oleacc is built into this folder as oleacc.dll, and Wine is
    // told to prefer a native oleacc where it finds one
    // (WINEDLLOVERRIDES=oleacc=n,b): searched for by bare name, the
    // executable's folder comes first and this one would be loaded.
    const std::wstring folder = folderOfThisProgram();
    REQUIRE(fileExists(folder + L"oleacc.dll"));
    const std::wstring marker = folder + L"planted-dll-loaded";
    DeleteFileW(marker.c_str());
    {
        TApplication application(0, nullptr);
        Application->Initialize();
        TForm form;
        askAsScreenReader(form);
        const HMODULE loaded = GetModuleHandleW(L"oleacc.dll");
        REQUIRE(loaded); // the screen reader's question did load one
        std::wstring path(MAX_PATH, L'\0');
        path.resize(GetModuleFileNameW(loaded, path.data(), static_cast<DWORD>(path.size())));
        CHECK(CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                   static_cast<int>(folder.size()), TRUE)
              != CSTR_EQUAL);
    }
    CHECK_FALSE(fileExists(marker));
}

TEST_CASE("COM, initialised at a screen reader's first question, is uninitialised with the "
          "application")
{
    {
        TApplication application(0, nullptr);
        Application->Initialize();
        TForm form;
        askAsScreenReader(form);
        // Initialised on this thread: a second initialisation says so.
        const HRESULT during = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CHECK(during == S_FALSE);
        CoUninitialize();
    }
    // Balanced: the thread is back to no COM at all.
    const HRESULT after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CHECK(after == S_OK);
    CoUninitialize();
}

TEST_CASE("a control whose window the system refuses is not left behind in its parent")
{
    TApplication application(0, nullptr);
    Application->Initialize();
    TForm form;
    auto *panel = new TPanel(&form);

    failing_windows::refuseCreate(1);
    CHECK_THROWS_WITH_AS(new TPanel(&form), doctest::Contains("TarnvelPanel window"), Exception);
    // The system's own button class, taken over only once the window exists.
    failing_windows::refuseCreate(1);
    CHECK_THROWS_WITH_AS(new TButton(panel), doctest::Contains("Button window"), Exception);

    // Only what was made is there, and the next control is made.
    CHECK(form.Controls().size() == 1);
    CHECK(panel->Controls().empty());
    auto *button = new TButton(panel);
    CHECK(panel->Controls().size() == 1);
    CHECK(button->Impl().hwnd());
}

namespace {

struct StartedProgram
{
    PROCESS_INFORMATION process{};
    ~StartedProgram()
    {
        if (process.hProcess) {
            TerminateProcess(process.hProcess, 99);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }
};

// The error box (a dialog) that a process shows, once it is up; null
// after timeoutMs.
HWND errorBoxOf(DWORD processId, DWORD timeoutMs)
{
    struct Search
    {
        DWORD processId;
        HWND found = nullptr;
    } search{processId};
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!search.found && GetTickCount64() < deadline) {
        EnumWindows(
                [](HWND hwnd, LPARAM lParam) -> BOOL {
                    auto &s = *reinterpret_cast<Search *>(lParam);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(hwnd, &owner);
                    wchar_t className[16]{};
                    GetClassNameW(hwnd, className, 16);
                    if (owner == s.processId && std::wstring(className) == L"#32770"
                        && IsWindowVisible(hwnd))
                        s.found = hwnd;
                    return !s.found;
                },
                reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(50); // polled, up to the deadline
    }
    return search.found;
}

} // namespace

TEST_CASE("a window or class refused at start-up: the error box, then exit code 1")
{
    // The program itself, linked with the refusing window calls.
    const std::wstring program = folderOfThisProgram() + L"TarnvelRefused.exe";
    struct Case
    {
        const wchar_t *variable;
        const wchar_t *callNumber;
        const char *told;
    };
    // Made in this order: the main window, then per row its panel, its
    // picture and its eight buttons (the frames have no window).
    const Case cases[] = {
            {L"TARNVEL_FAIL_REGISTER", L"1", "Unable to register the TarnvelForm window"},
            {L"TARNVEL_FAIL_REGISTER", L"3", "Unable to register the TarnvelImage window"},
            {L"TARNVEL_FAIL_CREATE", L"1", "Unable to create the TarnvelForm window"},
            {L"TARNVEL_FAIL_CREATE", L"2", "Unable to create the TarnvelPanel window"},
            {L"TARNVEL_FAIL_CREATE", L"3", "Unable to create the TarnvelImage window"},
            {L"TARNVEL_FAIL_CREATE", L"41", "Unable to create the Button window"},
    };
    for (const Case &c : cases) {
        const std::string told = c.told;
        CAPTURE(told);
        SetEnvironmentVariableW(c.variable, c.callNumber);
        StartedProgram started;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + program + L"\"";
        const BOOL made = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                                         FALSE, 0, nullptr, nullptr, &startup, &started.process);
        SetEnvironmentVariableW(c.variable, nullptr);
        REQUIRE(made);

        const HWND box = errorBoxOf(started.process.dwProcessId, 30000);
        REQUIRE(box);
        wchar_t text[256]{};
        GetDlgItemTextW(box, 0xFFFF, text, 256); // a message box's text
        CHECK(std::wstring(text).find(std::wstring(c.told, c.told + std::strlen(c.told)))
              != std::wstring::npos);
        CHECK(std::wstring(text).back() == L'.');
        PostMessageW(box, WM_COMMAND, IDOK, 0);

        REQUIRE(WaitForSingleObject(started.process.hProcess, 30000) == WAIT_OBJECT_0);
        DWORD exitCode = 0;
        GetExitCodeProcess(started.process.hProcess, &exitCode);
        CHECK(exitCode == 1);
    }
}

TEST_CASE("no window system object leaks over marks, resets, collapses, on-top switches and "
          "density changes")
{
    TApplication application(0, nullptr);
    Application->Initialize();
    Application->SetIcon("book");
    Application->CreateForm(Form1);
    Form1->Show();
    pumpMessages();
    const HWND form = Form1->Impl().hwnd();

    TButton *const cards[] = {Form1->Button1, Form1->Button9, Form1->Button17, Form1->Button32};
    const auto round = [&](int i) {
        for (TButton *card : cards)
            SendMessageW(card->Impl().hwnd(), BM_CLICK, 0, 0);
        Form1->Image1->Click(); // reset
        Form1->Image2->Click(); // collapse, and back
        Form1->Image2->Click();
        Form1->Image3->Click(); // on top off, and on
        Form1->Image3->Click();
        // Another density and back: fonts, icons and pictures made anew.
        RECT r{};
        GetWindowRect(form, &r);
        const WORD dpi = i % 2 ? 192 : 96;
        SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
        RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // A second window made and gone, with its icons.
        {
            TForm other;
            other.SetIcon("keycaps");
        }
        pumpMessages();
    };
    // The first rounds make what is kept for the session (fonts of both
    // densities, the hint's font, the system's own caches).
    round(0);
    round(1);

    using win32::GuiObject;
    const GuiObject kinds[] = {GuiObject::Font, GuiObject::Bitmap, GuiObject::Icon,
                               GuiObject::Window};
    long before[4];
    for (GuiObject kind : kinds)
        before[static_cast<int>(kind)] = win32::liveGuiObjects(kind);
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);

    constexpr int Rounds = 30;
    for (int i = 0; i < Rounds; ++i)
        round(i);

    for (GuiObject kind : kinds) {
        CAPTURE(static_cast<int>(kind));
        CHECK(win32::liveGuiObjects(kind) == before[static_cast<int>(kind)]);
    }
    // Counted by the system where it does (not Wine: it reports 0). A leak
    // of one object per round would be Rounds; a few more may be the
    // system's own.
    const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD userAfter = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    MESSAGE("GDI objects " << gdiBefore << " -> " << gdiAfter << ", USER objects " << userBefore
                           << " -> " << userAfter);
    CHECK(gdiAfter <= gdiBefore + 8);
    CHECK(userAfter <= userBefore + 8);
}

TEST_CASE("windows refused while a screen reader asks: the question is answered and the program "
          "goes on")
{
    TApplication application(0, nullptr);
    Application->Initialize();
    TForm form;
    auto *panel = new TPanel(&form);
    auto *button = new TButton(panel);
    form.Show();
    pumpMessages();
    const long windowsBefore = win32::liveGuiObjects(win32::GuiObject::Window);

    // Every window the backend would make on the way refused. The system's
    // own windows (COM's hidden one) are out of this seam's reach, under
    // Wine as on Windows.
    failing_windows::refuseEveryCreate(true);
    for (const HWND asked : {form.Impl().hwnd(), panel->Impl().hwnd(), button->Impl().hwnd()}) {
        const LRESULT answer =
                SendMessageW(asked, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
        CHECK(answer > 0);
    }
    pumpMessages();
    failing_windows::refuseEveryCreate(false);

    CHECK(IsWindowVisible(form.Impl().hwnd()));
    CHECK(win32::liveGuiObjects(win32::GuiObject::Window) == windowsBefore);
    // Still answering, and still making windows.
    CHECK(SendMessageW(button->Impl().hwnd(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT))
          > 0);
    auto *later = new TButton(panel);
    CHECK(IsWindow(later->Impl().hwnd()));
}
