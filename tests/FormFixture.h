#pragma once
// Shared by the offscreen tests of the main window.
#include "Unit1.h"

#include <QtTest>
#include <memory>

inline TButton *card(const TForm1 &form, int number)
{
    return form.findChild<TButton *>(QStringLiteral("Button%1").arg(number));
}

inline TImage *picture(const TForm1 &form, int row)
{
    return form.findChild<TImage *>(QStringLiteral("Image%1").arg(row));
}

// Card numbers still in play, in order.
inline QList<int> cardsInPlay(const TForm1 &form)
{
    QList<int> numbers;
    for (int n = 1; n <= 32; ++n)
        if (card(form, n)->isEnabled())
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
    form->show();
    if (!QTest::qWaitForWindowActive(form.get()))
        QTest::qFail("the main window did not become active", __FILE__, __LINE__);
    return form;
}

// Types a key into the window the way the window system delivers it: to
// whatever holds the keyboard focus.
inline void typeKey(const TForm1 &form, Qt::Key key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(form.windowHandle(), key, modifiers);
}
