// The main window's fixed layout: window properties, every control's name,
// parent, geometry, caption and font, the tab order and the pictures.
#include "ButtonWidget.h"
#include "FormFixture.h"

// Builds a fresh TForm1 in each test and checks what it constructs, without showing the window.
// The checks find the Qt widgets behind the form by object name and reach the form's own objects
// through controlOf and findControl. Geometry is table-driven: control_data() computes 44 rows, 11
// for each of the four panels, and control() checks one widget per row. Tab order and hints are
// checked across the whole form, while the transparency test renders a panel to an image and
// samples pixels.
class tst_Layout : public QObject
{
    Q_OBJECT
private slots:
    void window();
    void control_data();
    void control();
    void tabOrderRunsRowByRow();
    void onlyPicturesHaveHints();
    void picturesAreSeeThrough_data();
    void picturesAreSeeThrough();
};

void tst_Layout::window()
{
    TForm1 form;
    const QWidget *widget = formWidget(form);
    QCOMPARE(widget->objectName(), QStringLiteral("Form1"));
    QCOMPARE(widget->windowTitle(), QStringLiteral("Tarnvel"));
    QCOMPARE(QPoint(form.Left(), form.Top()), QPoint(293, 165));
    QCOMPARE(widget->size(), QSize(316, 217));
    QCOMPARE(widget->minimumSize(), widget->maximumSize()); // not resizable
    QCOMPARE(form.Tag, 0);
    QCOMPARE(form.FormStyle(), fsStayOnTop);
    // Flags are tested one by one, so others that the platform or Qt adds do not matter.
    const Qt::WindowFlags flags = widget->windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // pixelSize() is -1 for a font set in points, so this also requires a size given in pixels.
    QCOMPARE(widget->font().pixelSize(), 11);
    QVERIFY(!widget->font().bold());
    QVERIFY(!widget->windowIcon().isNull());
    // Only the four panels sit directly on the form; frames, pictures and buttons belong to their
    // panel.
    QCOMPARE(form.Controls().size(), 4u);
    for (const auto &row : form.Controls())
        QVERIFY(dynamic_cast<TPanel *>(row.get()));
}

void tst_Layout::control_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    const char *const suits[] = {"hearts", "diamonds", "clubs", "spades"};
    const char *const ranks[] = {"A", "K", "Q", "J", "D", "9", "8", "7"};
    // Steps of 32 leave 3 pixels between buttons 29 wide. The last one ends at 271 + 29 = 300,
    // inside the panel's 312.
    const int lefts[] = {47, 79, 111, 143, 175, 207, 239, 271};
    for (int r = 1; r <= 4; ++r) {
        const QString panel = QStringLiteral("Panel%1").arg(r);
        // A panel is 49 high, so 7 pixels separate the rows. The fourth starts at 168 and ends at
        // 217, the window's height.
        const int top = (r - 1) * 56;
        // Each rectangle is relative to the parent named in its row: the form for panels, the
        // panel for everything else.
        QTest::addRow("%s panel", suits[r - 1]) << panel << "Form1" << QRect(0, top, 312, 49) << "";
        QTest::addRow("%s frame", suits[r - 1])
                << QStringLiteral("Bevel%1").arg(r) << panel << QRect(8, 8, 33, 33) << "";
        // The picture lies inside the frame, 2 pixels from its left and right edges and 3 from its
        // top and bottom.
        QTest::addRow("%s picture", suits[r - 1])
                << QStringLiteral("Image%1").arg(r) << panel << QRect(10, 11, 29, 27) << "";
        for (int c = 1; c <= 8; ++c) {
            // Numbers run on across the panels: r = 2, c = 1 gives 9, and r = 4, c = 8 gives 32.
            const int number = 8 * (r - 1) + c;
            QTest::addRow("%s %s", suits[r - 1], ranks[c - 1])
                    << QStringLiteral("Button%1").arg(number) << panel
                    << QRect(lefts[c - 1], 10, 29, 28) << QString::fromLatin1(ranks[c - 1]);
        }
    }
}

void tst_Layout::control()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    TForm1 form;
    // findChild() searches all levels, so finding the widget does not prove where it sits; the
    // parent is compared separately.
    auto *widget = formWidget(form)->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(QString::fromStdString(qt::controlOf(widget)->Name()), name);
    // Captions are compared for buttons only; the other rows carry an empty one to fill the
    // column.
    if (auto *button = qobject_cast<ButtonWidget *>(widget)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->font().pixelSize(), 19);
        QVERIFY(button->font().bold());
        QVERIFY(button->isEnabled());
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
    } else {
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    }
}

void tst_Layout::tabOrderRunsRowByRow()
{
    TForm1 form;
    QStringList order;
    // The focus chain is a ring that also holds widgets that take no focus. The walk ends on
    // returning to the window, and the policy test filters out panels, frames and pictures.
    for (QWidget *w = formWidget(form)->nextInFocusChain(); w != formWidget(form);
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
    }
    QStringList expected;
    for (int n = 1; n <= 32; ++n)
        expected << QStringLiteral("Button%1").arg(n);
    // Comparing whole lists catches a missing or extra tab stop as well as a wrong order.
    QCOMPARE(order, expected);
}

void tst_Layout::onlyPicturesHaveHints()
{
    TForm1 form;
    const QStringList hints = {QStringLiteral("Свернуть"), QStringLiteral("Сброс"),
                               QStringLiteral("Поверх окон"), QStringLiteral("Выход")};
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(QString::fromStdString(
                         findControl<TImage>(form, QStringLiteral("Image%1").arg(r))->Hint()),
                 hints[r - 1]);
    // The hint texts belong in the TImage objects alone. A Qt tooltip on a widget would make Qt
    // show its own popup as well.
    for (QWidget *w : formWidget(form)->findChildren<QWidget *>())
        QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
}

void tst_Layout::picturesAreSeeThrough_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QColor>("symbol");
    QTest::newRow("hearts") << "Image1" << QColor(255, 0, 0);
    QTest::newRow("diamonds") << "Image2" << QColor(255, 0, 0);
    QTest::newRow("clubs") << "Image3" << QColor(0, 0, 0);
    QTest::newRow("spades") << "Image4" << QColor(0, 0, 0);
}

void tst_Layout::picturesAreSeeThrough()
{
    QFETCH(QString, image);
    QFETCH(QColor, symbol);
    TForm1 form;
    auto *picture = formWidget(form)->findChild<QWidget *>(image);
    // Grabbing the panel, not the picture, brings in the background behind it, and puts the image
    // in the same coordinates as the picture's geometry.
    const QImage shot = picture->parentWidget()->grab().toImage();
    const QRect area = picture->geometry();
    // The white around the symbol is not painted: the panel shows through.
    QCOMPARE(shot.pixelColor(area.bottomLeft()),
             formWidget(form)->palette().color(QPalette::Button));
    // QRect corners are the last pixels inside: for a picture at (10, 11) sized 29 by 27, this
    // samples (38, 11), and the centre below is (24, 24).
    QCOMPARE(shot.pixelColor(area.topRight()), formWidget(form)->palette().color(QPalette::Button));
    QCOMPARE(shot.pixelColor(area.center()), symbol);
}

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(tst_Layout)
#include "tst_layout.moc"
