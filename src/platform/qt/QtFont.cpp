#include "QtFont.h"

#include <QFontDatabase>
#include <QStringList>

QFont qt::fontFor(const TFont &font)
{
    // Only installed families are named: for a missing first choice Qt would
    // have fontconfig rank every font on the system before it looked at the
    // next name. DejaVu Sans is the plain sans the program installs.
    static const QStringList installed = QFontDatabase::families();
    QStringList families;
    for (const QString &family :
         {QString::fromStdString(font.Name), QStringLiteral("DejaVu Sans")}) {
        if (!family.isEmpty() && installed.contains(family) && !families.contains(family))
            families << family;
    }
    families << QStringLiteral("sans-serif");

    QFont result;
    result.setFamilies(families);
    result.setPixelSize(font.Height);
    result.setBold(font.Bold);
    // The window draws nothing in these fonts but single letters and digits
    // on the cards: nothing to kern or join, so the text shaper (and the
    // half megabyte of HarfBuzz code it pulls in at start-up) is not needed;
    // and any sans font has them all, so no fallback fonts are looked up.
    result.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
    return result;
}
