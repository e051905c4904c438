// The harness runs a Windows program through Wine the way it runs a Windows
// build of the program under test: in a session with a private Wine prefix,
// the executable copied into a folder of its own and started as
// `wine <copy>`, its window found, moved and closed. A session's end stops
// its prefix's wineserver and every program in it, and nothing else.
// Notepad, which every Wine prefix has, stands in for the program.

#include "AppUnderTest.h"
#include "X11Session.h"
#include "X11TestMain.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace x11test;

namespace {

QString notepadOf(const X11Session &session)
{
    return session.winePrefix() + QStringLiteral("/drive_c/windows/system32/notepad.exe");
}

const QStringList Wine{QStringLiteral("wine")};

} // namespace

class tst_X11Wine : public QObject
{
    Q_OBJECT

private slots:
    void windowsProgramStartedThroughWine();
    void sessionEndStopsItsOwnWinePrefixOnly();

public:
    static constexpr bool NeedsWinePrefix = true;
};

void tst_X11Wine::windowsProgramStartedThroughWine()
{
    const QString notepad = notepadOf(*X11Session::current());
    QVERIFY2(QFile::exists(notepad), qPrintable(notepad));
    AppUnderTest app(notepad, Wine);
    QVERIFY2(app.start(), qPrintable(app.errorString()));

    // Wine runs the program in the process started (its window carries that
    // _NET_WM_PID) and names the window's class after the executable.
    const auto window = xcb_window_t(app.window());
    QCOMPARE(app.reader().pid(window), std::optional<qint64>(app.pid()));
    QCOMPARE(app.reader().windowClass(window),
             (QStringList{QStringLiteral("notepad.exe"), QStringLiteral("notepad.exe")}));
    QVERIFY2(app.title().endsWith(QLatin1String("Notepad")), qPrintable(app.title()));

    QTRY_VERIFY_WITH_TIMEOUT(app.framePosition().has_value(), WaitMs);
    QVERIFY(app.moveFrameTo(QPoint(200, 150)));
    QTRY_COMPARE_WITH_TIMEOUT(app.framePosition(), QPoint(200, 150), WaitMs);

    // Nothing typed, so nothing to save: the title-bar close ends it.
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
}

void tst_X11Wine::sessionEndStopsItsOwnWinePrefixOnly()
{
    // A program in this session's prefix, which must outlive the other one.
    const QString ownPrefix = X11Session::current()->winePrefix();
    AppUnderTest outlasting(notepadOf(*X11Session::current()), Wine);
    QVERIFY2(outlasting.start(), qPrintable(outlasting.errorString()));

    // A second session with a prefix of its own, and a program running in
    // it when the session ends.
    auto session = std::make_unique<X11Session>(WindowManager::Openbox,
                                                SessionOptions{.winePrefix = true});
    const QString prefix = session->winePrefix();
    QVERIFY(prefix != ownPrefix);
    AppUnderTest app(notepadOf(*session), Wine);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    const QList<pid_t> inPrefix = winePrefixProcesses(prefix);
    QVERIFY(inPrefix.contains(pid_t(app.pid())));
    QVERIFY2(inPrefix.size() > 1, "no wineserver seen beside the program");

    session.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!app.isRunning(), WaitMs);
    QCOMPARE(winePrefixProcesses(prefix), QList<pid_t>());
    QVERIFY(outlasting.isRunning());
    QVERIFY(winePrefixProcesses(ownPrefix).contains(pid_t(outlasting.pid())));
}

TARNVEL_X11_TEST_MAIN(tst_X11Wine)

#include "tst_x11_wine.moc"
