#pragma once
// Shared by the offscreen tests of the main window: its controls through the
// platform API (what the window does) and through the Qt backend (widgets to
// click, focus and look at).
#include "QtControl.h"
#include "Unit1.h"

#include <QtTest>
#include <memory>

// The form's top-level widget.
inline QWidget *formWidget(const TForm &form)
{
    return qt::widgetOf(form);
}

// A control of the form by its name ("Button11"), or null.
template<class T = TControl>
T *findControl(const TForm &form, const QString &name)
{
    return qt::controlOf<T>(formWidget(form)->findChild<QWidget *>(name));
}

inline TButton *card(const TForm1 &form, int number)
{
    return findControl<TButton>(form, QStringLiteral("Button%1").arg(number));
}

inline QWidget *cardWidget(const TForm1 &form, int number)
{
    return qt::widgetOf(*card(form, number));
}

inline QWidget *picture(const TForm1 &form, int row)
{
    return formWidget(form)->findChild<QWidget *>(QStringLiteral("Image%1").arg(row));
}

// Card numbers still in play, in order.
inline QList<int> cardsInPlay(const TForm1 &form)
{
    QList<int> numbers;
    for (int n = 1; n <= 32; ++n)
        if (card(form, n)->Enabled())
            numbers << n;
    return numbers;
}

inline QList<int> allCards()
{
    QList<int> numbers;
    for (int n = 1; n <= 32; ++n)
        numbers << n;
    return numbers;
}

// The main window shown and activated, as after start-up. When it does not
// become active, the running test fails here (and goes on with the window as
// it is); the other tests still run.
inline std::unique_ptr<TForm1> activeForm()
{
    auto form = std::make_unique<TForm1>();
    form->Show();
    if (!QTest::qWaitForWindowActive(formWidget(*form)))
        QTest::qFail("the main window did not become active", __FILE__, __LINE__);
    return form;
}

// Types a key into the window the way the window system delivers it: to
// whatever holds the keyboard focus.
inline void typeKey(const TForm &form, Qt::Key key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(formWidget(form)->windowHandle(), key, modifiers);
}

// A click of the right mouse button on a control of the form, given to the
// window at the control's centre, as the window system does.
inline void rightClick(const TForm &form, QWidget *target)
{
    QTest::mouseClick(formWidget(form)->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      target->mapTo(formWidget(form), target->rect().center()));
}
