// What assistive technologies find in the main window: the role, name and
// state of every control, what changes when cards are played and the deck
// is reset, and the press actions of the cards and pictures. (The events
// that tell them about changes need a platform bridge: tst_x11_accessibility.)
#include "FormFixture.h"
#include "Accessibility.h"

#include <QAccessible>

namespace {

QAccessibleInterface *accessible(const TForm1 &form, const QString &objectName)
{
    QWidget *top = formWidget(form);
    QObject *object = objectName == top->objectName() ? top : top->findChild<QObject *>(objectName);
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

QAccessibleInterface *accessible(TControl *control)
{
    return QAccessible::queryAccessibleInterface(qt::widgetOf(*control));
}

QStringList actionsOf(QAccessibleInterface *iface)
{
    QAccessibleActionInterface *actions = iface->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

void press(QAccessibleInterface *iface)
{
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Counts the runs of a control's click handler, leaving the handler in place.
std::shared_ptr<int> countRuns(TNotifyEvent &onClick)
{
    auto runs = std::make_shared<int>(0);
    onClick = [runs, handler = onClick](TObject *sender) {
        ++*runs;
        handler(sender);
    };
    return runs;
}

} // namespace

class tst_Accessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyControl_data();
    void everyControl();
    void playedCardsAndReset();
    void cardPressAction();
    void picturePressAction_data();
    void picturePressAction();
};

void tst_Accessibility::initTestCase()
{
    qt::installAccessibility();
}

void tst_Accessibility::everyControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("focusable");
    QTest::addColumn<QStringList>("actions");

    const QStringList none;
    const QStringList pictureActions{QAccessibleActionInterface::pressAction()};
    const QStringList cardActions{QAccessibleActionInterface::pressAction(),
                                  QAccessibleActionInterface::setFocusAction()};
    QTest::newRow("window") << "Form1" << QAccessible::Window << "Tarnvel" << false << none;

    const char *const rows[][2] = {
            {"Червы", "Свернуть"}, {"Бубны", "Сброс"}, {"Трефы", "Поверх окон"}, {"Пики", "Выход"}};
    for (int r = 1; r <= 4; ++r) {
        const QString n = QString::number(r);
        QTest::addRow("Panel%d", r) << "Panel" + n << QAccessible::Grouping
                                    << QString::fromUtf8(rows[r - 1][0]) << false << none;
        QTest::addRow("Image%d", r) << "Image" + n << QAccessible::Button
                                    << QString::fromUtf8(rows[r - 1][1]) << false << pictureActions;
    }

    const char *const cards[] = {
            "Туз червей",     "Король червей",  "Дама червей",      "Валет червей",
            "Десятка червей", "Девятка червей", "Восьмёрка червей", "Семёрка червей",
            "Туз бубен",      "Король бубен",   "Дама бубен",       "Валет бубен",
            "Десятка бубен",  "Девятка бубен",  "Восьмёрка бубен",  "Семёрка бубен",
            "Туз треф",       "Король треф",    "Дама треф",        "Валет треф",
            "Десятка треф",   "Девятка треф",   "Восьмёрка треф",   "Семёрка треф",
            "Туз пик",        "Король пик",     "Дама пик",         "Валет пик",
            "Десятка пик",    "Девятка пик",    "Восьмёрка пик",    "Семёрка пик",
    };
    for (int n = 1; n <= 32; ++n)
        QTest::addRow("Button%d", n) << QStringLiteral("Button%1").arg(n) << QAccessible::PushButton
                                     << QString::fromUtf8(cards[n - 1]) << true << cardActions;
}

void tst_Accessibility::everyControl()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(bool, focusable);
    QFETCH(QStringList, actions);

    auto form = activeForm();
    QAccessibleInterface *iface = accessible(*form, control);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), QString());
    QCOMPARE(bool(iface->state().disabled), false);
    QCOMPARE(bool(iface->state().focusable), focusable);
    QCOMPARE(actionsOf(iface), actions);
    // Reached from the window down, as a screen reader walks the tree.
    QAccessibleInterface *up = iface;
    while (up && up->object() != formWidget(*form))
        up = up->parent();
    QVERIFY(up);
}

