// A process killed with SIGKILL while it saves the window position must never
// leave a broken settings file: after every kill the file is exactly the old
// content or a new complete one, and a kill leaves at most one (complete)
// temporary file behind.
//
// The helper killsave_saver writes Left = n, then Top = -n, for n = 1, 2, ...
// in a loop until it is killed. Each round starts it again from the last
// value seen, waits until it has saved its first pair, kills it after a
// random delay, and checks the file.
// TARNVEL_KILLSAVE_ROUNDS sets the number of rounds (default 300).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// The settings file holding the position. Everything but the two numbers must
// come through every save byte for byte, including the missing final line
// ending.
QByteArray settingsWith(qint64 left, qint64 top)
{
    return "; Tarnvel settings, edited by hand\r\n"
           "[Other]\r\n"
           "Name=keep me\r\n"
           "Count=3\r\n"
           "\r\n"
           "[POS]\r\n"
           "Left="
            + QByteArray::number(left)
            + "\r\n"
              "Top="
            + QByteArray::number(top)
            + "\r\n"
              "; after the position\r\n"
              "[Tail]\r\n"
              "z=1";
}

struct Position
{
    qint64 left = 0;
    qint64 top = 0;
};

// The states a saver that started at `first` and got that first pair through
// can leave behind: a whole pair, possibly with the next "Left" written too.
bool canFollow(qint64 first, Position after)
{
    if (after.left >= first && after.top == -after.left)
        return true;
    return after.left > first && after.top == -(after.left - 1);
}

int roundsToRun()
{
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("TARNVEL_KILLSAVE_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : 300;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

} // namespace

class tst_KillSave : public QObject
{
    Q_OBJECT

private slots:
    void fileIsAlwaysOldOrNewWhole();
};

void tst_KillSave::fileIsAlwaysOldOrNewWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Tarnvel.ini");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settingsWith(0, 0));
    }

    const QRegularExpression position("\r\nLeft=(-?\\d+)\r\nTop=(-?\\d+)\r\n");
    const int rounds = roundsToRun();
    Position current;
    int halfSaved = 0; // rounds that ended between a "Left" and its "Top"
    int leftovers = 0; // temporary files left by kills
    const QRegularExpression temporaryName("^Tarnvel\\.ini\\.[A-Za-z0-9]{6}$");
    const QFile::Permissions permissions = QFileInfo(path).permissions();
    QElapsedTimer timer;
    timer.start();

    for (int round = 0; round < rounds; ++round) {
        const qint64 first = current.left + 1;
        QProcess saver;
        saver.start(QStringLiteral(KILLSAVE_SAVER), {path, QString::number(first)});
        QVERIFY2(saver.waitForStarted(10000), qPrintable(saver.errorString()));
        // It prints "saved" once its first pair is in the file; from then on
        // every moment is inside a save.
        while (!saver.canReadLine()) {
            QVERIFY2(saver.waitForReadyRead(10000),
                     qPrintable("saver did not save: " + saver.readAllStandardError()));
        }
        QCOMPARE(saver.readLine(), QByteArray("saved\n"));

        // Not a wait for anything: the random delay is the moment of the kill,
        // spread over a few saves (one takes about 0.5 to 4 ms).
        QThread::usleep(QRandomGenerator::global()->bounded(5000));
        saver.kill();
        QVERIFY(saver.waitForFinished(10000));
        QVERIFY2(saver.exitStatus() == QProcess::CrashExit,
                 qPrintable("saver stopped by itself: " + saver.readAllStandardError()));

        const QByteArray content = readAll(path);
        const QRegularExpressionMatch match = position.match(QString::fromLatin1(content));
        const Position found{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
        const QByteArray context = "round " + QByteArray::number(round) + ", file:\n" + content;
        QVERIFY2(match.hasMatch() && content == settingsWith(found.left, found.top),
                 context.constData());
        QVERIFY2(canFollow(first, found),
                 qPrintable(QString("round %1: (%2, %3) cannot follow (%4, %5)")
                                    .arg(round)
                                    .arg(found.left)
                                    .arg(found.top)
                                    .arg(current.left)
                                    .arg(current.top)));
        if (found.top != -found.left)
            ++halfSaved;
        current = found;

        // The file keeps its permissions whenever the kill came.
        QCOMPARE(QFileInfo(path).permissions(), permissions);

        // A save writes an unnamed temporary file, gives it a name beside the
        // settings file ("Tarnvel.ini.XXXXXX") and renames it over the file.
        // A kill between those last two steps leaves the named file behind; it
        // is never partial. The program does not delete such files, as it
        // cannot tell them from a user's own, so they are counted and cleared
        // here: one kill may leave at most one.
        QStringList others = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        others.removeOne("Tarnvel.ini");
        QVERIFY2(others.size() <= 1, qPrintable("left behind: " + others.join(", ")));
        for (const QString &name : others) {
            QVERIFY2(temporaryName.match(name).hasMatch(), qPrintable(name));
            const QByteArray leftover = readAll(dir.filePath(name));
            const QRegularExpressionMatch inside = position.match(QString::fromLatin1(leftover));
            QVERIFY2(inside.hasMatch()
                             && leftover
                                     == settingsWith(inside.captured(1).toLongLong(),
                                                     inside.captured(2).toLongLong()),
                     qPrintable(name + ":\n" + leftover));
            QVERIFY(QFile::remove(dir.filePath(name)));
            ++leftovers;
        }
    }

    qInfo("%d rounds in %lld ms: %d ended between Left and Top, "
          "last Left=%lld, %d temporary files left behind",
          rounds, timer.elapsed(), halfSaved, current.left, leftovers);
    // Kills must land inside saves, not only between whole pairs.
    QVERIFY2(halfSaved >= rounds / 10, "too few kills came between Left and Top");
}

QTEST_GUILESS_MAIN(tst_KillSave)
#include "tst_killsave.moc"
