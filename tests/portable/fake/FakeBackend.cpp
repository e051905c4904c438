/*
 * Implements the platform layer's application, form and control classes in memory: setters store
 * values in a TControlImpl, getters read them back, and nothing is drawn. Three actions,
 * ShowException, ApplyFormStyle and MoveTo, are also logged as text through record() in a call
 * list shared by the whole process. The event functions near the top stand in for the user and run
 * the handlers the program attached.
 */
#include "FakeBackend.h"
#include "platform/Bevel.h"
#include "platform/Panel.h"

namespace {

void record(std::string call)
{
    fake::backend().calls.push_back(std::move(call));
}

TControlImplPtr newImpl()
{
    return TControlImplPtr(new TControlImpl);
}

} // namespace

fake::Backend &fake::backend()
{
    // Built on the first call, so it is ready however early that comes, and kept until the program
    // ends: calls and exeName carry over from one test to the next.
    static Backend instance;
    return instance;
}

void fake::clearCalls()
{
    // Only the call list is emptied; an exeName changed by a test stays changed.
    backend().calls.clear();
}

void fake::activate(TForm &form)
{
    form.RunActivationOnce();
}

void fake::pressCloseButton(TForm &form)
{
    form.Close();
}

void fake::click(TButton &button)
{
    // A disabled button swallows the click, as does one without a handler.
    if (button.Enabled() && button.OnClick)
        Dispatch([&button] { button.OnClick(&button); });
}

void fake::rightClick(TButton &button)
{
    if (button.OnRightClick)
        Dispatch([&button] { button.OnRightClick(&button); });
}

bool fake::pressKeys(TForm &form, const std::string &keys)
{
    // Keys are compared as exact text in the order they were added, so of two entries with the
    // same keys only the first runs.
    for (auto &[shortCut, onKeys] : form.Impl().shortCuts) {
        if (shortCut == keys) {
            Dispatch([&form, &onKeys] { onKeys(&form); });
            return true;
        }
    }
    return false;
}

// --- the application ---

class TApplicationImpl
{ };

TApplication::TApplication(int, char *[])
    : m_impl(std::make_unique<TApplicationImpl>())
{
    // The title comes from exeName as it is now; a test that wants another one must set exeName
    // before constructing the application.
    m_title = TitleFromExecutable(ExeName());
    Application = this;
}

TApplication::~TApplication()
{
    // Done in the destructor's body, while the application's own members still exist; they are
    // destroyed only after it.
    destroyForms();
}

void TApplication::Initialize() { }

int TApplication::Run()
{
    // There is no event loop: Run shows the main form, if there is one, and returns at once,
    // leaving the test to play events afterwards.
    if (TForm *mainForm = MainForm())
        mainForm->Show();
    return 0;
}

std::string TApplication::ExeName()
{
    return fake::backend().exeName;
}

void TApplication::ShowException(const std::exception &error)
{
    record("ShowException " + ErrorMessage(error));
}

// --- every control ---

void TControlImplDeleter::operator()(TControlImpl *impl) const
{
    // Has to stand where TControlImpl is a complete type, as FakeBackend.h makes it here;
    // otherwise its strings and vectors would not be destroyed properly.
    delete impl;
}

TControl::~TControl() = default;

void TControl::LinkImpl()
{
    m_impl->name = m_name;
}

void TControl::SetName(std::string_view name)
{
    m_name = name;
    // A name may be set before the impl exists; m_name then holds it until LinkImpl copies it
    // over.
    if (m_impl)
        m_impl->name = name;
}

TRect TControl::BoundsRect() const
{
    return m_impl->bounds;
}

void TControl::SetBounds(const TRect &layoutRect)
{
    m_impl->bounds = layoutRect;
}

void TControl::SetAccessibleName(std::string_view name)
{
    m_impl->accessibleName = name;
}

void TControl::SetAccessibleDescription(std::string_view description)
{
    m_impl->accessibleDescription = description;
}

// --- the form ---

