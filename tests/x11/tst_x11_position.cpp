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

QString display()
{
    return qEnvironmentVariable("DISPLAY");
}

QPoint framePosition(const AppUnderTest &app)
{
    const std::optional<QRect> frame = app.frameRect();
    return frame ? frame->topLeft() : QPoint(-1, -1);
}

bool movedTo(AppUnderTest &app, QPoint position)
{
    return app.moveFrameTo(position) && waitUntil([&] { return framePosition(app) == position; });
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
QStringList otherWindows(const AppUnderTest &app)
{
    const ToolResult r = runTool(display(), QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--pid"), QString::number(app.pid())});
    QStringList ids = QString::fromLatin1(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ids.removeAll(QString::number(app.window()));
    return ids;
}

QString windowProperty(const QString &window, const char *name)
{
    return QString::fromUtf8(runTool(display(), QStringLiteral("xprop"),
                                     {QStringLiteral("-id"), window, QLatin1String(name)})
                                     .out);
}

QString activeWindow()
{
    return QString::fromLatin1(
            runTool(display(), QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")})
                    .out.trimmed());
}

bool minimised(const AppUnderTest &app)
{
    return app.netWmState().contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

} // namespace

class TestX11Position : public QObject
{
    Q_OBJECT

private slots:
    void opensAtSavedPosition_data();
    void opensAtSavedPosition();
    void closedWindowComesBackWhereItWas();
    void readOncePerRun();
    void closedWhileMinimisedSavesPlaceBeforeIt();
    void failedSaveKeepsWindowOpen();
};

void TestX11Position::opensAtSavedPosition_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("first run, no file") << QByteArray() << QPoint(100, 100);
    QTest::newRow("saved") << savedAt(QPoint(400, 300)) << QPoint(400, 300);
    QTest::newRow("hexadecimal") << QByteArray("[pos]\r\nleft=0x20\r\nTOP=$40\r\n")
                                 << QPoint(32, 64);
    QTest::newRow("not integers") << QByteArray("[POS]\nLeft=abc\nTop=12abc\n") << QPoint(100, 100);
}

void TestX11Position::opensAtSavedPosition()
{
    QFETCH(QByteArray, file);
    QFETCH(QPoint, position);
    AppUnderTest app(TARNVEL_EXE);
    if (!file.isNull())
        QVERIFY(writeSettings(app, file));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(waitUntil([&] { return framePosition(app) == position; }));

    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    if (file.isNull())
        QCOMPARE(readSettings(app), savedAt(position));
}

void TestX11Position::closedWindowComesBackWhereItWas()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY(writeSettings(app, "; kept as it is\n[Other]\nLeft=1\n\n[POS]\nLeft=7\nTop=8\n"));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(waitUntil([&] { return framePosition(app) == QPoint(7, 8); }));
    QVERIFY(movedTo(app, QPoint(450, 350)));
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    QCOMPARE(readSettings(app),
             QByteArray("; kept as it is\n[Other]\nLeft=1\n\n[POS]\nLeft=450\nTop=350\n"));

    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(waitUntil([&] { return framePosition(app) == QPoint(450, 350); }));
}

void TestX11Position::readOncePerRun()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(waitUntil([&] { return framePosition(app) == QPoint(100, 100); }));
    QVERIFY(movedTo(app, QPoint(450, 350)));
    QVERIFY(writeSettings(app, savedAt(QPoint(10, 10))));

    // Minimised and restored.
    QVERIFY(runTool(display(), QStringLiteral("xdotool"),
                    {QStringLiteral("windowminimize"), QString::number(app.window())})
                    .ok());
    QVERIFY(waitUntil([&] { return minimised(app); }));
    QVERIFY(runTool(display(), QStringLiteral("xdotool"),
                    {QStringLiteral("windowactivate"), QString::number(app.window())})
                    .ok());
    // openbox animates the restore; the window must come to rest where it was.
    QVERIFY(waitUntil([&] { return !minimised(app) && framePosition(app) == QPoint(450, 350); }));

    // Always-on-top off and on again.
    QVERIFY(app.click(Clubs));
    QVERIFY(waitUntil(
            [&] { return !app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }));
    QVERIFY(app.click(Background));
    QVERIFY(app.click(Clubs));
    QVERIFY(waitUntil(
            [&] { return app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }));
    QCOMPARE(framePosition(app), QPoint(450, 350));
}

void TestX11Position::closedWhileMinimisedSavesPlaceBeforeIt()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(waitUntil([&] { return framePosition(app) == QPoint(100, 100); }));
    QVERIFY(movedTo(app, QPoint(250, 260)));
    QVERIFY(runTool(display(), QStringLiteral("xdotool"),
                    {QStringLiteral("windowminimize"), QString::number(app.window())})
                    .ok());
    QVERIFY(waitUntil([&] { return minimised(app); }));
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    QCOMPARE(readSettings(app), savedAt(QPoint(250, 260)));
}

void TestX11Position::failedSaveKeepsWindowOpen()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(waitUntil([&] { return framePosition(app) == QPoint(100, 100); }));
    // A folder where the file should be: the save fails even for root.
    QVERIFY(QDir().mkpath(settingsPath(app)));

    for (int attempt = 1; attempt <= 2; ++attempt) {
        QVERIFY(app.closeByWindowManager());
        QStringList boxes;
        QVERIFY2(waitUntil([&] { return (boxes = otherWindows(app)).size() == 1; }),
                 qPrintable(QStringLiteral("attempt %1: no error box").arg(attempt)));
        QVERIFY(windowProperty(boxes.first(), "_NET_WM_NAME")
                        .contains(QStringLiteral("\"Tarnvel\"")));
        QVERIFY(app.isRunning());

        // Enter on the box, once it has the focus, presses OK; the window
        // stays open. The box may be gone before xdotool has released the
        // key, so only its going counts.
        QVERIFY(waitUntil([&] { return activeWindow() == boxes.first(); }));
        runTool(display(), QStringLiteral("xdotool"),
                {QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(waitUntil([&] { return otherWindows(app).isEmpty(); }));
        QVERIFY(app.isRunning());
        QVERIFY(app.clientRect().size() == QSize(316, 217));
    }

    // Once the file can be written, the next close saves and ends.
    QVERIFY(QDir(settingsPath(app)).removeRecursively());
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    QCOMPARE(readSettings(app), savedAt(QPoint(100, 100)));
}

TARNVEL_X11_TEST_MAIN(TestX11Position)

#include "tst_x11_position.moc"
