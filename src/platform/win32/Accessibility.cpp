#include "Accessibility.h"
#include "Win32Control.h"

#include <oleacc.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>

namespace {

// Interface identifiers come from the headers (__uuidof), not from a
// library: oleacc is not linked, and its import library's IID_IAccessible
// would be a reference into oleacc.dll.

// oleacc and COM are loaded at the first question of a screen reader, not
// at every start of the program, from the system's own folder only: a DLL
// of the same name beside the executable (a download folder) is never
// loaded. COM is initialised once for this thread and uninitialised when
// the application goes (releaseAccessibility).
class Ole
{
public:
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&SysAllocStringLen) sysAllocStringLen = nullptr;

    Ole()
    {
        resolve(createStdAccessibleObject, m_oleacc, "CreateStdAccessibleObject");
        resolve(lresultFromObject, m_oleacc, "LresultFromObject");
        resolve(sysAllocStringLen, m_oleaut32, "SysAllocStringLen");
        decltype(&CoInitializeEx) coInitializeEx = nullptr;
        resolve(coInitializeEx, m_ole32, "CoInitializeEx");
        resolve(m_coUninitialize, m_ole32, "CoUninitialize");
        // The objects handed out are apartment-threaded: all their calls
        // come to this thread, through its message loop. S_FALSE (already
        // initialised) needs its CoUninitialize as much as S_OK.
        if (coInitializeEx && m_coUninitialize)
            m_comInitialised = SUCCEEDED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    ~Ole()
    {
        if (m_comInitialised)
            m_coUninitialize();
        for (const HMODULE module : {m_oleacc, m_oleaut32, m_ole32}) {
            if (module)
                FreeLibrary(module);
        }
    }
    Ole(const Ole &) = delete;
    Ole &operator=(const Ole &) = delete;

    bool complete() const
    {
        return createStdAccessibleObject && lresultFromObject && sysAllocStringLen
                && m_comInitialised;
    }

private:
    template<class Function>
    static void resolve(Function &function, HMODULE module, const char *name)
    {
        // Through a plain function pointer type, as GetProcAddress's result
        // is meant to be converted.
        if (module)
            function = reinterpret_cast<Function>(
                    reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    }
    static HMODULE load(const wchar_t *library)
    {
        return LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }

    HMODULE m_oleacc = load(L"oleacc.dll");
    HMODULE m_oleaut32 = load(L"oleaut32.dll");
    HMODULE m_ole32 = load(L"ole32.dll");
    decltype(&CoUninitialize) m_coUninitialize = nullptr;
    bool m_comInitialised = false;
};

std::unique_ptr<Ole> &loadedOle()
{
    static std::unique_ptr<Ole> loaded;
    return loaded;
}

const Ole *ole()
{
    std::unique_ptr<Ole> &loaded = loadedOle();
    if (!loaded)
        loaded = std::make_unique<Ole>();
    return loaded->complete() ? loaded.get() : nullptr;
}

bool isSelf(const VARIANT &child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// A string for the caller; S_FALSE and null for none.
HRESULT toBstr(const std::wstring &text, BSTR *result)
{
    if (!result)
        return E_POINTER;
    if (text.empty()) {
        *result = nullptr;
        return S_FALSE;
    }
    *result = ole()->sysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *result ? S_OK : E_OUTOFMEMORY;
}

// The client area of one of the program's windows. Everything the control
// does not say of itself comes from the system's object for the window
// (children, location, navigation, hit testing, focus); what it does say is
// asked of the control at each call, so the answers follow its state. The
// control is found through the window at each call, so an object a screen
// reader keeps after the window has gone answers as the system's does.
class ControlAccessible final : public IAccessible
{
public:
    ControlAccessible(HWND hwnd, IAccessible *system)
        : m_hwnd(hwnd)
        , m_system(system)
    {
        m_system->AddRef();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch)
            || riid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible *>(this);
            AddRef();
            return S_OK;
        }
        // The children's enumerator and the window behind the object.
        return m_system->QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch: no type information; clients call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *,
                                     EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }

    // IAccessible: what the control says of itself.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        if (TControlImpl *control = self(child)) {
            const std::wstring text = control->accessibleNameText();
            if (!text.empty())
                return toBstr(text, name);
        }
        return m_system->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        TControlImpl *control = self(child);
        if (!control || !control->accessibleRole())
            return m_system->get_accRole(child, role);
        if (!role)
            return E_POINTER;
        role->vt = VT_I4;
        role->lVal = control->accessibleRole();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        const HRESULT result = m_system->get_accState(child, state);
        TControlImpl *control = self(child);
        if (!control || !state)
            return result;
        const long systemState = SUCCEEDED(result) && state->vt == VT_I4 ? state->lVal : 0;
        state->vt = VT_I4;
        state->lVal = control->accessibleState(systemState);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override
    {
        TControlImpl *control = self(child);
        const std::wstring text = control ? control->accessibleDescription() : std::wstring();
        if (text.empty() && (!control || !control->accessibleRole()))
            return m_system->get_accDescription(child, description);
        return toBstr(text, description);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        TControlImpl *control = self(child);
        if (!control || !control->accessibleRole())
            return m_system->get_accDefaultAction(child, action);
        return toBstr(control->defaultActionName(), action);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        TControlImpl *control = self(child);
        if (!control || !control->accessibleRole())
            return m_system->accDoDefaultAction(child);
        return control->doDefaultAction() ? S_OK : DISP_E_MEMBERNOTFOUND;
    }

    // IAccessible: the system's answers.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override
    {
        return m_system->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override
    {
        return m_system->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **object) override
    {
        return m_system->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        return m_system->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override
    {
        return m_system->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override
    {
        return m_system->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override
    {
        if (TControlImpl *control = self(child)) {
            const std::wstring keys = control->keyboardShortcut();
            if (!keys.empty())
                return toBstr(keys, shortcut);
        }
        return m_system->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *focus) override
    {
        return m_system->get_accFocus(focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *selection) override
    {
        return m_system->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return m_system->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height,
                                          VARIANT child) override
    {
        return m_system->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override
    {
        return m_system->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT *child) override
    {
        return m_system->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return m_system->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return m_system->put_accValue(child, value);
    }

private:
    ~ControlAccessible() { m_system->Release(); }

    // The control, when the question is about the object itself and its
    // window is still there.
    TControlImpl *self(const VARIANT &child) const
    {
        return isSelf(child) ? win32::implOf(m_hwnd) : nullptr;
    }

    HWND m_hwnd;
    IAccessible *m_system;
    std::atomic<ULONG> m_references{1};
};

} // namespace

bool win32::answerGetObject(TControlImpl &control, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    // The object asked for is a 32-bit identifier.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT)
        return false;
    const Ole *functions = ole();
    const HWND hwnd = control.hwnd();
    if (!functions || !hwnd)
        return false;
    IAccessible *system = nullptr;
    if (FAILED(functions->createStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                                    reinterpret_cast<void **>(&system))))
        return false;
    // Nothing may leave a window procedure by an exception: out of memory,
    // the system's own answer stands.
    auto *object = new (std::nothrow) ControlAccessible(hwnd, system);
    system->Release();
    if (!object)
        return false;
    result = functions->lresultFromObject(__uuidof(IAccessible), wParam, object);
    object->Release();
    return true;
}

void win32::releaseAccessibility()
{
    loadedOle().reset();
}

void win32::notifyTextsChanged(HWND hwnd)
{
    if (!hwnd)
        return;
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}