TForm::TForm()
    : TWinControl(nullptr)
{
    AttachImpl(newImpl());
}

TForm::~TForm() = default;

void TForm::SetCaption(std::string_view caption)
{
    Impl().caption = caption;
}

void TForm::SetClientSize(TSize layoutSize)
{
    Impl().clientSize = layoutSize;
    // The outer height follows from the client height: 200 gives 230. SetHeight later changes the
    // outer height alone and leaves clientSize as it was.
    Impl().outerHeight = layoutSize.height + fake::FrameHeight;
}

void TForm::SetColor(TColor) { }

void TForm::SetFont(const TFont &) { }

void TForm::ApplyIcons(std::string_view smallPicture, std::string_view bigPicture)
{
    Impl().picture = smallPicture;
    Impl().bigPicture = bigPicture;
}

TFormStyle TForm::FormStyle() const
{
    // Only one bit of the style is kept, so anything but fsStayOnTop reads back as fsNormal.
    return Impl().stayOnTop ? fsStayOnTop : fsNormal;
}

void TForm::ApplyFormStyle(TFormStyle style)
{
    Impl().stayOnTop = style == fsStayOnTop;
    // Logged even when the style does not change, so a test can count redundant calls.
    record(std::string("ApplyFormStyle ") + (Impl().stayOnTop ? "on" : "off"));
}

int TForm::Left() const
{
    return Impl().left;
}

int TForm::Top() const
{
    return Impl().top;
}

void TForm::MoveTo(int left, int top)
{
    Impl().left = left;
    Impl().top = top;
    record("MoveTo " + std::to_string(left) + ' ' + std::to_string(top));
}

int TForm::Height() const
{
    return Impl().outerHeight;
}

void TForm::SetHeight(int outerHeight)
{
    Impl().outerHeight = outerHeight;
}

int TForm::DevicePixels(int count) const
{
    // One layout unit is one device pixel here, so expected positions need no scaling.
    return count;
}

void TForm::AddShortCut(std::string_view keys, TNotifyEvent onKeys)
{
    Impl().shortCuts.emplace_back(keys, std::move(onKeys));
}

void TForm::Announce(std::string_view text)
{
    if (!text.empty())
        Impl().announced.emplace_back(text);
}

void TForm::Show()
{
    Impl().visible = true;
}

void TForm::Close()
{
    // When CloseQuery refuses, the form stays visible and is not marked closed.
    if (CloseQuery()) {
        Impl().visible = false;
        Impl().closed = true;
    }
}

// --- the controls on it ---

TButton::TButton(TWinControl *parent)
    : TWinControl(parent)
{
    AttachImpl(newImpl());
}

void TButton::SetCaption(std::string_view caption)
{
    Impl().caption = caption;
}

void TButton::SetFont(const TFont &) { }

bool TButton::Enabled() const
{
    return Impl().enabled;
}

void TButton::SetEnabled(bool enabled)
{
    Impl().enabled = enabled;
}

TImage::TImage(TWinControl *parent)
    : TControl(parent)
{
    AttachImpl(newImpl());
}

void TImage::SetPicture(std::string_view pictureName)
{
    Impl().picture = pictureName;
}

const std::string &TImage::Hint() const
{
    return Impl().hint;
}

void TImage::SetHint(std::string_view hint)
{
    Impl().hint = hint;
}

void TImage::Click()
{
    if (OnClick)
        Dispatch([this] { OnClick(this); });
}

const std::string &TImage::ShortCut() const
{
    return Impl().shortCut;
}

void TImage::SetShortCut(std::string_view keys)
{
    // Only stored for reading back; pressKeys searches the form's list, which AddShortCut fills.
    Impl().shortCut = keys;
}

TPanel::TPanel(TWinControl *parent)
    : TWinControl(parent)
{
    AttachImpl(newImpl());
}

TBevel::TBevel(TWinControl *parent)
    : TControl(parent)
{
    AttachImpl(newImpl());
}
