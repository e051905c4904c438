// The window position file with the real executable under openbox: where
// the window opens, what every close writes, that the file is read once per
// run, and a save that fails.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "DesktopRules.h"
#include "X11TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace x11test;

namespace {

// A settings file as Notepad saves it as "Unicode": UTF-16 little-endian
// with its byte order mark, CR LF line endings.
QByteArray notepadUnicodeAt(QPoint position)
{
    const QString text = QStringLiteral("\uFEFF; Позиция окна\r\n[POS]\r\nLeft=%1\r\nTop=%2\r\n")
                                 .arg(position.x())
                                 .arg(position.y());
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

bool minimised(const AppUnderTest &app)
{
    return app.netWmState().contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

bool onTop(const AppUnderTest &app)
{
    return app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

} // namespace

class tst_X11Position : public QObject
{
    Q_OBJECT

private slots:
    void opensAtSavedPosition_data();
    void opensAtSavedPosition();
    void closedWindowComesBackWhereItWas();
    void utf16FileStaysUtf16();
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
        QVERIFY(app.writeSettings(file));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), position, WaitMs);

    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    if (file.isNull())
        QCOMPARE(app.readSettings(), newlySavedAt(position));
}

void tst_X11Position::closedWindowComesBackWhereItWas()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY(app.writeSettings("; kept as it is\n[Other]\nLeft=1\n\n[POS]\nLeft=7\nTop=8\n"));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(7, 8), WaitMs);
    QVERIFY(app.moveTo(QPoint(450, 350)));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(450, 350), WaitMs);
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    QCOMPARE(app.readSettings(),
             QByteArray("; kept as it is\n[Other]\nLeft=1\n\n[POS]\nLeft=450\nTop=350\n"));

    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(450, 350), WaitMs);
}

void tst_X11Position::utf16FileStaysUtf16()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY(app.writeSettings(notepadUnicodeAt(QPoint(150, 120))));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(150, 120), WaitMs);
    QVERIFY(app.moveTo(QPoint(231, 160)));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(231, 160), WaitMs);
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    // The two values changed in place, in UTF-16; every other byte as it was.
    QCOMPARE(app.readSettings(), notepadUnicodeAt(QPoint(231, 160)));
}

void tst_X11Position::positionHoldsOverRestarts()
{
    // Every close saves where the window is, so a restore that lands a few
    // pixels off creeps further with each start.
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY(app.writeSettings(savedAt(QPoint(250, 250))));
    QStringList seen;
    bool held = true;
    for (int run = 1; run <= 6; ++run) {
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        // Every start is seen through, so that the message shows the drift.
        held = QTest::qWaitFor([&] { return app.position() == QPoint(250, 250); }, WaitMs) && held;
        const QPoint at = app.position().value_or(QPoint(-1, -1));
        seen << QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
        QVERIFY(app.closeByWindowManager());
        QCOMPARE(app.waitForExit(), std::optional<int>(0));
    }
    qInfo("frame positions of 6 starts: %s", qPrintable(seen.join(QStringLiteral(" "))));
    QVERIFY2(held, qPrintable(seen.join(QStringLiteral(" "))));
    QCOMPARE(app.readSettings(), savedAt(QPoint(250, 250)));
}

void tst_X11Position::readOncePerRun()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(100, 100), WaitMs);
    QVERIFY(app.moveTo(QPoint(450, 350)));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(450, 350), WaitMs);
    QVERIFY(app.writeSettings(savedAt(QPoint(10, 10))));

    // Minimised and restored, then clicked as a user would once it is back.
    // openbox animates the restore: it maps the frame a title bar high far
    // below the window's place and slides and grows it back, so a click
    // aimed at the window meanwhile lands beside it; the harness clicks
    // once the frame holds the whole window again.
    QVERIFY(app.minimise());
    QTRY_VERIFY2_WITH_TIMEOUT(minimised(app), qPrintable(app.describe()), WaitMs);
    QVERIFY(app.activate());
    QTRY_VERIFY2_WITH_TIMEOUT(app.isShownAndResponsive(), qPrintable(app.describe()), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(450, 350), WaitMs);

    // Always-on-top off and on again.
    QVERIFY(app.click(ClubsPicture));
    QTRY_VERIFY2_WITH_TIMEOUT(!onTop(app), qPrintable(app.describe()), WaitMs);
    QVERIFY(app.click(WindowBackground));
    QVERIFY(app.click(ClubsPicture));
    QTRY_VERIFY2_WITH_TIMEOUT(onTop(app), qPrintable(app.describe()), WaitMs);
    QCOMPARE(app.position(), QPoint(450, 350));
}

void tst_X11Position::closedWhileMinimisedSavesPlaceBeforeIt()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(100, 100), WaitMs);
    QVERIFY(app.moveTo(QPoint(250, 260)));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(250, 260), WaitMs);
    QVERIFY(app.minimise());
    QTRY_VERIFY2_WITH_TIMEOUT(minimised(app), qPrintable(app.describe()), WaitMs);
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    QCOMPARE(app.readSettings(), newlySavedAt(QPoint(250, 260)));
}

void tst_X11Position::failedSaveKeepsWindowOpen()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(100, 100), WaitMs);
    // A folder where the file should be: the save fails even for root.
    QVERIFY(QDir().mkpath(app.settingsPath()));

    for (int attempt = 1; attempt <= 2; ++attempt) {
        QVERIFY(app.closeByWindowManager());
        QTRY_COMPARE_WITH_TIMEOUT(app.otherWindows().size(), 1, WaitMs);
        const xcb_window_t box = app.otherWindows().first();
        QCOMPARE(app.reader().title(box), QStringLiteral("Tarnvel"));
        QVERIFY(app.isRunning());

        // Enter on the box, once it has the focus, presses OK; the window
        // stays open. The box may be gone before xdotool has released the
        // key, so only its going counts.
        QTRY_COMPARE_WITH_TIMEOUT(app.reader().activeWindow(), box, WaitMs);
        app.input().key(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(app.otherWindows().size(), 0, WaitMs);
        QVERIFY(app.isRunning());
        QVERIFY(app.clientRect().size() == QSize(316, 217));
    }

    // Once the file can be written, the next close saves and ends.
    QVERIFY(QDir(app.settingsPath()).removeRecursively());
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
    QCOMPARE(app.readSettings(), newlySavedAt(QPoint(100, 100)));
}

TARNVEL_X11_TEST_MAIN(tst_X11Position)

#include "tst_x11_position.moc"
