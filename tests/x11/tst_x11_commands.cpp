// The suit pictures as window commands on a real X server with openbox:
// collapse and expand, the always-on-top switch and exit, seen from outside.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "DesktopRules.h"
#include "X11TestMain.h"

#include <QFile>
#include <QRasterWindow>
#include <QTest>

using namespace x11test;

namespace {

// Client points of the pictures.
constexpr QPoint Hearts(24, 24), Diamonds(24, 80), Clubs(24, 136), Spades(24, 192);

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

QPoint framePosition(const AppUnderTest &app)
{
    const std::optional<QRect> frame = app.frameRect();
    return frame ? frame->topLeft() : QPoint(-1, -1);
}

// Two clicks on the same spot in quick succession make a double-click,
// which runs a command once; a press elsewhere in between keeps them apart.
constexpr QPoint Background(314, 52);
bool clickAgain(AppUnderTest &app, QPoint picture)
{
    return app.click(Background) && app.click(picture);
}

// Started with a saved position, shown and painted.
bool startAt(AppUnderTest &app, QPoint position)
{
    QFile ini(app.filePath(QStringLiteral("Tarnvel.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write(QStringLiteral("[POS]\nLeft=%1\nTop=%2\n")
                      .arg(position.x())
                      .arg(position.y())
                      .toLatin1());
    ini.close();
    return app.start() && QTest::qWaitFor([&] {
               const QImage image = app.grab();
               return framePosition(app) == position && showsBlackCaption(image, cardRect(0, 0));
           });
}

// Marks the card and waits until it shows greyed: input before it has been
// handled by then, since the program takes its events in order.
bool markAndWait(AppUnderTest &app, int row, int col)
{
    return app.click(cardRect(row, col).center())
            && QTest::qWaitFor([&] { return blackPixels(app.grab(), cardRect(row, col)) == 0; });
}

bool played(const AppUnderTest &app, int row, int col)
{
    const QImage image = app.grab();
    return blackPixels(image, cardRect(row, col)) == 0 && greyPixels(image, cardRect(row, col)) > 0;
}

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
};

void tst_X11Commands::collapseAndExpandGiveBackTheHeight()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(startAt(app, QPoint(200, 150)), qPrintable(app.errorString()));
    const QRect expanded = *app.frameRect();
    QVERIFY(markAndWait(app, 2, 3));

    QVERIFY(app.click(Hearts));
    QVERIFY(QTest::qWaitFor([&] { return outerHeight(app) == collapsedHeight(app); }));
    QCOMPARE(app.frameRect()->topLeft(), expanded.topLeft());
    QCOMPARE(app.frameRect()->width(), expanded.width());

    // Moved while collapsed: expanding restores the height, not the place.
    QVERIFY(app.moveFrameTo(QPoint(420, 330)));
    QVERIFY(QTest::qWaitFor([&] { return framePosition(app) == QPoint(420, 330); }));
    QVERIFY(clickAgain(app, Hearts));
    QVERIFY(QTest::qWaitFor([&] { return outerHeight(app) == expanded.height(); }));
    QCOMPARE(*app.frameRect(), QRect(QPoint(420, 330), expanded.size()));
    QVERIFY(played(app, 2, 3));
}

void tst_X11Commands::alwaysOnTopSwitchKeepsEverything()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(startAt(app, QPoint(100, 100)), qPrintable(app.errorString()));
    // The window manager publishes the state it gives the window in its own
    // time (mutter: at times after it has placed the window).
    QVERIFY(QTest::qWaitFor([&] { return onTop(app); }));
    QVERIFY(markAndWait(app, 0, 1));

    // Moved by the user first: the switch must not put it back.
    QVERIFY(app.moveFrameTo(QPoint(500, 400)));
    QVERIFY(QTest::qWaitFor([&] { return framePosition(app) == QPoint(500, 400); }));
    const unsigned long window = app.window();

    QVERIFY(app.click(Clubs));
    QVERIFY(QTest::qWaitFor([&] { return !onTop(app); }));
    QCOMPARE(framePosition(app), QPoint(500, 400));
    QVERIFY(clickAgain(app, Clubs));
    QVERIFY(QTest::qWaitFor([&] { return onTop(app); }));
    QCOMPARE(framePosition(app), QPoint(500, 400));
    QCOMPARE(app.window(), window);

