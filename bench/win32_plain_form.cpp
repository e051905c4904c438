// The second yardstick for the Windows build's start-up: the main window's
// windows and fonts made with plain Win32 calls and nothing else. The form,
// four panels (each drawing its frame, as the program's do), four pictures
// (a filled square in place of the suit) and 32 push buttons in the card
// font: 41 windows, two fonts, built with the program's resources (its
// manifest above all). Tarnvel.exe's time beyond this one is the
// program's own work; this one's beyond the empty window is Wine's cost of
// the windows themselves.
#define UNICODE
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <commctrl.h>

namespace {

constexpr int RowPitch = 56;
constexpr SIZE PanelSize{312, 49};
constexpr RECT FrameRect{8, 8, 33, 33};
constexpr RECT PictureRect{10, 11, 29, 27};
constexpr int CardLeft = 47, CardPitch = 32, CardTop = 10;
constexpr SIZE CardSize{29, 28};
const wchar_t *const Ranks[] = {L"A", L"K", L"Q", L"J", L"D", L"9", L"8", L"7"};

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(window, &ps);
        RECT frame = FrameRect;
        DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK pictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerClass(HINSTANCE instance, const wchar_t *name, WNDPROC proc)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

HFONT font(int height, bool bold)
{
    return CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, L"MS Sans Serif");
}

HWND child(const wchar_t *className, const wchar_t *text, DWORD style, int x, int y, int width,
           int height, HWND parent, HINSTANCE instance)
{
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                           parent, nullptr, instance, nullptr);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    // Built with the program's manifest: the push buttons of common
    // controls 6, as the program's.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    registerClass(instance, L"TarnvelBenchForm", formProc);
    registerClass(instance, L"TarnvelBenchPanel", panelProc);
    registerClass(instance, L"TarnvelBenchPicture", pictureProc);
    const HFONT windowFont = font(11, false);
    const HFONT cardFont = font(19, true);

    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT rect{0, 0, 316, 217};
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    const HWND form = CreateWindowExW(0, L"TarnvelBenchForm", L"Tarnvel", style, 293, 165,
                                      rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                      nullptr, instance, nullptr);
    SendMessageW(form, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont), FALSE);
    for (int row = 0; row < 4; ++row) {
        const HWND panel = child(L"TarnvelBenchPanel", L"", WS_CLIPCHILDREN, 0, row * RowPitch,
                                 PanelSize.cx, PanelSize.cy, form, instance);
        child(L"TarnvelBenchPicture", L"", 0, PictureRect.left, PictureRect.top,
              PictureRect.right - PictureRect.left, PictureRect.bottom - PictureRect.top, panel,
              instance);
        for (int card = 0; card < 8; ++card) {
            const HWND button = child(L"Button", Ranks[card], WS_TABSTOP | BS_PUSHBUTTON,
                                      CardLeft + card * CardPitch, CardTop, CardSize.cx,
                                      CardSize.cy, panel, instance);
            SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(cardFont), FALSE);
        }
    }
    ShowWindow(form, show);
    UpdateWindow(form);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(cardFont);
    DeleteObject(windowFont);
    return int(message.wParam);
}
