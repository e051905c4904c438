// The Windows build under Wine with openbox, where Windows does things its
// own way: the frame Wine leaves to the window manager, log-off through
// `wineboot --end-session` (WM_QUERYENDSESSION, WM_ENDSESSION), the hint's
// timing from comctl32, and the window at another density (LogPixels).
// Run against TARNVEL_X11_EXE through TARNVEL_X11_RUN_WITH=wine only.

#include "AppUnderTest.h"
#include "ImageBands.h"
#include "CardPixels.h"
#include "DesktopRules.h"
#include "X11Session.h"
#include "X11TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace x11test;

namespace {

// Ends a log-off that waits for nothing; wineboot takes up to 2 s.
constexpr int EndSessionTimeoutMs = 60000;

// A Windows command-line tool of the session's prefix (wineboot, reg), its
// output in the session's log folder.
bool startWineTool(ChildProcess &tool, AppUnderTest &app, const QString &program,
                   const QStringList &args)
{
    const QString log =
            QDir(X11Session::current()->workDir()).filePath(program + QStringLiteral(".log"));
    return tool.start(program, args, app.environment(), ChildProcess::Output::Log, log);
}

// Sets the prefix's screen density (LogPixels) for the programs started next.
bool setDensity(AppUnderTest &app, int dpi)
{
    ChildProcess reg;
    return startWineTool(reg, app, QStringLiteral("wine"),
                         {QStringLiteral("reg"), QStringLiteral("add"),
                          QStringLiteral("HKCU\\Control Panel\\Desktop"), QStringLiteral("/v"),
                          QStringLiteral("LogPixels"), QStringLiteral("/t"),
                          QStringLiteral("REG_DWORD"), QStringLiteral("/d"), QString::number(dpi),
                          QStringLiteral("/f")})
            && reg.waitForEnd(EndSessionTimeoutMs) && reg.exitCode() == 0;
}

QPoint pointerAt(AppUnderTest &app)
{
    const auto pointer = app.reader().pointer();
    return pointer ? pointer->first : QPoint(-1, -1);
}

bool movePointer(AppUnderTest &app, QPoint root)
{
    return app.input().run(QStringLiteral("mousemove %1 %2").arg(root.x()).arg(root.y()))
            && QTest::qWaitFor([&] { return pointerAt(app) == root; }, WaitMs);
}

} // namespace

class tst_X11Windows : public QObject
{
    Q_OBJECT

private slots:
    void wineLeavesTheFrameToTheWindowManager();
    void logOffEndsTheProgramAfterItsSave();
    void logOffIsRefusedWhileTheSaveFails();
    void hintComesAfterAPauseAndGoes();
    void screenshotAtDensity_data();
    void screenshotAtDensity();
};

void tst_X11Windows::wineLeavesTheFrameToTheWindowManager()
{
    AppUnderTest app(TARNVEL_EXE);
    QFile ini(app.settingsPath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[POS]\r\nLeft=200\r\nTop=150\r\n");
    ini.close();
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(app.frameExtents().has_value(), WaitMs);

    // The rule the other tests convert by (DesktopRules::programFrame),
    // seen on the screen: the X window is exactly the Win32 client area,
    // 3,22 inside the window rectangle the program placed (and saves), and
    // openbox puts a frame of its own round it.
    const DesktopRules rules = desktopRules();
    QTRY_COMPARE_WITH_TIMEOUT(app.clientRect(), QRect(203, 172, 316, 217), WaitMs);
    // openbox's frame round it: so the frame shows 2,2 off the program's
    // position, and the collapsed window 4 px shorter than its 65.
    QCOMPARE(*app.frameExtents(), QMargins(1, 20, 1, 1));
    QCOMPARE(app.framePosition(), QPoint(202, 152));
    QCOMPARE(rules.collapsedOuterHeight(*app.frameExtents()), 61);
    QVERIFY(app.click(HeartsPicture));
    QTRY_COMPARE_WITH_TIMEOUT(app.frameRect(), QRect(202, 152, 318, 61), WaitMs);
    QCOMPARE(app.clientRect(), QRect(203, 172, 316, 40));

    // The class is the executable's name in lower case, as for every
    // Windows program under Wine.
    QCOMPARE(app.reader().windowClass(xcb_window_t(app.window())),
             (QStringList{QStringLiteral("tarnvel.exe"), QStringLiteral("tarnvel.exe")}));
}

void tst_X11Windows::logOffEndsTheProgramAfterItsSave()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(100, 100), WaitMs);
    QVERIFY(app.moveTo(QPoint(321, 234)));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(321, 234), WaitMs);

    // Windows asks every program whether the session may end: the program
    // saves, says yes, and ends when told the session ends.
    ChildProcess logOff;
    QVERIFY(startWineTool(logOff, app, QStringLiteral("wineboot"),
                          {QStringLiteral("--end-session")}));
    QVERIFY(logOff.waitForEnd(EndSessionTimeoutMs));
    QCOMPARE(logOff.exitCode(), std::optional<int>(0));
    QTRY_VERIFY_WITH_TIMEOUT(!app.isRunning(), WaitMs);
    QCOMPARE(app.readSettings(), newlySavedAt(QPoint(321, 234)));
}