    QVERIFY(played(app, 0, 1));
}

void tst_X11Commands::otherWindowsCoverItOnlyWhenSwitchedOff()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(startAt(app, QPoint(100, 100)), qPrintable(app.errorString()));

    // Another program's window, over the same place and active.
    QRasterWindow other;
    other.setGeometry(50, 50, 600, 500);
    other.show();
    other.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    const auto otherId = xcb_window_t(other.winId());
    auto above = [&] {
        const QList<xcb_window_t> order = app.reader().stacking();
        return order.indexOf(xcb_window_t(app.window())) > order.indexOf(otherId);
    };
    QVERIFY(above());

    // Where the window manager keeps the click that activates a window to
    // itself, the window is activated first, as from the taskbar, then the
    // user clicks the picture. (A click on the window to activate it was
    // not always taken by mutter while two desktops ran side by side.)
    if (!desktopRules().passesActivatingClick) {
        QVERIFY(app.activate());
        QVERIFY(QTest::qWaitFor([&] { return app.reader().activeWindow() == app.window(); }));
    }
    QVERIFY(app.click(Clubs));
    QVERIFY(QTest::qWaitFor([&] { return !onTop(app); }));
    // A click on the other window's uncovered part raises it, as the user
    // would: window managers may refuse a program that raises itself.
    QVERIFY(runTool(app.environment().value(QStringLiteral("DISPLAY")), QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("500"),
                     QStringLiteral("click"), QStringLiteral("1")})
                    .ok());
    QVERIFY(QTest::qWaitFor([&] { return !above(); }));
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
    QVERIFY2(startAt(app, QPoint(100, 100)), qPrintable(app.errorString()));
    const int expandedHeight = outerHeight(app);

    QVERIFY(app.doubleClick(picture == QLatin1String("hearts") ? Hearts : Clubs));
    // A card click after it is handled after it, too.
    QVERIFY(markAndWait(app, 0, 7));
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
    QVERIFY2(startAt(app, QPoint(100, 100)), qPrintable(app.errorString()));
    QVERIFY(app.moveFrameTo(QPoint(333, 222)));
    QVERIFY(QTest::qWaitFor([&] { return framePosition(app) == QPoint(333, 222); }));

    if (how == QLatin1String("spades")) {
        QVERIFY(app.click(Spades));
    } else if (how == QLatin1String("window manager")) {
        QVERIFY(app.closeByWindowManager());
    } else if (how == QLatin1String("keyboard")) {
        // Keys go to the active window. Where the window manager withholds
        // the focus from a new window, the user clicks it first.
        if (!desktopRules().focusesNewWindowOverActiveOne)
            QVERIFY(app.click(Background));
        // Active, and the X server's keyboard focus on it (the window
        // manager may announce the one before it sets the other).
        QVERIFY(QTest::qWaitFor([&] {
            return app.reader().activeWindow() == app.window()
                    && app.reader().inputFocus() == app.window();
        }));
        // Typed on the keyboard for the window manager to act on; the program may be
        // gone before xdotool has released the keys, so its status says
        // nothing: the exit below does.
        // Alt is held down first, as a person's hand does.
        runTool(qEnvironmentVariable("DISPLAY"), QStringLiteral("xdotool"),
                {QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("sleep"),
                 QStringLiteral("0.1"), QStringLiteral("key"), QStringLiteral("F4"),
                 QStringLiteral("keyup"), QStringLiteral("alt")});
    } else {
        QVERIFY(app.click(Hearts));
        QVERIFY(QTest::qWaitFor([&] { return outerHeight(app) == collapsedHeight(app); }));
        QVERIFY(app.closeByWindowManager());
    }
    QCOMPARE(app.waitForExit(5000), std::optional<int>(0));

    QFile ini(app.filePath(QStringLiteral("Tarnvel.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), QByteArray("[POS]\nLeft=333\nTop=222\n"));
}

TARNVEL_X11_TEST_MAIN(tst_X11Commands)

#include "tst_x11_commands.moc"
