// The suit pictures' hints on a real X server under each window manager:
// shown while Tarnvel is the active program, never while another program's
// window is active.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "DesktopRules.h"
#include "OtherProgramWindow.h"
#include "X11TestMain.h"

#include <QTest>

using namespace x11test;

namespace {

// A point of the other program's window that Tarnvel's does not cover, and
// one outside both.
constexpr QPoint OtherUncovered(800, 400), Outside(900, 700);
// The program's pause before a hint, and a bound well past it for a hint
// that must not come.
constexpr int HintPauseMs = 500;
constexpr int NoHintWithinMs = 4 * HintPauseMs;

// Started with a saved position, shown there and painted.
void startAt(AppUnderTest &app, QPoint position)
{
    QVERIFY(app.writeSavedPosition(position));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), position, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsBlackCaption(app.grab(), cardRect(3, 7)), WaitMs);
}

// Where the X server has the pointer now.
QPoint pointerAt(AppUnderTest &app)
{
    const auto pointer = app.reader().pointer();
    return pointer ? pointer->first : QPoint(-1, -1);
}

// Moves the pointer to a point of the screen and waits until the X server
// has it there.
void movePointer(AppUnderTest &app, QPoint root)
{
    QVERIFY(app.input().run(QStringLiteral("mousemove %1 %2").arg(root.x()).arg(root.y())));
    QTRY_COMPARE_WITH_TIMEOUT(pointerAt(app), root, WaitMs);
}

// The pointer comes from outside the window and rests on the clubs picture.
void restOnPicture(AppUnderTest &app)
{
    movePointer(app, Outside);
    // Away as long as a user's pointer would be for the program to notice
    // (DesktopRules): nothing on the screen shows when it has.
    QTest::qWait(desktopRules().pointerLeaveNoticedWithinMs);
    if (!QTest::currentTestFailed())
        movePointer(app, app.clientRect().topLeft() + ClubsPicture);
}

bool hintShown(AppUnderTest &app)
{
    return app.reader().unframedWindowShown(app.pid());
}

bool isActive(AppUnderTest &app, xcb_window_t window)
{
    return app.reader().activeWindow() == window && app.reader().inputFocus() == window;
}

} // namespace

class tst_X11Hints : public QObject
{
    Q_OBJECT

private slots:
    void hintOnlyWhileTheProgramIsActive_data();
    void hintOnlyWhileTheProgramIsActive();
};

void tst_X11Hints::hintOnlyWhileTheProgramIsActive_data()
{
    // How the other program's window becomes the active one.
    QTest::addColumn<QString>("how");
    QTest::newRow("it opens and asks for the focus") << "itself";
    QTest::newRow("the user clicks it") << "click";
}

void tst_X11Hints::hintOnlyWhileTheProgramIsActive()
{
    QFETCH(QString, how);
    AppUnderTest app(TARNVEL_EXE);
    // Another program's window, partly under Tarnvel's.
    OtherProgramWindow other(QRect(300, 50, 600, 500));
    const xcb_window_t otherId = other.id();
    if (how == QLatin1String("click")) {
        // On the screen before Tarnvel starts, so it is clicked long after
        // it was mapped, as a user does.
        QVERIFY(other.showAndWait());
        startAt(app, QPoint(100, 100));
        if (QTest::currentTestFailed())
            return;
        movePointer(app, OtherUncovered);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.input().run(QStringLiteral("click 1")));
    } else {
        // Opened while Tarnvel runs, and activated at once.
        startAt(app, QPoint(100, 100));
        if (QTest::currentTestFailed())
            return;
        other.show();
        other.requestActivate();
    }
    QTRY_VERIFY_WITH_TIMEOUT(isActive(app, otherId), 10000);
    const auto tarnvel = xcb_window_t(app.window());

    restOnPicture(app);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!QTest::qWaitFor([&] { return hintShown(app); }, NoHintWithinMs),
             "a hint while another program is active");
    // The program has handled everything up to now: still no hint.
    QVERIFY(app.reader().ping(tarnvel, 5000) >= 0);
    QVERIFY(!hintShown(app));
    QVERIFY(isActive(app, otherId));

    // The user clicks the window's background: Tarnvel is active, and the
    // hint comes once the pointer has left the picture and rests on it again.
    QVERIFY(app.click(WindowBackground));
    QTRY_VERIFY_WITH_TIMEOUT(isActive(app, tarnvel), 10000);
    restOnPicture(app);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(hintShown(app), 5000);
}

TARNVEL_X11_TEST_MAIN(tst_X11Hints)

#include "tst_x11_hints.moc"
