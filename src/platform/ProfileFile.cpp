/*
 * Reads and replaces whole profile files as raw bytes, with no newline translation. Reading for an
 * update keeps a failed read (nullopt) apart from a missing file (empty text), while the plain
 * read returns empty text for both.
 */
#include "ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString toQtPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

std::optional<std::string> readProfileFileForUpdate(const std::string& path)
{
    const QFileInfo info(toQtPath(path));
    if (!info.exists())
        return std::string();
    if (!info.isFile())
        return std::nullopt;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got even after an error, so only error() tells a partial read
    // from a complete one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

std::string readProfileFile(const std::string& path)
{
    return readProfileFileForUpdate(path).value_or(std::string());
}

bool writeProfileFile(const std::string& path, const std::string& content)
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
    // With a temporary file in use, the old content stays in place until this call replaces it.
    return file.commit();
}
