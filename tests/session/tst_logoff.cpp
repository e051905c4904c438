// The log-off query under a real X session manager: a save that works lets
// the session end; a failed save shows the error box only when the session
// manager grants interaction, and cancels the log-off either way; the
// session manager's Die ends the program, also after a failed save.
#include "AccessibleTree.h"
#include "AppUnderTest.h"
#include "SessionManager.h"
#include "X11TestMain.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace x11test;

namespace {

// The program's windows on the screen (main window, error box).
int windowCount(const AppUnderTest &app)
{
    return int(app.reader().windowsOf(app.pid()).size());
}

// Where the user has moved the window: neither where it is created nor the
// default, so only a save of the real position writes it.
const QPoint MovedTo(321, 234);

} // namespace

Q_DECLARE_METATYPE(SessionManager::Interaction)

class tst_LogOff : public QObject
{
    Q_OBJECT
public:
    // The error box's text is read over AT-SPI, on the session's own bus.
    static constexpr bool NeedsSessionBus = true;

private slots:
    void initTestCase();
    void logOff_data();
    void logOff();
};

void tst_LogOff::initTestCase()
{
    // Inherited by the program, so that it answers AT-SPI clients.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

void tst_LogOff::logOff_data()
{
    QTest::addColumn<bool>("saveFails"); // a folder stands where Tarnvel.ini goes
    QTest::addColumn<SessionManager::Interaction>("interaction"); // what the session manager allows
    QTest::addColumn<bool>("boxShown");
    QTest::newRow("save at log-off") << false << SessionManager::Interaction::Any << false;
    QTest::newRow("failed save, interaction allowed")
            << true << SessionManager::Interaction::Any << true;
    QTest::newRow("failed save, errors may be shown")
            << true << SessionManager::Interaction::Errors << true;
    QTest::newRow("failed save, no interaction")
            << true << SessionManager::Interaction::None << false;
}

void tst_LogOff::logOff()
{
    QFETCH(bool, saveFails);
    QFETCH(SessionManager::Interaction, interaction);
    QFETCH(bool, boxShown);

    SessionManager manager;
    AppUnderTest app(TARNVEL_EXE);
    const QString settings = app.filePath(QStringLiteral("Tarnvel.ini"));
    if (saveFails)
        QVERIFY(QDir().mkpath(settings));
    app.environment().insert(QStringLiteral("SESSION_MANAGER"), manager.address());
    QVERIFY2(app.start(), qPrintable(app.errorString()));

    // Up, registered with the session, and active (its position restored).
    QTRY_VERIFY_WITH_TIMEOUT(manager.clientRegistered(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(windowCount(app), 1, 10000);
    const xcb_window_t mainWindow = xcb_window_t(app.window());
    QTRY_COMPARE_WITH_TIMEOUT(app.reader().activeWindow(), mainWindow, 10000);
    QVERIFY(app.moveTo(MovedTo));
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), MovedTo, 10000);

    // Nothing may be on the screen but the main window when the program asks
    // to interact: the box comes only once interaction is granted.
    int windowsAtRequest = -1;
    manager.onInteractRequest = [&] { windowsAtRequest = windowCount(app); };
    manager.saveYourselfForLogOff(interaction);

    if (boxShown) {
        QTRY_COMPARE_WITH_TIMEOUT(windowCount(app), 2, 10000);
        QCOMPARE(manager.answer().interactRequests, 1);
        QCOMPARE(windowsAtRequest, 1);
        QVERIFY(!manager.answer().saveSucceeded.has_value()); // the box holds the answer
        QList<xcb_window_t> windows = app.reader().windowsOf(app.pid());
        windows.removeAll(mainWindow);
        QTRY_COMPARE_WITH_TIMEOUT(app.reader().activeWindow(), windows.first(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
                accessibleTreeHolds(app, QStringLiteral("Unable to write to %1.").arg(settings)),
                10000);
        app.input().key(QStringLiteral("Return"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(manager.answer().saveSucceeded.has_value(), 10000);
    QCOMPARE(*manager.answer().saveSucceeded, !saveFails);
    if (boxShown) {
        QCOMPARE(manager.answer().cancelShutdown, std::optional<bool>(true));
    } else {
        QCOMPARE(manager.answer().interactRequests, 0);
        QCOMPARE(windowCount(app), 1);
    }
    if (saveFails) {
        QVERIFY(app.isRunning());
    } else {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[POS]\nLeft=321\nTop=234\n"));
    }

    // The session ends whatever the program answered.
    manager.die();
    // Ended by itself, with exit code 0 (not by a signal, not still running).
    QCOMPARE(app.waitForExit(5000), std::optional<int>(0));
}

TARNVEL_X11_TEST_MAIN(tst_LogOff)

#include "tst_logoff.moc"
