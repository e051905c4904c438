#include "Accessibility.h"
#include "ButtonWidget.h"
#include "FormWidget.h"
#include "ImageWidget.h"
#include "PanelWidget.h"
#include "QtControl.h"
#include "platform/Button.h"
#include "platform/Panel.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <utility>

namespace {

// A key combination as AT-SPI clients read key bindings: GTK's accelerator
// syntax ("<Control>2", "space"), which Orca speaks in the user's language.
// Enough for the keys the program binds: letters, digits and Space.
QString keyBindingText(QKeyCombination keys)
{
    QString text;
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        text += QLatin1String("<Control>");
    if (modifiers & Qt::AltModifier)
        text += QLatin1String("<Alt>");
    if (modifiers & Qt::ShiftModifier)
        text += QLatin1String("<Shift>");
    if (modifiers & Qt::MetaModifier)
        text += QLatin1String("<Super>");
    if (keys.key() == Qt::Key_Space)
        return text + QLatin1String("space");
    return text + QKeySequence(keys.key()).toString(QKeySequence::PortableText).toLower();
}

// The texts a control was last reported to assistive technologies with.
struct ToldTexts
{
    QString name;
    QString description;
};

// What a window says to assistive technologies beyond its controls: a
// notification that announce() shows for an instant, and the upkeep of the
// names and descriptions that change with the controls' state. A child of
// the window, made when first needed.
class WindowVoice : public QObject
{
public:
    explicit WindowVoice(QWidget *window)
        : QObject(window)
    { }

    QString text;         // what the notification says
    bool showing = false; // only while it is being announced

    // Texts of these controls may have changed: they are read again, and
    // changes told, once the current event has been handled.
    void markChanged(QWidget *control)
    {
        if (!m_changed.contains(control))
            m_changed.append(control);
        if (m_refreshQueued)
            return;
        m_refreshQueued = true;
        QMetaObject::invokeMethod(
                this, [this] { tellChanges(); }, Qt::QueuedConnection);
    }

private:
    void tellChanges()
    {
        m_refreshQueued = false;
        const QList<QPointer<QWidget>> changed = std::exchange(m_changed, {});
        for (const QPointer<QWidget> &control : changed) {
            QAccessibleInterface *iface =
                    control ? QAccessible::queryAccessibleInterface(control) : nullptr;
            if (!iface)
                continue;
            const ToldTexts now{iface->text(QAccessible::Name),
                                iface->text(QAccessible::Description)};
            const auto told = m_told.constFind(control.data());
            const bool known = told != m_told.cend();
            if (!known || told->name != now.name) {
                QAccessibleEvent event(control, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
            if (!known || told->description != now.description) {
                QAccessibleEvent event(control, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&event);
            }
            m_told.insert(control.data(), now);
        }
    }

    QList<QPointer<QWidget>> m_changed;
    bool m_refreshQueued = false;
    QHash<const QObject *, ToldTexts> m_told;
};

WindowVoice *voiceOf(QWidget *window)
{
    for (QObject *child : window->children()) {
        if (auto *voice = dynamic_cast<WindowVoice *>(child))
            return voice;
    }
    return new WindowVoice(window);
}

// The window's notification: named by what it says, showing only while it
// is being announced.
class WindowVoiceAccessible : public QAccessibleObject
{
public:
    explicit WindowVoiceAccessible(WindowVoice *voice)
        : QAccessibleObject(voice)
    { }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? voice()->text : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !voice()->showing;
        return state;
    }

private:
    WindowVoice *voice() const { return static_cast<WindowVoice *>(object()); }
};

// A form: a window named by its title, holding its notification after its
// controls.
class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(FormWidget *form)
        : QAccessibleWidget(form, QAccessible::Window)
        , m_voice(voiceOf(form))
    { }

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(m_voice);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child && child->object() == m_voice)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    WindowVoice *m_voice;
};

// A panel: a group named by the window.
class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(PanelWidget *panel)
        : QAccessibleWidget(panel, QAccessible::Grouping)
    { }

    QString text(QAccessible::Text t) const override
    {
        TPanel *panel = qt::controlOf<TPanel>(widget());
        if (t == QAccessible::Name && panel && panel->OnGetAccessibleName)
            return QString::fromStdString(panel->OnGetAccessibleName(panel));
        return QAccessibleWidget::text(t);
    }
};

