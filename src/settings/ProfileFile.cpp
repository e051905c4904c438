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

// The user is only told that the file could not be written; the reason goes
// to the log, so that a failed save can be looked into.
void logFailedSave(const QString &path, const QString &reason)
{
    qWarning("Settings file %s not saved: %s", qUtf8Printable(path), qUtf8Printable(reason));
}

// A save that cannot start, because the content to keep cannot be read.
std::nullopt_t logFailedReadForUpdate(const QString &path, const QString &reason)
{
    logFailedSave(path, QStringLiteral("cannot read it first: ") + reason);
    return std::nullopt;
}

} // namespace

std::optional<std::string> readProfileFileForUpdate(const std::string &path)
{
    const QFileInfo info(toQtPath(path));
    if (!info.exists())
        return std::string();
    if (!info.isFile())
        return logFailedReadForUpdate(info.filePath(), QStringLiteral("not a file"));
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return logFailedReadForUpdate(info.filePath(), file.errorString());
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
            return logFailedReadForUpdate(info.filePath(), file.errorString());
        if (size == 0)
            break; // shorter than it was a moment ago
        done += static_cast<std::size_t>(size);
    }
    content.resize(done);
    // Whatever was added to the file since its size was taken.
    char more[4096];
    for (qint64 size; (size = file.read(more, sizeof more)) != 0;) {
        if (size < 0)
            return logFailedReadForUpdate(info.filePath(), file.errorString());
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
    if (QFileInfo(qtPath).isDir()) {
        logFailedSave(qtPath, QStringLiteral("a folder is in its place"));
        return false;
    }
    QSaveFile file(qtPath);
    // Used only when no temporary file can be made in the folder.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        logFailedSave(qtPath, file.errorString());
        return false;
    }
    const auto size = static_cast<qint64>(content.size());
    if (file.write(content.data(), size) != size) {
        logFailedSave(qtPath, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        logFailedSave(qtPath, file.errorString());
        return false;
    }
    return true;
}
