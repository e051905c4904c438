// The backend's window calls for a program that must meet a refusal
// (FailingWindows.h); every call not chosen goes to the system.
#include "FailingWindows.h"
#include "NativeWindows.h"

#include <cstdlib>

namespace {

struct Refusal
{
    int callsLeft; // the refused call is the one that brings this to 0
    bool refuseAll = false;

    explicit Refusal(const char *variable)
    {
        // An unset variable, or text that is no number, gives 0: nothing refused.
        const char *value = std::getenv(variable);
        callsLeft = value ? std::atoi(value) : 0;
    }
    bool refuseThisCall()
    {
        // With 3 set, two calls take it to 2 and 1 and pass, the third brings it to 0 and is
        // refused; there it stays, so later calls pass. refuseAll skips the countdown and leaves
        // it as it was.
        if (!refuseAll && (callsLeft <= 0 || --callsLeft > 0))
            return false;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return true;
    }
};

Refusal &registerRefusal()
{
    // Made at first use, so the environment is read once; a later refuseRegister replaces the
    // count it gave.
    static Refusal refusal("TARNVEL_FAIL_REGISTER");
    return refusal;
}

Refusal &createRefusal()
{
    static Refusal refusal("TARNVEL_FAIL_CREATE");
    return refusal;
}

} // namespace

void failing_windows::refuseRegister(int n)
{
    registerRefusal().callsLeft = n;
}

void failing_windows::refuseCreate(int n)
{
    createRefusal().callsLeft = n;
}

void failing_windows::refuseEveryCreate(bool refuse)
{
    createRefusal().refuseAll = refuse;
}

ATOM win32::registerWindowClass(const WNDCLASSEXW &windowClass)
{
    // 0 is how RegisterClassExW itself reports failure, with the reason in the last error.
    if (registerRefusal().refuseThisCall())
        return 0;
    return RegisterClassExW(&windowClass);
}

HWND win32::createNativeWindow(DWORD exStyle, const wchar_t *className, const wchar_t *text,
                               DWORD style, int x, int y, int width, int height, HWND parent,
                               void *createParam)
{
    if (createRefusal().refuseThisCall())
        return nullptr;
    return CreateWindowExW(exStyle, className, text, style, x, y, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), createParam);
}
