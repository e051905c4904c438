#include "Accessibility.h"
#include "ButtonWidget.h"
#include "FormWidget.h"
#include "ImageWidget.h"
#include "PanelWidget.h"

#include <QAccessibleWidget>

namespace {

// A picture: a push button named by its hint. It takes no focus, so its
// only action is the press.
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

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    ImageWidget *image() const { return static_cast<ImageWidget *>(widget()); }
};

// A card button: pressed through its action while enabled, and described
// while disabled.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(ButtonWidget *button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && !button()->isEnabled()
            && !button()->disabledDescription.isEmpty())
            return button()->disabledDescription.arg(enabledInRow());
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
    ButtonWidget *button() const { return static_cast<ButtonWidget *>(widget()); }

    int enabledInRow() const
    {
        int count = 0;
        for (const ButtonWidget *sibling : button()->rowButtons())
            count += sibling->isEnabled();
        return count;
    }
};

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    // Qt asks with each class name of the object, most derived first.
    if (className == QLatin1String("ButtonWidget"))
        return new ButtonAccessible(static_cast<ButtonWidget *>(object));
    if (className == QLatin1String("ImageWidget"))
        return new ImageAccessible(static_cast<ImageWidget *>(object));
    if (className == QLatin1String("PanelWidget"))
        return new QAccessibleWidget(static_cast<PanelWidget *>(object), QAccessible::Grouping);
    if (className == QLatin1String("FormWidget"))
        return new QAccessibleWidget(static_cast<FormWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void qt::installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
