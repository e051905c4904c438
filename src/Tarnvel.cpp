// Tarnvel: a small always-on-top window for keeping track of the cards
// played from a 32-card deck.
#include "Unit1.h"
#include "platform/Application.h"

#include <exception>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    // A window the system refuses at start-up is told in the error box, and
    // the program ends with a failure instead of running without it.
    try {
        Application->Initialize();
        Application->SetIcon("book");
        Application->CreateForm(Form1);
    } catch (const std::exception &error) {
        Application->ShowException(error);
        return 1;
    }
    return Application->Run();
}
