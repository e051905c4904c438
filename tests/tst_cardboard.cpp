// Marking cards as played, resetting the deck, and the keyboard paths that
// press and move between card buttons.
#include "FormFixture.h"

class tst_CardBoard : public QObject
{
    Q_OBJECT
private slots:
    void clickMarksOnlyThatCard();
    void resetBringsBackEveryCard();
    void markingNeedsAButtonSender();
    void firstActivationFocusesFirstCard();
    void tabWrapsAndSkipsPlayedCards_data();
    void tabWrapsAndSkipsPlayedCards();
    void arrowsStayInTheRow_data();
    void arrowsStayInTheRow();
    void keysThatPressACard_data();
    void keysThatPressACard();
    void markedCardHandsFocusToNoOtherCard();
};

void tst_CardBoard::clickMarksOnlyThatCard()
{
    auto form = activeForm();
    QTest::mouseClick(cardWidget(*form, 11), Qt::LeftButton); // queen of diamonds
    QList<int> expected = allCards();
    expected.removeOne(11);
    QCOMPARE(cardsInPlay(*form), expected);

    // A played card takes no more clicks.
    QTest::mouseClick(cardWidget(*form, 11), Qt::LeftButton);
    QCOMPARE(cardsInPlay(*form), expected);
}

void tst_CardBoard::resetBringsBackEveryCard()
{
    auto form = activeForm();
    QTest::mouseClick(picture(*form, 2), Qt::LeftButton); // nothing played yet
    QCOMPARE(cardsInPlay(*form), allCards());

    for (int n = 1; n <= 32; ++n)
        QTest::mouseClick(cardWidget(*form, n), Qt::LeftButton);
    QCOMPARE(cardsInPlay(*form), QList<int>());

    QTest::mouseClick(picture(*form, 2), Qt::LeftButton);
    QCOMPARE(cardsInPlay(*form), allCards());
}

void tst_CardBoard::markingNeedsAButtonSender()
{
    TForm1 form;
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, form.Button1Click(form.Panel1));
    QCOMPARE(cardsInPlay(form), allCards());
}

void tst_CardBoard::firstActivationFocusesFirstCard()
{
    auto form = activeForm();
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 1));
}

void tst_CardBoard::tabWrapsAndSkipsPlayedCards_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("played");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("to");
    QTest::newRow("along a row") << 3 << QList<int>{} << false << 4;
    QTest::newRow("to the next row") << 8 << QList<int>{} << false << 9;
    QTest::newRow("spades seven to hearts ace") << 32 << QList<int>{} << false << 1;
    QTest::newRow("back from hearts ace") << 1 << QList<int>{} << true << 32;
    QTest::newRow("over played cards") << 8 << QList<int>{9, 10} << false << 11;
    QTest::newRow("back over played cards") << 11 << QList<int>{9, 10} << true << 8;
    QTest::newRow("wrap over played cards") << 31 << QList<int>{32, 1} << false << 2;
}

void tst_CardBoard::tabWrapsAndSkipsPlayedCards()
{
    QFETCH(int, from);
    QFETCH(QList<int>, played);
    QFETCH(bool, backwards);
    QFETCH(int, to);
    auto form = activeForm();
    for (int n : played)
        card(*form, n)->SetEnabled(false);
    cardWidget(*form, from)->setFocus();
    typeKey(*form, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
            backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, to));
}

void tst_CardBoard::arrowsStayInTheRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("played");
    QTest::addColumn<int>("to");
    const int none = Qt::NoModifier;
    QTest::newRow("right") << 2 << int(Qt::Key_Right) << none << QList<int>{} << 3;
    QTest::newRow("down is right") << 2 << int(Qt::Key_Down) << none << QList<int>{} << 3;
    QTest::newRow("left") << 3 << int(Qt::Key_Left) << none << QList<int>{} << 2;
    QTest::newRow("up is left") << 3 << int(Qt::Key_Up) << none << QList<int>{} << 2;
    QTest::newRow("right wraps to the ace")
            << 16 << int(Qt::Key_Right) << none << QList<int>{} << 9;
    QTest::newRow("left wraps to the seven")
            << 25 << int(Qt::Key_Left) << none << QList<int>{} << 32;
    QTest::newRow("skips played cards")
            << 17 << int(Qt::Key_Right) << none << QList<int>{18, 19} << 20;
    QTest::newRow("wrap skips played") << 8 << int(Qt::Key_Right) << none << QList<int>{1, 2} << 3;
    QTest::newRow("alone in its row")
            << 5 << int(Qt::Key_Right) << none << QList<int>{1, 2, 3, 4, 6, 7, 8} << 5;
    QTest::newRow("nothing with alt")
            << 2 << int(Qt::Key_Right) << int(Qt::AltModifier) << QList<int>{} << 2;
    QTest::newRow("shift still moves")
            << 2 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QList<int>{} << 3;
    QTest::newRow("from a played card") << 4 << int(Qt::Key_Right) << none << QList<int>{4, 5} << 6;
    QTest::newRow("back from a played card")
            << 9 << int(Qt::Key_Left) << none << QList<int>{9} << 16;
}

void tst_CardBoard::arrowsStayInTheRow()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, played);
    QFETCH(int, to);
    auto form = activeForm();
    cardWidget(*form, from)->setFocus();
    for (int n : played)
        card(*form, n)->SetEnabled(false);
    typeKey(*form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, to));
    QCOMPARE(cardsInPlay(*form).size(), 32 - played.size());
}

void tst_CardBoard::keysThatPressACard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("presses");
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("shift+enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("ctrl+enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("alt+enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
}

void tst_CardBoard::keysThatPressACard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, presses);
    auto form = activeForm();
    cardWidget(*form, 20)->setFocus();
    typeKey(*form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QList<int> expected = allCards();
    if (presses)
        expected.removeOne(20);
    QCOMPARE(cardsInPlay(*form), expected);
    QVERIFY(formWidget(*form)->isVisible());
}

void tst_CardBoard::markedCardHandsFocusToNoOtherCard()
{
    auto form = activeForm();
    cardWidget(*form, 5)->setFocus();
    typeKey(*form, Qt::Key_Space);
    QVERIFY(!card(*form, 5)->Enabled());
    QCOMPARE(formWidget(*form)->focusWidget(), cardWidget(*form, 5));

    // Keys that would press a card now press nothing.
    typeKey(*form, Qt::Key_Space);
    typeKey(*form, Qt::Key_Return);
    QCOMPARE(cardsInPlay(*form).size(), 31);

    // Tab goes on from the marked card's place, Shift+Tab back from it.
    typeKey(*form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 6));
    typeKey(*form, Qt::Key_Return);
    typeKey(*form, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 4));

    // Marking the last card in tab order wraps the next Tab to the first.
    QTest::mouseClick(cardWidget(*form, 32), Qt::LeftButton);
    typeKey(*form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 1));
}

QTEST_MAIN(tst_CardBoard)
#include "tst_cardboard.moc"
