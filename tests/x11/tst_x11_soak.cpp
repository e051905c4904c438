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
#include "SoakActions.h"
#include "SoakModel.h"
#include "X11Session.h"
#include "X11TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <map>

using namespace x11test;
using namespace x11test::soak;

namespace {

constexpr QPoint Home(293, 165); // frame position, saved in Tarnvel.ini
constexpr QSize ClientSize(316, 217);
constexpr int CollapsedOuterHeight = 49 + 16;

constexpr int WarmUpActions = 300;
constexpr int DefaultActions = 500;
constexpr int MaxKeys = 16;      // keys sent in one go
constexpr int CatchUpMs = 10000; // for the window to catch up with the model
constexpr qint64 AllowedGrowthKiB = 1024;
constexpr QPoint Away(1250, 1000); // a screen point far from the window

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

QLatin1String shownName(Shown s)
{
    return QLatin1String(s == Shown::InPlay           ? "in play"
                                 : s == Shown::Played ? "played"
                                                      : "neither");
}

// What the figures at the end of a run report.
struct Figures
{
    int checks = 0, hints = 0, pings = 0;
    int markedByMouse = 0, markedByKey = 0, idlePresses = 0;
    qint64 longestCheck = 0;               // ms
    qint64 longestPing = 0, pingTotal = 0; // µs
    std::map<QString, int> mix;
    qint64 rssStart = -1, rssEnd = -1, rssHighest = 0;
};

// One soak run: sends each action, follows it in the model and, at
// intervals, waits for the window to match the model. Each step returns
// what went wrong, or an empty string.
class SoakRun
{
public:
    SoakRun(AppUnderTest &app, quint64 seed, int actions)
        : m_app(app)
        , m_reader(app.reader())
        , m_xdotool(app.input())
        , m_seed(seed)
        , m_total(WarmUpActions + actions)
    { }

    // Once the window is active, in place and painted: the geometry the
    // model needs, and xdotool.
    QString prepare();
    // Every action, warm-up and measured part; empty when all went well.
    QString runAll();
    const Figures &figures() const { return m_figures; }
    qint64 measuredSeconds() const { return m_clock.elapsed() / 1000; }

private:
    QString step(const Action &a);
    void count(const Action &a, int inPlayBefore, bool focusInPlay);
    bool sendKeys();
    bool settle();
    bool moveTo(QPoint at);
    bool moveAway();
    bool click(QPoint at);
    QString hover(const Action &a);
    QString checkpoint();
    QString differences() const;
    QString cardDifferences() const;
    QString waitForModel(bool cardsToo);
    QString failure(const QString &what) const;

