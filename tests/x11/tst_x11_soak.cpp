// A long run of random input against the real executable on Xvfb with
// openbox, sent from outside through the X server with xdotool: card clicks,
// the hearts, diamonds and clubs pictures, resting on a picture until its
// hint shows, Tab, Shift+Tab, the arrows, Space, Return and keypad Enter.
// A model of the board, the collapse, the stacking and the keyboard focus
// follows every action; at intervals the window must come to match it: the
// captions on a screenshot, _NET_WM_STATE_ABOVE, the frame. The program must
// stay alive and answer every _NET_WM_PING, and its resident memory must not
// grow by more than 1 MiB from the end of a warm-up to the end of the run.
//
// TARNVEL_SOAK_ACTIONS: actions after the warm-up (500 by default; `make
// soak` runs a long one). TARNVEL_SOAK_SEED: replays the run of that seed.

#include "AppUnderTest.h"
#include "CardPixels.h"
#include "X11Session.h"
#include "X11TestMain.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <random>

#include <poll.h>
#include <time.h>
#include <xcb/xcb.h>

using namespace x11test;

namespace {

constexpr int RowCount = 4, ColCount = 8, CardCount = RowCount * ColCount;
enum Row { Hearts, Diamonds, Clubs, Spades };
const char *const SuitNames[] = {"hearts", "diamonds", "clubs", "spades"};
const char *const RankNames[] = {"A", "K", "Q", "J", "D", "9", "8", "7"};

constexpr QPoint Home(293, 165); // frame position, saved in Tarnvel.ini
constexpr QSize ClientSize(316, 217);
constexpr int CollapsedOuterHeight = 49 + 16;

constexpr int WarmUpActions = 300;
constexpr int DefaultActions = 500;
constexpr int MaxKeys = 16;   // keys sent in one go
constexpr int WaitMs = 10000; // for the window to catch up with the model
constexpr qint64 AllowedGrowthKiB = 1024;
constexpr QPoint Away(1250, 1000); // a screen point far from the window

QRect pictureRect(int row)
{
    return QRect(10, 56 * row + 11, 29, 27);
}

QString cardName(int card)
{
    return QStringLiteral("Button%1 (%2 of %3)")
            .arg(card + 1)
            .arg(QLatin1String(RankNames[card % ColCount]),
                 QLatin1String(SuitNames[card / ColCount]));
}

struct Action
{
    enum Kind { Card, Picture, Hover, Key } kind;
    int target = -1; // card number, or the picture's row
    QPoint at;       // client point of a mouse action
    QString key;     // xdotool key name

    QString describe() const
    {
        const QString where = QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
        switch (kind) {
        case Card:
            return QStringLiteral("click ") + cardName(target) + where;
        case Picture:
            return QStringLiteral("click the %1 picture").arg(QLatin1String(SuitNames[target]))
                    + where;
        case Hover:
            return QStringLiteral("rest on the %1 picture").arg(QLatin1String(SuitNames[target]))
                    + where;
        case Key:
            return QStringLiteral("key ") + key;
        }
        return {};
    }

    // The kind of action, for the figures.
    QString category() const
    {
        switch (kind) {
        case Card:
            return QStringLiteral("card click");
        case Picture:
            return QLatin1String(SuitNames[target]) + QStringLiteral(" click");
        case Hover:
            return QStringLiteral("hint");
        case Key:
            return key;
        }
        return {};
    }
};

// What the window must show, and where the keyboard focus is.
struct Model
{
    std::array<bool, CardCount> inPlay;
    bool collapsed = false;
    bool onTop = true;
    int focus = 0; // the first card takes the focus at the first activation

    Model() { inPlay.fill(true); }

    // The next card in play from `from` in tab order (step +1) or against it
    // (-1), wrapping around; `from` itself last. No card in play: no move.
    int nextInPlay(int from, int step) const
    {
        for (int k = 1; k <= CardCount; ++k) {
            const int c = (from + step * k + 2 * CardCount) % CardCount;
            if (inPlay[c])
                return c;
        }
        return from;
    }

