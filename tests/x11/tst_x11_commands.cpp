// The suit pictures as window commands on a real X server with openbox:
// collapse and expand, the always-on-top switch and exit, and taking changes
// to the deck back, seen from outside.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "DesktopRules.h"
#include "LayoutKeys.h"
#include "OtherProgramWindow.h"
#include "X11Session.h"
#include "X11TestMain.h"

#include <QFile>
#include <QTest>

#include <utility>

using namespace x11test;

namespace {

bool onTop(const AppUnderTest &app)
{
    return app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

// The collapsed window's outer height under this window manager.
int collapsedHeight(const AppUnderTest &app)
{
    return desktopRules().collapsedOuterHeight(app.frameExtents().value_or(QMargins()));
}

int outerHeight(const AppUnderTest &app)
{
    const std::optional<QRect> frame = app.frameRect();
    return frame ? frame->height() : -1;
}

// Two clicks on the same spot in quick succession make a double-click,
// which runs a command once; a press elsewhere in between keeps them apart.
bool clickAgain(AppUnderTest &app, QPoint picture)
{
    return app.click(WindowBackground) && app.click(picture);
}

// Started with a saved position, shown there and painted.
void startAt(AppUnderTest &app, QPoint position)
{
    QVERIFY(app.writeSavedPosition(position));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), position, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsBlackCaption(app.grab(), cardRect(0, 0)), WaitMs);
}

// Marks the card and waits until it shows greyed: input before it has been
// handled by then, since the program takes its events in order.
void markAndWait(AppUnderTest &app, int row, int col)
{
    QVERIFY(app.click(cardRect(row, col).center()));
    QTRY_COMPARE_WITH_TIMEOUT(blackPixels(app.grab(), cardRect(row, col)), 0, WaitMs);
}

bool played(const AppUnderTest &app, int row, int col)
{
    const QImage image = app.grab();
    return blackPixels(image, cardRect(row, col)) == 0 && greyPixels(image, cardRect(row, col)) > 0;
}

bool inPlay(const AppUnderTest &app, int row, int col)
{
    return showsBlackCaption(app.grab(), cardRect(row, col));
}

QString display()
{
    return X11Session::current()->display();
}

// Ctrl+Z as X key codes of a PC keyboard: Ctrl is 37, the letter key left
// of X is 52 ("z" in English, "я" in Russian). (A key held down is left to
// the offscreen tests: the X server drops a second press of a key that
// XTEST holds down, and waiting for its own autorepeat would be a blind
// wait.)
const QString CtrlZ = QStringLiteral("37+52");

} // namespace

class tst_X11Commands : public QObject
{
    Q_OBJECT

private slots:
    void collapseAndExpandGiveBackTheHeight();
    void alwaysOnTopSwitchKeepsEverything();
    void otherWindowsCoverItOnlyWhenSwitchedOff();
    void doubleClickRunsACommandOnce_data();
    void doubleClickRunsACommandOnce();
    void closePathsEndTheProgramThroughTheSave_data();
    void closePathsEndTheProgramThroughTheSave();
    void takingChangesBack_data();
    void takingChangesBack();
    void cleanup();

private:
    bool m_layoutChanged = false;
};

// The English layout back after a test that switched layouts, and only then:
// a keymap change makes the window manager take its key grabs anew, and
// Alt+F4 typed meanwhile would reach the program instead.
void tst_X11Commands::cleanup()
{
    if (std::exchange(m_layoutChanged, false))
        runTool(display(), QStringLiteral("setxkbmap"),
                {QStringLiteral("-layout"), QStringLiteral("us")});
}

void tst_X11Commands::collapseAndExpandGiveBackTheHeight()
{
    AppUnderTest app(TARNVEL_EXE);
    startAt(app, QPoint(200, 150));
    if (QTest::currentTestFailed())
        return;
    const QRect expanded = *app.frameRect();
    markAndWait(app, 2, 3);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(app.click(HeartsPicture));
    QTRY_COMPARE_WITH_TIMEOUT(outerHeight(app), collapsedHeight(app), WaitMs);
    QCOMPARE(app.frameRect()->topLeft(), expanded.topLeft());
    QCOMPARE(app.frameRect()->width(), expanded.width());

    // Moved while collapsed: expanding restores the height, not the place.
    QVERIFY(app.moveTo(QPoint(420, 330)));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(420, 330), WaitMs);
    QVERIFY(clickAgain(app, HeartsPicture));
    QTRY_COMPARE_WITH_TIMEOUT(outerHeight(app), expanded.height(), WaitMs);
    QCOMPARE(app.position(), QPoint(420, 330));
    QCOMPARE(app.frameRect()->size(), expanded.size());
    // Painted again where the window grew back.
    QTRY_VERIFY_WITH_TIMEOUT(played(app, 2, 3), WaitMs);
}

