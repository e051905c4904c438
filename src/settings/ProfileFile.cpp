#include "ProfileFile.h"
#include "ProfileText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace {

QString toQtPath(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

std::optional<std::string> readProfileFileForUpdate(const std::string &path)
{
    const QFileInfo info(toQtPath(path));
    if (!info.exists())
        return std::string();
    if (!info.isFile())
        return std::nullopt;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    // Straight into the string that is edited and written back, with room
    // for the line or two a write may add: a large file is held once.
    std::string content;
    const auto expected = static_cast<std::size_t>(std::max<qint64>(file.size(), 0));
    content.reserve(expected + 1024);
    content.resize(expected);
    std::size_t done = 0;
    while (done < content.size()) {
        const qint64 size =
                file.read(content.data() + done, static_cast<qint64>(content.size() - done));
        if (size < 0)
            return std::nullopt;
        if (size == 0)
            break; // shorter than it was a moment ago
        done += static_cast<std::size_t>(size);
    }
    content.resize(done);
    // Whatever was added to the file since its size was taken.
    char more[4096];
    for (qint64 size; (size = file.read(more, sizeof more)) != 0;) {
        if (size < 0)
            return std::nullopt;
        content.append(more, static_cast<std::size_t>(size));
    }
    return content;
}

std::string readProfileFileString(const std::string &path, std::string_view section,
                                  std::string_view key)
{
    const QFileInfo info(toQtPath(path));
    if (!info.isFile())
        return {};
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    std::vector<char> block(64 * 1024);
    bool failed = false;
    const auto nextBlock = [&]() -> std::string_view {
        const qint64 size = file.read(block.data(), static_cast<qint64>(block.size()));
        failed = size < 0;
        return failed ? std::string_view()
                      : std::string_view(block.data(), static_cast<std::size_t>(size));
    };
    std::string value = readProfileStringFrom(nextBlock, section, key);
    return failed ? std::string() : value;
}

bool writeProfileFile(const std::string &path, const std::string &content)
{
    const QString qtPath = toQtPath(path);
    if (QFileInfo(qtPath).isDir())
        return false;
    QSaveFile file(qtPath);
    // Used only when no temporary file can be made in the folder.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qint64>(content.size());
    if (file.write(content.data(), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
