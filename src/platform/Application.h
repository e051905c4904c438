#pragma once
// The application object: owns the Qt application and the main window,
// knows the program title, and is the default error handler for handlers.
#include "Classes.h"

#include <QString>
#include <memory>

class QApplication;
class QWidget;

class TApplication
{
public:
    TApplication(int argc, char *argv[]);
    ~TApplication();

    void Initialize();

    // Creates the main window; the first form created becomes MainForm.
    template<class TFormClass>
    void CreateForm(TFormClass *&reference)
    {
        reference = new TFormClass();
        adoptForm(reference);
    }

    // Shows the main window and runs the event loop until it closes.
    void Run();

    // The executable's file name, cut at its first '.', first character
    // kept and the rest lower-cased.
    QString Title() const { return m_title; }
    static QString titleFromExecutable(const QString &executablePath);

    // The executable's full path, resolved from the running binary itself.
    static QString ExeName();

    // The default error handler: the error's message, with a full stop
    // added, in a modal box titled with the program title.
    void ShowException(const std::exception &error);

private:
    void adoptForm(QWidget *form);

    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<QWidget> m_mainForm;
    QString m_title;
};

extern TApplication *Application;

// Runs one event handler; an error it raises goes to the application's
// ShowException and the event loop goes on (without an application object,
// as in some tests, it is only logged). False when the handler failed.
bool Dispatch(const std::function<void()> &handler);
