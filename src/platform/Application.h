#pragma once
// The application object: the program's title and icon, the forms it owns,
// the event loop, and the default error handler of every event handler.
//
// This layer imitates the shape of another class library on purpose: forms
// are created by CreateForm, events are std::function members (OnClick,
// OnActivate, OnCloseQuery) and errors raised in handlers are routed through
// Dispatch to one error box. The platform (Qt, Win32) stays behind it.
#include "Form.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TApplicationImpl;

class TApplication
{
public:
    // Connects to the window system. The program reads no command-line
    // arguments, so none reach the platform either.
    TApplication(int argc, char *argv[]);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Makes the application ready for its first form.
    void Initialize();

    // The program's icon: one of its pictures, by name. Shown where the
    // window system shows the program rather than one of its windows.
    void SetIcon(std::string_view pictureName);
    const std::string &IconName() const { return m_iconName; }

    // Creates a form owned by the application; the first one created becomes
    // the main window. reference is reset when the form is destroyed, so it
    // must outlive the form (the program's global form pointer does).
    template<class TFormClass>
    void CreateForm(TFormClass *&reference)
    {
        static_assert(std::is_base_of_v<TForm, TFormClass>);
        auto form = std::make_unique<TFormClass>();
        reference = form.get();
        m_forms.push_back({std::move(form), [&reference] { reference = nullptr; }});
    }
    TForm *MainForm() const { return m_forms.empty() ? nullptr : m_forms.front().form.get(); }

    // Shows the main window and runs the event loop until it closes; the
    // process's exit code. SIGTERM, SIGHUP and SIGINT end the loop too,
    // after the main window's close query (1 when that failed, else 0).
    int Run();

    // The executable's file name, cut at its first '.', its first character
    // kept and the rest in lower case; titles the error box.
    const std::string &Title() const { return m_title; }

    // The executable's full path (UTF-8), resolved from the running binary.
    static std::string ExeName();

    // The default error handler: the error's message, with a full stop
    // added, in a modal box with a stop icon and an OK button, titled with
    // the program title and owned by the main window.
    void ShowException(const std::exception &error);

private:
    // Destroys the forms, later ones first, and forgets the application
    // (each backend's destructor, before its own parts go).
    void destroyForms();

    struct OwnedForm
    {
        std::unique_ptr<TForm> form;
        std::function<void()> forget;
    };
    std::unique_ptr<TApplicationImpl> m_impl;
    std::vector<OwnedForm> m_forms; // the main window first
    std::string m_title;
    std::string m_iconName;
};

extern TApplication *Application;

// The title for an executable's full path (see TApplication::Title).
std::string TitleFromExecutable(std::string_view executablePath);

// UTF-8 text in lower case by the system's own rules (Cyrillic and accented
// letters included); defined by the backend.
std::string SystemLowerCase(std::string_view text);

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

// An error's message as the user reads it: with a full stop at its end.
std::string ErrorMessage(const std::exception &error);
std::string ErrorMessage(const std::exception_ptr &error);
