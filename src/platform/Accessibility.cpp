#include "Accessibility.h"
#include "Button.h"
#include "Form.h"
#include "Image.h"
#include "Panel.h"

#include <QAccessibleWidget>

namespace {

// The buttons that share the button's parent, itself included.
QList<TButton *> siblingsOf(TButton *button)
{
    QWidget *parent = button->parentWidget();
    if (!parent)
        return {button};
    return parent->findChildren<TButton *>(Qt::FindDirectChildrenOnly);
}

// A picture: a push button named by its hint. It takes no focus, so its
// only action is the press.
class TImageAccessible : public QAccessibleWidget
{
public:
    explicit TImageAccessible(TImage *image)
        : QAccessibleWidget(image, QAccessible::Button)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return image()->Hint;
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        // From the event loop, like a click: the assistive technology gets
        // its answer at once, even when the command opens a message box or
        // closes the window.
        if (actionName == pressAction())
            QMetaObject::invokeMethod(image(), &TImage::Click, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    TImage *image() const { return static_cast<TImage *>(widget()); }
};

// A card button: pressed through its action while enabled, and described
// while disabled.
class TButtonAccessible : public QAccessibleWidget
{
public:
    explicit TButtonAccessible(TButton *button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && !button()->isEnabled()
            && !button()->DisabledDescription.isEmpty())
            return button()->DisabledDescription.arg(enabledSiblings());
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
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    TButton *button() const { return static_cast<TButton *>(widget()); }

    int enabledSiblings() const
    {
        int count = 0;
        for (const TButton *sibling : siblingsOf(button()))
            count += sibling->isEnabled();
        return count;
    }
};

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    // Qt asks with each class name of the object, most derived first.
    if (className == QLatin1String("TButton"))
        return new TButtonAccessible(static_cast<TButton *>(object));
    if (className == QLatin1String("TImage"))
        return new TImageAccessible(static_cast<TImage *>(object));
    if (className == QLatin1String("TPanel"))
        return new QAccessibleWidget(static_cast<TPanel *>(object), QAccessible::Grouping);
    if (className == QLatin1String("TForm"))
        return new QAccessibleWidget(static_cast<TForm *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

void NotifyEnabledChanged(TButton *button)
{
    if (!QAccessible::isActive() || button->DisabledDescription.isEmpty())
        return;
    // Qt itself reports the enabled state. The descriptions are ours: the
    // button's own, and the counts told by the disabled buttons beside it.
    for (TButton *sibling : siblingsOf(button)) {
        if (sibling == button || !sibling->isEnabled()) {
            QAccessibleEvent event(sibling, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}