void tst_X11Commands::alwaysOnTopSwitchKeepsEverything()
{
    AppUnderTest app(TARNVEL_EXE);
    startAt(app, QPoint(100, 100));
    if (QTest::currentTestFailed())
        return;
    // The window manager publishes the state it gives the window in its own
    // time (mutter: at times after it has placed the window).
    QTRY_VERIFY2_WITH_TIMEOUT(onTop(app), qPrintable(app.describe()), WaitMs);
    markAndWait(app, 0, 1);
    if (QTest::currentTestFailed())
        return;

    // Moved by the user first: the switch must not put it back.
    QVERIFY(app.moveTo(QPoint(500, 400)));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(500, 400), WaitMs);
    const unsigned long window = app.window();

    QVERIFY(app.click(ClubsPicture));
    QTRY_VERIFY2_WITH_TIMEOUT(!onTop(app), qPrintable(app.describe()), WaitMs);
    QCOMPARE(app.position(), QPoint(500, 400));
    QVERIFY(clickAgain(app, ClubsPicture));
    QTRY_VERIFY2_WITH_TIMEOUT(onTop(app), qPrintable(app.describe()), WaitMs);
    QCOMPARE(app.position(), QPoint(500, 400));
    QCOMPARE(app.window(), window);

    QVERIFY(played(app, 0, 1));
}

void tst_X11Commands::otherWindowsCoverItOnlyWhenSwitchedOff()
{
    AppUnderTest app(TARNVEL_EXE);
    startAt(app, QPoint(100, 100));
    if (QTest::currentTestFailed())
        return;

    // Another program's window, over the same place and active.
    OtherProgramWindow other(QRect(50, 50, 600, 500));
    QVERIFY(other.showAndWait());
    other.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    const xcb_window_t otherId = other.id();
    auto above = [&] {
        const QList<xcb_window_t> order = app.reader().stacking();
        return order.indexOf(xcb_window_t(app.window())) > order.indexOf(otherId);
    };
    QVERIFY(above());

    // The user clicks the picture of the window that is not active.
    QVERIFY(app.click(ClubsPicture));
    QTRY_VERIFY2_WITH_TIMEOUT(!onTop(app), qPrintable(app.describe()), WaitMs);
    // A click on the other window's uncovered part raises it, as the user
    // would: window managers may refuse a program that raises itself.
    QVERIFY(app.input().clickAt(QPoint(600, 500)));
    QTRY_VERIFY_WITH_TIMEOUT(!above(), WaitMs);
}

void tst_X11Commands::doubleClickRunsACommandOnce_data()
{
    QTest::addColumn<QString>("picture");
    QTest::newRow("hearts") << "hearts";
    QTest::newRow("clubs") << "clubs";
}

void tst_X11Commands::doubleClickRunsACommandOnce()
{
    QFETCH(QString, picture);
    AppUnderTest app(TARNVEL_EXE);
    startAt(app, QPoint(100, 100));
    if (QTest::currentTestFailed())
        return;
    const int expandedHeight = outerHeight(app);

    QVERIFY(app.doubleClick(picture == QLatin1String("hearts") ? HeartsPicture : ClubsPicture));
    // A card click after it is handled after it, too.
    markAndWait(app, 0, 7);
    if (QTest::currentTestFailed())
        return;
    if (picture == QLatin1String("hearts")) {
        QCOMPARE(outerHeight(app), collapsedHeight(app));
    } else {
        QVERIFY(!onTop(app));
        QCOMPARE(outerHeight(app), expandedHeight);
    }
}

void tst_X11Commands::closePathsEndTheProgramThroughTheSave_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("spades picture") << "spades";
    QTest::newRow("title-bar close") << "window manager";
    QTest::newRow("alt+F4") << "keyboard";
    QTest::newRow("while collapsed") << "collapsed";
}

