#pragma once
// The window behind a TImage: the stretched see-through picture, the click
// on release, the pause before the hint, and what screen readers are told.
#include "Pictures.h"
#include "ShortCut.h"
#include "Win32Control.h"

#include <cstdint>
#include <string>
#include <vector>

class TImage;

class ImageWindow : public TControlImpl
{
public:
    ImageWindow(TImage &image, HWND parent);

    void setPicture(std::string_view pictureName);
    const std::string &hint() const { return m_hint; }
    void setHint(std::string_view hint);
    // Runs the picture's OnClick once, as a click of the mouse does.
    void click();
    const std::string &shortCutText() const { return m_shortCutText; }
    const win32::ShortCut &shortCut() const { return m_shortCut; }
    void setShortCut(std::string_view keys);

    void applyScale() override;
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    long accessibleRole() const override;
    std::wstring accessibleNameText() const override;
    std::wstring keyboardShortcut() const override;
    long accessibleState(long systemState) const override;
    std::wstring defaultActionName() const override;
    bool doDefaultAction() override;

private:
    void loadPicture();
    // The picture stretched to width × height on the face, kept for the
    // next paint.
    const std::vector<std::uint32_t> &scaledPicture(int width, int height);
    void paint(HDC dc);
    void mouseMoved();
    void showHintIfStillWanted();
    void stopHint();

    std::string m_pictureName;
    win32::Bitmap m_bitmap;
    std::vector<std::uint32_t> m_scaled;
    SIZE m_scaledSize{};
    COLORREF m_scaledFace = CLR_INVALID;
    std::string m_hint;
    std::wstring m_wideHint;
    std::string m_shortCutText;
    win32::ShortCut m_shortCut;
    bool m_pressed = false;
    bool m_mouseInside = false;
};
