// What assistive technologies find in the main window: the role, name and
// state of every control, what changes when cards are played and the deck
// is reset, the press actions and shortcuts of the cards and pictures, and
// what the window announces and reports as changed. (How a platform bridge
// passes it on: tst_x11_accessibility; what Orca makes of it: tst_x11_orca.)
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

// The window's notification, which holds the last text it announced. It
// is the window's last accessible child.
QAccessibleInterface *notificationOf(const TForm1 &form)
{
    QAccessibleInterface *window = accessible(form, formWidget(form)->objectName());
    return window->child(window->childCount() - 1);
}

// While it exists, the window behaves as with an assistive technology
// listening. (Without a platform bridge, Qt passes no events on; what the
// window announced is read from its notification.)
struct ScreenReaderListening
{
    ScreenReaderListening() { QAccessible::setActive(true); }
    ~ScreenReaderListening() { QAccessible::setActive(false); }
};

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
    void broughtBackCards();
    void cardPressAction();
    void picturePressAction_data();
    void picturePressAction();
    void announcements_data();
    void announcements();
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
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("focusable");
    QTest::addColumn<QStringList>("actions");
    // The press action's key: the accessible shortcut ("Ctrl+1") and the key
    // binding as AT-SPI clients read it.
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QStringList>("keyBinding");

    const QStringList none;
    const QStringList pictureActions{QAccessibleActionInterface::pressAction()};
    const QStringList cardActions{QAccessibleActionInterface::pressAction(),
                                  QAccessibleActionInterface::setFocusAction()};
    QTest::newRow("window") << "Form1" << QAccessible::Window << "Tarnvel"
                            << "Команды: Ctrl+1 Свернуть, Ctrl+2 Сброс, Ctrl+3 Поверх окон, "
                               "Ctrl+4 Выход, Ctrl+Z Отменить"
                            << false << none << QString() << none;

    const char *const rows[][2] = {{"Червы, в игре 8", "Свернуть"},
                                   {"Бубны, в игре 8", "Сброс"},
                                   {"Трефы, в игре 8", "Поверх окон"},
                                   {"Пики, в игре 8", "Выход"}};
    for (int r = 1; r <= 4; ++r) {
        const QString n = QString::number(r);
        QTest::addRow("Panel%d", r)
                << "Panel" + n << QAccessible::Grouping << QString::fromUtf8(rows[r - 1][0])
                << QString() << false << none << QString() << none;
        QTest::addRow("Image%d", r)
                << "Image" + n << QAccessible::Button << QString::fromUtf8(rows[r - 1][1])
                << QString() << false << pictureActions << "Ctrl+" + n
                << QStringList{QString(), QString(), "<Control>" + n};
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
                                     << QString::fromUtf8(cards[n - 1]) << QString() << true
                                     << cardActions << QString() << QStringList{"space"};
}

void tst_Accessibility::everyControl()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, focusable);
    QFETCH(QStringList, actions);
    QFETCH(QString, shortcut);
    QFETCH(QStringList, keyBinding);

    auto form = activeForm();
    QAccessibleInterface *iface = accessible(*form, control);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    QCOMPARE(bool(iface->state().disabled), false);
    QCOMPARE(bool(iface->state().focusable), focusable);
    QCOMPARE(actionsOf(iface), actions);
    QCOMPARE(iface->text(QAccessible::Accelerator), shortcut);
    QCOMPARE(iface->actionInterface() ? iface->actionInterface()->keyBindingsForAction(
                     QAccessibleActionInterface::pressAction())
                                      : QStringList(),
             keyBinding);
    // Reached from the window down, as a screen reader walks the tree.
    QAccessibleInterface *up = iface;
    while (up && up->object() != formWidget(*form))
        up = up->parent();
    QVERIFY(up);
}

