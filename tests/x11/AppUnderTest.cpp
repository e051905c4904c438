#include "AppUnderTest.h"

#include "X11Session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace x11test {

bool waitUntil(const std::function<bool()> &cond, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (cond())
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
}

AppUnderTest::AppUnderTest(const QString &executable)
{
    const X11Session *session = X11Session::current();
    m_display = session ? session->display() : qEnvironmentVariable("DISPLAY");
    m_appDir = m_root.filePath(QStringLiteral("app"));
    m_executable = QDir(m_appDir).filePath(QFileInfo(executable).fileName());
    if (!m_root.isValid() || !QDir().mkpath(m_appDir)
        || !QDir().mkpath(m_root.filePath(QStringLiteral("cwd"))))
        m_error = QStringLiteral("cannot create the program's folder");
    else if (!QFile::copy(executable, m_executable))
        m_error = QStringLiteral("cannot copy %1").arg(executable);
}

AppUnderTest::~AppUnderTest()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString AppUnderTest::filePath(const QString &name) const
{
    return QDir(m_appDir).filePath(name);
}

bool AppUnderTest::start(int timeoutMs)
{
    if (!m_error.isEmpty())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_process.setProcessEnvironment(env);
    // Run from another folder, so that the settings file must be found next
    // to the executable, not in the working directory.
    m_process.setWorkingDirectory(m_root.filePath(QStringLiteral("cwd")));
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setProgram(m_executable);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(m_executable, m_process.errorString());
        return false;
    }

    const QString pidText = QString::number(m_process.processId());
    const bool found = waitUntil(
            [&] {
                if (m_process.state() == QProcess::NotRunning)
                    return true;
                const ToolResult r =
                        runTool(m_display, QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), pidText});
                if (!r.ok())
                    return false;
                const QList<QByteArray> ids = r.out.trimmed().split('\n');
                m_window = ids.isEmpty() ? 0 : ids.first().trimmed().toULong();
                return m_window != 0;
            },
            timeoutMs);
    if (m_process.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("the program ended before showing a window (exit code %1)")
                          .arg(m_process.exitCode());
        return false;
    }
    if (!found) {
        m_error = QStringLiteral("no visible window within %1 ms").arg(timeoutMs);
        return false;
    }
    return true;
}

QByteArray AppUnderTest::xprop(const char *property) const
{
    const ToolResult r = runTool(
            m_display, QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(m_window), QString::fromLatin1(property)});
    return r.ok() ? r.out : QByteArray();
}

QStringList AppUnderTest::atomList(const char *property) const
{
    // "_NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE, _NET_WM_STATE_FOCUSED"
    const QByteArray out = xprop(property);
    const qsizetype eq = out.indexOf('=');
    if (eq < 0)
        return {};
    QStringList atoms;
    for (const QByteArray &a : out.mid(eq + 1).split(',')) {
        const QByteArray name = a.trimmed();
        if (!name.isEmpty())
            atoms << QString::fromLatin1(name);
    }
    return atoms;
}

QRect AppUnderTest::clientRect() const
{
    const ToolResult r = runTool(m_display, QStringLiteral("xwininfo"),
                                 {QStringLiteral("-id"), QString::number(m_window)});
    if (!r.ok())
        return {};
    const QString text = QString::fromLatin1(r.out);
    auto field = [&](const char *name) {
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        return re.match(text).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

std::optional<QMargins> AppUnderTest::frameExtents() const
{
    // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 23, 4": left, right, top, bottom
    const QByteArray out = xprop("_NET_FRAME_EXTENTS");
    const qsizetype eq = out.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    const QList<QByteArray> v = out.mid(eq + 1).split(',');
    if (v.size() != 4)
        return std::nullopt;
    return QMargins(v[0].trimmed().toInt(), v[2].trimmed().toInt(), v[1].trimmed().toInt(),
                    v[3].trimmed().toInt());
}

std::optional<QRect> AppUnderTest::frameRect() const
{
    const std::optional<QMargins> extents = frameExtents();
    if (!extents)
        return std::nullopt;
    return clientRect().marginsAdded(*extents);
}

QStringList AppUnderTest::netWmState() const
{
    return atomList("_NET_WM_STATE");
}

QStringList AppUnderTest::allowedActions() const
{
    return atomList("_NET_WM_ALLOWED_ACTIONS");
}

QString AppUnderTest::title() const
{
    // '_NET_WM_NAME(UTF8_STRING) = "Tarnvel"'
    const QByteArray out = xprop("_NET_WM_NAME");
    const qsizetype open = out.indexOf('"');
    const qsizetype close = out.lastIndexOf('"');
    if (open < 0 || close <= open)
        return {};
    return QString::fromUtf8(out.mid(open + 1, close - open - 1));
}

std::optional<QSize> AppUnderTest::sizeHint(const char *which) const
{
    // "program specified minimum size: 316 by 217"
    const QString text = QString::fromLatin1(xprop("WM_NORMAL_HINTS"));
    const QRegularExpression re(
            QStringLiteral("%1 size: (\\d+) by (\\d+)").arg(QLatin1String(which)));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

std::optional<QSize> AppUnderTest::minSize() const
{
    return sizeHint("minimum");
}

std::optional<QSize> AppUnderTest::maxSize() const
{
    return sizeHint("maximum");
}

QImage AppUnderTest::grab() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screen->grabWindow(WId(m_window)).toImage();
}

bool AppUnderTest::xdotool(const QStringList &args) const
{
    return runTool(m_display, QStringLiteral("xdotool"), args).ok();
}

bool AppUnderTest::click(QPoint pos, int button)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                    QString::number(m_window), QString::number(pos.x()), QString::number(pos.y()),
                    QStringLiteral("click"), QString::number(button)});
}

bool AppUnderTest::doubleClick(QPoint pos, int button)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                    QString::number(m_window), QString::number(pos.x()), QString::number(pos.y()),
                    QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                    QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
}

bool AppUnderTest::key(const QString &keys)
{
    QStringList args{QStringLiteral("key"), QStringLiteral("--window"), QString::number(m_window)};
    args += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return xdotool(args);
}

bool AppUnderTest::moveFrameTo(QPoint topLeft)
{
    // As a pager or taskbar moves a window: the position is that of the
    // frame (north-west gravity), whatever gravity the program asks for.
    constexpr uint32_t northWest = 1, xGiven = 1 << 8, yGiven = 1 << 9, fromPager = 2 << 12;
    return sendToWindowManager("_NET_MOVERESIZE_WINDOW",
                               {northWest | xGiven | yGiven | fromPager, uint32_t(topLeft.x()),
                                uint32_t(topLeft.y()), 0, 0});
}

bool AppUnderTest::closeByWindowManager()
{
    constexpr uint32_t fromPager = 2;
    return sendToWindowManager("_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, fromPager, 0, 0, 0});
}

bool AppUnderTest::sendToWindowManager(const char *message, const std::array<uint32_t, 5> &data)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || m_window == 0)
        return false;
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(message)), message), nullptr);
    if (!atom)
        return false;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(m_window);
    event.type = atom->atom;
    std::copy(data.begin(), data.end(), event.data.data32);
    free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    return xcb_flush(c) > 0;
}

std::optional<int> AppUnderTest::waitForExit(int timeoutMs)
{
    const bool ended =
            waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended || m_process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process.exitCode();
}

} // namespace x11test
