#pragma once
// A backend without a window system, for tests of the rules every platform
// shares (src/platform/*.cpp) and of the window's handlers (Unit1): it keeps
// what the program sets, records what a real backend would have done to its
// windows, and plays the events a window system would deliver.
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Form.h"
#include "platform/Image.h"

#include <string>
#include <utility>
#include <vector>

// What a control is, here: the values the program set.
class TControlImpl
{
public:
    std::string name;
    TRect bounds;
    std::string accessibleName, accessibleDescription;
    std::string caption;
    bool enabled = true;
    // Forms
    TSize clientSize;
    int left = 0, top = 0, outerHeight = 0;
    bool stayOnTop = false;
    bool visible = false;
    bool closed = false;
    std::vector<std::string> announced;
    std::vector<std::pair<std::string, TNotifyEvent>> shortCuts;
    std::string bigPicture; // picture: the small icon
    // Pictures
    std::string picture, hint, shortCut;
};

namespace fake {

// The outer frame's height above and below a form's client area.
inline constexpr int FrameHeight = 30;

// Every native action the backend took, in order ("MoveTo 10 20",
// "ApplyFormStyle on", "ShowException Unable to write to x."), and the
// executable's path the program sees.
struct Backend
{
    std::vector<std::string> calls;
    std::string exeName = "/fake/Tarnvel";
};
Backend &backend();
// Forgets the recorded calls.
void clearCalls();

// Events as a window system delivers them.
void activate(TForm &form);         // the window becomes active
void pressCloseButton(TForm &form); // the title bar's close button
void click(TButton &button);        // a click, Space or Enter
void rightClick(TButton &button);   // a click of the right button, enabled or not
// One press of a form's own keys (TForm::AddShortCut); false if none are
// those keys.
bool pressKeys(TForm &form, const std::string &keys);

} // namespace fake
