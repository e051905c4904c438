#include "RealInput.h"
#include "WaitFor.h"

#include <vector>

namespace win32test {

namespace {

// The driver works in the screen's own pixels, as the program does at any
// density: without this, Windows would scale every position it reads and
// gives for a program that does not say it knows of densities.
const bool g_screenPixels =
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;

bool send(std::vector<INPUT> inputs)
{
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT))
            == inputs.size();
}

INPUT mouse(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

INPUT key(WORD virtualKey, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// An absolute position is given in 0..65535 across the whole desktop.
LONG normalised(LONG pixel, int origin, int extent)
{
    return MulDiv(pixel - origin, 65535, extent - 1);
}

bool pointerAt(POINT screen)
{
    POINT at{};
    // The scaling may round a pixel off: near enough is where it is.
    return GetCursorPos(&at) && labs(at.x - screen.x) <= 1 && labs(at.y - screen.y) <= 1;
}

} // namespace

bool movePointer(POINT screen)
{
    INPUT move = mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK);
    move.mi.dx = normalised(screen.x, GetSystemMetrics(SM_XVIRTUALSCREEN),
                            GetSystemMetrics(SM_CXVIRTUALSCREEN));
    move.mi.dy = normalised(screen.y, GetSystemMetrics(SM_YVIRTUALSCREEN),
                            GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // Wine moves the X pointer from the thread of the window in front, and
    // a busy program (or one whose window has just moved) may still report
    // an earlier place after the new one has been taken: once the pointer
    // is there, the window under it is asked for two round trips, and the
    // move is given again if the pointer did not stay. Windows itself takes
    // the first move.
    const auto stays = [&] {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(WindowFromPoint(screen), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored);
        return pointerAt(screen);
    };
    return waitFor([&] {
        if (!pointerAt(screen) && !send({move}))
            return false;
        return waitFor([&] { return pointerAt(screen); }, 1000) && stays() && stays();
    });
}

bool click(POINT screen)
{
    return movePointer(screen) && send({mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)});
}

bool doubleClick(POINT screen)
{
    return movePointer(screen)
            && send({mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP),
                     mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)});
}

bool pressKey(WORD virtualKey, std::initializer_list<WORD> modifiers)
{
    std::vector<INPUT> inputs;
    for (WORD modifier : modifiers)
        inputs.push_back(key(modifier, false));
    inputs.push_back(key(virtualKey, false));
    inputs.push_back(key(virtualKey, true));
    for (auto it = modifiers.end(); it != modifiers.begin();)
        inputs.push_back(key(*--it, true));
    return send(inputs);
}

} // namespace win32test
