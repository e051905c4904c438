// The suit pictures as commands: what counts as a click, the keys that run
// them, and when their hints come and go.
#include "FormFixture.h"
#include "HintWidget.h"
#include "platform/HintWindow.h"

#include <QElapsedTimer>

namespace {

void sendMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, QPoint at = {5, 5})
{
    const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The program's hint window, if one has been made.
HintWidget *hintWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *hint = qobject_cast<HintWidget *>(window))
            return hint;
    return nullptr;
}

bool hintShown(const QString &text)
{
    HintWidget *hint = hintWindow();
    return hint && hint->isVisible() && hint->text() == text;
}

bool hintHidden()
{
    return !hintWindow() || !hintWindow()->isVisible();
}

// When the hint window was shown and hidden, in milliseconds since the
// clock was made; polling for it would add its own delay.
struct HintClock : QObject
{
    QElapsedTimer clock;
    qint64 shownAt = -1, hiddenAt = -1;

    HintClock()
    {
        clock.start();
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (qobject_cast<HintWidget *>(watched)) {
            if (event->type() == QEvent::Show)
                shownAt = clock.elapsed();
            else if (event->type() == QEvent::Hide)
                hiddenAt = clock.elapsed();
        }
        return false;
    }
};

// The main window with the mouse resting on its bare background.
std::unique_ptr<TForm1> formUnderMouse()
{
    auto form = activeForm();
    QTest::mouseMove(formWidget(*form), QPoint(314, 215));
    return form;
}

} // namespace

class tst_Picture : public QObject
{
    Q_OBJECT
private slots:
    void whatCountsAsAClick_data();
    void whatCountsAsAClick();
    void eachPictureRunsItsCommand();
    void commandKeys_data();
    void commandKeys();
    void hintComesAfterAPauseAndGoes();
    void hintGoesAtKeyPressClickOrLeave_data();
    void hintGoesAtKeyPressClickOrLeave();
    void hintNotShownAgainUntilMouseComesBack();
    void noHintWhileAnotherProgramIsActive();
    void hintAtScreenCornerStaysOnScreen();
};

void tst_Picture::whatCountsAsAClick_data()
{
    // Each step: p = press, r = release, d = double-click press, o = release
    // outside the picture, R = right button press and release.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("resets");
    QTest::newRow("click") << "pr" << 1;
    QTest::newRow("double-click runs once") << "prdr" << 1;
    QTest::newRow("two separate clicks") << "prpr" << 2;
    QTest::newRow("released outside") << "po" << 0;
    QTest::newRow("right button") << "R" << 0;
}

void tst_Picture::whatCountsAsAClick()
{
    QFETCH(QString, steps);
    QFETCH(int, resets);
    auto form = activeForm();
    QWidget *diamonds = picture(*form, 2);
    int count = 0;
    form->Image2->OnClick = [&count](TObject *) { ++count; };
    for (QChar step : steps) {
        switch (step.toLatin1()) {
        case 'p':
            sendMouse(diamonds, QEvent::MouseButtonPress, Qt::LeftButton);
            break;
        case 'r':
            sendMouse(diamonds, QEvent::MouseButtonRelease, Qt::LeftButton);
            break;
        case 'd':
            sendMouse(diamonds, QEvent::MouseButtonDblClick, Qt::LeftButton);
            break;
        case 'o':
            sendMouse(diamonds, QEvent::MouseButtonRelease, Qt::LeftButton, {100, 5});
            break;
        case 'R':
            sendMouse(diamonds, QEvent::MouseButtonPress, Qt::RightButton);
            sendMouse(diamonds, QEvent::MouseButtonRelease, Qt::RightButton);
            break;
        }
    }
    QCOMPARE(count, resets);
}

