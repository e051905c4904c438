// Reading one key from content that arrives in pieces, and from a file read
// a block at a time: the same answer as reading the whole text at once,
// wherever the pieces are cut.
#include "settings/ProfileFile.h"
#include "settings/ProfileText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::string readInPieces(std::string_view content, std::string_view section, std::string_view key,
                         const std::vector<std::size_t> &cuts)
{
    ProfileStringReader reader(section, key);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        if (!reader.feed(content.substr(from, cut - from)))
            return reader.finish();
        from = cut;
    }
    reader.feed(content.substr(from));
    return reader.finish();
}

struct Case
{
    const char *name;
    std::string content;
    const char *section;
    const char *key;
    const char *expected;
};

// Texts whose meaning hangs on a few bytes that a cut can fall between.
const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
            {"CRLF", "[POS]\r\nLeft=5\r\nTop=6\r\n", "POS", "Top", "6"},
            {"BOM", "\xEF\xBB\xBF[POS]\r\nLeft=5\r\n", "POS", "Left", "5"},
            {"BOM only", "\xEF\xBB\xBF", "POS", "Left", ""},
            {"unterminated last line keeps its CR", "[POS]\nLeft=5\r", "POS", "Left", "5\r"},
            {"unterminated last line", "[POS]\nLeft= '7' ", "POS", "Left", "7"},
            {"empty lines and CR-only lines", "\n\r\n[POS]\n\r\n\nLeft=8\n", "POS", "Left", "8"},
            {"only the first section", "[POS]\nTop=1\n[pos]\nLeft=2\n", "POS", "Left", ""},
            {"section ends the search", "[POS]\nTop=1\n[Other]\nLeft=2\n", "POS", "Left", ""},
            {"first key wins", "[a]\n[POS]\n;Left=0\nLEFT = 3\nLeft=4\n", "pos", "left", "3"},
            {"header lookalike value", "[POS]\nName=[x]\nLeft=9\n", "POS", "Left", "9"},
            {"no section", "Left=1\n", "POS", "Left", ""},
            {"empty", "", "POS", "Left", ""},
    };
    return all;
}

} // namespace

class TestProfileReader : public QObject
{
    Q_OBJECT

private slots:
    void wholeContent();
    void everyCutPoint();
    void everyPieceSize();
    void stopsOnceAnswered();
    void fileReadInBlocks();
    void fileThatCannotBeRead();
};

void TestProfileReader::wholeContent()
{
    for (const Case &c : cases()) {
        QCOMPARE(readProfileString(c.content, c.section, c.key), std::string(c.expected));
        QCOMPARE(readInPieces(c.content, c.section, c.key, {}), std::string(c.expected));
    }
}

void TestProfileReader::everyCutPoint()
{
    for (const Case &c : cases()) {
        for (std::size_t cut = 0; cut <= c.content.size(); ++cut) {
            const std::string value = readInPieces(c.content, c.section, c.key, {cut});
            if (value != c.expected)
                QFAIL(qPrintable(QStringLiteral("%1, cut at %2: got \"%3\"")
                                         .arg(QLatin1String(c.name))
                                         .arg(cut)
                                         .arg(QString::fromStdString(value))));
        }
        // Two cuts, so that a piece can be a lone "\r", "\n" or part of the BOM.
        for (std::size_t first = 0; first <= c.content.size(); ++first) {
            for (std::size_t second = first; second <= c.content.size(); ++second)
                QCOMPARE(readInPieces(c.content, c.section, c.key, {first, second}),
                         std::string(c.expected));
        }
    }
}

void TestProfileReader::everyPieceSize()
{
    for (const Case &c : cases()) {
        for (std::size_t size = 1; size <= c.content.size(); ++size) {
            std::vector<std::size_t> cuts;
            for (std::size_t at = size; at < c.content.size(); at += size)
                cuts.push_back(at);
            QCOMPARE(readInPieces(c.content, c.section, c.key, cuts), std::string(c.expected));
        }
    }
}

void TestProfileReader::stopsOnceAnswered()
{
    ProfileStringReader found("POS", "Left");
    QVERIFY(found.feed("[POS]\nLe"));
    QVERIFY(!found.feed("ft=12\nTop=3\n"));
    QCOMPARE(found.finish(), std::string("12"));

    // The section is over, so the key can no longer turn up.
    ProfileStringReader ended("POS", "Left");
    QVERIFY(!ended.feed("[POS]\nTop=3\n[Other]\nLeft=1\n"));
    QCOMPARE(ended.finish(), std::string());

    // Not yet known: a later piece could still hold the section.
    ProfileStringReader open("POS", "Left");
    QVERIFY(open.feed("[Other]\nLeft=1\n"));
    QVERIFY(open.feed("[POS]\n"));
    QCOMPARE(open.finish(), std::string());
}

void TestProfileReader::fileReadInBlocks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tarnvel.ini"));

    // Many sections before [POS], so the file is read in many blocks, with
    // the key lines of [POS] landing on every offset within a block in turn.
    std::string others;
    for (int i = 0; others.size() < 300 * 1024; ++i)
        others +=
                "[Window" + std::to_string(i) + "]\r\nLeft=" + std::to_string(i) + "\r\nTop=-1\r\n";
    for (std::size_t pad = 0; pad < 40; pad += 3) {
        const std::string content =
                others + std::string(pad, ';') + "\r\n[POS]\r\nLeft=-1234\r\nTop=$7F\r\n";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content.data(), qint64(content.size())), qint64(content.size()));
        file.close();

        const std::string fileName = QFile::encodeName(path).toStdString();
        QCOMPARE(readProfileFileString(fileName, "POS", "Left"), std::string("-1234"));
        QCOMPARE(readProfileFileString(fileName, "pos", "TOP"), std::string("$7F"));
        QCOMPARE(readProfileFileString(fileName, "Window7", "Left"), std::string("7"));
        QCOMPARE(readProfileFileString(fileName, "POS", "Width"), std::string());
        QCOMPARE(readProfileFileString(fileName, "POS", "Left"),
                 readProfileString(content, "POS", "Left"));
    }
}

void TestProfileReader::fileThatCannotBeRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    QCOMPARE(readProfileFileString(folder + "/missing.ini", "POS", "Left"), std::string());
    // A folder where the file should be reads as no file at all.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tarnvel.ini")));
    QCOMPARE(readProfileFileString(folder + "/Tarnvel.ini", "POS", "Left"), std::string());
}

QTEST_APPLESS_MAIN(TestProfileReader)
#include "tst_profilereader.moc"
