#pragma once
// The top-level window behind a TForm: fixed client size scaled to the
// screen's density, the title bar with minimise and close, stacking, the
// one-time activation, the keyboard focus's place, and the close query on
// every close request and when the session ends.
#include "ShortCut.h"
#include "Win32Control.h"
#include "platform/Form.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class TButton;

// How layout pixels (96 dpi) become the window's pixels: in proportion to a
// line of the window's font, 13 pixels at 96 dpi, which is 13 × dpi / 96
// pixels at dpi. (The line a font really has there is rounded to its own
// metrics: DejaVu Sans gives 25 pixels at 192 dpi, which would make the
// window 4% smaller than twice its size.)
struct LayoutScale
{
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
    int pixels(int layoutPixels) const
    {
        return MulDiv(layoutPixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
    }
    // Each edge is scaled, so neighbours stay neighbours.
    RECT rect(const TRect &r) const
    {
        return {pixels(r.left), pixels(r.top), pixels(r.left + r.width), pixels(r.top + r.height)};
    }
};

class FormWindow : public TControlImpl
{
public:
    explicit FormWindow(TForm &form);
    ~FormWindow() override;

    TForm &form() const;
    const LayoutScale &scale() const { return m_scale; }

    // The window's font: it goes to controls without a font of their own.
    void setWindowFont(const TFont &font);
    const TFont &windowFont() const { return m_windowFont; }
    // A font at the window's density, kept by the form while it lasts.
    HFONT font(const TFont &font);

    void setClientSize(TSize layoutSize);
    void setColor(TColor color);
    void setIcons(std::string_view smallIcon, std::string_view bigIcon);
    bool stayOnTop() const { return m_stayOnTop; }
    void setStayOnTop(bool on);

    // The outer frame, title bar included; while minimised, where the
    // window comes back when it is restored.
    RECT outerRect() const;
    void moveOuterTo(int left, int top);
    void setOuterHeight(int height);

    void show();
    // Runs the close query; false when the window must stay open.
    bool runCloseQuery();

    // The keyboard focus's place among the buttons: the focused one, or the
    // one that had the focus when it was disabled.
    TButton *focusPlace() const { return m_focusPlace; }
    void noteFocus(TButton *button) { m_focusPlace = button; }
    // Gives the focus to a button, and shows where it is.
    void focusButton(TButton &button);
    // The focused button is being disabled: the form itself takes the
    // focus, so no other button does, and the place stays.
    void keepFocusPlace();

    // The form's own keys (TForm::AddShortCut) and what they run.
    void addShortCut(const win32::ShortCut &keys, TNotifyEvent onKeys);
    // What the keys run, or null when they are none of the form's.
    const TNotifyEvent *commandForKeys(WPARAM key, bool control, bool alt, bool shift) const;

    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void applyScaleToControls();
    SIZE outerSizeFor(const LayoutScale &scale, int clientHeight) const;
    int clientHeightFor(const LayoutScale &scale) const;
    void reloadIcons();
    void activate(bool firstTime);
    BOOL answerSessionEndQuery();
    void changeDpi(UINT dpi, const RECT &suggested);

    LayoutScale m_scale;
    TFont m_windowFont;
    TSize m_layoutClientSize;
    bool m_layoutHeight = true; // the client is as high as the layout says
    int m_colorIndex = COLOR_BTNFACE;
    bool m_stayOnTop = false;
    std::string m_smallIcon, m_bigIcon;
    HICON m_smallIconHandle = nullptr, m_bigIconHandle = nullptr;
    std::map<std::tuple<std::string, int, bool>, HFONT> m_fonts;

    bool m_shownOnce = false;
    bool m_activatedOnce = false; // the first activation has given the focus
    bool m_closeQueryRunning = false;
    TButton *m_focusPlace = nullptr;
    HWND m_focusBeforeDeactivation = nullptr;
    std::vector<std::pair<win32::ShortCut, TNotifyEvent>> m_shortCuts;
};
