#pragma once
// Waiting for something another process does: the condition is asked again
// every few milliseconds until it holds or the time is up. No test waits
// blindly.
#include <windows.h>

namespace win32test {

// The time a window of the program under test is given to react: long
// enough for a busy machine running Wine, short enough to fail soon.
inline constexpr DWORD WaitMs = 10000;

template<class Condition>
bool waitFor(Condition &&condition, DWORD timeoutMs = WaitMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(5);
    }
}

} // namespace win32test
