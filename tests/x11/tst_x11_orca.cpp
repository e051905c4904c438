// A blind player's deal with a real screen reader: Orca runs in the test's
// session, the program finds it as it would on a desktop, and the keys go
// through the X server as typed. What Orca says is read from its debug log
// (tests/x11/OrcaUnderTest.h); the words are Orca's own, in Russian.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "DesktopRules.h"
#include "LayoutKeys.h"
#include "OrcaUnderTest.h"
#include "X11Session.h"
#include "X11TestMain.h"

#include <QTest>

#include <memory>

using namespace x11test;

namespace {

// X key codes of a PC keyboard (evdev), for typing in a chosen layout.
constexpr int KeyCtrl = 37, KeySpace = 65, KeyA_Ef = 41; // "f" in English, "а" in Russian
constexpr int KeyZ_Ya = 52;                              // "z" in English, "я" in Russian
constexpr int keyDigit(int digit)
{
    return 9 + digit; // "1" is 10
}

QString ctrlDigit(int digit)
{
    return QStringLiteral("%1+%2").arg(KeyCtrl).arg(keyDigit(digit));
}

QString display()
{
    return X11Session::current()->display();
}

bool onTop(const AppUnderTest &app)
{
    return app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

bool collapsed(const AppUnderTest &app)
{
    const std::optional<QRect> frame = app.frameRect();
    return frame
            && frame->height()
            == desktopRules().collapsedOuterHeight(app.frameExtents().value_or(QMargins()));
}

bool cardShowsInPlay(const AppUnderTest &app, int row, int col)
{
    return showsBlackCaption(app.grab(), cardRect(row, col));
}

// With a screen reader listening to keys, Qt 6.4's AT-SPI bridge copies
// every key event and keeps the copy until the screen reader answers; copies
// still waiting when the program ends are never freed. The leak is Qt's (its
// frames have no symbols a suppression could name), so a sanitized program
// under a listening Orca is not checked for leaks; the other accessibility
// test checks it with the bridge on.
void withoutLeakCheck(AppUnderTest &app)
{
    QProcessEnvironment &env = app.environment();
    const QString options = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               options + (options.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
}

} // namespace

class tst_X11Orca : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aDealByKeyboard();
    void commandKeysWithRussianLayout();
    void cleanup();

public:
    static constexpr bool NeedsSessionBus = true;

private:
    // Waits until Orca has said every line of expected, in this order, after
    // its first `after` utterances. Empty when it has; else what went wrong.
    QString hearSince(int after, const QStringList &expected);
    // Types keys and hears what follows.
    QString hear(const std::function<bool()> &type, const QStringList &expected);
    QString hear(const QString &keys, const QStringList &expected)
    {
        return hear([&] { return m_keyboard->key(keys); }, expected);
    }

    OrcaUnderTest m_orca;
    // Keys typed through the X server to the focused window, so that the
    // screen reader hears them too.
    std::unique_ptr<Xdotool> m_keyboard;
};

void tst_X11Orca::initTestCase()
{
    // The program must find Orca as on a desktop, not be told to expose
    // itself.
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    QVERIFY2(m_orca.start(X11Session::current()->environment()), qPrintable(m_orca.errorString()));
    m_keyboard = std::make_unique<Xdotool>(X11Session::current()->environment());
}

void tst_X11Orca::cleanup()
{
    runTool(display(), QStringLiteral("setxkbmap"),
            {QStringLiteral("-layout"), QStringLiteral("us")});
    typeInGroup(0, {});
}

QString tst_X11Orca::hear(const std::function<bool()> &type, const QStringList &expected)
{
    const int after = int(m_orca.spoken().size());
    if (!type())
        return QStringLiteral("the keys could not be typed");
    return hearSince(after, expected);
}

QString tst_X11Orca::hearSince(int after, const QStringList &expected)
{
    for (const QString &line : expected) {
        const std::optional<int> at = m_orca.waitForSpeech(line, after);
        if (!at)
            return QStringLiteral("Orca did not say \"%1\". %2").arg(line, m_orca.recentSpeech());
        after = *at + 1;
    }
    return {};
}

void tst_X11Orca::aDealByKeyboard()
{
    AppUnderTest app(TARNVEL_EXE);
    withoutLeakCheck(app);
    const int before = int(m_orca.spoken().size());
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    // At the start: the window, its commands with their keys, the row with
    // its count, the focused card.
    QString heard = hearSince(before,
                              {"Tarnvel рамка.",
                               "Команды: Ctrl+1 Свернуть, Ctrl+2 Сброс, Ctrl+3 Поверх "
                               "окон, Ctrl+4 Выход, Ctrl+Z Отменить.",
                               "Червы, в игре 8 панель.", "Туз червей нажимаемая кнопка."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));

    // Marking is spoken at once, with what is left of the suit.
    heard = hear(QStringLiteral("space"), {"уведомление Туз червей, сыграна, в масти осталось 7."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    heard = hear(QStringLiteral("Tab"), {"Король червей нажимаемая кнопка."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    heard = hear(QStringLiteral("Right"), {"Дама червей нажимаемая кнопка."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    heard = hear(QStringLiteral("Return"),
                 {"уведомление Дама червей, сыграна, в масти осталось 6."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QVERIFY(!cardShowsInPlay(app, 0, 2));
    // A slip taken back: the queen is in play again, still focused, and
    // Enter plays her again.
    heard = hear(QStringLiteral("ctrl+z"), {"уведомление Дама червей, снова в игре."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(cardShowsInPlay(app, 0, 2));
    heard = hear(QStringLiteral("Return"),
                 {"уведомление Дама червей, сыграна, в масти осталось 6."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(!cardShowsInPlay(app, 0, 2));

    // The counts come with the rows, once per row: on to the diamonds past
    // the played cards, and back to the hearts.
    heard = hear(QStringLiteral("Tab Tab Tab Tab Tab Tab"),
                 {"Бубны, в игре 8 панель.", "Туз бубен нажимаемая кнопка."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    heard = hear(QStringLiteral("shift+Tab"),
                 {"Червы, в игре 6 панель.", "Семёрка червей нажимаемая кнопка."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));

    // The commands, each by its key, each run once and told.
    heard = hear(QStringLiteral("ctrl+1"), {"уведомление Окно свёрнуто до ряда червей."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(collapsed(app));
    heard = hear(QStringLiteral("ctrl+1"), {"уведомление Окно развёрнуто."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(!collapsed(app));
    heard = hear(QStringLiteral("ctrl+3"), {"уведомление Поверх окон выключено."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(!onTop(app));
    heard = hear(QStringLiteral("ctrl+3"), {"уведомление Поверх окон включено."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(onTop(app));
    heard = hear(QStringLiteral("ctrl+2"), {"уведомление Колода сброшена."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(cardShowsInPlay(app, 0, 2));

    // After the reset the names are those of cards in play, and the row
    // counts all eight again.
    heard = hear(QStringLiteral("Right"), {"Туз червей нажимаемая кнопка."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    heard = hear(QStringLiteral("shift+Tab"),
                 {"Пики, в игре 8 панель.", "Семёрка пик нажимаемая кнопка."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    heard = hear(QStringLiteral("Tab"),
                 {"Червы, в игре 8 панель.", "Туз червей нажимаемая кнопка."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));

    // Orca's own keys come last. Qt 6.4 hands every key to the screen reader
    // and waits 100 ms for its answer; when Orca is late (a busy machine),
    // Qt gives the window the key anyway, keypad Enter as Enter, keypad 8
    // as Up, and a late answer can even drop the next key. So from here on
    // nothing depends on where the focus is or on a key after these.
    // Where am I (keypad Enter) on a card in play: its key, in Russian.
    heard = hear(QStringLiteral("KP_Enter"), {"Туз червей нажимаемая кнопка.", "Пробел"});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    // The ace played by the mouse (unless that Enter has played it already),
    // then where am I on it: played, and what is left of its suit.
    QVERIFY(app.click(cardRect(0, 0).center()));
    QTRY_VERIFY(!cardShowsInPlay(app, 0, 0));
    heard = hear(QStringLiteral("KP_Enter"),
                 {"Туз червей, сыграна нажимаемая кнопка в масти осталось 7."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    // Flat review (keypad 8: the current line) tells played cards from the
    // others.
    heard = hear(QStringLiteral("KP_Up"),
                 {"Свернуть Туз червей, сыграна Король червей Дама червей Валет червей Десятка "
                  "червей Девятка червей Восьмёрка червей Семёрка червей"});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));

    QVERIFY(m_keyboard->key(QStringLiteral("ctrl+4")));
    QCOMPARE(app.waitForExit(10000), std::optional<int>(0));
}

void tst_X11Orca::commandKeysWithRussianLayout()
{
    // Two layouts, the Russian one switched to, as a Russian player types.
    QVERIFY(runTool(display(), QStringLiteral("setxkbmap"),
                    {QStringLiteral("-layout"), QStringLiteral("us,ru")})
                    .ok());
    AppUnderTest app(TARNVEL_EXE);
    withoutLeakCheck(app);
    const int before = int(m_orca.spoken().size());
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QString heard = hearSince(before, {"Туз червей нажимаемая кнопка."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    // The letter key under "f" is heard as the Russian "а".
    heard = hear([] { return typeInGroup(1, {QString::number(KeyA_Ef)}); }, {"а"});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));

    heard = hear([] { return typeInGroup(1, {QString::number(KeySpace)}); },
                 {"уведомление Туз червей, сыграна, в масти осталось 7."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(!cardShowsInPlay(app, 0, 0));
    heard = hear([] { return typeInGroup(1, {QStringLiteral("%1+%2").arg(KeyCtrl).arg(KeyZ_Ya)}); },
                 {"уведомление Туз червей, снова в игре."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(cardShowsInPlay(app, 0, 0));
    heard = hear([] { return typeInGroup(1, {QString::number(KeySpace)}); },
                 {"уведомление Туз червей, сыграна, в масти осталось 7."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(!cardShowsInPlay(app, 0, 0));
    heard = hear([] { return typeInGroup(1, {ctrlDigit(2)}); }, {"уведомление Колода сброшена."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(cardShowsInPlay(app, 0, 0));
    heard = hear([] { return typeInGroup(1, {ctrlDigit(1)}); },
                 {"уведомление Окно свёрнуто до ряда червей."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(collapsed(app));
    heard = hear([] { return typeInGroup(1, {ctrlDigit(3)}); },
                 {"уведомление Поверх окон выключено."});
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
    QTRY_VERIFY(!onTop(app));
    QVERIFY(typeInGroup(1, {ctrlDigit(4)}));
    QCOMPARE(app.waitForExit(10000), std::optional<int>(0));
}

TARNVEL_X11_TEST_MAIN(tst_X11Orca)
#include "tst_x11_orca.moc"
