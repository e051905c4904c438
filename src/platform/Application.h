#pragma once
// The application object: owns the Qt application and the program's forms,
// and is the default error handler for handlers.
//
// This layer imitates the shape of another class library on purpose: forms
// are created by CreateForm, events are std::function members (OnClick,
// OnActivate, OnCloseQuery) and errors raised in handlers are routed through
// Dispatch to one error box. That is why a Qt developer finds few signals
// and slots here: they stay inside the layer.
#include "Classes.h"

#include <QObject>
#include <QString>
#include <exception>
#include <memory>
#include <vector>

class QApplication;
class QWidget;

class TApplication
{
public:
    TApplication(int argc, char *argv[]);
    ~TApplication();

    void Initialize();

    // Creates a form owned by the application; the first one created becomes
    // the main window. reference is reset when the form is destroyed, so it
    // must outlive the form (the program's global form pointer does).
    template<class TFormClass>
    void CreateForm(TFormClass *&reference)
    {
        reference = new TFormClass();
        QObject::connect(reference, &QObject::destroyed, reference,
                         [&reference] { reference = nullptr; });
        adoptForm(reference);
    }

    // Shows the main window and runs the event loop until it closes.
    void Run();

    // The executable's file name, cut at its first '.', first character
    // kept and the rest lower-cased.
    static QString titleFromExecutable(const QString &executablePath);

    // The executable's full path, resolved from the running binary itself.
    static QString ExeName();

    // The window system plugin to ask Qt for, given the environment: the
    // user's QT_QPA_PLATFORM if set; X11 (falling back to Wayland) when an X
    // display is reachable; otherwise empty, for Qt's own choice.
    static QByteArray platformFor(const QByteArray &userChoice, const QByteArray &display);

    // The default error handler: the error's message, with a full stop
    // added, in a modal box titled with the program title.
    void ShowException(const std::exception &error);

private:
    void adoptForm(QWidget *form);

    std::unique_ptr<QApplication> m_app;
    std::vector<std::unique_ptr<QWidget>> m_forms; // the main window first
    QString m_title;
};

extern TApplication *Application;

// Runs one event handler; an error it raises goes to the application's
// ShowException and the event loop goes on (without an application object,
// as in some tests, it is only logged). False when the handler failed.
bool Dispatch(const std::function<void()> &handler);

// Runs one event handler and hands back the error it raised, unreported
// (null when it succeeded), for callers that must decide whether they may
// show anything.
std::exception_ptr Attempt(const std::function<void()> &handler);

// Reports an error from Attempt the way Dispatch does.
void ReportError(const std::exception_ptr &error);
