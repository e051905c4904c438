// The real Tarnvel ended by the signals a desktop session or a terminal
// sends (SIGTERM, SIGHUP, SIGINT): the close query saves the position,
// keeps the rest of the settings file, and the program ends, also when the
// save fails.

#include "AppUnderTest.h"
#include "X11TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>

using namespace x11test;

namespace {

constexpr QPoint MovedTo(333, 222);

QByteArray positionFile(const QByteArray &before, QPoint position, const QByteArray &after)
{
    return before + "[POS]\r\nLeft=" + QByteArray::number(position.x())
            + "\r\nTop=" + QByteArray::number(position.y()) + "\r\n" + after;
}

// Bytes of the settings file that are not the position, before and after
// its section: all of them must stay as they are.
const QByteArray OtherBefore = "; Tarnvel\r\n[Other]\r\nName = a value \r\n\r\n";
const QByteArray OtherAfter = "[Tail]\r\nlast=line without an end";

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read)");
}

// Started, placed by its settings file, then moved by the user; the
// program has taken in the move (it answers the window manager's ping after
// the news of the move, which came before it).
void startAndMove(AppUnderTest &app)
{
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.framePosition(), QPoint(100, 100), WaitMs);
    QVERIFY(app.moveFrameTo(MovedTo));
    QTRY_COMPARE_WITH_TIMEOUT(app.framePosition(), MovedTo, WaitMs);
    QVERIFY(app.reader().ping(xcb_window_t(app.window()), 5000) >= 0);
}

bool sendSignal(const AppUnderTest &app, int signal)
{
    return ::kill(pid_t(app.pid()), signal) == 0;
}

int signalNamed(const QString &name)
{
    return name == QLatin1String("TERM")   ? SIGTERM
            : name == QLatin1String("HUP") ? SIGHUP
            : name == QLatin1String("INT") ? SIGINT
                                           : 0;
}

// Files the save left beside the settings file (an unfinished temporary file).
QStringList leftOver(const AppUnderTest &app)
{
    return QDir(app.folder())
            .entryList({QStringLiteral("Tarnvel.ini?*")}, QDir::Files | QDir::Hidden);
}

} // namespace

class tst_X11Signals : public QObject
{
    Q_OBJECT

private slots:
    void signalSavesThePositionAndEnds_data();
    void signalSavesThePositionAndEnds();
    void failedSaveEndsWithTheReasonOnStandardError_data();
    void failedSaveEndsWithTheReasonOnStandardError();
    void twoSignalsAtOnceLeaveAWholeFile_data();
    void twoSignalsAtOnceLeaveAWholeFile();
};

void tst_X11Signals::signalSavesThePositionAndEnds_data()
{
    QTest::addColumn<QString>("signal");
    QTest::newRow("SIGTERM (session ends)") << "TERM";
    QTest::newRow("SIGHUP (terminal closed)") << "HUP";
    QTest::newRow("SIGINT (Ctrl+C)") << "INT";
}

void tst_X11Signals::signalSavesThePositionAndEnds()
{
    QFETCH(QString, signal);
    AppUnderTest app(TARNVEL_EXE);
    const QString ini = app.settingsPath();
    QVERIFY(writeFile(ini, positionFile(OtherBefore, QPoint(100, 100), OtherAfter)));
    startAndMove(app);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(sendSignal(app, signalNamed(signal)));
    QCOMPARE(app.waitForExit(5000), std::optional<int>(0));
    QCOMPARE(readFile(ini), positionFile(OtherBefore, MovedTo, OtherAfter));
    QCOMPARE(leftOver(app), QStringList());
}

void tst_X11Signals::failedSaveEndsWithTheReasonOnStandardError_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("errorBoxOpen");
    QTest::newRow("SIGTERM") << "TERM" << false;
    // A close by the user failed a moment ago and its error box waits.
    QTest::newRow("SIGHUP, error box open") << "HUP" << true;
    QTest::newRow("SIGINT, error box open") << "INT" << true;
}

void tst_X11Signals::failedSaveEndsWithTheReasonOnStandardError()
{
    QFETCH(QString, signal);
    QFETCH(bool, errorBoxOpen);
    AppUnderTest app(TARNVEL_EXE);
    // A folder where the settings file should be: no save can succeed,
    // whoever runs the test.
    const QString ini = app.settingsPath();
    QVERIFY(QDir().mkpath(ini));
    const QString log = app.filePath(QStringLiteral("output.log"));
    app.setOutputLog(log);
    startAndMove(app);
    if (QTest::currentTestFailed())
        return;
    if (errorBoxOpen) {
        QVERIFY(app.closeByWindowManager());
        QTRY_COMPARE_WITH_TIMEOUT(app.reader().windowsOf(app.pid()).size(), 2, 5000);
    }

    QVERIFY(sendSignal(app, signalNamed(signal)));
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    // Nothing is shown and nothing waits: the program ends at once, with
    // the failure in its exit code.
    QCOMPARE(app.waitForExit(1000), std::optional<int>(1));
    qInfo("ended %lld ms after the signal", sinceSignal.elapsed());

    const QStringList lines = QString::fromLocal8Bit(readFile(log)).split(QLatin1Char('\n'));
    const QString failure = QStringLiteral("Tarnvel: Unable to write to %1.").arg(ini);
    QVERIFY2(lines.contains(failure), qPrintable(lines.join(QLatin1Char('\n'))));
    // Its reason, on a line of its own that names the file.
    const QStringList aboutTheFile = lines.filter(ini);
    QVERIFY2(aboutTheFile.size() >= 2, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(QFileInfo(ini).isDir());
}

void tst_X11Signals::twoSignalsAtOnceLeaveAWholeFile_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("SIGTERM twice") << "TERM"
                                   << "TERM";
    QTest::newRow("SIGHUP, then SIGTERM") << "HUP"
                                          << "TERM";
    QTest::newRow("SIGINT, then SIGHUP") << "INT"
                                         << "HUP";
}

void tst_X11Signals::twoSignalsAtOnceLeaveAWholeFile()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    AppUnderTest app(TARNVEL_EXE);
    // A large file, so that the second signal comes while the first one's
    // save is still reading and writing it.
    QByteArray before = "[Other]\r\n";
    for (int i = 0; before.size() < 8 * 1024 * 1024; ++i)
        before += "key" + QByteArray::number(i) + "=" + QByteArray(100, 'v') + "\r\n";
    const QString ini = app.settingsPath();
    QVERIFY(writeFile(ini, positionFile(before, QPoint(100, 100), OtherAfter)));
    startAndMove(app);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(sendSignal(app, signalNamed(first)));
    QVERIFY(sendSignal(app, signalNamed(second)));
    QCOMPARE(app.waitForExit(10000), std::optional<int>(0));
    QVERIFY(readFile(ini) == positionFile(before, MovedTo, OtherAfter));
    QCOMPARE(leftOver(app), QStringList());
}

TARNVEL_X11_TEST_MAIN(tst_X11Signals)

#include "tst_x11_signals.moc"
