// The real Tarnvel executable on a real X server with openbox: what the
// window manager is told about the window, where its frame lands, how it
// ends, and what it shows.

#include "AppUnderTest.h"
#include "ImageBands.h"
#include "CardPixels.h"
#include "DesktopRules.h"
#include "OtherProgramWindow.h"
#include "X11TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using namespace x11test;

namespace {

constexpr QSize ClientSize(316, 217);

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
    void firstClickWhileAnotherProgramIsActive_data();
    void firstClickWhileAnotherProgramIsActive();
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
    QTRY_VERIFY_WITH_TIMEOUT(app.frameExtents().has_value(), WaitMs);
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
    // Neither where the window is created (293,165) nor the default
    // (100,100): only the position read from the file puts it here.
    AppUnderTest app(TARNVEL_EXE);
    const QPoint expected(417, 233);
    QVERIFY(app.writeSavedPosition(expected, "\r\n"));
    QVERIFY2(app.start(), qPrintable(app.errorString()));

    QTRY_COMPARE_WITH_TIMEOUT(app.position(), expected, WaitMs);
    // The frame is around the client area, not at its place.
    const QMargins extents = *app.frameExtents();
    QCOMPARE(app.clientRect().topLeft(),
             desktopRules().frameAt(expected, extents) + QPoint(extents.left(), extents.top()));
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
    QTRY_VERIFY_WITH_TIMEOUT(showsBlackCaption(app.grab(), cardRect(3, 7)), WaitMs);
    const QImage image = app.grab();
    QCOMPARE(image.size(), ClientSize);
    // Kept beside the test program, to be looked at (the README's picture,
    // docs/tarnvel.png, is this file).
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(image.save(folder + QStringLiteral("/window.png")));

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
    auto allShowBlack = [&](const QImage &image) {
        return image.size() == ClientSize && showsBlackCaption(image, card)
                && showsBlackCaption(image, rowNeighbour) && showsBlackCaption(image, sameRank);
    };
    QTRY_VERIFY_WITH_TIMEOUT(allShowBlack(app.grab()), WaitMs);
    const QImage before = app.grab();

    QVERIFY(app.click(card.center()));
    // The clicked card's caption is no longer black.
    QTRY_COMPARE_WITH_TIMEOUT(blackPixels(app.grab(), card), 0, WaitMs);
    const QImage after = app.grab();
    // Redrawn in grey, not wiped: more grey than the black caption's edges had.
    QVERIFY2(greyPixels(after, card) > greyPixels(before, card),
             "the greyed card shows no grey caption");
    QVERIFY(showsBlackCaption(after, rowNeighbour));
    QVERIFY(showsBlackCaption(after, sameRank));
}

void tst_X11Window::firstClickWhileAnotherProgramIsActive_data()
{
    QTest::addColumn<bool>("onCard"); // or on the clubs picture
    QTest::newRow("card") << true;
    QTest::newRow("clubs picture") << false;
}

void tst_X11Window::firstClickWhileAnotherProgramIsActive()
{
    QFETCH(bool, onCard);
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    const QRect card = cardRect(1, 2);
    // In place (no saved position: 100,100) and painted.
    QTRY_COMPARE_WITH_TIMEOUT(app.position(), QPoint(100, 100), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsBlackCaption(app.grab(), card), WaitMs);
    // On top, once the window manager has published it (mutter may take a
    // moment).
    QTRY_VERIFY2_WITH_TIMEOUT(app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                              qPrintable(app.describe()), WaitMs);

    // The user turns to another program: a click on its window, beside
    // this one, makes it the active window.
    OtherProgramWindow other(QRect(600, 450, 400, 300));
    QVERIFY(other.showAndWait());
    const std::optional<QRect> otherOnScreen = app.reader().geometry(other.id());
    QVERIFY(otherOnScreen);
    QVERIFY(app.input().clickAt(otherOnScreen->center()));
    QTRY_COMPARE_WITH_TIMEOUT(app.reader().activeWindow(), other.id(), WaitMs);

    // And back: the first click on the window that is not active is taken
    // as a click, not only as the window's activation.
    if (onCard) {
        QVERIFY(app.click(card.center()));
        QTRY_COMPARE_WITH_TIMEOUT(blackPixels(app.grab(), card), 0, WaitMs);
        QVERIFY(greyPixels(app.grab(), card) > 0);
    } else {
        QVERIFY(app.click(ClubsPicture));
        QTRY_VERIFY2_WITH_TIMEOUT(!app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                                  qPrintable(app.describe()), WaitMs);
    }
}

TARNVEL_X11_TEST_MAIN(tst_X11Window)

#include "tst_x11_window.moc"