void tst_Accessibility::playedCardsAndReset()
{
    auto form = activeForm();
    QAccessibleInterface *diamonds = accessible(*form, QStringLiteral("Panel2"));
    // The queen of diamonds is played from the keyboard: it keeps the focus.
    cardWidget(*form, 11)->setFocus();
    typeKey(*form, Qt::Key_Space);
    QCOMPARE(cardsInPlay(*form).contains(11), false);

    // What a screen reader finds on the focused card: played, and how many
    // diamonds are left; the row counts the diamonds in play.
    QAccessibleInterface *queen = accessible(card(*form, 11));
    QVERIFY(queen->state().disabled);
    QVERIFY(queen->state().focused);
    QCOMPARE(queen->text(QAccessible::Name), QString::fromUtf8("Дама бубен, сыграна"));
    QCOMPARE(queen->text(QAccessible::Description), QString::fromUtf8("в масти осталось 7"));
    QCOMPARE(actionsOf(queen), QStringList());
    QCOMPARE(diamonds->text(QAccessible::Name), QString::fromUtf8("Бубны, в игре 7"));

    // A second diamond: both played diamonds now count six; the cards in
    // play are neither renamed nor described, nor is any other row.
    QTest::mouseClick(cardWidget(*form, 16), Qt::LeftButton);
    const QString sixLeft = QString::fromUtf8("в масти осталось 6");
    QCOMPARE(queen->text(QAccessible::Description), sixLeft);
    QCOMPARE(accessible(card(*form, 16))->text(QAccessible::Name),
             QString::fromUtf8("Семёрка бубен, сыграна"));
    QCOMPARE(accessible(card(*form, 16))->text(QAccessible::Description), sixLeft);
    QCOMPARE(accessible(card(*form, 12))->text(QAccessible::Name),
             QString::fromUtf8("Валет бубен"));
    QCOMPARE(accessible(card(*form, 12))->text(QAccessible::Description), QString());
    QCOMPARE(accessible(card(*form, 3))->text(QAccessible::Description), QString());
    QCOMPARE(diamonds->text(QAccessible::Name), QString::fromUtf8("Бубны, в игре 6"));
    QCOMPARE(accessible(*form, QStringLiteral("Panel1"))->text(QAccessible::Name),
             QString::fromUtf8("Червы, в игре 8"));

    // The last heart: "0 left" is said as well, and the row has none.
    for (int n = 1; n <= 8; ++n)
        card(*form, n)->SetEnabled(false);
    QCOMPARE(accessible(card(*form, 8))->text(QAccessible::Description),
             QString::fromUtf8("в масти осталось 0"));
    QCOMPARE(accessible(*form, QStringLiteral("Panel1"))->text(QAccessible::Name),
             QString::fromUtf8("Червы, в игре 0"));

    // Reset: every card has its own name again, none is described, each
    // can be pressed again, and every row counts eight.
    QTest::mouseClick(picture(*form, 2), Qt::LeftButton);
    QCOMPARE(cardsInPlay(*form), allCards());
    for (int n = 1; n <= 32; ++n) {
        QAccessibleInterface *iface = accessible(card(*form, n));
        QVERIFY(!iface->text(QAccessible::Name).contains(QString::fromUtf8("сыграна")));
        QCOMPARE(iface->text(QAccessible::Description), QString());
        QCOMPARE(bool(iface->state().disabled), false);
        QVERIFY(actionsOf(iface).contains(QAccessibleActionInterface::pressAction()));
    }
    QCOMPARE(queen->text(QAccessible::Name), QString::fromUtf8("Дама бубен"));
    for (int r = 1; r <= 4; ++r)
        QVERIFY(accessible(*form, QStringLiteral("Panel%1").arg(r))
                        ->text(QAccessible::Name)
                        .endsWith(QString::fromUtf8(", в игре 8")));
}

