// Writing a key into content the caller owns, in place, and reading a file
// whole for such an update: the exact bytes of every kind of edit, and the
// file's exact bytes.
#include "settings/ProfileFile.h"
#include "settings/ProfileText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::string fileName(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

class tst_ProfileUpdate : public QObject
{
    Q_OBJECT

private slots:
    void inPlace_data();
    void inPlace();
    void inPlaceOnLargeContent();
    void readForUpdateGivesExactBytes();
    void readForUpdateOfMissingAndFolder();
};

// Every kind of edit a write makes: a value replaced (longer, shorter, the
// same length), a key line added inside a section (after keys, after a bare
// header, after an unterminated last line), a section added at the end.
void tst_ProfileUpdate::inPlace_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");
    const auto row = [](const char *name, const QByteArray &content, const char *section,
                        const char *key, const char *value, const QByteArray &expected) {
        QTest::newRow(name) << content << QByteArray(section) << QByteArray(key)
                            << QByteArray(value) << expected;
    };
    row("longer value", "[POS]\nLeft=5\nTop=6\n", "POS", "Left", "12345",
        "[POS]\nLeft=12345\nTop=6\n");
    row("shorter value", "[POS]\nLeft=12345\nTop=6\n", "POS", "Left", "7",
        "[POS]\nLeft=7\nTop=6\n");
    row("same length, CRLF", "[POS]\r\nLeft=5\r\nTop=6\r\n", "pos", "TOP", "9",
        "[POS]\r\nLeft=5\r\nTop=9\r\n");
    row("blanks and quotes replaced", "[POS]\nLeft = \"5\" \n", "POS", "Left", "-1",
        "[POS]\nLeft =-1\n");
    row("key added before the next section", "[POS]\nLeft=5\n[Other]\nx=y\n", "POS", "Top", "100",
        "[POS]\nLeft=5\nTop=100\n[Other]\nx=y\n");
    row("key added after a bare header", "[POS]\n[Other]\nx=y\n", "POS", "Top", "100",
        "[POS]\nTop=100\n[Other]\nx=y\n");
    row("key added after an unterminated line", "[POS]\r\nLeft=5", "POS", "Top", "100",
        "[POS]\r\nLeft=5\r\nTop=100\r\n");
    row("key added, CR only", "[POS]\rLeft=5\r[Other]\r", "POS", "Top", "100",
        "[POS]\rLeft=5\rTop=100\r[Other]\r");
    row("section added after BOM and CRLF", "\xEF\xBB\xBF[Other]\r\nx=y", "POS", "Left", "3",
        "\xEF\xBB\xBF[Other]\r\nx=y\r\n[POS]\r\nLeft=3\r\n");
    row("section added after BOM only", "\xEF\xBB\xBF", "POS", "Left", "3",
        "\xEF\xBB\xBF[POS]\nLeft=3\n");
    row("section added to an empty file", "", "POS", "Left", "100", "[POS]\nLeft=100\n");
    row("names written without blanks", "; only a comment", " POS ", " Left ", "100",
        "; only a comment\n[POS]\nLeft=100\n");
}

void tst_ProfileUpdate::inPlace()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);
    std::string text = content.toStdString();
    updateProfileString(text, section.toStdString(), key.toStdString(), value.toStdString());
    QCOMPARE(QByteArray::fromStdString(text), expected);
    QCOMPARE(readProfileString(text, section.toStdString(), key.toStdString()),
             value.toStdString());
}

void tst_ProfileUpdate::inPlaceOnLargeContent()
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

void tst_ProfileUpdate::readForUpdateGivesExactBytes()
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

void tst_ProfileUpdate::readForUpdateOfMissingAndFolder()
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
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Tarnvel.ini not saved: .*not a file$"));
    QVERIFY(!readProfileFileForUpdate(fileName(dir.filePath("Tarnvel.ini"))).has_value());
}

QTEST_APPLESS_MAIN(tst_ProfileUpdate)
#include "tst_profileupdate.moc"
