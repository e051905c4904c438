// The window position file with the real executable under openbox: where
// the window opens, what every close writes, that the file is read once per
// run, and a save that fails.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "X11TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace x11test;

namespace {

constexpr QPoint Clubs(24, 136);
constexpr QPoint Background(314, 52);

QPoint framePosition(const AppUnderTest &app)
{
    const std::optional<QRect> frame = app.frameRect();
    return frame ? frame->topLeft() : QPoint(-1, -1);
}

bool movedTo(AppUnderTest &app, QPoint position)
{
    return app.moveFrameTo(position)
            && QTest::qWaitFor([&] { return framePosition(app) == position; });
}

QString settingsPath(const AppUnderTest &app)
{
    return app.filePath(QStringLiteral("Tarnvel.ini"));
}

QByteArray readSettings(const AppUnderTest &app)
{
    QFile file(settingsPath(app));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeSettings(const AppUnderTest &app, const QByteArray &content)
{
    QFile file(settingsPath(app));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray savedAt(QPoint position)
{
    return QStringLiteral("[POS]\nLeft=%1\nTop=%2\n")
            .arg(position.x())
            .arg(position.y())
            .toLatin1();
}

// The program's visible windows other than its main window.
QList<xcb_window_t> otherWindows(const AppUnderTest &app)
{
    QList<xcb_window_t> ids = app.reader().windowsOf(app.pid());
    ids.removeAll(xcb_window_t(app.window()));
    return ids;
}

bool minimised(const AppUnderTest &app)
{
    return app.netWmState().contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

} // namespace

class tst_X11Position : public QObject
{
    Q_OBJECT

private slots:
    void opensAtSavedPosition_data();
    void opensAtSavedPosition();
    void closedWindowComesBackWhereItWas();
    void positionHoldsOverRestarts();
    void readOncePerRun();
    void closedWhileMinimisedSavesPlaceBeforeIt();
    void failedSaveKeepsWindowOpen();
};

void tst_X11Position::opensAtSavedPosition_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("first run, no file") << QByteArray() << QPoint(100, 100);
    QTest::newRow("saved") << savedAt(QPoint(400, 300)) << QPoint(400, 300);
    QTest::newRow("hexadecimal") << QByteArray("[pos]\r\nleft=0x20\r\nTOP=$40\r\n")
                                 << QPoint(32, 64);
    QTest::newRow("not integers") << QByteArray("[POS]\nLeft=abc\nTop=12abc\n") << QPoint(100, 100);
}

void tst_X11Position::opensAtSavedPosition()
{
    QFETCH(QByteArray, file);
    QFETCH(QPoint, position);
    AppUnderTest app(TARNVEL_EXE);
    if (!file.isNull())
        QVERIFY(writeSettings(app, file));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(QTest::qWaitFor([&] { return framePosition(app) == position; }));

    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    if (file.isNull())
        QCOMPARE(readSettings(app), savedAt(position));
}

void tst_X11Position::closedWindowComesBackWhereItWas()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY(writeSettings(app, "; kept as it is\n[Other]\nLeft=1\n\n[POS]\nLeft=7\nTop=8\n"));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(QTest::qWaitFor([&] { return framePosition(app) == QPoint(7, 8); }));
    QVERIFY(movedTo(app, QPoint(450, 350)));
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    QCOMPARE(readSettings(app),
             QByteArray("; kept as it is\n[Other]\nLeft=1\n\n[POS]\nLeft=450\nTop=350\n"));

    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(QTest::qWaitFor([&] { return framePosition(app) == QPoint(450, 350); }));
}

void tst_X11Position::positionHoldsOverRestarts()
{
    // Every close saves where the window is, so a restore that lands a few
    // pixels off creeps further with each start.
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY(writeSettings(app, savedAt(QPoint(250, 250))));
    QStringList seen;
    bool held = true;
    for (int run = 1; run <= 6; ++run) {
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        held = QTest::qWaitFor([&] { return framePosition(app) == QPoint(250, 250); }) && held;
        const QPoint at = framePosition(app);
        seen << QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
        QVERIFY(app.closeByWindowManager());
        QCOMPARE(app.waitForExit(), std::optional<int>(0));
    }
    qInfo("frame positions of 6 starts: %s", qPrintable(seen.join(QStringLiteral(" "))));
    QVERIFY2(held, qPrintable(seen.join(QStringLiteral(" "))));
    QCOMPARE(readSettings(app), savedAt(QPoint(250, 250)));
}

void tst_X11Position::readOncePerRun()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(QTest::qWaitFor([&] { return framePosition(app) == QPoint(100, 100); }));
    QVERIFY(movedTo(app, QPoint(450, 350)));
    QVERIFY(writeSettings(app, savedAt(QPoint(10, 10))));

