// Tarnvel: a small always-on-top window for keeping track of the cards
// played from a 32-card deck.
#include "Unit1.h"
#include "platform/Application.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->SetIcon("book");
    Application->CreateForm(Form1);
    return Application->Run();
}