void tst_X11Windows::logOffIsRefusedWhileTheSaveFails()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(100, 100), WaitMs);
    // A folder where the file should be: the save fails.
    QVERIFY(QDir().mkpath(app.settingsPath()));

    ChildProcess logOff;
    QVERIFY(startWineTool(logOff, app, QStringLiteral("wineboot"),
                          {QStringLiteral("--end-session")}));
    // The box tells the user, owned by the window; the log-off waits for it.
    QTRY_COMPARE_WITH_TIMEOUT(app.otherWindows().size(), 1, 10000);
    const xcb_window_t box = app.otherWindows().first();
    QCOMPARE(app.reader().title(box), QStringLiteral("Tarnvel"));
    QVERIFY(logOff.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(app.reader().activeWindow(), box, WaitMs);
    app.input().key(QStringLiteral("Return"));

    // The program said no: wineboot reports the session could not end, and
    // the window stays as it was.
    QVERIFY(logOff.waitForEnd(EndSessionTimeoutMs));
    QCOMPARE(logOff.exitCode(), std::optional<int>(1));
    QTRY_COMPARE_WITH_TIMEOUT(app.otherWindows().size(), 0, WaitMs);
    QVERIFY(app.isRunning());
    QVERIFY(app.isShownAndResponsive());
    QCOMPARE(app.clientRect().size(), QSize(316, 217));

    // Once the file can be written, the next log-off saves and ends it.
    QVERIFY(QDir(app.settingsPath()).removeRecursively());
    ChildProcess again;
    QVERIFY(startWineTool(again, app, QStringLiteral("wineboot"),
                          {QStringLiteral("--end-session")}));
    QVERIFY(again.waitForEnd(EndSessionTimeoutMs));
    QCOMPARE(again.exitCode(), std::optional<int>(0));
    QTRY_VERIFY_WITH_TIMEOUT(!app.isRunning(), WaitMs);
    QCOMPARE(app.readSettings(), newlySavedAt(QPoint(100, 100)));
}

void tst_X11Windows::hintComesAfterAPauseAndGoes()
{
    AppUnderTest app(TARNVEL_EXE);
    // Away from where the window opens: a tooltip that never saw the
    // pointer leave does not show.
    QVERIFY(movePointer(app, QPoint(900, 700)));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(100, 100), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsBlackCaption(app.grab(), cardRect(3, 7)), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(app.reader().activeWindow(), xcb_window_t(app.window()), WaitMs);

    QVERIFY(movePointer(app, app.clientRect().topLeft() + ClubsPicture));
    QElapsedTimer rested;
    rested.start();
    auto shown = [&] { return app.reader().unframedWindowShown(app.pid()); };
    QVERIFY2(QTest::qWaitFor(shown, 5000), "no hint");
    const qint64 cameAfter = rested.elapsed();
    QVERIFY2(QTest::qWaitFor([&] { return !shown(); }, 10000), "the hint stays");
    const qint64 shownFor = rested.elapsed() - cameAfter;
    qInfo("hint after %lld ms, shown for %lld ms", cameAfter, shownFor);
    // 500 ms and 2500 ms, with room for a busy machine on the late side.
    QVERIFY2(cameAfter >= 400 && cameAfter <= 1500, qPrintable(QString::number(cameAfter)));
    QVERIFY2(shownFor >= 2000 && shownFor <= 4000, qPrintable(QString::number(shownFor)));
}

void tst_X11Windows::screenshotAtDensity_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("192 dpi") << 192;
}

void tst_X11Windows::screenshotAtDensity()
{
    QFETCH(int, dpi);
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY(setDensity(app, dpi));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    const int scale = dpi / 96;
    const QRect lastCard(cardRect(3, 7).topLeft() * scale, cardRect(3, 7).size() * scale);
    QTRY_VERIFY_WITH_TIMEOUT(showsBlackCaption(app.grab(), lastCard), WaitMs);
    const QImage image = app.grab();
    QVERIFY(setDensity(app, 96));

    // Kept beside the test program, to be looked at.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(image.save(QStringLiteral("%1/wine-%2dpi.png").arg(folder).arg(dpi)));

    // Everything scaled as a whole: the client area and the four rows.
    QCOMPARE(image.size(), QSize(316, 217) * scale);
    const QList<std::pair<int, int>> bands = busyBands(image);
    QCOMPARE(bands.size(), 4);
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(bands[row].first, 56 * row * scale);
        QCOMPARE(bands[row].second, (56 * row + 49) * scale - 1);
    }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 8; ++col) {
            const QRect card(cardRect(row, col).topLeft() * scale,
                             cardRect(row, col).size() * scale);
            QVERIFY2(showsBlackCaption(image, card),
                     qPrintable(QStringLiteral("card %1,%2").arg(row).arg(col)));
        }
}

TARNVEL_X11_TEST_MAIN(tst_X11Windows)

#include "tst_x11_windows.moc"
