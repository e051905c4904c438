// The real executable in a Wayland session (a headless mutter with
// XWayland, as GNOME runs it): with an X display within reach it takes the
// X11 path, where it can place itself and stay on top; with Wayland alone it
// still starts, and closing it ends the process at once.

#include "AppUnderTest.h"
#include "X11Session.h"
#include "X11TestMain.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using namespace x11test;

namespace {

// How many Wayland windows the compositor has focused so far, by its log.
int waylandFocusCount()
{
    static const QRegularExpression focused(QStringLiteral("FOCUS: \\* Focus --> W\\d+"));
    const QString log = X11Session::current()->windowManagerLog();
    int count = 0;
    for (auto it = focused.globalMatch(log); it.hasNext(); it.next())
        ++count;
    return count;
}

// Keys typed on the compositor's own keyboard, through mutter's remote
// desktop interface on the session bus (as a remote desktop client types).
class RemoteKeyboard
{
public:
    RemoteKeyboard()
        : m_bus(QDBusConnection::connectToBus(X11Session::current()->environment().value(
                                                      QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                                              QStringLiteral("tarnvel-session-bus")))
    {
        QDBusInterface desktop(QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                               QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                               QStringLiteral("org.gnome.Mutter.RemoteDesktop"), m_bus);
        const QDBusReply<QDBusObjectPath> session = desktop.call(QStringLiteral("CreateSession"));
        if (!session.isValid()) {
            m_error = session.error().message();
            return;
        }
        m_session = std::make_unique<QDBusInterface>(
                QStringLiteral("org.gnome.Mutter.RemoteDesktop"), session.value().path(),
                QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), m_bus);
        const QDBusMessage started = m_session->call(QStringLiteral("Start"));
        if (started.type() == QDBusMessage::ErrorMessage)
            m_error = started.errorMessage();
    }

    ~RemoteKeyboard()
    {
        if (m_session)
            m_session->call(QStringLiteral("Stop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("tarnvel-session-bus"));
    }

    QString errorString() const { return m_error; }

    // Presses the keysyms in order and releases them in reverse.
    bool chord(const QList<uint> &keysyms)
    {
        for (const uint k : keysyms)
            if (!key(k, true))
                return false;
        for (auto it = keysyms.crbegin(); it != keysyms.crend(); ++it)
            if (!key(*it, false))
                return false;
        return true;
    }

private:
    bool key(uint keysym, bool pressed)
    {
        return m_session
                && m_session->call(QStringLiteral("NotifyKeyboardKeysym"), keysym, pressed).type()
                != QDBusMessage::ErrorMessage;
    }

    QDBusConnection m_bus;
    std::unique_ptr<QDBusInterface> m_session;
    QString m_error;
};

constexpr uint AltL = 0xffe9, F4 = 0xffc1;

} // namespace

class tst_X11Wayland : public QObject
{
    Q_OBJECT

private slots:
    void takesTheX11PathWhenAnXDisplayIsThere();
    void waylandAloneStartsAndClosesAtOnce();
};

void tst_X11Wayland::takesTheX11PathWhenAnXDisplayIsThere()
{
    // As a program started in a GNOME or Plasma Wayland session finds its
    // environment: both displays, and no platform chosen.
    AppUnderTest app(TARNVEL_EXE);
    app.environment().remove(QStringLiteral("QT_QPA_PLATFORM"));
    app.environment().insert(QStringLiteral("WAYLAND_DISPLAY"),
                             X11Session::current()->waylandDisplay());
    app.environment().insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    QVERIFY(app.writeSavedPosition(QPoint(200, 150)));

    // Its window is an X11 client of XWayland: named by its process id.
    QVERIFY2(app.start(), qPrintable(app.errorString()));
    QVERIFY(!app.reader().windowClass(xcb_window_t(app.window())).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(app.framePosition(), QPoint(200, 150), WaitMs);
    QVERIFY2(app.netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
             qPrintable(app.netWmState().join(QLatin1Char(' '))));

    QVERIFY(app.closeByWindowManager());
    QCOMPARE(app.waitForExit(), std::optional<int>(0));
}

void tst_X11Wayland::waylandAloneStartsAndClosesAtOnce()
{
    AppUnderTest app(TARNVEL_EXE);
    app.environment().remove(QStringLiteral("QT_QPA_PLATFORM"));
    app.environment().remove(QStringLiteral("DISPLAY"));
    app.environment().remove(QStringLiteral("XAUTHORITY"));
    app.environment().insert(QStringLiteral("WAYLAND_DISPLAY"),
                             X11Session::current()->waylandDisplay());
    app.environment().insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    RemoteKeyboard keyboard;
    QVERIFY2(keyboard.errorString().isEmpty(), qPrintable(keyboard.errorString()));

    // Started: the compositor focuses its window, the one Wayland client.
    const int focusedBefore = waylandFocusCount();
    QVERIFY2(app.launch(), qPrintable(app.errorString()));
    // The compositor focuses a window of the program, or the program ends.
    QTRY_VERIFY_WITH_TIMEOUT(waylandFocusCount() > focusedBefore || !app.isRunning(), 10000);
    QVERIFY2(app.isRunning(), "the program ended on its own");

    // Alt+F4 on the keyboard: the compositor asks the window to close.
    QVERIFY(keyboard.chord({AltL, F4}));
    QElapsedTimer sinceClose;
    sinceClose.start();
    const std::optional<int> exitCode = app.waitForExit(1000);
    QVERIFY2(exitCode.has_value(),
             qPrintable(QStringLiteral("still running %1 ms after the close")
                                .arg(sinceClose.elapsed())));
    qInfo("Wayland alone: ended %lld ms after Alt+F4", sinceClose.elapsed());
    QCOMPARE(exitCode, std::optional<int>(0));
}

TARNVEL_X11_TEST_MAIN(tst_X11Wayland)

#include "tst_x11_wayland.moc"