void tst_Accessibility::broughtBackCards()
{
    auto form = activeForm();
    QAccessibleInterface *diamonds = accessible(*form, QStringLiteral("Panel2"));
    QAccessibleInterface *queen = accessible(card(*form, 11));
    QAccessibleInterface *seven = accessible(card(*form, 16));
    cardWidget(*form, 11)->setFocus();
    typeKey(*form, Qt::Key_Space);
    QTest::mouseClick(cardWidget(*form, 16), Qt::LeftButton);
    QCOMPARE(diamonds->text(QAccessible::Name), QString::fromUtf8("Бубны, в игре 6"));

    // Undone, the seven is in play by its own name; the queen and the row
    // count it.
    typeKey(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(seven->text(QAccessible::Name), QString::fromUtf8("Семёрка бубен"));
    QCOMPARE(seven->text(QAccessible::Description), QString());
    QVERIFY(actionsOf(seven).contains(QAccessibleActionInterface::pressAction()));
    QCOMPARE(queen->text(QAccessible::Description), QString::fromUtf8("в масти осталось 7"));
    QCOMPARE(diamonds->text(QAccessible::Name), QString::fromUtf8("Бубны, в игре 7"));

    // Brought back by a right click, the queen too.
    rightClick(*form, cardWidget(*form, 11));
    QCOMPARE(queen->text(QAccessible::Name), QString::fromUtf8("Дама бубен"));
    QCOMPARE(bool(queen->state().disabled), false);
    QCOMPARE(diamonds->text(QAccessible::Name), QString::fromUtf8("Бубны, в игре 8"));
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

void tst_Accessibility::announcements_data()
{
    // Steps, and the text the window has announced last after them (empty:
    // none).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("announced");
    // Played while focused, however it is pressed: the card and its suit.
    QTest::newRow("Space on the focused card")
            << "space 11" << QString::fromUtf8("Дама бубен, сыграна, в масти осталось 7");
    QTest::newRow("Enter on the focused card")
            << "enter 11" << QString::fromUtf8("Дама бубен, сыграна, в масти осталось 7");
    QTest::newRow("second card of a suit")
            << "space 11, space 16"
            << QString::fromUtf8("Семёрка бубен, сыграна, в масти осталось 6");
    QTest::newRow("mouse click on a card, which focuses it")
            << "click 16" << QString::fromUtf8("Семёрка бубен, сыграна, в масти осталось 7");
    QTest::newRow("press action on the focused card")
            << "action 1" << QString::fromUtf8("Туз червей, сыграна, в масти осталось 7");
    // A screen reader says nothing of a change away from the focus either.
    QTest::newRow("press action on another card") << "action 20" << QString();
    // The commands: the window's new state.
    QTest::newRow("collapse") << "picture 1" << QString::fromUtf8("Окно свёрнуто до ряда червей");
    QTest::newRow("expand") << "picture 1, picture 1" << QString::fromUtf8("Окно развёрнуто");
    QTest::newRow("reset, after a played card")
            << "space 11, picture 2" << QString::fromUtf8("Колода сброшена");
    QTest::newRow("always on top off") << "picture 3" << QString::fromUtf8("Поверх окон выключено");
    QTest::newRow("always on top on again")
            << "picture 3, picture 3" << QString::fromUtf8("Поверх окон включено");
    // The window goes; the screen reader goes on with the next one.
    QTest::newRow("exit") << "picture 4" << QString();
    // Taking changes back: the card back in play, or the reset undone.
    QTest::newRow("mark undone") << "space 11, space 16, undo"
                                 << QString::fromUtf8("Семёрка бубен, снова в игре");
    QTest::newRow("reset undone") << "space 11, picture 2, undo"
                                  << QString::fromUtf8("Сброс отменён");
    QTest::newRow("right click on a played card")
            << "action 20, right 20" << QString::fromUtf8("Валет треф, снова в игре");
    QTest::newRow("nothing to undo") << "undo" << QString();
    QTest::newRow("right click on a card in play") << "right 20" << QString();
}

void tst_Accessibility::announcements()
{
    QFETCH(QString, steps);
    QFETCH(QString, announced);
    auto form = activeForm();
    ScreenReaderListening listening;
    for (const QString &step : steps.split(QLatin1String(", "))) {
        const QString what = step.section(QLatin1Char(' '), 0, 0);
        const int number = step.section(QLatin1Char(' '), 1).toInt();
        if (what == QLatin1String("space") || what == QLatin1String("enter")) {
            cardWidget(*form, number)->setFocus();
            typeKey(*form, what == QLatin1String("space") ? Qt::Key_Space : Qt::Key_Return);
        } else if (what == QLatin1String("click")) {
            QTest::mouseClick(cardWidget(*form, number), Qt::LeftButton);
        } else if (what == QLatin1String("undo")) {
            typeKey(*form, Qt::Key_Z, Qt::ControlModifier);
        } else if (what == QLatin1String("right")) {
            rightClick(*form, cardWidget(*form, number));
        } else if (what == QLatin1String("action")) {
            press(accessible(card(*form, number)));
            QTRY_VERIFY(!card(*form, number)->Enabled());
        } else {
            findControl<TImage>(*form, QStringLiteral("Image%1").arg(number))->Click();
        }
    }
    QAccessibleInterface *notification = notificationOf(*form);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QCOMPARE(notification->text(QAccessible::Name), announced);
    // Shown only while it is announced; a part of the window.
    QVERIFY(notification->state().invisible);
    QCOMPARE(notification->parent()->object(), formWidget(*form));
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
