// Marking cards as played, resetting the deck, taking changes back (Ctrl+Z,
// a right click on a played card), and the keyboard paths that press and
// move between card buttons.
#include "FormFixture.h"

namespace {

// Runs steps on the form, separated by ", ": "click N" (the mouse on card
// N), "space N" (card N focused, then Space), "right N" (a right click on
// card N), "right picture N", "picture N" (a click on picture N), "undo"
// (Ctrl+Z).
void runSteps(const TForm1 &form, const QString &steps)
{
    for (const QString &step : steps.split(QLatin1String(", "))) {
        const QStringList words = step.split(QLatin1Char(' '));
        // For "undo" the last word is no number and toInt gives 0, which that branch doesn't use.
        const int number = words.last().toInt();
        if (words[0] == QLatin1String("click")) {
            QTest::mouseClick(cardWidget(form, number), Qt::LeftButton);
        } else if (words[0] == QLatin1String("space")) {
            // The key is sent to the form, not to a card, so the focus decides which card Space
            // presses.
            cardWidget(form, number)->setFocus();
            typeKey(form, Qt::Key_Space);
        } else if (step.startsWith(QLatin1String("right picture"))) {
            // This test has to come before the plain "right" one: "right picture 2" also starts
            // with that word and would otherwise right click card 2.
            rightClick(form, picture(form, number));
        } else if (words[0] == QLatin1String("right")) {
            rightClick(form, cardWidget(form, number));
        } else if (words[0] == QLatin1String("picture")) {
            QTest::mouseClick(picture(form, number), Qt::LeftButton);
        } else if (step == QLatin1String("undo")) {
            typeKey(form, Qt::Key_Z, Qt::ControlModifier);
        } else {
            // QFAIL records the failure and returns from this helper only, so the later steps are
            // dropped but the calling test goes on.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

} // namespace

// Cards are numbered 1 to 32 in rows of eight (1-8, 9-16, 17-24, 25-32), and a played card is a
// disabled one. Each test builds its own form, so no marks or undo steps pass from one test to the
// next. Most checks compare cardsInPlay with the full list less the cards expected to be out.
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
    void takingChangesBack_data();
    void takingChangesBack();
    void heldUndoTakesBackOneChange();
    void broughtBackCardIsInTheTabOrderAgain();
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

    // Each click has to hit a card that is still enabled, so the empty list below also shows that
    // marking one card never blocks another.
    for (int n = 1; n <= 32; ++n)
        QTest::mouseClick(cardWidget(*form, n), Qt::LeftButton);
    QCOMPARE(cardsInPlay(*form), QList<int>());

    QTest::mouseClick(picture(*form, 2), Qt::LeftButton);
    QCOMPARE(cardsInPlay(*form), allCards());
}

void tst_CardBoard::markingNeedsAButtonSender()
{
    TForm1 form;
    // Panel1 is no button, so the handler's cast of its sender throws. The next check shows that
    // no card was changed before the throw.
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
    // From 8 the next places, 9 and 10, are disabled, so Tab must reach 11; the row after this
    // walks the same gap backwards.
    QTest::newRow("over played cards") << 8 << QList<int>{9, 10} << false << 11;
    QTest::newRow("back over played cards") << 11 << QList<int>{9, 10} << true << 8;
    // Skipping and wrapping combine: from 31 the search passes 32, starts over at 1, which is
    // played too, and stops at 2.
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
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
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
    // Arrows wrap inside the row, unlike Tab: 16 ends the row 9-16, so Right goes to 9 and not on
    // to 17.
    QTest::newRow("right wraps to the ace")
            << 16 << int(Qt::Key_Right) << none << QList<int>{} << 9;
    QTest::newRow("left wraps to the seven")
            << 25 << int(Qt::Key_Left) << none << QList<int>{} << 32;
    QTest::newRow("skips played cards")
            << 17 << int(Qt::Key_Right) << none << QList<int>{18, 19} << 20;
    // Past the end of the row the search starts at 1, finds 1 and 2 played, and stops at 3.
    QTest::newRow("wrap skips played") << 8 << int(Qt::Key_Right) << none << QList<int>{1, 2} << 3;
    // With the seven others played, the search comes round to its start, and the focus must stay
    // on 5 instead of leaving the row.
    QTest::newRow("alone in its row")
            << 5 << int(Qt::Key_Right) << none << QList<int>{1, 2, 3, 4, 6, 7, 8} << 5;
    QTest::newRow("nothing with alt")
            << 2 << int(Qt::Key_Right) << int(Qt::AltModifier) << QList<int>{} << 2;
    QTest::newRow("shift still moves")
            << 2 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QList<int>{} << 3;
    // The starting card is played as well. It still marks the place to go on from: 5 is played, so
    // Right reaches 6.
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
    // The focus is set before the cards are disabled, because some rows disable the starting card
    // itself and Qt gives no focus to a disabled widget.
    cardWidget(*form, from)->setFocus();
    for (int n : played)
        card(*form, n)->SetEnabled(false);
    typeKey(*form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, to));
    // Moving must not play a card, so the only cards out are those disabled above.
    QCOMPARE(cardsInPlay(*form).size(), 32 - played.size());
}

void tst_CardBoard::keysThatPressACard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("presses");
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    // The keypad's Enter carries KeypadModifier, so a check for "no modifiers at all" would
    // wrongly refuse it, while Shift, Ctrl and Alt must block the press.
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
    // Keys that press no card, Escape among them, must not close or hide the window either.
    QVERIFY(formWidget(*form)->isVisible());
}

