// Looks an icon up by name in the desktop's icon theme, as a launcher menu
// does (XDG_DATA_DIRS says where themes are), and prints the sizes it comes
// in, smallest first: "16 32 48". Exit code 1 when the theme has no such icon.

#include <QGuiApplication>
#include <QIcon>
#include <QStringList>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_icon NAME\n");
        return 2;
    }
    // Without a desktop (the offscreen platform) Qt names no theme and no
    // folders: look where freedesktop.org's icon theme rules say, in
    // $XDG_DATA_DIRS/icons, and in hicolor, the theme every desktop's theme
    // falls back to and where programs put their icons.
    if (QIcon::themeName().isEmpty()) {
        QStringList folders;
        for (const QString &dir : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':')))
            folders << dir + QStringLiteral("/icons");
        QIcon::setThemeSearchPaths(folders);
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    const QIcon icon = QIcon::fromTheme(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull())
        return 1;
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QStringList text;
    for (const QSize size : sizes)
        text << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    std::printf("%s\n", qPrintable(text.join(QLatin1Char(' '))));
    return 0;
}
