// The log-off query under a real X session manager: a save that works lets
// the session end; a failed save shows the error box only when the session
// manager grants interaction, and cancels the log-off either way; the
// session manager's Die ends the program, also after a failed save.
#include "SessionManager.h"
#include "X11Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

x11test::X11Session *xSession = nullptr;

// Runs xdotool against the test's display; its output lines.
QStringList xdotool(const QStringList &args)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xSession->display());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), args);
    if (!tool.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The program's windows on the screen (main window, error box).
QStringList visibleWindows(qint64 pid)
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid)});
}

QString activeWindow()
{
    const QStringList out = xdotool({QStringLiteral("getactivewindow")});
    return out.isEmpty() ? QString() : out.first();
}

} // namespace

Q_DECLARE_METATYPE(SessionManager::Interaction)

class tst_LogOff : public QObject
{
    Q_OBJECT
private slots:
    void logOff_data();
    void logOff();
};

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
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString exe = folder.filePath(QStringLiteral("Tarnvel"));
    const QString settings = folder.filePath(QStringLiteral("Tarnvel.ini"));
    QVERIFY(QFile::copy(QStringLiteral(TARNVEL_EXE), exe));
    if (saveFails)
        QVERIFY(QDir().mkpath(settings));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xSession->display());
    env.insert(QStringLiteral("SESSION_MANAGER"), manager.address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(exe, {});
    QVERIFY(program.waitForStarted());
    auto stop = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });

    // Up, registered with the session, and active (its position restored).
    QTRY_VERIFY_WITH_TIMEOUT(manager.clientRegistered(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(program.processId()).size(), 1, 10000);
    const QString mainWindow = visibleWindows(program.processId()).first();
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), mainWindow, 10000);

    // Nothing may be on the screen but the main window when the program asks
    // to interact: the box comes only once interaction is granted.
    int windowsAtRequest = -1;
    manager.onInteractRequest = [&] {
        windowsAtRequest = int(visibleWindows(program.processId()).size());
    };
    manager.saveYourselfForLogOff(interaction);

    if (boxShown) {
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(program.processId()).size(), 2, 10000);
        QCOMPARE(manager.answer().interactRequests, 1);
        QCOMPARE(windowsAtRequest, 1);
        QVERIFY(!manager.answer().saveSucceeded.has_value()); // the box holds the answer
        QStringList windows = visibleWindows(program.processId());
        windows.removeAll(mainWindow);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), windows.first(), 10000);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
    QTRY_VERIFY_WITH_TIMEOUT(manager.answer().saveSucceeded.has_value(), 10000);
    QCOMPARE(*manager.answer().saveSucceeded, !saveFails);
    if (boxShown) {
        QCOMPARE(manager.answer().cancelShutdown, std::optional<bool>(true));
    } else {
        QCOMPARE(manager.answer().interactRequests, 0);
        QCOMPARE(visibleWindows(program.processId()).size(), 1);
    }
    if (saveFails) {
        QCOMPARE(program.state(), QProcess::Running);
    } else {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[POS]\nLeft=100\nTop=100\n"));
    }

    // The session ends whatever the program answered.
    manager.die();
    QVERIFY2(program.waitForFinished(5000), "the program did not end at Die");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

int main(int argc, char **argv)
{
    // The X server and window manager are started before any thread exists.
    std::unique_ptr<x11test::X11Session> session;
    try {
        session = std::make_unique<x11test::X11Session>();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot start the X session: %s\n", e.what());
        return 1;
    }
    xSession = session.get();
    QCoreApplication app(argc, argv);
    tst_LogOff test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logoff.moc"
