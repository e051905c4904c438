#include "Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStyleFactory>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

TApplication *Application = nullptr;

namespace {
// The program reads no command-line arguments, so Qt gets only the program
// name: options such as -style or -reverse cannot change the window.
int qtArgc = 1;

// Chooses the window system plugin before Qt reads QT_QPA_PLATFORM.
void choosePlatform()
{
    const QByteArray platform =
            TApplication::platformFor(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
} // namespace

TApplication::TApplication(int /*argc*/, char *argv[])
{
    if (!QCoreApplication::instance()) {
        choosePlatform();
        m_app = std::make_unique<QApplication>(qtArgc, argv);
    }
    m_title = titleFromExecutable(ExeName());
    QCoreApplication::setApplicationName(m_title);
    Application = this;
}

TApplication::~TApplication()
{
    // Later forms first: the main window may be what they refer to.
    while (!m_forms.empty())
        m_forms.pop_back();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // One look on every desktop, so sizes and colours do not depend on the
    // user's widget theme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TApplication::adoptForm(QWidget *form)
{
    m_forms.emplace_back(form);
}

void TApplication::Run()
{
    if (m_forms.empty())
        return;
    m_forms.front()->show();
    const int exitCode = QApplication::exec();
    // Qt 6.4's Wayland plugin can hang for good while it tears down its
    // display connection. Everything the program keeps is written by the
    // close query before the event loop ends, so on Wayland the process ends
    // here rather than risk never ending.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        ::_exit(exitCode);
    }
}

QString TApplication::ExeName()
{
    return QCoreApplication::applicationFilePath();
}

QString TApplication::titleFromExecutable(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    name = name.section(QLatin1Char('.'), 0, 0);
    return name.left(1) + name.mid(1).toLower();
}

QByteArray TApplication::platformFor(const QByteArray &userChoice, const QByteArray &display)
{
    if (!userChoice.isEmpty())
        return userChoice;
    // Under X11 (XWayland included) the window can place itself and stay on
    // top; a Wayland client can do neither. Wayland remains the fallback for
    // a session without XWayland.
    if (!display.isEmpty())
        return QByteArrayLiteral("xcb;wayland");
    return {};
}

std::exception_ptr Attempt(const std::function<void()> &handler)
{
    try {
        handler();
        return {};
    } catch (const std::exception &) {
        return std::current_exception();
    }
}

void ReportError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        if (Application)
            Application->ShowException(e);
        else
            qWarning("Unhandled error: %s", e.what());
    }
}

bool Dispatch(const std::function<void()> &handler)
{
    const std::exception_ptr error = Attempt(handler);
    if (error)
        ReportError(error);
    return !error;
}

void TApplication::ShowException(const std::exception &error)
{
    QString message = QString::fromUtf8(error.what());
    if (!message.isEmpty() && !message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    // Parented to the main window so the box stays above it even while the
    // window is kept on top; application-modal so no window takes input.
    QWidget *mainForm = m_forms.empty() ? nullptr : m_forms.front().get();
    QMessageBox box(QMessageBox::Critical, m_title, message, QMessageBox::Ok, mainForm);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
