#pragma once
// The main window: four suit rows, each a panel with a framed suit picture
// and eight card buttons, and the handlers behind them. Ctrl+Z takes back
// the last change to the deck (a mark, a reset), step by step; a right click
// on a played card brings it back into play (DeckHistory.h).
#include "platform/Bevel.h"
#include "platform/Button.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Panel.h"

class TForm1 : public TForm
{
public:
    TForm1();

    TPanel *Panel1;
    TBevel *Bevel1;
    TImage *Image1;
    TButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8;
    TPanel *Panel2;
    TBevel *Bevel2;
    TImage *Image2;
    TButton *Button9, *Button10, *Button11, *Button12, *Button13, *Button14, *Button15, *Button16;
    TPanel *Panel3;
    TBevel *Bevel3;
    TImage *Image3;
    TButton *Button17, *Button18, *Button19, *Button20, *Button21, *Button22, *Button23, *Button24;
    TPanel *Panel4;
    TBevel *Bevel4;
    TImage *Image4;
    TButton *Button25, *Button26, *Button27, *Button28, *Button29, *Button30, *Button31, *Button32;

    // Every card button: marks that card as played.
    void Button1Click(TObject *Sender);
    // Diamonds picture: brings the whole deck back.
    void Image1Click(TObject *Sender);
    // Hearts picture: collapses the window to its first row and back.
    void Image2Click(TObject *Sender);
    // Clubs picture: switches always-on-top off and on.
    void Image3Click(TObject *Sender);
    // Spades picture: closes the program.
    void Image4Click(TObject *Sender);
    // First activation: moves the window to its saved position.
    void FormActivate(TObject *Sender);
    // Every close request: saves the window position.
    void FormCloseQuery(TObject *Sender, bool &CanClose);
};

extern TForm1 *Form1;
