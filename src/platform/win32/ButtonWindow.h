#pragma once
// The window behind a TButton: the system's push button, its click, its
// font at the form's density, and what screen readers are told of it.
#include "Win32Control.h"
#include "platform/Types.h"

#include <optional>
#include <string>

class TButton;

class ButtonWindow : public TControlImpl
{
public:
    ButtonWindow(TButton &button, HWND parent);

    TButton &button() const;
    // Runs the button's OnClick once.
    void click();
    void setFont(const TFont &font);
    // Tells screen readers that the names and descriptions of this button,
    // of the buttons beside it and of their parent, which may count the
    // enabled ones, have changed.
    void announceTexts();

    void applyScale() override;
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    long accessibleRole() const override;
    std::wstring accessibleNameText() const override;
    std::wstring accessibleDescription() const override;
    long accessibleState(long systemState) const override;
    std::wstring defaultActionName() const override;
    bool doDefaultAction() override;

private:
    std::optional<TFont> m_font; // none: the form's
};
