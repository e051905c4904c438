/*
 * Reads a window's name, role and states from outside its process and reduces them to one
 * AccessibleView. The constructor tries once to create the UI Automation object, and whether
 * m_automation is set decides from then on which of the two readers answers. Both fetch the raw
 * values, release the COM object, return nothing when a required value did not come, and name the
 * role through roleName. COM is entered in the constructor and left in the destructor, so a view
 * has to be destroyed on the thread that made it.
 */
#include "ScreenReaderView.h"
#include "TarnvelUnderTest.h"

#include <oleacc.h>

namespace win32test {

namespace {

// The few UI Automation calls the driver makes, declared here: not every
// mingw-w64 has the client interfaces in its headers. The methods stand in
// their interfaces' order; those not called are placeholders of the same
// shape.
namespace uia {

const CLSID AutomationClass = {
        0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
const IID AutomationInterface = {
        0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};

// A COM call goes by a method's position, so nothing before GetCurrentPropertyValue may be removed
// or reordered: three IUnknown methods and seven placeholders put it at index 10.
struct Element : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst(int, void *, void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll(int, void *, void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(int, void *, void *, void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(int, void *, void *, void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(void *, void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int property, VARIANT *value) = 0;
};

// Declared only as far as ElementFromHandle: positions count from the front, so whatever follows
// it can be left out.
struct Automation : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CompareElements(void *, void *, BOOL *) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(void *, void *, BOOL *) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement(Element **) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND hwnd, Element **element) = 0;
};

// Property and control type numbers of UI Automation.
constexpr int ControlTypeProperty = 30003;
constexpr int NameProperty = 30005;
constexpr int HasKeyboardFocusProperty = 30008;
constexpr int IsKeyboardFocusableProperty = 30009;
constexpr int IsEnabledProperty = 30010;
constexpr long ButtonControlType = 50000;
constexpr long GroupControlType = 50026;
constexpr long WindowControlType = 50032;

} // namespace uia

// The caller passes its interface's own numbers for the three roles, so both readers give the same
// words. Another role becomes its decimal number, which a failed comparison then shows.
std::wstring roleName(long role, long button, long group, long window)
{
    if (role == button)
        return L"button";
    if (role == group)
        return L"group";
    if (role == window)
        return L"window";
    return std::to_wstring(role);
}

// The text is copied before VariantClear frees the BSTR. A value that is no string, or a null one,
// gives an empty text.
std::wstring takeString(VARIANT &value)
{
    std::wstring text = value.vt == VT_BSTR && value.bstrVal ? value.bstrVal : L"";
    VariantClear(&value);
    return text;
}

// The property, or nothing when the call fails.
std::optional<VARIANT> property(uia::Element *element, int id)
{
    VARIANT value;
    VariantInit(&value);
    if (FAILED(element->GetCurrentPropertyValue(id, &value)))
        return std::nullopt;
    // A shallow copy: a string inside now belongs to the caller, who must free it exactly once, as
    // takeString does.
    return value;
}

bool isTrue(const std::optional<VARIANT> &value)
{
    // VARIANT_TRUE is -1, not 1, hence the comparison with VARIANT_FALSE. A failed call or another
    // type counts as false.
    return value && value->vt == VT_BOOL && value->boolVal != VARIANT_FALSE;
}

} // namespace

ScreenReaderView::ScreenReaderView()
{
    // S_FALSE (COM already initialised on this thread) counts as success too and needs its
    // CoUninitialize; a failed call must not get one.
    m_comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (FAILED(CoCreateInstance(uia::AutomationClass, nullptr, CLSCTX_INPROC_SERVER,
                                uia::AutomationInterface, &m_automation)))
        m_automation = nullptr;
}

ScreenReaderView::~ScreenReaderView()
{
    // The object must go before CoUninitialize, which may unload the library its code is in.
    if (m_automation)
        static_cast<uia::Automation *>(m_automation)->Release();
    if (m_comInitialised)
        CoUninitialize();
}

const char *ScreenReaderView::interfaceName() const
{
    return m_automation ? "UI Automation" : "MSAA";
}

std::optional<AccessibleView> ScreenReaderView::read(HWND hwnd) const
{
    return m_automation ? readThroughAutomation(hwnd) : readThroughMsaa(hwnd);
}

std::optional<AccessibleView> ScreenReaderView::readThroughAutomation(HWND hwnd) const
{
    uia::Element *element = nullptr;
    auto *automation = static_cast<uia::Automation *>(m_automation);
    const HRESULT found = automation->ElementFromHandle(hwnd, &element);
    if (FAILED(found) || !element)
        return std::nullopt;
    AccessibleView view;
    std::optional<VARIANT> name = property(element, uia::NameProperty);
    std::optional<VARIANT> type = property(element, uia::ControlTypeProperty);
    const std::optional<VARIANT> enabled = property(element, uia::IsEnabledProperty);
    const std::optional<VARIANT> focusable = property(element, uia::IsKeyboardFocusableProperty);
    const std::optional<VARIANT> focused = property(element, uia::HasKeyboardFocusProperty);
    // The fetched values do not depend on the element, so one release here serves both returns
    // below.
    element->Release();
    // Name and type are required; a state that could not be read is reported as false.
    if (!name || !type || type->vt != VT_I4)
        return std::nullopt;
    view.name = takeString(*name);
    view.role = roleName(type->lVal, uia::ButtonControlType, uia::GroupControlType,
                         uia::WindowControlType);
    view.enabled = isTrue(enabled);
    view.focusable = isTrue(focusable);
    view.focused = isTrue(focused);
    return view;
}

std::optional<AccessibleView> ScreenReaderView::readThroughMsaa(HWND hwnd) const
{
    IAccessible *object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void **>(&object)))
        || !object)
        return std::nullopt;
    VARIANT self;
    VariantInit(&self);
    // CHILDID_SELF asks about the object itself, not one of its children.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    AccessibleView view;
    BSTR name = nullptr;
    VARIANT role, state;
    VariantInit(&role);
    VariantInit(&state);
    // An object without a name may answer S_FALSE, which passes here and leaves the name empty.
    const bool answered = SUCCEEDED(object->get_accName(self, &name))
            && SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4
            && SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4;
    object->Release();
    // Freed before the check of answered, since the name may have come even when a later call
    // failed.
    if (name) {
        view.name = name;
        SysFreeString(name);
    }
    if (!answered)
        return std::nullopt;
    view.role =
            roleName(role.lVal, ROLE_SYSTEM_PUSHBUTTON, ROLE_SYSTEM_GROUPING, ROLE_SYSTEM_CLIENT);
    // The states are bits of one number: 0x100004 is focusable (0x100000) and focused (0x4), and
    // enabled because the unavailable bit (0x1) is clear.
    view.enabled = !(state.lVal & STATE_SYSTEM_UNAVAILABLE);
    view.focusable = (state.lVal & STATE_SYSTEM_FOCUSABLE) != 0;
    view.focused = (state.lVal & STATE_SYSTEM_FOCUSED) != 0;
    return view;
}

} // namespace win32test