void tst_Accessibility::playedCardsAndReset()
{
    auto form = activeForm();
    // The queen of diamonds is played from the keyboard: it keeps the focus.
    cardWidget(*form, 11)->setFocus();
    typeKey(*form, Qt::Key_Space);
    QCOMPARE(cardsInPlay(*form).contains(11), false);

    // What a screen reader finds on the focused card: played, and how many
    // diamonds are left.
    QAccessibleInterface *queen = accessible(card(*form, 11));
    QVERIFY(queen->state().disabled);
    QVERIFY(queen->state().focused);
    QCOMPARE(queen->text(QAccessible::Name), QString::fromUtf8("Дама бубен"));
    QCOMPARE(queen->text(QAccessible::Description),
             QString::fromUtf8("сыграна; в масти осталось: 7"));
    QCOMPARE(actionsOf(queen), QStringList());

    // A second diamond: both played diamonds now count six; the cards in
    // play are not described.
    QTest::mouseClick(cardWidget(*form, 16), Qt::LeftButton);
    const QString sixLeft = QString::fromUtf8("сыграна; в масти осталось: 6");
    QCOMPARE(queen->text(QAccessible::Description), sixLeft);
    QCOMPARE(accessible(card(*form, 16))->text(QAccessible::Description), sixLeft);
    QCOMPARE(accessible(card(*form, 12))->text(QAccessible::Description), QString());
    QCOMPARE(accessible(card(*form, 3))->text(QAccessible::Description), QString());

    // The last heart: "0 left" is said as well.
    for (int n = 1; n <= 8; ++n)
        card(*form, n)->SetEnabled(false);
    QCOMPARE(accessible(card(*form, 8))->text(QAccessible::Description),
             QString::fromUtf8("сыграна; в масти осталось: 0"));

    // Reset: no card is described as played any more, and each can be
    // pressed again.
    QTest::mouseClick(picture(*form, 2), Qt::LeftButton);
    QCOMPARE(cardsInPlay(*form), allCards());
    for (int n = 1; n <= 32; ++n) {
        QAccessibleInterface *iface = accessible(card(*form, n));
        QCOMPARE(iface->text(QAccessible::Description), QString());
        QCOMPARE(bool(iface->state().disabled), false);
        QVERIFY(actionsOf(iface).contains(QAccessibleActionInterface::pressAction()));
    }
}

void tst_Accessibility::cardPressAction()
{
    auto form = activeForm();
    TButton *jack = card(*form, 20); // jack of clubs
    const std::shared_ptr<int> runs = countRuns(jack->OnClick);

    // Two presses in quick succession make one click, as for Qt's buttons.
    press(accessible(jack));
    press(accessible(jack));
    QTRY_COMPARE(*runs, 1);
    QCOMPARE(jack->Enabled(), false);
    QList<int> expected = allCards();
    expected.removeOne(20);
    QCOMPARE(cardsInPlay(*form), expected);
    // The press did not move the focus.
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 1));

    // A played card has no action, and pressing it anyway does nothing.
    QCOMPARE(actionsOf(accessible(jack)), QStringList());
    press(accessible(jack));
    QCoreApplication::processEvents();
    QCOMPARE(*runs, 1);
}

void tst_Accessibility::picturePressAction_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("hearts: collapse") << 1;
    QTest::newRow("diamonds: reset") << 2;
    QTest::newRow("clubs: always on top") << 3;
    QTest::newRow("spades: exit") << 4;
}

void tst_Accessibility::picturePressAction()
{
    QFETCH(int, row);
    auto form = activeForm();
    card(*form, 5)->SetEnabled(false);
    TImage *image = findControl<TImage>(*form, QStringLiteral("Image%1").arg(row));
    const std::shared_ptr<int> runs = countRuns(image->OnClick);

    press(accessible(image));
    // Run from the event loop, not inside the assistive technology's call.
    QCOMPARE(*runs, 0);
    QTRY_COMPARE(*runs, 1);
    // Once only: nothing more is queued.
    QCoreApplication::processEvents();
    QCOMPARE(*runs, 1);

    // And it is the picture's own command.
    QCOMPARE(form->Tag != 0, row == 1);
    QCOMPARE(cardsInPlay(*form).size(), row == 2 ? 32 : 31);
    QCOMPARE(form->FormStyle(), row == 3 ? fsNormal : fsStayOnTop);
    QCOMPARE(formWidget(*form)->isVisible(), row != 4);
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
