#pragma once
// Test programs that link FailingWindows.cpp choose which of the backend's
// window calls the system refuses: the n-th call from now (1 the next one),
// 0 for none. A program started with TARNVEL_FAIL_REGISTER=n or
// TARNVEL_FAIL_CREATE=n in its environment starts with that choice.
namespace failing_windows {

void refuseRegister(int n);
void refuseCreate(int n);
// Every window made from now on refused, until told otherwise.
void refuseEveryCreate(bool refuse);

} // namespace failing_windows