void tst_X11Commands::closePathsEndTheProgramThroughTheSave()
{
    QFETCH(QString, how);
    AppUnderTest app(TARNVEL_EXE);
    startAt(app, QPoint(100, 100));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.moveTo(QPoint(333, 222)));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(333, 222), WaitMs);

    if (how == QLatin1String("spades")) {
        QVERIFY(app.click(SpadesPicture));
    } else if (how == QLatin1String("window manager")) {
        QVERIFY(app.closeByWindowManager());
    } else if (how == QLatin1String("keyboard")) {
        // Keys go to the active window: the new window gets the focus, with
        // no other program's window active, under every window manager.
        // Active, and the X server's keyboard focus on it (the window
        // manager may announce the one before it sets the other).
        QTRY_COMPARE_WITH_TIMEOUT(app.reader().activeWindow(), xcb_window_t(app.window()), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(app.reader().inputFocus(), xcb_window_t(app.window()), WaitMs);
        // Typed on the keyboard for the window manager to act on, Alt held
        // down first, as a person's hand does; the program may be gone
        // before xdotool has released the keys, so its status says nothing:
        // the exit below does.
        app.input().keyWhileHolding(QStringLiteral("alt"), QStringLiteral("F4"));
    } else {
        QVERIFY(app.click(HeartsPicture));
        QTRY_COMPARE_WITH_TIMEOUT(outerHeight(app), collapsedHeight(app), WaitMs);
        QVERIFY(app.closeByWindowManager());
    }
    QCOMPARE(app.waitForExit(5000), std::optional<int>(0));

    QFile ini(app.settingsPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), QByteArray("[POS]\nLeft=333\nTop=222\n"));
}

void tst_X11Commands::takingChangesBack_data()
{
    QTest::addColumn<int>("group");
    QTest::newRow("English layout") << 0;
    QTest::newRow("Russian layout") << 1;
}

void tst_X11Commands::takingChangesBack()
{
    QFETCH(int, group);
    // Two layouts, as a Russian player has them; the keys go in `group`.
    m_layoutChanged = true;
    QVERIFY(runTool(display(), QStringLiteral("setxkbmap"),
                    {QStringLiteral("-layout"), QStringLiteral("us,ru")})
                    .ok());
    AppUnderTest app(TARNVEL_EXE);
    startAt(app, QPoint(100, 100));
    if (QTest::currentTestFailed())
        return;
    const QRect frame = *app.frameRect();
    // Keys go to the active window: clicks on cards make it so.
    for (int row : {0, 1, 2}) {
        markAndWait(app, row, row + 1);
        if (QTest::currentTestFailed())
            return;
    }

    // Ctrl+Z twice: two marks taken back, the first kept. A card marked
    // after the keys shows once they have been handled.
    QVERIFY(typeInGroup(group, {CtrlZ, CtrlZ}));
    markAndWait(app, 3, 7);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(inPlay(app, 2, 3));
    QVERIFY(inPlay(app, 1, 2));
    QVERIFY(played(app, 0, 1));

    // A right click brings back a played card; on a card in play or on
    // the reset picture it does nothing.
    QVERIFY(app.click(cardRect(0, 1).center(), 3));
    QTRY_VERIFY_WITH_TIMEOUT(inPlay(app, 0, 1), WaitMs);
    QVERIFY(app.click(cardRect(3, 0).center(), 3));
    QVERIFY(app.click(DiamondsPicture, 3));
    markAndWait(app, 3, 6);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(inPlay(app, 3, 0));
    QVERIFY(played(app, 3, 7));

    // A reset undone while collapsed: the hidden row's cards are played
    // again, and the window stays collapsed until it is expanded.
    QVERIFY(app.click(DiamondsPicture));
    QTRY_VERIFY_WITH_TIMEOUT(inPlay(app, 3, 7), WaitMs);
    QVERIFY(app.click(HeartsPicture));
    QTRY_COMPARE_WITH_TIMEOUT(outerHeight(app), collapsedHeight(app), WaitMs);
    // Expanded by its keys (Ctrl+1): a second click on the hearts this soon
    // would make a double-click.
    QVERIFY(typeInGroup(group, {CtrlZ, QStringLiteral("37+10")}));
    QTRY_COMPARE_WITH_TIMEOUT(outerHeight(app), frame.height(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(played(app, 3, 7), WaitMs);
    QVERIFY(played(app, 3, 6));
    QVERIFY(inPlay(app, 0, 1));
    QCOMPARE(*app.frameRect(), frame);
}

TARNVEL_X11_TEST_MAIN(tst_X11Commands)

#include "tst_x11_commands.moc"
