#include "Accessibility.h"
#include "FontPreload.h"
#include "FormWidget.h"
#include "PlatformChoice.h"
#include "QtControl.h"
#include "SessionSignals.h"
#include "platform/Application.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStyleFactory>
#include <QWidget>

#include <cstdio>
#include <optional>
#include <unistd.h>

class TApplicationImpl
{
public:
    // Reads the font configuration while Qt connects to the display.
    std::optional<FontPreload> fonts;
    std::unique_ptr<QApplication> app;
    // While the event loop runs: the end of the session by a signal.
    std::unique_ptr<SessionSignals> sessionSignals;
};

namespace {
// The program reads no command-line arguments, so Qt gets only the program
// name: options such as -style or -reverse cannot change the window.
int qtArgc = 1;

// Chooses the window system plugin before Qt reads QT_QPA_PLATFORM.
void choosePlatform()
{
    const QByteArray platform = qt::platformFor(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Desktops without a session manager, and terminals, end a program by a
// signal. As at the session manager's Die, the session is ending: the main
// window's close query runs, but nothing may be shown and nothing may hold
// the process, so a failed save goes to standard error (the settings file's
// own log line with its reason just before it). A window already closed has
// run its close query.
void endBySignal(const TApplication &application)
{
    int exitCode = 0;
    TForm *mainForm = application.MainForm();
    auto *widget = mainForm ? qt::widgetOf<FormWidget>(*mainForm) : nullptr;
    if (widget && widget->isVisible()) {
        bool canClose = true;
        if (const std::exception_ptr error = mainForm->CloseQueryUnattended(canClose)) {
            std::fprintf(stderr, "%s: %s\n", application.Title().c_str(),
                         ErrorMessage(error).c_str());
            exitCode = 1;
        }
    }
    // Every event loop ends, an error box's of an earlier close too.
    QCoreApplication::exit(exitCode);
}
} // namespace

QByteArray qt::platformFor(const QByteArray &userChoice, const QByteArray &display)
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

std::string SystemLowerCase(std::string_view text)
{
    return fromUtf8(text).toLower().toStdString();
}

TApplication::TApplication(int /*argc*/, char *argv[])
    : m_impl(std::make_unique<TApplicationImpl>())
{
    if (!QCoreApplication::instance()) {
        choosePlatform();
        m_impl->fonts.emplace();
        m_impl->app = std::make_unique<QApplication>(qtArgc, argv);
    }
    m_title = TitleFromExecutable(ExeName());
    const QString title = QString::fromStdString(m_title);
    QCoreApplication::setApplicationName(title);
    // The launcher entry installed with the program (tarnvel.desktop): the
    // desktop shows its icon for the program's windows and groups them.
    QGuiApplication::setDesktopFileName(title.toLower());
    Application = this;
}

TApplication::~TApplication()
{
    destroyForms();
}

void TApplication::Initialize()
{
    // One look on every desktop, so sizes and colours do not depend on the
    // user's widget theme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    qt::installAccessibility();
    // The main window's captions are the program's first use of a font.
    if (m_impl->fonts)
        m_impl->fonts->wait();
}

int TApplication::Run()
{
    TForm *mainForm = MainForm();
    if (!mainForm)
        return 0;
    m_impl->sessionSignals = std::make_unique<SessionSignals>([this](int) { endBySignal(*this); });
    mainForm->Show();
    const int exitCode = QApplication::exec();
    m_impl->sessionSignals.reset();
    // Qt 6.4's Wayland plugin can hang for good while it tears down its
    // display connection. Everything the program keeps is written by the
    // close query before the event loop ends, so on Wayland the process ends
    // here rather than risk never ending.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        ::_exit(exitCode);
    }
    return exitCode;
}

std::string TApplication::ExeName()
{
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

void TApplication::ShowException(const std::exception &error)
{
    const QString message = QString::fromStdString(ErrorMessage(error));
    // Parented to the main window so the box stays above it even while the
    // window is kept on top; application-modal so no window takes input.
    TForm *mainForm = MainForm();
    QWidget *owner = mainForm ? qt::widgetOf(*mainForm) : nullptr;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(m_title), message,
                    QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