void tst_CardBoard::markedCardHandsFocusToNoOtherCard()
{
    auto form = activeForm();
    cardWidget(*form, 5)->setFocus();
    typeKey(*form, Qt::Key_Space);
    QVERIFY(!card(*form, 5)->Enabled());
    // Qt by default moves the focus on when the focused widget is disabled. Here the window must
    // keep card 5 as its focus widget, or the next Space would play a neighbour.
    QCOMPARE(formWidget(*form)->focusWidget(), cardWidget(*form, 5));

    // Keys that would press a card now press nothing.
    typeKey(*form, Qt::Key_Space);
    typeKey(*form, Qt::Key_Return);
    QCOMPARE(cardsInPlay(*form).size(), 31);

    // Tab goes on from the marked card's place, Shift+Tab back from it.
    typeKey(*form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 6));
    // Return plays card 6, so both 5 and 6 are out, and Shift+Tab from 6 has to pass over 5 to
    // reach 4.
    typeKey(*form, Qt::Key_Return);
    typeKey(*form, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 4));

    // Marking the last card in tab order wraps the next Tab to the first.
    QTest::mouseClick(cardWidget(*form, 32), Qt::LeftButton);
    // This also shows that the click moved the focus to 32: from card 4, with 5 and 6 played, Tab
    // would stop at 7.
    typeKey(*form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 1));
}

void tst_CardBoard::takingChangesBack_data()
{
    // Steps (runSteps), then the cards played and the focused card.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<int>>("played");
    QTest::addColumn<int>("focus");
    // Undo works from the newest mark back: 30 returns, then 12, and 3 stays played. The focus
    // stays on 30, the card clicked last.
    QTest::newRow("three marks, two undone")
            << "click 3, click 12, click 30, undo, undo" << QList<int>{3} << 30;
    QTest::newRow("marked from the keyboard, undone: the focus stays on it")
            << "space 5, undo" << QList<int>{} << 5;
    // The first undo takes back 20, the second the reset. A reset is thus one step that has to
    // remember which cards it brought back, here 3 and 12.
    QTest::newRow("a reset undone brings back exactly what was played")
            << "click 3, click 12, picture 2, click 20, undo, undo" << QList<int>{3, 12} << 20;
    QTest::newRow("a card marked again after a reset")
            << "click 3, picture 2, click 3, undo, undo" << QList<int>{3} << 3;
    // The second click on picture 2 finds no card played. If it counted as a step, the single undo
    // would be spent on it and 9 would stay in play.
    QTest::newRow("a reset with nothing played is no step")
            << "click 9, picture 2, picture 2, undo" << QList<int>{9} << 9;
    QTest::newRow("undo past the start") << "click 4, undo, undo, undo" << QList<int>{} << 4;
    QTest::newRow("nothing to undo") << "undo" << QList<int>{} << 1;
    QTest::newRow("right click on a played card, out of order")
            << "click 2, click 10, click 26, right 10" << QList<int>{2, 26} << 26;
    // The right click already brought 26 back, so its mark must leave the undo history; the undo
    // then reaches 10 and only 2 remains played.
    QTest::newRow("undo after a right click goes past that card")
            << "click 2, click 10, click 26, right 26, undo" << QList<int>{2} << 26;
    // Undoing the reset puts the marks of 3 and 4 back in the history too. The right click removes
    // 3 from it, and the last undo still finds 4.
    QTest::newRow("right click after an undone reset")
            << "click 3, click 4, picture 2, undo, right 3, undo" << QList<int>{} << 4;
    QTest::newRow("right click on a card in play") << "click 2, right 3" << QList<int>{2} << 2;
    QTest::newRow("right click on the reset picture")
            << "click 2, right picture 2" << QList<int>{2} << 2;
    QTest::newRow("right click on the collapse picture")
            << "click 2, right picture 1" << QList<int>{2} << 2;
    // The collapse, the always-on-top switch and their undone neighbours.
    QTest::newRow("undo skips the window commands")
            << "click 6, picture 3, picture 3, undo" << QList<int>{} << 6;
}