    // Minimised and restored. openbox animates the restore: the window is
    // mapped and no longer hidden while its frame still slides back from
    // where it went, and xdotool aims a click at where the window is when
    // it sends it, so a click then lands beside the picture. Input goes out
    // once the window has come to rest where it was, is shown and answers a
    // ping.
    QVERIFY(app.minimise());
    QVERIFY(QTest::qWaitFor([&] { return minimised(app); }));
    QVERIFY(app.activate());
    QVERIFY(QTest::qWaitFor(
            [&] { return framePosition(app) == QPoint(450, 350) && app.isShownAndResponsive(); }));

    // Always-on-top off and on again.
    QVERIFY(app.click(Clubs));
    QVERIFY(QTest::qWaitFor(
            [&] { return !app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }));
    QVERIFY(app.click(Background));
    QVERIFY(app.click(Clubs));
    QVERIFY(QTest::qWaitFor(
            [&] { return app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }));
    QCOMPARE(framePosition(app), QPoint(450, 350));
}

void tst_X11Position::closedWhileMinimisedSavesPlaceBeforeIt()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(QTest::qWaitFor([&] { return framePosition(app) == QPoint(100, 100); }));
    QVERIFY(movedTo(app, QPoint(250, 260)));
    QVERIFY(app.minimise());
    QVERIFY(QTest::qWaitFor([&] { return minimised(app); }));
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    QCOMPARE(readSettings(app), savedAt(QPoint(250, 260)));
}

void tst_X11Position::failedSaveKeepsWindowOpen()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(QTest::qWaitFor([&] { return framePosition(app) == QPoint(100, 100); }));
    // A folder where the file should be: the save fails even for root.
    QVERIFY(QDir().mkpath(settingsPath(app)));

    const QString display = app.environment().value(QStringLiteral("DISPLAY"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QVERIFY(app.closeByWindowManager());
        QList<xcb_window_t> boxes;
        QVERIFY2(QTest::qWaitFor([&] { return (boxes = otherWindows(app)).size() == 1; }),
                 qPrintable(QStringLiteral("attempt %1: no error box").arg(attempt)));
        QCOMPARE(app.reader().title(boxes.first()), QStringLiteral("Tarnvel"));
        QVERIFY(app.isRunning());

        // Enter on the box, once it has the focus, presses OK; the window
        // stays open. The box may be gone before xdotool has released the
        // key, so only its going counts.
        QVERIFY(QTest::qWaitFor([&] { return app.reader().activeWindow() == boxes.first(); }));
        runTool(display, QStringLiteral("xdotool"),
                {QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(QTest::qWaitFor([&] { return otherWindows(app).isEmpty(); }));
        QVERIFY(app.isRunning());
        QVERIFY(app.clientRect().size() == QSize(316, 217));
    }

    // Once the file can be written, the next close saves and ends.
    QVERIFY(QDir(settingsPath(app)).removeRecursively());
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    QCOMPARE(readSettings(app), savedAt(QPoint(100, 100)));
}

TARNVEL_X11_TEST_MAIN(tst_X11Position)

#include "tst_x11_position.moc"
