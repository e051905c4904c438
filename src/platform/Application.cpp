#include "Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStyleFactory>
#include <QWidget>

TApplication *Application = nullptr;

namespace {
// The program reads no command-line arguments, so Qt gets only the program
// name: options such as -style or -reverse cannot change the window.
int qtArgc = 1;
} // namespace

TApplication::TApplication(int /*argc*/, char *argv[])
{
    if (!QCoreApplication::instance())
        m_app = std::make_unique<QApplication>(qtArgc, argv);
    m_title = titleFromExecutable(ExeName());
    QCoreApplication::setApplicationName(m_title);
    Application = this;
}

TApplication::~TApplication()
{
    m_mainForm.reset();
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
    if (!m_mainForm)
        m_mainForm.reset(form);
}

void TApplication::Run()
{
    if (!m_mainForm)
        return;
    m_mainForm->show();
    QApplication::exec();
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

bool Dispatch(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &error) {
        if (Application)
            Application->ShowException(error);
        else
            qWarning("Unhandled error: %s", error.what());
        return false;
    }
}

void TApplication::ShowException(const std::exception &error)
{
    QString message = QString::fromUtf8(error.what());
    if (!message.isEmpty() && !message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    // Parented to the main window so the box stays above it even while the
    // window is kept on top; application-modal so no window takes input.
    QMessageBox box(QMessageBox::Critical, m_title, message, QMessageBox::Ok, m_mainForm.get());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
