#include "Accessibility.h"
#include "FormWindow.h"
#include "HintPopup.h"
#include "KeyboardRules.h"
#include "MouseRules.h"
#include "WideText.h"
#include "platform/Application.h"

#include <commctrl.h>

class TApplicationImpl
{ };

namespace {

// Input that ends a hint: any key, any mouse button, the wheel.
bool endsHint(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return true;
    default:
        return false;
    }
}

} // namespace

TApplication::TApplication(int /*argc*/, char * /*argv*/[])
    : m_impl(std::make_unique<TApplicationImpl>())
{
    // Every DLL loaded from now on comes from the system's folder, never
    // from the executable's (where a download may have put one).
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    m_title = TitleFromExecutable(ExeName());
    Application = this;
}

TApplication::~TApplication()
{
    destroyForms();
    win32::releaseAccessibility();
}

void TApplication::Initialize()
{
    // The push buttons of common controls 6 (the manifest asks for them),
    // drawn in the system's visual style.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    if (!InitCommonControlsEx(&controls))
        throw Exception("Unable to load the system's common controls");
}

int TApplication::Run()
{
    TForm *mainForm = MainForm();
    if (!mainForm)
        return 0;
    mainForm->Show();
    // Windows asks before the session ends (the form's close query answers);
    // there are no signals to a window program.
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (endsHint(message.message))
            win32::hideHint();
        win32::applyMouseRules(message);
        if (win32::applyKeyboardRules(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}

void TApplication::ShowException(const std::exception &error)
{
    const std::string message = ErrorMessage(error);
    // Owned by the main window, which it disables while it is up: the
    // program's windows take no input until it is closed, and it stays
    // above the main window even while that one is kept on top.
    TForm *mainForm = MainForm();
    const HWND owner =
            mainForm && IsWindow(mainForm->Impl().hwnd()) ? mainForm->Impl().hwnd() : nullptr;
    MessageBoxW(owner, win32::toWide(message).c_str(), win32::toWide(m_title).c_str(),
                MB_OK | MB_ICONSTOP | (owner ? MB_APPLMODAL : MB_TASKMODAL));
}