void tst_Picture::eachPictureRunsItsCommand()
{
    auto form = activeForm();
    QTest::mouseClick(cardWidget(*form, 3), Qt::LeftButton);

    const int expandedHeight = form->Height();
    QTest::mouseClick(picture(*form, 1), Qt::LeftButton); // hearts: collapse
    QCOMPARE(form->Tag, expandedHeight);
    QCOMPARE(form->Height(), 65); // the first row's 49 and 16, frame included
    QTest::mouseClick(picture(*form, 3), Qt::LeftButton); // clubs: on-top off
    QCOMPARE(form->FormStyle(), fsNormal);
    QCOMPARE(form->Tag, expandedHeight);                  // still collapsed
    QVERIFY(!card(*form, 3)->Enabled());                  // cards survive both
    QTest::mouseClick(picture(*form, 1), Qt::LeftButton); // hearts: expand
    QCOMPARE(form->Height(), expandedHeight);
    QCOMPARE(form->Tag, 0);
    QTest::mouseClick(picture(*form, 2), Qt::LeftButton); // diamonds: reset
    QCOMPARE(cardsInPlay(*form), allCards());
    QTest::mouseClick(picture(*form, 4), Qt::LeftButton); // spades: close
    QVERIFY(!formWidget(*form)->isVisible());
}

void tst_Picture::commandKeys_data()
{
    // The keys typed (autorepeat: the press repeated as when held down),
    // and the picture whose command runs once (0: none runs).
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("autorepeat");
    QTest::addColumn<int>("row");
    QTest::newRow("Ctrl+1: collapse")
            << Qt::Key_1 << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 1;
    QTest::newRow("Ctrl+2: reset")
            << Qt::Key_2 << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 2;
    QTest::newRow("Ctrl+3: always on top")
            << Qt::Key_3 << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 3;
    QTest::newRow("Ctrl+4: exit") << Qt::Key_4 << Qt::KeyboardModifiers(Qt::ControlModifier)
                                  << false << 4;
    QTest::newRow("Ctrl+3 held down")
            << Qt::Key_3 << Qt::KeyboardModifiers(Qt::ControlModifier) << true << 3;
    // Keys a player may hit in a deal run nothing.
    QTest::newRow("2 alone") << Qt::Key_2 << Qt::KeyboardModifiers() << false << 0;
    QTest::newRow("Alt+2") << Qt::Key_2 << Qt::KeyboardModifiers(Qt::AltModifier) << false << 0;
    QTest::newRow("Ctrl+5") << Qt::Key_5 << Qt::KeyboardModifiers(Qt::ControlModifier) << false
                            << 0;
    QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers() << false << 0;
    QTest::newRow("Ctrl+Space") << Qt::Key_Space << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << false << 0;
}

void tst_Picture::commandKeys()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autorepeat);
    QFETCH(int, row);
    auto form = activeForm();
    // The focus on a played card, as right after marking it.
    typeKey(*form, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 1));
    const int expandedHeight = form->Height();

    // Each picture's command, counted and still run.
    int runs[5] = {};
    for (int r = 1; r <= 4; ++r) {
        TImage *image = findControl<TImage>(*form, QStringLiteral("Image%1").arg(r));
        image->OnClick = [&runs, r, handler = image->OnClick](TObject *sender) {
            ++runs[r];
            handler(sender);
        };
    }
    if (autorepeat) {
        QWindow *window = formWidget(*form)->windowHandle();
        for (bool repeat : {false, true, true})
            QTest::simulateEvent(window, true, key, modifiers, QString(), repeat);
        QTest::simulateEvent(window, false, key, modifiers, QString(), false);
    } else {
        typeKey(*form, key, modifiers);
    }
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(runs[r], r == row ? 1 : 0);

    // The command itself, as the picture's click runs it.
    QCOMPARE(form->Tag, row == 1 ? expandedHeight : 0);
    QCOMPARE(cardsInPlay(*form).size(), row == 2 ? 32 : 31);
    QCOMPARE(form->FormStyle(), row == 3 ? fsNormal : fsStayOnTop);
    QCOMPARE(formWidget(*form)->isVisible(), row != 4);
}

