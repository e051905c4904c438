#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

QImage qt::readPicture(std::string_view pictureName)
{
    QString path = QStringLiteral(":/")
            + QString::fromUtf8(pictureName.data(), qsizetype(pictureName.size()));
    if (qGuiApp->devicePixelRatio() > 1)
        path += QLatin1String("@2x");
    // Naming the format sends Qt straight to its built-in BMP or PNG reader;
    // left to guess, it loads every image plugin (SVG, JPEG, GIF, ICO and
    // their libraries) to ask whether it knows the file.
    for (const char *format : {"bmp", "png"}) {
        const QString file = path + QLatin1Char('.') + QLatin1String(format);
        if (!QFile::exists(file))
            continue;
        QImageReader reader(file, format);
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }
    return {};
}
