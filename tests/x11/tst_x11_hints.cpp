// The suit pictures' hints on a real X server under each window manager:
// shown while Tarnvel is the active program, never while another program's
// window is active.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "X11TestMain.h"

#include <QFile>
#include <QRasterWindow>
#include <QTest>

using namespace x11test;

namespace {

// Client points of the clubs picture and of the bare window background.
constexpr QPoint Clubs(24, 136), Background(314, 52);
// A point of the other program's window that Tarnvel's does not cover, and
// one outside both.
constexpr QPoint OtherUncovered(800, 400), Outside(900, 700);
// The program's pause before a hint, and a bound well past it for a hint
// that must not come.
constexpr int HintPauseMs = 500;
constexpr int NoHintWithinMs = 4 * HintPauseMs;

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
               const std::optional<QRect> frame = app.frameRect();
               return frame && frame->topLeft() == position
                       && showsBlackCaption(app.grab(), cardRect(3, 7));
           });
}

// xdotool on the test's own display, which the program shares.
bool xdotool(const QStringList &args)
{
    return runTool(qEnvironmentVariable("DISPLAY"), QStringLiteral("xdotool"), args).ok();
}

// Moves the pointer to a point of the screen and waits until the X server
// has it there.
bool movePointer(AppUnderTest &app, QPoint root)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(root.x()),
                    QString::number(root.y())})
            && QTest::qWaitFor([&] {
                   const auto pointer = app.reader().pointer();
                   return pointer && pointer->first == root;
               });
}

// The pointer comes from outside the window and rests on the clubs picture.
bool restOnPicture(AppUnderTest &app)
{
    return movePointer(app, Outside) && movePointer(app, app.clientRect().topLeft() + Clubs);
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
    const auto startTarnvel = [&] { return startAt(app, QPoint(100, 100)); };
    // Another program's window, partly under Tarnvel's.
    QRasterWindow other;
    other.setGeometry(300, 50, 600, 500);
    const auto otherId = xcb_window_t(other.winId());
    if (how == QLatin1String("click")) {
        // On the screen before Tarnvel starts, so it is clicked long after
        // it was mapped, as a user does.
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QVERIFY2(startTarnvel(), qPrintable(app.errorString()));
        QVERIFY(movePointer(app, OtherUncovered));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    } else {
        // Opened while Tarnvel runs, and activated at once.
        QVERIFY2(startTarnvel(), qPrintable(app.errorString()));
        other.show();
        other.requestActivate();
    }
    QTRY_VERIFY_WITH_TIMEOUT(isActive(app, otherId), 10000);
    const auto tarnvel = xcb_window_t(app.window());

    QVERIFY(restOnPicture(app));
    QVERIFY2(!QTest::qWaitFor([&] { return hintShown(app); }, NoHintWithinMs),
             "a hint while another program is active");
    // The program has handled everything up to now: still no hint.
    QVERIFY(app.reader().ping(tarnvel, 5000) >= 0);
    QVERIFY(!hintShown(app));
    QVERIFY(isActive(app, otherId));

    // The user clicks the window's background: Tarnvel is active, and the
    // hint comes once the pointer has left the picture and rests on it again.
    QVERIFY(app.click(Background));
    QTRY_VERIFY_WITH_TIMEOUT(isActive(app, tarnvel), 10000);
    QVERIFY(restOnPicture(app));
    QTRY_VERIFY_WITH_TIMEOUT(hintShown(app), 5000);
}

TARNVEL_X11_TEST_MAIN(tst_X11Hints)

#include "tst_x11_hints.moc"
