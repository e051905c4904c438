// Writing a key into content the caller owns, in place, and reading a file
// whole for such an update: the same bytes as the copying write, and the
// file's exact bytes.
#include "settings/ProfileFile.h"
#include "settings/ProfileText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Write
{
    std::string content;
    const char *section;
    const char *key;
    const char *value;
};

// Every kind of edit a write makes: a value replaced (longer, shorter, the
// same length), a key line added inside a section (after keys, after a bare
// header, after an unterminated last line), a section added at the end.
const std::vector<Write> &writes()
{
    static const std::vector<Write> all = {
            {"[POS]\nLeft=5\nTop=6\n", "POS", "Left", "12345"},
            {"[POS]\nLeft=12345\nTop=6\n", "POS", "Left", "7"},
            {"[POS]\r\nLeft=5\r\nTop=6\r\n", "pos", "TOP", "9"},
            {"[POS]\nLeft = \"5\" \n", "POS", "Left", "-1"},
            {"[POS]\nLeft=5\n[Other]\nx=y\n", "POS", "Top", "100"},
            {"[POS]\n[Other]\nx=y\n", "POS", "Top", "100"},
            {"[POS]\r\nLeft=5", "POS", "Top", "100"},
            {"\xEF\xBB\xBF[Other]\r\nx=y", "POS", "Left", "3"},
            {"\xEF\xBB\xBF", "POS", "Left", "3"},
            {"", "POS", "Left", "100"},
            {"; only a comment", " POS ", " Left ", "100"},
    };
    return all;
}

std::string fileName(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

class TestProfileUpdate : public QObject
{
    Q_OBJECT

private slots:
    void inPlaceMatchesCopy();
    void inPlaceOnLargeContent();
    void readForUpdateGivesExactBytes();
    void readForUpdateOfMissingAndFolder();
};

void TestProfileUpdate::inPlaceMatchesCopy()
{
    for (const Write &w : writes()) {
        std::string content = w.content;
        updateProfileString(content, w.section, w.key, w.value);
        QCOMPARE(content, writeProfileString(w.content, w.section, w.key, w.value));
        QCOMPARE(readProfileString(content, w.section, w.key), std::string(w.value));
    }
}

void TestProfileUpdate::inPlaceOnLargeContent()
{
    std::string others;
    for (int i = 0; others.size() < 1024 * 1024; ++i)
        others += "[Window" + std::to_string(i) + "]\nLeft=" + std::to_string(i) + "\n";
    const std::string before = others + "[POS]\nLeft=120\nTop=110\n";

    std::string content = before;
    updateProfileString(content, "POS", "Left", "-32768");
    QCOMPARE(content, others + "[POS]\nLeft=-32768\nTop=110\n");
    updateProfileString(content, "POS", "Width", "316");
    QCOMPARE(content, others + "[POS]\nLeft=-32768\nTop=110\nWidth=316\n");
    updateProfileString(content, "Window7", "Top", "1");
    QCOMPARE(readProfileString(content, "Window7", "Top"), std::string("1"));
    QCOMPARE(readProfileString(content, "Window8", "Left"), std::string("8"));
}

void TestProfileUpdate::readForUpdateGivesExactBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tarnvel.ini"));

    // Empty, small, and larger than any read block, with CRs, a NUL byte
    // and bytes that are not UTF-8.
    std::string big;
    for (int i = 0; big.size() < 200 * 1024; ++i)
        big += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\n";
    big += std::string("tail\0\xFF\xFE", 7);
    for (const std::string &bytes : {std::string(), std::string("[POS]\nLeft=1"), big}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
        file.close();
        const std::optional<std::string> read = readProfileFileForUpdate(fileName(path));
        QVERIFY(read.has_value());
        QCOMPARE(read->size(), bytes.size());
        QVERIFY(*read == bytes);
    }
}

void TestProfileUpdate::readForUpdateOfMissingAndFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Missing: nothing to keep, so an update starts from empty content.
    const std::optional<std::string> missing =
            readProfileFileForUpdate(fileName(dir.filePath("none.ini")));
    QVERIFY(missing.has_value());
    QVERIFY(missing->empty());
    // A folder cannot be updated: no content to start from.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tarnvel.ini")));
    QVERIFY(!readProfileFileForUpdate(fileName(dir.filePath("Tarnvel.ini"))).has_value());
}

QTEST_APPLESS_MAIN(TestProfileUpdate)
#include "tst_profileupdate.moc"
