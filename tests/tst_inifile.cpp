// The settings-file object against real files.
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A marker text instead of empty bytes keeps a file that can't be opened from passing as an
    // empty one.
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// Opening with WriteOnly empties an existing file first, and the QFile closes on return, so the
// bytes are in place for the next reader. A failed check leaves only this helper, not the calling
// test.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Tests write through TIniFile and compare the file's raw bytes, or write raw bytes and read them
// through TIniFile. They share only the folder and path that init sets up.
class tst_IniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newFileIsWrittenAndReadBack();
    void missingFileGivesDefaults();
    void readsValueTextStrictly_data();
    void readsValueTextStrictly();
    void eachCallGoesToTheFile();
    void otherContentIsKept();
    void directoryInPlaceOfFileFails();
    void missingFolderFails();
    void permissionsAreKept();
    void newFileFollowsUmask();
    void symbolicLinkTargetIsUpdated();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void tst_IniFile::init()
{
    // Qt Test calls init before each test function and each data row. Replacing the old
    // QTemporaryDir deletes its folder, so every run starts without a settings file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath("Tarnvel.ini");
}

void tst_IniFile::newFileIsWrittenAndReadBack()
{
    TIniFile ini(m_path.toStdString());
    QVERIFY(!QFile::exists(m_path)); // creating the object touches nothing

    ini.WriteInteger("POS", "Left", -300);
    ini.WriteInteger("POS", "Top", 2147483647);
    QCOMPARE(readAll(m_path), QByteArray("[POS]\nLeft=-300\nTop=2147483647\n"));
    QCOMPARE(ini.ReadInteger("POS", "Left", 100), -300);
    // Section and key names match without regard to case.
    QCOMPARE(ini.ReadInteger("pos", "TOP", 100), 2147483647);

    // Written as a subtraction because 2147483648 doesn't fit an int, so its negation would have a
    // wider type than ReadInteger's result.
    ini.WriteInteger("POS", "Left", -2147483647 - 1);
    QCOMPARE(ini.ReadInteger("POS", "Left", 100), -2147483647 - 1);
    QCOMPARE(readAll(m_path), QByteArray("[POS]\nLeft=-2147483648\nTop=2147483647\n"));
}

void tst_IniFile::missingFileGivesDefaults()
{
    const TIniFile missing(m_path.toStdString());
    QCOMPARE(missing.ReadInteger("POS", "Left", 100), 100);
    QVERIFY(!QFile::exists(m_path));

    // A link to a file that doesn't exist reads like a missing file, and so does a folder below:
    // the default comes back, with no exception.
    QVERIFY(QFile::link(m_dir->filePath("nowhere.ini"), m_path));
    QCOMPARE(missing.ReadInteger("POS", "Left", 100), 100);

    const TIniFile folder(m_dir->path().toStdString());
    QCOMPARE(folder.ReadInteger("POS", "Left", 7), 7);
}

void tst_IniFile::readsValueTextStrictly_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("hex") << QByteArray("$20") << 32;
    // Hex digits that fill 32 bits are taken as a bit pattern, so $FFFFFFFF is -1, while the
    // decimal 2147483648, one above the largest int, gives the default.
    QTest::newRow("hex pattern") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("quoted") << QByteArray("\"0x20\"") << 32;
    QTest::newRow("blanks around value") << QByteArray("  -5  ") << -5;
    QTest::newRow("empty") << QByteArray("") << 100;
    QTest::newRow("garbage") << QByteArray("12abc") << 100;
    QTest::newRow("out of range") << QByteArray("2147483648") << 100;
}

// The file's text (blanks and quotes removed) must be a whole integer.
void tst_IniFile::readsValueTextStrictly()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    writeAll(m_path, "[POS]\r\nLeft=" + value + "\r\n");
    QCOMPARE(TIniFile(m_path.toStdString()).ReadInteger("POS", "Left", 100), expected);
}

// Nothing is cached: another writer's change shows in the next read, and a
// write does not bring back values from an earlier read.
void tst_IniFile::eachCallGoesToTheFile()
{
    TIniFile ini(m_path.toStdString());
    ini.WriteInteger("POS", "Left", 1);
    QCOMPARE(ini.ReadInteger("POS", "Left", 100), 1);

    writeAll(m_path, "[POS]\nLeft=2\nTop=3\n");
    QCOMPARE(ini.ReadInteger("POS", "Left", 100), 2);
    // Only Left is replaced. Top=3, which this object never read or wrote, has to survive.
    ini.WriteInteger("POS", "Left", 4);
    QCOMPARE(readAll(m_path), QByteArray("[POS]\nLeft=4\nTop=3\n"));
}

