// The real Tarnvel executable on a real X server with openbox: what the
// window manager is told about the window, where its frame lands, how it
// ends, and what it shows.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "X11TestMain.h"

#include <QFile>
#include <QTest>

using namespace x11test;

namespace {

constexpr QSize ClientSize(316, 217);

// Runs of scanlines that are not a single flat colour, as [first, last].
QList<std::pair<int, int>> busyBands(const QImage &image)
{
    QList<std::pair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb first = image.pixel(0, y);
        bool flat = true;
        for (int x = 1; x < image.width() && flat; ++x)
            flat = image.pixel(x, y) == first;
        if (flat)
            continue;
        if (!bands.isEmpty() && bands.last().second == y - 1)
            bands.last().second = y;
        else
            bands.append({y, y});
    }
    return bands;
}

} // namespace

class tst_X11Window : public QObject
{
    Q_OBJECT

private slots:
    void windowIsFixedSizeAndOnTop();
    void frameLandsAtRequestedPosition();
    void windowManagerCloseEndsWithExitCodeZero();
    void screenshotShowsFourRows();
    void clickGreysCard_data();
    void clickGreysCard();
};

void tst_X11Window::windowIsFixedSizeAndOnTop()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));

    // Read at once: the window must be on top from its first mapping on.
    QVERIFY2(app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
             qPrintable(app.netWmState().join(QLatin1Char(' '))));
    QCOMPARE(app.title(), QStringLiteral("Tarnvel"));
    QCOMPARE(app.clientRect().size(), ClientSize);
    QCOMPARE(app.minSize(), std::optional<QSize>(ClientSize));
    QCOMPARE(app.maxSize(), std::optional<QSize>(ClientSize));

    // openbox decorates the window with a title bar and offers neither
    // resizing nor maximising, but minimising and closing.
    // The frame comes a moment later under some window managers (kwin).
    QVERIFY(QTest::qWaitFor([&] { return app.frameExtents().has_value(); }));
    const std::optional<QMargins> extents = app.frameExtents();
    QVERIFY2(extents->top() > extents->bottom(), "no title bar in the frame extents");
    const QStringList actions = app.allowedActions();
    for (const char *absent :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        QVERIFY2(!actions.contains(QLatin1String(absent)), absent);
    for (const char *present : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"})
        QVERIFY2(actions.contains(QLatin1String(present)), present);
}

void tst_X11Window::frameLandsAtRequestedPosition()
{
    // The window is created at 293,165; a saved position equal to it keeps
    // it there after the first activation too.
    AppUnderTest app(TARNVEL_EXE);
    QFile ini(app.filePath(QStringLiteral("Tarnvel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[POS]\r\nLeft=293\r\nTop=165\r\n");
    ini.close();
    QVERIFY2(app.start(), qPrintable(app.errorString()));

    const QPoint expected(293, 165);
    std::optional<QRect> frame;
    const bool placed = QTest::qWaitFor([&] {
        frame = app.frameRect();
        return frame && frame->topLeft() == expected;
    });
    QVERIFY2(placed,
             frame ? qPrintable(
                     QStringLiteral("frame at %1,%2").arg(frame->left()).arg(frame->top()))
                   : "no frame extents");
    // The frame is around the client area, not at its place.
    QCOMPARE(app.clientRect().topLeft(),
             expected + QPoint(app.frameExtents()->left(), app.frameExtents()->top()));
}

void tst_X11Window::windowManagerCloseEndsWithExitCodeZero()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(5000), std::optional<int>(0));
}

void tst_X11Window::screenshotShowsFourRows()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));

    // Wait until the last row's captions are painted.
    QImage image;
    QVERIFY(QTest::qWaitFor([&] {
        image = app.grab();
        return image.size() == ClientSize && showsBlackCaption(image, cardRect(3, 7));
    }));

    // Each row is a framed panel 49 high at a 56 pixel pitch; between them
    // only the plain window background shows.
    const QList<std::pair<int, int>> bands = busyBands(image);
    QCOMPARE(bands.size(), 4);
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(bands[row].first, 56 * row);
        QCOMPARE(bands[row].second, 56 * row + 48);
    }
    // Every card shows its caption in black.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 8; ++col)
            QVERIFY2(showsBlackCaption(image, cardRect(row, col)),
                     qPrintable(QStringLiteral("card %1,%2").arg(row).arg(col)));
}

void tst_X11Window::clickGreysCard_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("ace of hearts") << 0 << 0;
    QTest::newRow("queen of diamonds") << 1 << 2;
    QTest::newRow("ten of clubs") << 2 << 4;
    QTest::newRow("seven of spades") << 3 << 7;
}

void tst_X11Window::clickGreysCard()
{
    QFETCH(int, row);
    QFETCH(int, col);
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));

    const QRect card = cardRect(row, col);
    // Cards that must stay as they are: a neighbour in the same row and the
    // same rank in the next suit.
    const QRect rowNeighbour = cardRect(row, col == 7 ? 6 : col + 1);
    const QRect sameRank = cardRect((row + 1) % 4, col);
    QImage before;
    QVERIFY(QTest::qWaitFor([&] {
        before = app.grab();
        return before.size() == ClientSize && showsBlackCaption(before, card)
                && showsBlackCaption(before, rowNeighbour) && showsBlackCaption(before, sameRank);
    }));

    QVERIFY(app.click(card.center()));
    QImage after;
    const bool greyed = QTest::qWaitFor([&] {
        after = app.grab();
        return blackPixels(after, card) == 0;
    });
    QVERIFY2(greyed, "the clicked card's caption is still black");
    // Redrawn in grey, not wiped: more grey than the black caption's edges had.
    QVERIFY2(greyPixels(after, card) > greyPixels(before, card),
             "the greyed card shows no grey caption");
    QVERIFY(showsBlackCaption(after, rowNeighbour));
    QVERIFY(showsBlackCaption(after, sameRank));
}

TARNVEL_X11_TEST_MAIN(tst_X11Window)

#include "tst_x11_window.moc"
