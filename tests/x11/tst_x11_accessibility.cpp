// The real program as a screen reader sees it over AT-SPI: its tree of
// named controls with their shortcuts, cards and pictures pressed through
// their actions, and the events that tell of played cards and of the reset:
// name changes and the window's notification. A private session bus starts
// the AT-SPI bus and registry on demand; tests/x11/atspi_client.py is the
// assistive client.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "X11Session.h"
#include "X11TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace x11test;

namespace {

// Debian's own interpreter, which has the AT-SPI bindings (python3-gi,
// gir1.2-atspi-2.0); a python3 found first on PATH may not.
const QString Python = QStringLiteral("/usr/bin/python3");

struct ClientResult
{
    int exitCode = -1;
    QByteArray out;
};

ClientResult atspiClient(const QStringList &args)
{
    const ToolResult r = runTool(X11Session::current()->display(), Python,
                                 QStringList{QStringLiteral(ATSPI_CLIENT)} << args, 20000);
    return {r.finished ? r.exitCode : -1, r.out};
}

// The program's accessibility tree, once its window is in it; empty if it
// does not come within 10 seconds.
QJsonObject treeOf(const AppUnderTest &app)
{
    QJsonObject tree;
    const bool found = QTest::qWaitFor(
            [&] {
                const ClientResult r =
                        atspiClient({QStringLiteral("tree"), QString::number(app.pid())});
                tree = QJsonDocument::fromJson(r.out).object();
                return r.exitCode == 0 && !tree[QLatin1String("children")].toArray().isEmpty();
            },
            10000);
    return found ? tree : QJsonObject();
}

QJsonObject find(const QJsonObject &node, const QString &name)
{
    if (node[QLatin1String("name")].toString() == name)
        return node;
    for (const QJsonValue &child : node[QLatin1String("children")].toArray()) {
        const QJsonObject found = find(child.toObject(), name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QStringList strings(const QJsonValue &array)
{
    QStringList list;
    for (const QJsonValue &v : array.toArray())
        list << v.toString();
    return list;
}

// "role: name", depth first, for every object that has a name.
void flatten(const QJsonObject &node, QStringList &out)
{
    const QString name = node[QLatin1String("name")].toString();
    if (!name.isEmpty())
        out << node[QLatin1String("role")].toString() + QLatin1String(": ") + name;
    for (const QJsonValue &child : node[QLatin1String("children")].toArray())
        flatten(child.toObject(), out);
}

// Presses the object named target and waits for an event of eventType
// from the object named source; the events seen until then.
QJsonArray pressAndHear(const AppUnderTest &app, const QString &target, const QString &eventType,
                        const QString &source)
{
    const ClientResult r = atspiClient(
            {QStringLiteral("press"), QString::number(app.pid()), target, eventType, source});
    if (r.exitCode != 0)
        return {};
    return QJsonDocument::fromJson(r.out).array();
}

bool cardShowsPlayed(const AppUnderTest &app, int row, int col)
{
    const QImage image = app.grab();
    return blackPixels(image, cardRect(row, col)) == 0 && greyPixels(image, cardRect(row, col)) > 0;
}

const char *const Suits[][3] = {{"Червы", "червей", "Свернуть"},
                                {"Бубны", "бубен", "Сброс"},
                                {"Трефы", "треф", "Поверх окон"},
                                {"Пики", "пик", "Выход"}};
const char *const Ranks[] = {"Туз",     "Король",  "Дама",      "Валет",
                             "Десятка", "Девятка", "Восьмёрка", "Семёрка"};

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class tst_X11Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void treeNamesEveryControl();
    void cardAndResetPressedThroughActions();

public:
    static constexpr bool NeedsSessionBus = true;
};

void tst_X11Accessibility::initTestCase()
{
    // The session's private bus, on which the program and the AT-SPI client
    // meet; the AT-SPI bus launcher and registry it starts on demand end
    // with it.
    QVERIFY2(X11Session::current()->environment().contains(
                     QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
             "no session bus");
    // Inherited by the program under test and by the AT-SPI client.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

void tst_X11Accessibility::treeNamesEveryControl()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    const QJsonObject tree = treeOf(app);
    QVERIFY2(!tree.isEmpty(), "the program did not show up over AT-SPI");

    QStringList expected{QStringLiteral("application: Tarnvel"), QStringLiteral("frame: Tarnvel")};
    for (const auto &suit : Suits) {
        expected << QLatin1String("panel: ") + u(suit[0]) + u(", в игре 8")
                 << QLatin1String("push button: ") + u(suit[2]);
        for (const char *rank : Ranks)
            expected << QLatin1String("push button: ") + u(rank) + QLatin1Char(' ') + u(suit[1]);
    }
    QStringList named;
    flatten(tree, named);
    QCOMPARE(named, expected);

    const QJsonObject window = find(tree, QStringLiteral("Tarnvel"))[QLatin1String("children")]
                                       .toArray()
                                       .first()
                                       .toObject();
    QCOMPARE(window[QLatin1String("role")].toString(), QStringLiteral("frame"));
    QVERIFY(strings(window[QLatin1String("states")]).contains(QStringLiteral("active")));
    QCOMPARE(window[QLatin1String("description")].toString(),
             u("Команды: Ctrl+1 Свернуть, Ctrl+2 Сброс, Ctrl+3 Поверх окон, Ctrl+4 Выход, "
               "Ctrl+Z Отменить"));
    // The window's notification, after the rows, silent until it announces.
    const QJsonObject notification = window[QLatin1String("children")].toArray().last().toObject();
    QCOMPARE(notification[QLatin1String("role")].toString(), QStringLiteral("notification"));
    QVERIFY(!strings(notification[QLatin1String("states")]).contains(QStringLiteral("showing")));

    const QJsonObject reset = find(tree, u("Сброс"));
    QCOMPARE(strings(reset[QLatin1String("actions")]), QStringList{QStringLiteral("Press")});
    QCOMPARE(strings(reset[QLatin1String("keyBindings")]),
             QStringList{QStringLiteral(";;<Control>2")});
    QVERIFY(!strings(reset[QLatin1String("states")]).contains(QStringLiteral("focusable")));

    const QJsonObject ace = find(tree, u("Туз червей"));
    const QStringList aceStates = strings(ace[QLatin1String("states")]);
    for (const char *state : {"enabled", "sensitive", "focusable", "focused"})
        QVERIFY2(aceStates.contains(QLatin1String(state)), state);
    QCOMPARE(strings(ace[QLatin1String("actions")]),
             (QStringList{QStringLiteral("Press"), QStringLiteral("SetFocus")}));
    QCOMPARE(strings(ace[QLatin1String("keyBindings")]).first(), QStringLiteral("space"));
    QCOMPARE(ace[QLatin1String("description")].toString(), QString());
}

void tst_X11Accessibility::cardAndResetPressedThroughActions()
{
    AppUnderTest app(TARNVEL_EXE);
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(!treeOf(app).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(showsBlackCaption(app.grab(), cardRect(1, 2)), WaitMs);

    // The focused ace of hearts, pressed: the window's notification is shown
    // with what a screen reader is to say.
    const QString aceHeard = u("Туз червей, сыграна, в масти осталось 7");
    QJsonArray told = pressAndHear(app, u("Туз червей"),
                                   QStringLiteral("object:state-changed:showing"), aceHeard);
    QVERIFY2(!told.isEmpty(), "the played ace was not announced");
    QVERIFY(std::any_of(told.begin(), told.end(), [&](const QJsonValue &event) {
        return event[QLatin1String("source")].toString() == aceHeard
                && event[QLatin1String("detail1")].toInt() == 1;
    }));

    // The queen of diamonds, pressed by the assistive client without the
    // focus: it greys on the screen, and the client is told its new name.
    const QString queen = u("Дама бубен");
    const QString playedQueen = u("Дама бубен, сыграна");
    told = pressAndHear(app, queen, QStringLiteral("object:property-change:accessible-name"),
                        playedQueen);
    QVERIFY2(!told.isEmpty(), "no name change was told");
    QTRY_VERIFY_WITH_TIMEOUT(cardShowsPlayed(app, 1, 2), WaitMs);
    QJsonObject tree = treeOf(app);
    QJsonObject card = find(tree, playedQueen);
    QStringList states = strings(card[QLatin1String("states")]);
    QVERIFY(!states.contains(QStringLiteral("enabled")));
    QVERIFY(!states.contains(QStringLiteral("sensitive")));
    QCOMPARE(card[QLatin1String("description")].toString(), u("в масти осталось 7"));
    QCOMPARE(strings(card[QLatin1String("actions")]), QStringList());
    QVERIFY(!find(tree, u("Бубны, в игре 7")).isEmpty());

    // The diamonds picture resets the deck: the client hears it announced,
    // and the queen comes back under her own name.
    told = pressAndHear(app, u("Сброс"), QStringLiteral("object:state-changed:showing"),
                        u("Колода сброшена"));
    QVERIFY2(!told.isEmpty(), "the reset was not announced");
    QTRY_VERIFY_WITH_TIMEOUT(showsBlackCaption(app.grab(), cardRect(1, 2)), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!find(treeOf(app), queen).isEmpty(), WaitMs);
    card = find(treeOf(app), queen);
    states = strings(card[QLatin1String("states")]);
    QVERIFY(states.contains(QStringLiteral("sensitive")));
    QCOMPARE(card[QLatin1String("description")].toString(), QString());
    QVERIFY(!find(treeOf(app), u("Бубны, в игре 8")).isEmpty());
    QVERIFY(app.isRunning());
}

TARNVEL_X11_TEST_MAIN(tst_X11Accessibility)
#include "tst_x11_accessibility.moc"
