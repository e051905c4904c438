// Reading one key from content that arrives in pieces, and from a file read
// a block at a time: the same answer as reading the whole text at once,
// wherever the pieces are cut.
#include "ProfileReadRows.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The content read from pieces that end at `cuts` (ascending offsets), then
// the rest. `pulled` counts the pieces the read asked for.
std::string readInPieces(std::string_view content, std::string_view section, std::string_view key,
                         const std::vector<std::size_t> &cuts, int *pulled = nullptr)
{
    std::size_t from = 0;
    std::size_t nextCut = 0;
    const auto nextPiece = [&]() -> std::string_view {
        while (from < content.size()) {
            const std::size_t to = nextCut < cuts.size() ? cuts[nextCut++] : content.size();
            const std::string_view piece = content.substr(from, to - from);
            from = to;
            if (!piece.empty()) { // an empty piece would end the content
                if (pulled)
                    ++*pulled;
                return piece;
            }
        }
        return {};
    };
    return readProfileStringFrom(nextPiece, section, key);
}

} // namespace

class tst_ProfileReader : public QObject
{
    Q_OBJECT

private slots:
    void everyCutPoint_data();
    void everyCutPoint();
    void everyPieceSize_data();
    void everyPieceSize();
    void stopsOnceAnswered();
    void fileReadInBlocks();
    void fileThatCannotBeRead();
};

void tst_ProfileReader::everyCutPoint_data()
{
    addProfileReadRows();
}

// One cut anywhere, then two, so that a piece can be a lone "\r", "\n" or part
// of the BOM.
void tst_ProfileReader::everyCutPoint()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    const std::string wanted = expected.toStdString();
    const std::size_t size = view(content).size();
    for (std::size_t first = 0; first <= size; ++first) {
        for (std::size_t second = first; second <= size; ++second) {
            const std::string value =
                    readInPieces(view(content), view(section), view(key), {first, second});
            if (value != wanted)
                QFAIL(qPrintable(QStringLiteral("cut at %1 and %2: got \"%3\"")
                                         .arg(first)
                                         .arg(second)
                                         .arg(QString::fromStdString(value))));
        }
    }
}

void tst_ProfileReader::everyPieceSize_data()
{
    addProfileReadRows();
}

void tst_ProfileReader::everyPieceSize()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    const std::size_t size = view(content).size();
    for (std::size_t pieceSize = 1; pieceSize <= size; ++pieceSize) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = pieceSize; at < size; at += pieceSize)
            cuts.push_back(at);
        QCOMPARE(readInPieces(view(content), view(section), view(key), cuts),
                 expected.toStdString());
    }
}

// No piece is asked for once the value is known.
void tst_ProfileReader::stopsOnceAnswered()
{
    int pulled = 0;
    const std::string found = "[POS]\nLe"
                              "ft=12\nTop=3\n"
                              "[Other]\n";
    QCOMPARE(readInPieces(found, "POS", "Left", {8, 20}, &pulled), std::string("12"));
    QCOMPARE(pulled, 2);

    // The section is over, so the key can no longer turn up.
    pulled = 0;
    const std::string ended = "[POS]\nTop=3\n[Other]\nLeft=1\n"
                              "[POS]\nLeft=2\n";
    QCOMPARE(readInPieces(ended, "POS", "Left", {27}, &pulled), std::string());
    QCOMPARE(pulled, 1);

    // Not yet known: a later piece could still hold the section.
    pulled = 0;
    const std::string open = "[Other]\nLeft=1\n"
                             "[POS]\n";
    QCOMPARE(readInPieces(open, "POS", "Left", {15}, &pulled), std::string());
    QCOMPARE(pulled, 2);
}

void tst_ProfileReader::fileReadInBlocks()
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

void tst_ProfileReader::fileThatCannotBeRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    QCOMPARE(readProfileFileString(folder + "/missing.ini", "POS", "Left"), std::string());
    // A folder where the file should be reads as no file at all.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tarnvel.ini")));
    QCOMPARE(readProfileFileString(folder + "/Tarnvel.ini", "POS", "Left"), std::string());
}

QTEST_APPLESS_MAIN(tst_ProfileReader)
#include "tst_profilereader.moc"