// A picture: a push button named by its hint. It takes no focus, so its
// only action is the press, which its shortcut also runs.
class ImageAccessible : public QAccessibleWidget
{
public:
    explicit ImageAccessible(ImageWidget *image)
        : QAccessibleWidget(image, QAccessible::Button)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return image()->hintText();
        if (t == QAccessible::Accelerator)
            return image()->shortCut().toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        // From the event loop, like a click: the assistive technology gets
        // its answer at once, even when the command opens a message box or
        // closes the window.
        if (actionName == pressAction())
            QMetaObject::invokeMethod(image(), &ImageWidget::click, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        // AT-SPI's form: mnemonic; full path; shortcut. Only the last.
        const QKeySequence shortCut = image()->shortCut();
        if (actionName != pressAction() || shortCut.isEmpty())
            return {};
        return {QString(), QString(), keyBindingText(shortCut[0])};
    }

private:
    ImageWidget *image() const { return static_cast<ImageWidget *>(widget()); }
};

// A card button: named and described by the window, pressed through its
// action while enabled.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(ButtonWidget *button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    { }

    QString text(QAccessible::Text t) const override
    {
        TButton &control = button()->button();
        if (t == QAccessible::Name && control.OnGetAccessibleName)
            return QString::fromStdString(control.OnGetAccessibleName(&control));
        if (t == QAccessible::Description && control.OnGetAccessibleDescription)
            return QString::fromStdString(control.OnGetAccessibleDescription(&control));
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        // A disabled button takes no press, as Qt's own buttons do.
        if (!button()->isEnabled())
            return {};
        return QStringList{pressAction()} << QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        // animateClick() is what Qt's own push buttons do for this action:
        // the button shows pressed for a moment, then clicks once from the
        // event loop; a second press meanwhile does not click again.
        if (actionName != pressAction())
            QAccessibleWidget::doAction(actionName);
        else if (button()->isEnabled())
            button()->animateClick();
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction())
            return {keyBindingText(Qt::Key_Space)};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    ButtonWidget *button() const { return static_cast<ButtonWidget *>(widget()); }
};

// Whether an assistive technology listens. Qt tells activation observers
// when its platform bridge turns accessibility on or off (and so can a test,
// where no bridge runs).
class ListeningWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override { listening = active; }
    bool listening = false;
};

ListeningWatch &listeningWatch()
{
    static ListeningWatch watch;
    return watch;
}

bool assistiveTechnologyListens()
{
    return listeningWatch().listening || QAccessible::isActive();
}

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    // Qt asks with each class name of the object, most derived first.
    if (className == QLatin1String("ButtonWidget"))
        return new ButtonAccessible(static_cast<ButtonWidget *>(object));
    if (className == QLatin1String("ImageWidget"))
        return new ImageAccessible(static_cast<ImageWidget *>(object));
    if (className == QLatin1String("PanelWidget"))
        return new PanelAccessible(static_cast<PanelWidget *>(object));
    if (className == QLatin1String("FormWidget"))
        return new FormAccessible(static_cast<FormWidget *>(object));
    if (className == QLatin1String("QObject")) {
        if (auto *voice = dynamic_cast<WindowVoice *>(object))
            return new WindowVoiceAccessible(voice);
    }
    return nullptr;
}

} // namespace

void qt::installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        QAccessible::installActivationObserver(&listeningWatch());
        return true;
    }();
    Q_UNUSED(installed);
}

void qt::notifyEnabledChanged(ButtonWidget *button)
{
    if (!assistiveTechnologyListens())
        return;
    // Qt itself reports the enabled state. Names and descriptions are the
    // window's, and may count the enabled buttons of the row.
    WindowVoice *voice = voiceOf(button->window());
    voice->markChanged(button);
    if (QWidget *parent = button->parentWidget()) {
        voice->markChanged(parent);
        for (ButtonWidget *sibling : button->rowButtons()) {
            if (sibling != button)
                voice->markChanged(sibling);
        }
    }
    if (!button->isEnabled() && button->hasFocus()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        const QString description = iface->text(QAccessible::Description);
        announce(button,
                 iface->text(QAccessible::Name)
                         + (description.isEmpty() ? QString() : QLatin1String(", ") + description));
    }
}

void qt::announce(QWidget *control, const QString &text)
{
    if (!assistiveTechnologyListens() || text.isEmpty())
        return;
    WindowVoice *voice = voiceOf(control->window());
    voice->text = text;
    // The name first, so that no client keeps an earlier text cached.
    QAccessibleEvent renamed(voice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    voice->showing = true;
    QAccessibleEvent shown(voice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    voice->showing = false;
    QAccessibleEvent hidden(voice, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
}