    AppUnderTest &m_app;
    WindowReader &m_reader;
    Xdotool &m_xdotool;
    const quint64 m_seed;
    const int m_total;
    std::unique_ptr<ActionSource> m_source;
    Model m_model;
    QRect m_expandedFrame;
    QPoint m_clientOrigin;
    int m_step = 0;
    int m_nextCheck = 0;
    QStringList m_sinceCheck; // actions since the last check that matched
    QStringList m_keys;       // key actions not sent yet
    Figures m_figures;
    QElapsedTimer m_clock;
};

QString SoakRun::prepare()
{
    m_expandedFrame = *m_app.frameRect();
    m_clientOrigin = m_app.clientRect().topLeft();
    if (m_app.clientRect().size() != ClientSize)
        return QStringLiteral("the client area is not %1x%2")
                .arg(ClientSize.width())
                .arg(ClientSize.height());
    const QMargins extents = *m_app.frameExtents();
    const int collapsedClientHeight = CollapsedOuterHeight - extents.top() - extents.bottom();
    if (collapsedClientHeight <= cardRect(0, 0).top() + 12)
        return QStringLiteral("the collapsed window would show too little of the hearts row");
    m_source = std::make_unique<ActionSource>(
            m_seed, collapsedClientHeight,
            QGuiApplication::styleHints()->mouseDoubleClickDistance());
    m_nextCheck = 10 + m_source->below(31);
    return {};
}

QString SoakRun::runAll()
{
    m_clock.start();
    while (m_step < m_total) {
        // The warm-up opens with each picture's hint, so the memory the
        // first hints take is in place before the measured part.
        const Action a =
                m_step < RowCount ? m_source->hover(m_model, m_step) : m_source->next(m_model);
        const QString error = step(a);
        if (!error.isEmpty())
            return failure(error);
    }
    return {};
}

QString SoakRun::step(const Action &a)
{
    const int inPlayBefore = int(std::count(m_model.inPlay.begin(), m_model.inPlay.end(), true));
    const bool focusInPlay = m_model.inPlay[m_model.focus];
    m_model.apply(a);
    count(a, inPlayBefore, focusInPlay);
    ++m_step;
    m_sinceCheck << QStringLiteral("%1: %2").arg(m_step).arg(a.describe());
    const bool checkDue = m_step == m_nextCheck || m_step == WarmUpActions || m_step == m_total;

    // Keys go out together, ahead of the next mouse action.
    if (a.kind == Action::Key)
        m_keys << a.key;
    if (!m_keys.isEmpty() && (a.kind != Action::Key || checkDue || m_keys.size() == MaxKeys)
        && !sendKeys())
        return QStringLiteral("no answer to the keys");

    if (a.kind == Action::Card || a.kind == Action::Picture) {
        if (!click(a.at))
            return QStringLiteral("no answer to the click");
        // A collapse or expand moves what lies under the next clicks.
        if (a.kind == Action::Picture && a.target == Hearts) {
            const QString diff = waitForModel(false);
            if (!diff.isEmpty())
                return diff;
        }
    } else if (a.kind == Action::Hover) {
        const QString error = hover(a);
        if (!error.isEmpty())
            return error;
    }
    return checkDue ? checkpoint() : QString();
}

void SoakRun::count(const Action &a, int inPlayBefore, bool focusInPlay)
{
    const int marked =
            inPlayBefore - int(std::count(m_model.inPlay.begin(), m_model.inPlay.end(), true));
    if (a.kind == Action::Card)
        m_figures.markedByMouse += marked;
    else if (a.kind == Action::Key && marked > 0)
        m_figures.markedByKey += marked;
    else if (a.kind == Action::Key && !focusInPlay && a.key != QLatin1String("Tab")
             && a.key != QLatin1String("shift+Tab"))
        ++m_figures.idlePresses;
    ++m_figures.mix[a.category()];
}

bool SoakRun::sendKeys()
{
    const bool ok = m_xdotool.run(QStringLiteral("key --delay 2 ") + m_keys.join(QLatin1Char(' ')))
            && settle();
    m_keys.clear();
    return ok;
}

// After every click, key run and move the program must answer a ping.
bool SoakRun::settle()
{
    const qint64 us = m_reader.ping(xcb_window_t(m_app.window()), CatchUpMs);
    if (us < 0)
        return false;
    m_figures.longestPing = qMax(m_figures.longestPing, us);
    m_figures.pingTotal += us;
    ++m_figures.pings;
    return true;
}

// Waits until the X server shows the pointer at `root` with the first button
// down or up. openbox holds the pointer at each press on a window (it grabs
// the press to focus and raise the window) until it lets the press go on;
// whatever xdotool sends meanwhile queues up, and a queued button event
// lands wherever the pointer is once the queue moves. Under load that takes
// a while, so each step of a click waits here.
bool pointerReached(WindowReader &reader, QPoint root, bool buttonDown)
{
    return QTest::qWaitFor(
            [&] {
                const auto pointer = reader.pointer();
                return pointer && pointer->first == root && pointer->second == buttonDown;
            },
            CatchUpMs);
}

bool SoakRun::moveTo(QPoint at)
{
    return m_xdotool.run(QStringLiteral("mousemove --window %1 %2 %3")
                                 .arg(m_app.window())
                                 .arg(at.x())
                                 .arg(at.y()))
            && pointerReached(m_reader, m_clientOrigin + at, false);
}

bool SoakRun::moveAway()
{
    return m_xdotool.run(QStringLiteral("mousemove %1 %2").arg(Away.x()).arg(Away.y()))
            && pointerReached(m_reader, Away, false);
}

bool SoakRun::click(QPoint at)
{
    return moveTo(at) && m_xdotool.run(QStringLiteral("mousedown 1"))
            && pointerReached(m_reader, m_clientOrigin + at, true)
            && m_xdotool.run(QStringLiteral("mouseup 1"))
            && pointerReached(m_reader, m_clientOrigin + at, false) && settle();
}

// In from outside, rest until the hint shows, and out again until it goes,
// so it covers no card that a later click aims at.
QString SoakRun::hover(const Action &a)
{
    if (!moveAway() || !moveTo(a.at))
        return QStringLiteral("no answer to the move");
    if (!QTest::qWaitFor([&] { return m_reader.unframedWindowShown(m_app.pid()); }, CatchUpMs))
        return QStringLiteral("no hint while resting on the picture");
    if (!moveAway())
        return QStringLiteral("no answer to the move");
    if (!QTest::qWaitFor([&] { return !m_reader.unframedWindowShown(m_app.pid()); }, CatchUpMs))
        return QStringLiteral("the hint stays after the pointer has left");
    ++m_figures.hints;
    return {};
}

QString SoakRun::checkpoint()
{
    // The end of the warm-up and the end of the run are read with the window
    // expanded: every row shows, and the memory is compared in the same
    // state (a collapsed window keeps a smaller backing store).
    if ((m_step == WarmUpActions || m_step == m_total) && m_model.collapsed) {
        const Action expand = m_source->picture(m_model, Hearts);
        m_model.apply(expand);
        m_sinceCheck
                << QStringLiteral("%1: %2, to read every row").arg(m_step).arg(expand.describe());
        if (!click(expand.at))
            return QStringLiteral("no answer to the click");
    }
    // The pointer leaves the window, so no hover highlight changes what the
    // screenshot reads.
    if (!moveAway() || !settle())
        return QStringLiteral("no answer to the move");
    const QString diff = waitForModel(true);
    if (!diff.isEmpty())
        return diff;
    ++m_figures.checks;
    m_sinceCheck.clear();
    if (m_step == m_nextCheck)
        m_nextCheck = m_step + 10 + m_source->below(31);

    const qint64 rss = residentKiB(m_app.pid());
    if (rss <= 0)
        return QStringLiteral("cannot read VmRSS of the program");
    if (m_step == WarmUpActions) {
        m_figures.rssStart = rss;
        m_clock.restart();
    }
    if (m_figures.rssStart > 0)
        m_figures.rssHighest = qMax(m_figures.rssHighest, rss);
    m_figures.rssEnd = rss;
    return {};
}

// Empty when the window's state and frame show the model; else what differs.
QString SoakRun::differences() const
{
    if (!m_app.isRunning())
        return QStringLiteral("the program has ended");
    QStringList diffs;
    const bool above = m_app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    if (above != m_model.onTop)
        diffs << QStringLiteral("always-on-top expected %1, is %2")
                         .arg(QLatin1String(m_model.onTop ? "on" : "off"),
                              QLatin1String(above ? "on" : "off"));
    const std::optional<QRect> frame = m_app.frameRect();
    const QRect expected(
            m_expandedFrame.topLeft(),
            QSize(m_expandedFrame.width(),
                  m_model.collapsed ? CollapsedOuterHeight : m_expandedFrame.height()));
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

// Empty when every card shows as the model has it; only the hearts row
// shows while the window is collapsed.
QString SoakRun::cardDifferences() const
{
    const QImage image = m_app.grab();
    const int shownCards = m_model.collapsed ? ColCount : CardCount;
    QStringList cards;
    for (int card = 0; card < shownCards; ++card) {
        const Shown s = shownState(image, card);
        const Shown expected = m_model.inPlay[card] ? Shown::InPlay : Shown::Played;
        if (s != expected)
            cards << QStringLiteral("%1 expected %2, shows %3")
                             .arg(cardName(card), shownName(expected), shownName(s));
    }
    return cards.join(QStringLiteral("; "));
}

QString SoakRun::waitForModel(bool cardsToo)
{
    QElapsedTimer waited;
    waited.start();
    QString diff;
    // diff says what is still wrong when the wait runs out.
    (void)QTest::qWaitFor(
            [&] {
                diff = differences();
                if (diff.isEmpty() && cardsToo)
                    diff = cardDifferences();
                return diff.isEmpty();
            },
            CatchUpMs);
    m_figures.longestCheck = qMax(m_figures.longestCheck, waited.elapsed());
    return diff;
}

// The whole story goes to the log; the failure line itself stays short.
QString SoakRun::failure(const QString &what) const
{
    qWarning().noquote() << QStringLiteral("soak: step %1 of %2, seed %3: %4")
                                    .arg(m_step)
                                    .arg(m_total)
                                    .arg(m_seed)
                                    .arg(what);
    qWarning().noquote() << QStringLiteral("soak: actions since the last good check:\n  ")
                    + m_sinceCheck.join(QStringLiteral("\n  "));
    return QStringLiteral("step %1 of %2, seed %3 (replay: TARNVEL_SOAK_SEED=%3 "
                          "TARNVEL_SOAK_ACTIONS=%4): %5")
            .arg(m_step)
            .arg(m_total)
            .arg(m_seed)
            .arg(qMax(1, m_step - WarmUpActions))
            .arg(what.left(300));
}

void report(const Figures &f, int actions, qint64 seconds)
{
    QStringList mixText;
    for (const auto &[name, count] : f.mix)
        mixText << QStringLiteral("%1 %2").arg(name).arg(count);
    qInfo("soak: %d actions after the warm-up in %lld s; %d checks, longest wait for the window "
          "%lld ms; %d pings answered, longest in %.1f ms, mean %.2f ms; %d hints shown",
          actions, seconds, f.checks, f.longestCheck, f.pings, double(f.longestPing) / 1000.0,
          double(f.pingTotal) / 1000.0 / qMax(1, f.pings), f.hints);
    qInfo("soak: action mix: %s", qPrintable(mixText.join(QStringLiteral(", "))));
    qInfo("soak: cards marked %d by mouse, %d by keyboard; %d Space/Enter on a played card that "
          "kept the focus",
          f.markedByMouse, f.markedByKey, f.idlePresses);
    qInfo("soak: VmRSS after the warm-up %lld KiB, at the end %lld KiB, growth %lld KiB (highest "
          "%lld KiB)",
          f.rssStart, f.rssEnd, f.rssEnd - f.rssStart, f.rssHighest);
}

} // namespace

class tst_X11Soak : public QObject
{
    Q_OBJECT

private slots:
    void randomInputKeepsTheWindowInStepWithTheModel();
};

void tst_X11Soak::randomInputKeepsTheWindowInStepWithTheModel()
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
    QVERIFY(app.writeSavedPosition(Home));
    QVERIFY2(app.start(), qPrintable(app.errorString()));