void tst_CardBoard::takingChangesBack()
{
    QFETCH(QString, steps);
    QFETCH(QList<int>, played);
    QFETCH(int, focus);
    auto form = activeForm();
    runSteps(*form, steps);
    QList<int> expected = allCards();
    for (int n : played)
        expected.removeOne(n);
    QCOMPARE(cardsInPlay(*form), expected);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, focus));
    // Nothing else about the window changed.
    QCOMPARE(form->Tag, 0);
    QCOMPARE(form->FormStyle(), fsStayOnTop);
    QVERIFY(formWidget(*form)->isVisible());
}

void tst_CardBoard::heldUndoTakesBackOneChange()
{
    auto form = activeForm();
    runSteps(*form, QStringLiteral("click 17, click 18, click 19"));
    // Collapsed: a card of a hidden row comes back, and the window stays
    // as it is.
    runSteps(*form, QStringLiteral("picture 1"));
    // Measured after the collapse, so a window that opened again on undo would fail the height
    // check below.
    const int collapsedHeight = form->Height();
    const QPoint position(form->Left(), form->Top());

    QWindow *window = formWidget(*form)->windowHandle();
    // One real press, then three auto-repeats, as from a held key. Three cards are played, so 29
    // are in play; only the first press may count, giving 30. If repeats counted, all 32 would be
    // back.
    for (bool repeat : {false, true, true, true})
        QTest::simulateEvent(window, true, Qt::Key_Z, Qt::ControlModifier, QString(), repeat);
    QTest::simulateEvent(window, false, Qt::Key_Z, Qt::ControlModifier, QString(), false);
    QCOMPARE(cardsInPlay(*form).size(), 30);
    QVERIFY(card(*form, 19)->Enabled());

    QVERIFY(form->Tag != 0);
    QCOMPARE(form->Height(), collapsedHeight);
    QCOMPARE(QPoint(form->Left(), form->Top()), position);

    // Other keys take nothing back: Z alone, Ctrl with another letter or
    // with Shift.
    typeKey(*form, Qt::Key_Z);
    typeKey(*form, Qt::Key_Y, Qt::ControlModifier);
    typeKey(*form, Qt::Key_X, Qt::ControlModifier);
    typeKey(*form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Two marks are still there to be taken back, so a stray undo by one of these keys would show
    // as 31 or more.
    QCOMPARE(cardsInPlay(*form).size(), 30);
}

void tst_CardBoard::broughtBackCardIsInTheTabOrderAgain()
{
    auto form = activeForm();
    runSteps(*form, QStringLiteral("click 2, click 3, click 4"));
    cardWidget(*form, 1)->setFocus();
    typeKey(*form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 5));

    // Undone, the four is back between the three and the five.
    runSteps(*form, QStringLiteral("undo"));
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 5));
    // Left from 5 stops at 4 only because the undo enabled it again; with 2, 3 and 4 all played it
    // would go on to 1.
    typeKey(*form, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 4));
    // Brought back by the mouse, the two is next to the ace again.
    runSteps(*form, QStringLiteral("right 2"));
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 4));
    // Card 3 is still played, so both directions must step over it: back from 4 to 2, then right
    // from 2 to 4.
    typeKey(*form, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 2));
    typeKey(*form, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), cardWidget(*form, 4));
}

QTEST_MAIN(tst_CardBoard)
#include "tst_cardboard.moc"