    // The same within the row of `from`, `from` itself left out.
    int nextInRow(int from, int step) const
    {
        const int first = from / ColCount * ColCount;
        for (int k = 1; k < ColCount; ++k) {
            const int c = first + (from % ColCount + step * k + 2 * ColCount) % ColCount;
            if (inPlay[c])
                return c;
        }
        return from;
    }

    void apply(const Action &a)
    {
        switch (a.kind) {
        case Action::Card:
            // The press gives an enabled card the focus, the release marks it.
            if (inPlay[a.target]) {
                focus = a.target;
                inPlay[a.target] = false;
            }
            break;
        case Action::Picture:
            if (a.target == Hearts)
                collapsed = !collapsed;
            else if (a.target == Diamonds)
                inPlay.fill(true);
            else if (a.target == Clubs)
                onTop = !onTop;
            break;
        case Action::Hover:
            break;
        case Action::Key:
            if (a.key == QLatin1String("Tab"))
                focus = nextInPlay(focus, +1);
            else if (a.key == QLatin1String("shift+Tab"))
                focus = nextInPlay(focus, -1);
            else if (a.key == QLatin1String("Right") || a.key == QLatin1String("Down"))
                focus = nextInRow(focus, +1);
            else if (a.key == QLatin1String("Left") || a.key == QLatin1String("Up"))
                focus = nextInRow(focus, -1);
            else // Space, Return, keypad Enter: a played card that kept the focus takes none
                inPlay[focus] = false;
            break;
        }
    }
};

// Random actions that the model can follow exactly: while the window is
// collapsed the mouse goes only to the hearts row; the arrows only from a
// card in play (a played card keeps the focus, but which way the arrows go
// from there is not fixed); two presses in a row land further apart than a
// double-click allows, so each is a click of its own; spades is never clicked.
class ActionSource
{
public:
    ActionSource(quint64 seed, int collapsedClientHeight, int doubleClickDistance)
        : m_rng(seed)
        , m_collapsedHeight(collapsedClientHeight)
        , m_apart(doubleClickDistance + 2)
    { }

    int below(int n) { return int(m_rng() % quint64(n)); }

    Action next(const Model &m)
    {
        const int roll = below(100);
        if (roll < 28)
            return cardClick(m);
        if (roll < 33)
            return picture(m, Hearts);
        if (roll < 38)
            return m.collapsed ? cardClick(m) : picture(m, Diamonds);
        if (roll < 42)
            return m.collapsed ? cardClick(m) : picture(m, Clubs);
        if (roll < 43)
            return hover(m, m.collapsed ? int(Hearts) : below(RowCount));
        if (roll < 58)
            return key(QStringLiteral("Tab"));
        if (roll < 68)
            return key(QStringLiteral("shift+Tab"));
        if (roll < 82) {
            if (!m.inPlay[m.focus])
                return key(QStringLiteral("Tab"));
            static const char *const arrows[] = {"Left", "Right", "Up", "Down"};
            return key(QLatin1String(arrows[below(4)]));
        }
        const int press = below(20);
        return key(press < 10           ? QStringLiteral("space")
                           : press < 17 ? QStringLiteral("Return")
                                        : QStringLiteral("KP_Enter"));
    }

    Action picture(const Model &m, int row)
    {
        return {Action::Picture, row, pointIn(m, pictureRect(row), true), {}};
    }

    Action hover(const Model &m, int row)
    {
        return {Action::Hover, row, pointIn(m, pictureRect(row), false), {}};
    }

private:
    static Action key(const QString &name) { return {Action::Key, -1, {}, name}; }

    Action cardClick(const Model &m)
    {
        const int card = (m.collapsed ? 0 : below(RowCount) * ColCount) + below(ColCount);
        return {Action::Card,
                card,
                pointIn(m, cardRect(card / ColCount, card % ColCount), true),
                {}};
    }