void tst_Picture::hintComesAfterAPauseAndGoes()
{
    auto form = formUnderMouse();
    HintClock hintClock;
    QTest::mouseMove(picture(*form, 3));
    QTRY_VERIFY_WITH_TIMEOUT(hintShown(QStringLiteral("Поверх окон")), 2000);
    // After a pause of 500 ms; a late timer is allowed for, a longer pause is not.
    QVERIFY2(hintClock.shownAt >= 500 && hintClock.shownAt < 1000,
             qPrintable(QString::number(hintClock.shownAt)));

    // Just below the pointer.
    const QPoint pointer = picture(*form, 3)->mapToGlobal(picture(*form, 3)->rect().center());
    QVERIFY(hintWindow()->y() > pointer.y());

    QTRY_VERIFY_WITH_TIMEOUT(hintHidden(), 5000);
    const qint64 shownFor = hintClock.hiddenAt - hintClock.shownAt;
    QVERIFY2(shownFor >= 2500 && shownFor < 3000, qPrintable(QString::number(shownFor)));
}

void tst_Picture::hintGoesAtKeyPressClickOrLeave_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("key press") << "key";
    QTest::newRow("click elsewhere") << "click";
    QTest::newRow("mouse leaves") << "leave";
}

void tst_Picture::hintGoesAtKeyPressClickOrLeave()
{
    QFETCH(QString, action);
    auto form = formUnderMouse();
    QTest::mouseMove(picture(*form, 1));
    QTRY_VERIFY_WITH_TIMEOUT(hintShown(QStringLiteral("Свернуть")), 2000);
    if (action == QLatin1String("key"))
        typeKey(*form, Qt::Key_Right);
    else if (action == QLatin1String("click"))
        QTest::mouseClick(cardWidget(*form, 20), Qt::LeftButton);
    else
        QTest::mouseMove(cardWidget(*form, 2));
    QVERIFY(hintHidden());
}

void tst_Picture::hintNotShownAgainUntilMouseComesBack()
{
    auto form = formUnderMouse();
    QWidget *spades = picture(*form, 4);
    QTest::mouseMove(spades);
    QTRY_VERIFY_WITH_TIMEOUT(hintShown(QStringLiteral("Выход")), 2000);
    typeKey(*form, Qt::Key_Tab);
    QVERIFY(hintHidden());

    // Resting longer on the same picture brings nothing back...
    QTest::mouseMove(spades, spades->rect().center() + QPoint(2, 2));
    QTest::qWait(HintWindow::HintPauseMs * 2);
    QVERIFY(hintHidden());

    // ...until the mouse has left it and come back.
    QTest::mouseMove(cardWidget(*form, 30));
    QTest::mouseMove(spades);
    QTRY_VERIFY_WITH_TIMEOUT(hintShown(QStringLiteral("Выход")), 2000);
    HintWidget::hideHint();
}

void tst_Picture::noHintWhileAnotherProgramIsActive()
{
    auto form = formUnderMouse();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Another window of this process stands in for another program: what
    // matters is that the main window is not the active one.
    QApplication::setActiveWindow(nullptr);
    QTest::mouseMove(picture(*form, 2));
    QTest::qWait(HintWindow::HintPauseMs * 2);
    QVERIFY(hintHidden());

    // A click on the picture still runs its command.
    QTest::mouseClick(cardWidget(*form, 7), Qt::LeftButton);
    QTest::mouseClick(picture(*form, 2), Qt::LeftButton);
    QCOMPARE(cardsInPlay(*form), allCards());
}

void tst_Picture::hintAtScreenCornerStaysOnScreen()
{
    auto form = activeForm();
    const QRect screen = formWidget(*form)->screen()->geometry();
    const QPoint corner = screen.bottomRight();
    HintWidget::showHint(QStringLiteral("Поверх окон"), corner);
    QTRY_VERIFY(hintShown(QStringLiteral("Поверх окон")));
    // Where the hint was put, at its own size: the offscreen platform draws
    // a made-up frame around every window, which a real hint does not have.
    const QRect hint(hintWindow()->pos(), hintWindow()->size());
    QVERIFY2(screen.contains(hint), qPrintable(QDebug::toString(hint)));
    QVERIFY(hint.bottom() < corner.y()); // above the pointer
    HintWidget::hideHint();
}

QTEST_MAIN(tst_Picture)
#include "tst_picture.moc"
