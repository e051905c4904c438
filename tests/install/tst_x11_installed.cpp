// The installed program as a user meets it: installed into a fresh prefix,
// started by its command on the PATH under openbox, moved and closed; its
// position file is beside the real executable, and uninstalling leaves
// only that file.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "X11TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace x11test;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs cmake with args; its output is shown when it fails.
bool runCmake(const QStringList &args)
{
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("cmake.log"));
    // Installed as the user it is for: never under sudo, which is refused.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("SUDO_USER"));
    ChildProcess cmake;
    const bool ok = logDir.isValid()
            && cmake.start(QStringLiteral(CMAKE_COMMAND), args, env, ChildProcess::Output::Log, log)
            && cmake.waitForEnd(60000) && cmake.exitCode() == 0;
    if (!ok)
        qWarning("%s%s", qPrintable(cmake.errorString()), readFile(log).constData());
    return ok;
}

// Every file and link under folder, relative to it, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A key's value in the installed launcher entry.
QString entryValue(const QString &entryPath, const QString &key)
{
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(key),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(file.readAll())).captured(1);
}

} // namespace

class tst_X11Installed : public QObject
{
    Q_OBJECT

private slots:
    void startedByCommandSavesBesideRealExecutable();
};

void tst_X11Installed::startedByCommandSavesBesideRealExecutable()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString prefix = root.filePath(QStringLiteral("home/.local"));
    const QString exeDir = prefix + QStringLiteral("/lib/tarnvel");
    QVERIFY(runCmake({QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                      QStringLiteral("--prefix"), prefix}));

    // The command as a user types it, found on the PATH and run from a
    // folder of its own, away from the executable.
    AppUnderTest program(QStringLiteral("tarnvel"), AppUnderTest::InPlace());
    QProcessEnvironment &env = program.environment();
    env.insert(QStringLiteral("PATH"),
               prefix + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
    QVERIFY2(program.start(), qPrintable(program.errorString()));

    // The taskbar groups the window with its launcher entry, and shows the
    // entry's icon for it: the window's class is the entry's StartupWMClass,
    // taken from the real executable's name, not the command's.
    const QString entry = prefix + QStringLiteral("/share/applications/tarnvel.desktop");
    const QString wmClass = entryValue(entry, QStringLiteral("StartupWMClass"));
    QVERIFY(!wmClass.isEmpty());
    const QStringList windowClass = program.reader().windowClass(xcb_window_t(program.window()));
    QCOMPARE(windowClass.value(1), wmClass);

    // No position file yet: the window goes to 100, 100 when first focused.
    QTRY_COMPARE_WITH_TIMEOUT(program.framePosition(), QPoint(100, 100), WaitMs);
    // Moved as a pager would; where exactly the frame lands for a requested
    // point is the window manager's choice, so the saved position is
    // compared with where it did land.
    QVERIFY(program.moveFrameTo(QPoint(260, 170)));
    QTRY_VERIFY2_WITH_TIMEOUT(program.framePosition() != QPoint(100, 100),
                              qPrintable(program.describe()), WaitMs);
    const std::optional<QPoint> moved = program.framePosition();
    QVERIFY(moved);

    QVERIFY(program.click(SpadesPicture));
    QCOMPARE(program.waitForExit(), std::optional<int>(0));

    QCOMPARE(readFile(exeDir + QStringLiteral("/Tarnvel.ini")),
             QStringLiteral("[POS]\nLeft=%1\nTop=%2\n").arg(moved->x()).arg(moved->y()).toLatin1());
    QVERIFY(!QFile::exists(prefix + QStringLiteral("/bin/Tarnvel.ini")));
    QVERIFY(filesUnder(program.workingDirectory()).isEmpty());

    QVERIFY(runCmake({QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix, QStringLiteral("-P"),
                      QStringLiteral(SOURCE_DIR "/cmake/Uninstall.cmake")}));
    QCOMPARE(filesUnder(prefix), QStringList{QStringLiteral("lib/tarnvel/Tarnvel.ini")});
}

TARNVEL_X11_TEST_MAIN(tst_X11Installed)
#include "tst_x11_installed.moc"