    // A point well inside r and inside the visible client area; for a press,
    // far enough from the last press.
    QPoint pointIn(const Model &m, const QRect &r, bool press)
    {
        QRect area = r.adjusted(3, 3, -3, -3);
        if (m.collapsed)
            area.setBottom(qMin(area.bottom(), m_collapsedHeight - 3));
        QPoint p;
        bool apart = false;
        for (int attempt = 0; attempt < 20 && !apart; ++attempt) {
            p = QPoint(area.left() + below(area.width()), area.top() + below(area.height()));
            apart = !press || qAbs(p.x() - m_lastPress.x()) > m_apart
                    || qAbs(p.y() - m_lastPress.y()) > m_apart;
        }
        if (!apart) // the corner furthest from the last press
            p = QPoint(
                    m_lastPress.x() - area.left() > area.right() - m_lastPress.x() ? area.left()
                                                                                   : area.right(),
                    m_lastPress.y() - area.top() > area.bottom() - m_lastPress.y() ? area.top()
                                                                                   : area.bottom());
        if (press)
            m_lastPress = p;
        return p;
    }

    std::mt19937_64 m_rng;
    int m_collapsedHeight;
    int m_apart;
    QPoint m_lastPress{-1000, -1000};
};

QString displayName()
{
    return X11Session::current()->display();
}

// One xdotool for the whole run, fed a line of commands at a time on its
// standard input.
class Xdotool
{
public:
    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), displayName());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("xdotool"), {QStringLiteral("-")});
        return m_process.waitForStarted(WaitMs);
    }

    ~Xdotool()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }

    // Runs the commands; true once xdotool has sent them all (it answers a
    // closing query of the pointer).
    bool run(const QString &commands)
    {
        m_process.write((commands + QStringLiteral(" getmouselocation\n")).toLocal8Bit());
        const QDeadlineTimer deadline(WaitMs);
        while (!m_process.canReadLine()) {
            if (m_process.state() != QProcess::Running || deadline.hasExpired())
                return false;
            m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
        m_process.readLine();
        return true;
    }

private:
    QProcess m_process;
};

