#pragma once
// The window behind a TPanel: the button face framed by a raised edge, the
// sunken frames (TBevel) inside it, and the clicks of its buttons.
#include "Win32Control.h"

class TPanel;

class PanelWindow : public TControlImpl
{
public:
    PanelWindow(TPanel &panel, HWND parent);

    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    long accessibleRole() const override;
    std::wstring accessibleNameText() const override;
    long accessibleState(long systemState) const override;

private:
    void paint(HDC dc);
};