void tst_IniFile::otherContentIsKept()
{
    const QByteArray before =
            "\xEF\xBB\xBF; settings\r\n[Other]\r\nLeft=1\r\n\r\n[pos]\r\n top = 5 \r\n[Tail]\r\nz";
    writeAll(m_path, before);
    TIniFile ini(m_path.toStdString());
    ini.WriteInteger("POS", "Left", 10);
    // Top rewrites its line in [pos], keeping the blanks before the equals sign; Left had no line
    // there and was added at the section's end, before [Tail]. The Left in [Other], the byte order
    // mark, the CRLF endings and the unfinished last line stay as they were.
    ini.WriteInteger("POS", "Top", 20);
    QCOMPARE(readAll(m_path),
             QByteArray("\xEF\xBB\xBF; settings\r\n[Other]\r\nLeft=1\r\n\r\n[pos]\r\n top "
                        "=20\r\nLeft=10\r\n[Tail]\r\nz"));
}

// A folder where the file should be cannot be written: the error names the
// path, and the folder is left as it was.
void tst_IniFile::directoryInPlaceOfFileFails()
{
    QVERIFY(QDir().mkdir(m_path));
    writeAll(m_path + "/inside", "keep");
    TIniFile ini(m_path.toStdString());
    // The expected warning must be announced before the call that logs it; the test also fails if
    // it never comes.
    QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable("Settings file " + m_path + " not saved: cannot read it first: not a file"));
    try {
        ini.WriteInteger("POS", "Left", 1);
        QFAIL("no exception");
    } catch (const EIniFileException &error) {
        QCOMPARE(QString::fromStdString(error.what()), "Unable to write to " + m_path);
    }
    QVERIFY(QFileInfo(m_path).isDir());
    QCOMPARE(QDir(m_path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"inside"});
    // The parent folder must hold nothing else, so a failed write may leave no temporary file
    // behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"Tarnvel.ini"});
}

void tst_IniFile::missingFolderFails()
{
    const std::string path = m_dir->filePath("no/such/folder/Tarnvel.ini").toStdString();
    TIniFile ini(path);
    // The log has the reason the user is not shown.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Settings file .*/no/such/folder/Tarnvel.ini not "
                                            "saved: .*No such file or directory"));
    QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteInteger("POS", "Top", 1));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("no")));
}

void tst_IniFile::permissionsAreKept()
{
    writeAll(m_path, "[POS]\nLeft=1\n");
    // 0640 is neither the 0644 of a new file under umask 022 nor the 0600 of a private temporary
    // file, so it can only come from the old file.
    QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0640) == 0);
    TIniFile(m_path.toStdString()).WriteInteger("POS", "Left", 2);
    struct stat info
    { };
    QVERIFY(::stat(QFile::encodeName(m_path).constData(), &info) == 0);
    // The mask drops the file type bits that st_mode also holds.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(readAll(m_path), QByteArray("[POS]\nLeft=2\n"));
}

// A new file gets the usual permissions for the user's umask, not those of a
// private temporary file.
void tst_IniFile::newFileFollowsUmask()
{
    // The umask belongs to the whole process, so it is put back before the checks, which may
    // return early. With 022, the usual 0666 becomes 0644.
    const mode_t oldMask = ::umask(022);
    TIniFile(m_path.toStdString()).WriteInteger("POS", "Left", 2);
    ::umask(oldMask);
    struct stat info
    { };
    QVERIFY(::stat(QFile::encodeName(m_path).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0644));
}

void tst_IniFile::symbolicLinkTargetIsUpdated()
{
    const QString target = m_dir->filePath("real.ini");
    writeAll(target, "[POS]\nLeft=1\n");
    QVERIFY(QFile::link(target, m_path));

    TIniFile ini(m_path.toStdString());
    ini.WriteInteger("POS", "Left", 5);
    // A writer that renames a new file over the path would replace the link itself; the link has
    // to stay and its target take the new value.
    QVERIFY(QFileInfo(m_path).isSymLink());
    QCOMPARE(QFileInfo(m_path).symLinkTarget(), target);
    QCOMPARE(readAll(target), QByteArray("[POS]\nLeft=5\n"));
    QCOMPARE(ini.ReadInteger("POS", "Left", 100), 5);
}

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_inifile.moc"