// A connection of its own to the X server, to ask the program for
// _NET_WM_PING and to see its hint window.
class Probe
{
public:
    Probe(xcb_window_t window, qint64 pid)
        : m_window(window)
        , m_pid(pid)
    {
        m_c = xcb_connect(displayName().toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_protocols = atom("WM_PROTOCOLS");
        m_ping = atom("_NET_WM_PING");
        m_pidAtom = atom("_NET_WM_PID");
        // Qt sends the answer to a ping to the root window for whoever
        // selects its structure events (and to the window manager).
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }

    ~Probe() { xcb_disconnect(m_c); }

    bool isValid() const { return m_ping != XCB_NONE; }

    // Microseconds until the program answered a ping, or -1: the window
    // manager's own test of whether a program still responds.
    qint64 ping(int timeoutMs)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        const uint32_t token = ++m_token;
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = m_window;
        event.type = m_protocols;
        event.data.data32[0] = m_ping;
        event.data.data32[1] = token;
        event.data.data32[2] = m_window;
        xcb_send_event(m_c, 0, m_window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_c);
        for (;;) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
                const auto *answer = reinterpret_cast<const xcb_client_message_event_t *>(e);
                const bool ours = (e->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                        && answer->type == m_protocols && answer->data.data32[0] == m_ping
                        && answer->data.data32[1] == token;
                free(e);
                if (ours)
                    return elapsed.nsecsElapsed() / 1000;
            }
            const qint64 left = timeoutMs - elapsed.elapsed();
            if (left <= 0 || xcb_connection_has_error(m_c))
                return -1;
            pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
            poll(&p, 1, int(left));
        }
    }

    // Waits until the X server shows the pointer at `root` with the first
    // button down or up. openbox holds the pointer at each press on a window
    // (it grabs the press to focus and raise the window) until it lets the
    // press go on; whatever xdotool sends meanwhile queues up, and a queued
    // button event lands wherever the pointer is once the queue moves. Under
    // load that takes a while, so each step of a click waits here.
    bool pointerReached(QPoint root, bool buttonDown, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            xcb_query_pointer_reply_t *pointer =
                    xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr);
            const bool reached = pointer && pointer->root_x == root.x()
                    && pointer->root_y == root.y()
                    && bool(pointer->mask & XCB_KEY_BUT_MASK_BUTTON_1) == buttonDown;
            free(pointer);
            if (reached)
                return true;
            if (deadline.hasExpired())
                return false;
            const timespec pause{0, 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }

    // Whether a window of the program is shown straight on the root window:
    // the main window sits in its frame, so that is the hint.
    bool hintShown()
    {
        xcb_query_tree_reply_t *tree =
                xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (!tree)
            return false;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        bool shown = false;
        for (int i = 0; i < count && !shown; ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                    m_c, xcb_get_window_attributes(m_c, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (!viewable)
                continue;
            xcb_get_property_reply_t *pid = xcb_get_property_reply(
                    m_c, xcb_get_property(m_c, 0, children[i], m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                    nullptr);
            shown = pid && xcb_get_property_value_length(pid) == 4
                    && *static_cast<const uint32_t *>(xcb_get_property_value(pid))
                            == uint32_t(m_pid);
            free(pid);
        }
        free(tree);
        return shown;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
        free(reply);
        return result;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window;
    qint64 m_pid;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_protocols = XCB_NONE, m_ping = XCB_NONE, m_pidAtom = XCB_NONE;
    uint32_t m_token = 0;
};

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

enum class Shown { InPlay, Played, Unclear };

Shown shownState(const QImage &image, int card)
{
    const QRect button = cardRect(card / ColCount, card % ColCount);
    if (image.height() <= button.bottom() - 4)
        return Shown::Unclear;
    const int face =
            countCaptionPixels(image, button, [](int darkest, int) { return darkest >= 200; });
    if (face <= 100)
        return Shown::Unclear; // not painted yet, or covered
    if (blackPixels(image, button) > 0)
        return Shown::InPlay;
    return greyPixels(image, button) > 0 ? Shown::Played : Shown::Unclear;
}

} // namespace

class TestX11Soak : public QObject
{
    Q_OBJECT

private slots:
    void randomInputKeepsTheWindowInStepWithTheModel();

private:
    // Empty when the window shows the model; else what differs.
    QString differences(const Model &m) const;
    // Waits until the window shows the model; the reason when it never does.
    QString waitForModel(const Model &m, bool cardsToo, qint64 *waitedMs);

    AppUnderTest *m_app = nullptr;
    QRect m_expandedFrame;
};

QString TestX11Soak::differences(const Model &m) const
{
    if (!m_app->isRunning())
        return QStringLiteral("the program has ended");
    QStringList diffs;
    const bool above = m_app->netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    if (above != m.onTop)
        diffs << QStringLiteral("always-on-top expected %1, is %2")
                         .arg(QLatin1String(m.onTop ? "on" : "off"),
                              QLatin1String(above ? "on" : "off"));
    const std::optional<QRect> frame = m_app->frameRect();
    const QRect expected(m_expandedFrame.topLeft(),
                         QSize(m_expandedFrame.width(),
                               m.collapsed ? CollapsedOuterHeight : m_expandedFrame.height()));
    if (!frame)
        diffs << QStringLiteral("no frame extents");
    else if (*frame != expected)
        diffs << QStringLiteral("frame expected %1,%2 %3x%4, is %5,%6 %7x%8")
                         .arg(expected.x())
                         .arg(expected.y())
                         .arg(expected.width())
                         .arg(expected.height())
                         .arg(frame->x())
                         .arg(frame->y())
                         .arg(frame->width())
                         .arg(frame->height());
    return diffs.join(QStringLiteral("; "));
}

QString TestX11Soak::waitForModel(const Model &m, bool cardsToo, qint64 *waitedMs)
{
    QElapsedTimer waited;
    waited.start();
    QString diff;
    waitUntil(
            [&] {
                diff = differences(m);
                if (diff.isEmpty() && cardsToo) {
                    // Only the hearts row shows while the window is collapsed.
                    const QImage image = m_app->grab();
                    const int shownCards = m.collapsed ? ColCount : CardCount;
                    QStringList cards;
                    for (int card = 0; card < shownCards; ++card) {
                        const Shown s = shownState(image, card);
                        if (s != (m.inPlay[card] ? Shown::InPlay : Shown::Played))
                            cards << QStringLiteral("%1 expected %2, shows %3")
                                             .arg(cardName(card),
                                                  QLatin1String(m.inPlay[card] ? "in play"
                                                                               : "played"),
                                                  QLatin1String(s == Shown::InPlay ? "in play"
                                                                        : s == Shown::Played
                                                                        ? "played"
                                                                        : "neither"));
                    }
                    diff = cards.join(QStringLiteral("; "));
                }
                return diff.isEmpty();
            },
            WaitMs);
    *waitedMs = waited.elapsed();
    return diff;
}

void TestX11Soak::randomInputKeepsTheWindowInStepWithTheModel()
{
    const int actions = qEnvironmentVariableIsSet("TARNVEL_SOAK_ACTIONS")
            ? qEnvironmentVariableIntValue("TARNVEL_SOAK_ACTIONS")
            : DefaultActions;
    QVERIFY2(actions > 0, "TARNVEL_SOAK_ACTIONS must be a positive number");
    bool seedGiven = false;
    const quint64 seed = qEnvironmentVariable("TARNVEL_SOAK_SEED").toULongLong(&seedGiven);
    const quint64 runSeed = seedGiven ? seed : QRandomGenerator::system()->generate64();
    qInfo("soak: seed %llu, %d warm-up + %d actions (replay: TARNVEL_SOAK_SEED=%llu)", runSeed,
          WarmUpActions, actions, runSeed);

    AppUnderTest app(TARNVEL_EXE);
    m_app = &app;
    QFile ini(app.filePath(QStringLiteral("Tarnvel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[POS]\nLeft=%1\nTop=%2\n").arg(Home.x()).arg(Home.y()).toLatin1());
    ini.close();
    QVERIFY2(app.start(), qPrintable(app.errorString()));

    // Keys go to the focused window: start once the window is active, in
    // place and painted.
    const QString windowId = QString::number(app.window());
    QVERIFY2(waitUntil(
                     [&] {
                         const ToolResult active = runTool(displayName(), QStringLiteral("xdotool"),
                                                           {QStringLiteral("getactivewindow")});
                         const std::optional<QRect> frame = app.frameRect();
                         return active.ok() && active.out.trimmed() == windowId.toLatin1() && frame
                                 && frame->topLeft() == Home
                                 && showsBlackCaption(app.grab(),
                                                      cardRect(RowCount - 1, ColCount - 1));
                     },
                     WaitMs),
             "the window did not become active, placed and painted");
    m_expandedFrame = *app.frameRect();
    QCOMPARE(app.clientRect().size(), ClientSize);
    const QMargins extents = *app.frameExtents();
    const int collapsedClientHeight = CollapsedOuterHeight - extents.top() - extents.bottom();
    QVERIFY2(collapsedClientHeight > cardRect(0, 0).top() + 12,
             "the collapsed window would show too little of the hearts row to click");

    ActionSource source(runSeed, collapsedClientHeight,
                        QGuiApplication::styleHints()->mouseDoubleClickDistance());
    Xdotool xdotool;
    QVERIFY2(xdotool.start(), "cannot start xdotool");
    Probe probe(xcb_window_t(app.window()), app.pid());
    QVERIFY2(probe.isValid(), "no connection of its own to the X server");

    Model model;
    const int total = WarmUpActions + actions;
    int step = 0;
    int nextCheck = 10 + source.below(31);
    int checks = 0, hints = 0, pings = 0;
    int markedByMouse = 0, markedByKey = 0, idlePresses = 0;
    qint64 longestCheck = 0, longestPing = 0, pingTotal = 0; // ms; pings in µs
    std::map<QString, int> mix;
    QStringList sinceCheck; // actions since the last check that matched
    QStringList keys;       // key actions not sent yet
    qint64 rssStart = -1, rssEnd = -1, rssHighest = 0;
    QElapsedTimer clock;

    // The whole story goes to the log; the failure line itself stays short.
    auto fail = [&](const QString &what) {
        qWarning().noquote() << QStringLiteral("soak: step %1 of %2, seed %3: %4")
                                        .arg(step)
                                        .arg(total)
                                        .arg(runSeed)
                                        .arg(what);
        qWarning().noquote() << QStringLiteral("soak: actions since the last good check:\n  ")
                        + sinceCheck.join(QStringLiteral("\n  "));
        return QStringLiteral("step %1 of %2, seed %3 (replay: TARNVEL_SOAK_SEED=%3 "
                              "TARNVEL_SOAK_ACTIONS=%4): %5")
                .arg(step)
                .arg(total)
                .arg(runSeed)
                .arg(qMax(1, step - WarmUpActions))
                .arg(what.left(300));
    };
// fail() only once the condition is false: it logs.
#define SOAK_VERIFY(condition, what)                                                               \
    do {                                                                                           \
        if (!(condition))                                                                          \
            QFAIL(qPrintable(fail(what)));                                                         \
    } while (false)

    // After every click, key run and move the program must answer a ping.
    auto settle = [&] {
        const qint64 us = probe.ping(WaitMs);
        if (us < 0)
            return false;
        longestPing = qMax(longestPing, us);
        pingTotal += us;
        ++pings;
        return true;
    };
    auto run = [&](const QString &commands) { return xdotool.run(commands) && settle(); };
    const QPoint clientOrigin = app.clientRect().topLeft();
    const QString windowArg = QString::number(app.window());
    // Pointer moves and clicks, each step confirmed by the X server before
    // the next goes out.
    auto moveTo = [&](QPoint at) {
        const QString move = QStringLiteral("mousemove --window %1 %2 %3")
                                     .arg(windowArg)
                                     .arg(at.x())
                                     .arg(at.y());
        return xdotool.run(move) && probe.pointerReached(clientOrigin + at, false, WaitMs);
    };
    auto moveAway = [&] {
        return xdotool.run(QStringLiteral("mousemove %1 %2").arg(Away.x()).arg(Away.y()))
                && probe.pointerReached(Away, false, WaitMs);
    };
    auto click = [&](QPoint at) {
        return moveTo(at) && xdotool.run(QStringLiteral("mousedown 1"))
                && probe.pointerReached(clientOrigin + at, true, WaitMs)
                && xdotool.run(QStringLiteral("mouseup 1"))
                && probe.pointerReached(clientOrigin + at, false, WaitMs) && settle();
    };
    auto check = [&](bool cardsToo) {
        qint64 waited = 0;
        const QString diff = waitForModel(model, cardsToo, &waited);
        longestCheck = qMax(longestCheck, waited);
        return diff;
    };

    clock.start();
    while (step < total) {
        // The warm-up opens with each picture's hint, so the memory the
        // first hints take is in place before the measured part.
        const Action a = step < RowCount ? source.hover(model, step) : source.next(model);
        const int inPlayBefore = int(std::count(model.inPlay.begin(), model.inPlay.end(), true));
        const bool focusInPlay = model.inPlay[model.focus];
        model.apply(a);
        const int marked =
                inPlayBefore - int(std::count(model.inPlay.begin(), model.inPlay.end(), true));
        if (a.kind == Action::Card)
            markedByMouse += marked;
        else if (a.kind == Action::Key && marked > 0)
            markedByKey += marked;
        else if (a.kind == Action::Key && !focusInPlay && a.key != QLatin1String("Tab")
                 && a.key != QLatin1String("shift+Tab"))
            ++idlePresses;
        ++step;
        sinceCheck << QStringLiteral("%1: %2").arg(step).arg(a.describe());
        ++mix[a.category()];
        const bool checkDue = step == nextCheck || step == WarmUpActions || step == total;

        // Keys go out together, ahead of the next mouse action.
        if (a.kind == Action::Key)
            keys << a.key;
        if (!keys.isEmpty() && (a.kind != Action::Key || checkDue || keys.size() == MaxKeys)) {
            SOAK_VERIFY(run(QStringLiteral("key --delay 2 ") + keys.join(QLatin1Char(' '))),
                        QStringLiteral("no answer to the keys"));
            keys.clear();
        }

        switch (a.kind) {
        case Action::Card:
        case Action::Picture:
            SOAK_VERIFY(click(a.at), QStringLiteral("no answer to the click"));
            // A collapse or expand moves what lies under the next clicks.
            if (a.kind == Action::Picture && a.target == Hearts) {
                const QString diff = check(false);
                SOAK_VERIFY(diff.isEmpty(), diff);
            }
            break;
        case Action::Hover:
            // In from outside, rest until the hint shows, and out again until
            // it goes, so it covers no card that a later click aims at.
            SOAK_VERIFY(moveAway() && moveTo(a.at), QStringLiteral("no answer to the move"));
            SOAK_VERIFY(waitUntil([&] { return probe.hintShown(); }, WaitMs),
                        QStringLiteral("no hint while resting on the picture"));
            SOAK_VERIFY(moveAway(), QStringLiteral("no answer to the move"));
            SOAK_VERIFY(waitUntil([&] { return !probe.hintShown(); }, WaitMs),
                        QStringLiteral("the hint stays after the pointer has left"));
            ++hints;
            break;
        case Action::Key:
            break;
        }

        if (checkDue) {
            // The end of the warm-up and the end of the run are read with the
            // window expanded: every row shows, and the memory is compared in
            // the same state (a collapsed window keeps a smaller backing store).
            if ((step == WarmUpActions || step == total) && model.collapsed) {
                const Action expand = source.picture(model, Hearts);
                model.apply(expand);
                sinceCheck << QStringLiteral("%1: %2, to read every row")
                                      .arg(step)
                                      .arg(expand.describe());
                SOAK_VERIFY(click(expand.at), QStringLiteral("no answer to the click"));
            }
            // The pointer leaves the window, so no hover highlight changes
            // what the screenshot reads.
            SOAK_VERIFY(moveAway() && settle(), QStringLiteral("no answer to the move"));
            const QString diff = check(true);
            SOAK_VERIFY(diff.isEmpty(), diff);
            ++checks;
            sinceCheck.clear();
            if (step == nextCheck)
                nextCheck = step + 10 + source.below(31);
            const qint64 rss = residentKiB(app.pid());
            QVERIFY2(rss > 0, "cannot read VmRSS of the program");
            if (step == WarmUpActions) {
                rssStart = rss;
                clock.restart();
            }
            if (rssStart > 0)
                rssHighest = qMax(rssHighest, rss);
            rssEnd = rss;
        }
    }
    const qint64 seconds = clock.elapsed() / 1000;
    QVERIFY2(app.isRunning(), "the program ended during the soak");

    QStringList mixText;
    for (const auto &[name, count] : mix)
        mixText << QStringLiteral("%1 %2").arg(name).arg(count);
    qInfo("soak: %d actions after the warm-up in %lld s; %d checks, longest wait for the window "
          "%lld ms; "
          "%d pings answered, longest in %.1f ms, mean %.2f ms; %d hints shown",
          actions, seconds, checks, longestCheck, pings, double(longestPing) / 1000.0,
          double(pingTotal) / 1000.0 / qMax(1, pings), hints);
    qInfo("soak: action mix: %s", qPrintable(mixText.join(QStringLiteral(", "))));
    qInfo("soak: cards marked %d by mouse, %d by keyboard; %d Space/Enter on a played card that "
          "kept "
          "the focus",
          markedByMouse, markedByKey, idlePresses);
    qInfo("soak: VmRSS after the warm-up %lld KiB, at the end %lld KiB, growth %lld KiB (highest "
          "%lld KiB)",
          rssStart, rssEnd, rssEnd - rssStart, rssHighest);
#if defined(__SANITIZE_ADDRESS__)
    qInfo("soak: AddressSanitizer build: freed memory is held in quarantine, growth not judged");
#else
    QVERIFY2(rssEnd - rssStart <= AllowedGrowthKiB,
             qPrintable(QStringLiteral("resident memory grew by %1 KiB (seed %2)")
                                .arg(rssEnd - rssStart)
                                .arg(runSeed)));
#endif
    // After all that it still ends cleanly when asked to (and, in a
    // sanitizer build, with nothing leaked).
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(WaitMs), std::optional<int>(0));
}

#undef SOAK_VERIFY

TARNVEL_X11_TEST_MAIN(TestX11Soak)

#include "tst_x11_soak.moc"
