// Tarnvel: a small always-on-top window for keeping track of the cards
// played from a 32-card deck.
#include "FontPreload.h"
#include "Unit1.h"
#include "platform/Accessibility.h"
#include "platform/Application.h"

int main(int argc, char *argv[])
{
    FontPreload fonts; // overlaps the display connection below
    TApplication application(argc, argv);
    Application->Initialize();
    InstallAccessibility();
    fonts.wait(); // the main window's captions are its first use of a font
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