    // Keys go to the focused window: start once the window is active, in
    // place and painted.
    QTRY_COMPARE_WITH_TIMEOUT(app.reader().activeWindow(), xcb_window_t(app.window()), CatchUpMs);
    QTRY_COMPARE_WITH_TIMEOUT(app.framePosition(), Home, CatchUpMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsBlackCaption(app.grab(), cardRect(RowCount - 1, ColCount - 1)),
                             CatchUpMs);

    SoakRun run(app, runSeed, actions);
    const QString prepared = run.prepare();
    QVERIFY2(prepared.isEmpty(), qPrintable(prepared));
    const QString failed = run.runAll();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(app.isRunning(), "the program ended during the soak");
    report(run.figures(), actions, run.measuredSeconds());

#if defined(__SANITIZE_ADDRESS__)
    qInfo("soak: AddressSanitizer build: freed memory is held in quarantine, growth not judged");
#else
    const Figures &f = run.figures();
    QVERIFY2(f.rssEnd - f.rssStart <= AllowedGrowthKiB,
             qPrintable(QStringLiteral("resident memory grew by %1 KiB (seed %2)")
                                .arg(f.rssEnd - f.rssStart)
                                .arg(runSeed)));
#endif
    // After all that it still ends cleanly when asked to (and, in a
    // sanitizer build, with nothing leaked).
    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(CatchUpMs), std::optional<int>(0));
}

TARNVEL_X11_TEST_MAIN(tst_X11Soak)

#include "tst_x11_soak.moc"
