// The suit pictures on the screen at one and at two device pixels per
// pixel: each shows its own bitmap for that density (twice as fine at 2x),
// stretched to the picture's place, with the bitmap's bottom-left colour
// left unpainted.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "X11TestMain.h"

#include <QTest>

using namespace x11test;

namespace {

const char *const Suits[] = {"hearts", "diamonds", "clubs", "spades"};

QImage bitmap(const char *suit, const char *suffix)
{
    return QImage(QStringLiteral(RESOURCES_DIR "/%1%2.bmp")
                          .arg(QLatin1String(suit), QLatin1String(suffix)))
            .convertToFormat(QImage::Format_RGB32);
}

// Pixels of the screenshot, in the picture's place, that differ from the
// bitmap stretched to that place; the bitmap's see-through colour is not
// compared.
int differingPixels(const QImage &screen, QPoint origin, const QImage &bitmap, QSize size)
{
    const QImage stretched = bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QRgb seeThrough = bitmap.pixel(0, bitmap.height() - 1);
    int differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb expected = stretched.pixel(x, y);
            differing += expected != seeThrough && screen.pixel(origin + QPoint(x, y)) != expected;
        }
    return differing;
}

} // namespace

class tst_X11Density : public QObject
{
    Q_OBJECT

private slots:
    void picturesForTheDensity_data();
    void picturesForTheDensity();
};

void tst_X11Density::picturesForTheDensity_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("own");   // file name suffix of the bitmap shown
    QTest::addColumn<QString>("other"); // and of the one not shown
    QTest::newRow("1x") << 1 << QString() << QStringLiteral("@2x");
    QTest::newRow("2x") << 2 << QStringLiteral("@2x") << QString();
}

void tst_X11Density::picturesForTheDensity()
{
    QFETCH(int, scale);
    QFETCH(QString, own);
    QFETCH(QString, other);
    AppUnderTest app(TARNVEL_EXE);
    app.environment().insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(app.clientRect().size(), QSize(316, 217) * scale, WaitMs);

    // Painted when the last picture's see-through corner is no longer black.
    const QPoint lastCorner = pictureRect(3).bottomLeft() * scale + QPoint(0, scale - 1);
    auto cornerPixel = [&] {
        const QImage image = app.grab();
        return image.size() == QSize(316, 217) * scale ? QColor(image.pixel(lastCorner)) : QColor();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(cornerPixel().isValid() && cornerPixel() != QColor(Qt::black),
                              qPrintable(cornerPixel().name()), WaitMs);
    const QImage screen = app.grab().convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < 4; ++row) {
        const QRect place(pictureRect(row).topLeft() * scale, pictureRect(row).size() * scale);
        const QImage shown = bitmap(Suits[row], qPrintable(own));
        const QImage notShown = bitmap(Suits[row], qPrintable(other));
        QVERIFY(!shown.isNull() && !notShown.isNull());
        QCOMPARE(differingPixels(screen, place.topLeft(), shown, place.size()), 0);
        QVERIFY2(differingPixels(screen, place.topLeft(), notShown, place.size()) > 0, Suits[row]);
        // The see-through corner shows the row behind it, not white.
        QVERIFY2(screen.pixel(place.bottomLeft()) != qRgb(255, 255, 255), Suits[row]);
    }
}

TARNVEL_X11_TEST_MAIN(tst_X11Density)
#include "tst_x11_density.moc"
