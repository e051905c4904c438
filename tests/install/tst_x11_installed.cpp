// The installed program as a user meets it: installed into a fresh prefix,
// started by its command on the PATH under openbox, moved and closed; its
// position file is beside the real executable, and uninstalling leaves
// only that file.

#include "AppUnderTest.h"
#include "StartedProgram.h"
#include "X11TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace x11test;

namespace {

// Runs cmake with args; its output is shown when it fails.
bool runCmake(const QStringList &args)
{
    QProcess cmake;
    // Installed as the user it is for: never under sudo, which is refused.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("SUDO_USER"));
    cmake.setProcessEnvironment(env);
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(CMAKE_COMMAND), args);
    const bool ok = cmake.waitForFinished(60000) && cmake.exitStatus() == QProcess::NormalExit
            && cmake.exitCode() == 0;
    if (!ok)
        qWarning("%s", cmake.readAll().constData());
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

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Client-area point of the spades picture, the exit command.
constexpr QPoint Spades(24, 192);

} // namespace

class TestX11Installed : public QObject
{
    Q_OBJECT

private slots:
    void startedByCommandSavesBesideRealExecutable();
};

void TestX11Installed::startedByCommandSavesBesideRealExecutable()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString prefix = root.filePath(QStringLiteral("home/.local"));
    const QString exeDir = prefix + QStringLiteral("/lib/tarnvel");
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(runCmake({QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                      QStringLiteral("--prefix"), prefix}));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               prefix + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
    StartedProgram program;
    QVERIFY2(program.start(QStringLiteral("tarnvel"), env, elsewhere),
             qPrintable(program.errorString()));

    // The taskbar groups the window with its launcher entry, and shows the
    // entry's icon for it: the window's class is the entry's StartupWMClass,
    // taken from the real executable's name, not the command's.
    const QString entry = prefix + QStringLiteral("/share/applications/tarnvel.desktop");
    const QString wmClass = entryValue(entry, QStringLiteral("StartupWMClass"));
    QVERIFY(!wmClass.isEmpty());
    QCOMPARE(program.property("WM_CLASS").section(QLatin1Char(','), 1).trimmed(),
             QStringLiteral("\"%1\"").arg(wmClass));

    // No position file yet: the window goes to 100, 100 when first focused.
    QVERIFY(waitUntil([&] { return program.framePosition() == QPoint(100, 100); }));
    // Moved as a pager would; where exactly the frame lands for a requested
    // point is the window manager's choice, so the saved position is
    // compared with where it did land.
    QVERIFY(runTool(qEnvironmentVariable("DISPLAY"), QStringLiteral("xdotool"),
                    {QStringLiteral("windowmove"), QString::number(program.window()),
                     QStringLiteral("260"), QStringLiteral("170")})
                    .ok());
    QVERIFY(waitUntil([&] { return program.framePosition() != QPoint(100, 100); }));
    const std::optional<QPoint> moved = program.framePosition();
    QVERIFY(moved);

    QVERIFY(runTool(qEnvironmentVariable("DISPLAY"), QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("--window"),
                     QString::number(program.window()), QString::number(Spades.x()),
                     QString::number(Spades.y()), QStringLiteral("click"), QStringLiteral("1")})
                    .ok());
    QCOMPARE(program.waitForExit(), std::optional<int>(0));

    QCOMPARE(readFile(exeDir + QStringLiteral("/Tarnvel.ini")),
             QStringLiteral("[POS]\nLeft=%1\nTop=%2\n").arg(moved->x()).arg(moved->y()).toLatin1());
    QVERIFY(!QFile::exists(prefix + QStringLiteral("/bin/Tarnvel.ini")));
    QVERIFY(filesUnder(elsewhere).isEmpty());

    QVERIFY(runCmake({QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix, QStringLiteral("-P"),
                      QStringLiteral(SOURCE_DIR "/cmake/Uninstall.cmake")}));
    QCOMPARE(filesUnder(prefix), QStringList{QStringLiteral("lib/tarnvel/Tarnvel.ini")});
}

TARNVEL_X11_TEST_MAIN(TestX11Installed)
#include "tst_x11_installed.moc"
