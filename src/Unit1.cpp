#include "Unit1.h"
#include "platform/Application.h"
#include "platform/Paths.h"
#include "settings/IniFile.h"

#include <cstddef>
#include <string>

TForm1 *Form1 = nullptr;

namespace {

// Window
constexpr TPoint CreatedAt{293, 165};
constexpr TSize ClientSize{316, 217};
const TFont WindowFont{"MS Sans Serif", 11, false};

// One row per suit
constexpr int RowPitch = 56;
constexpr TSize PanelSize{312, 49};
constexpr TRect BevelRect{8, 8, 33, 33};
constexpr TRect ImageRect{10, 11, 29, 27};

// Eight card buttons per row
constexpr int CardLeft = 47;
constexpr int CardPitch = 32;
constexpr int CardTop = 10;
constexpr TSize CardSize{29, 28};
const TFont CardFont{"MS Sans Serif", 19, true};
const char *const Ranks[] = {"A", "K", "Q", "J", "D", "9", "8", "7"};
constexpr int CardsPerRow = std::size(Ranks);

// Outer height kept below the first row's panel when the window is
// collapsed, in screen pixels: unlike the layout it does not grow with the
// screen's density.
constexpr int CollapsedExtra = 16;

// The window position file, next to the executable.
constexpr char SettingsFileName[] = "Tarnvel.ini";
constexpr char PositionSection[] = "POS";
constexpr int DefaultPosition = 100;

std::string settingsPath()
{
    return ExtractFilePath(TApplication::ExeName()) + SettingsFileName;
}

struct Row
{
    TPanel *TForm1::*panel;
    TBevel *TForm1::*bevel;
    TImage *TForm1::*image;
    const char *picture;
    const char *hint;
    void (TForm1::*onPictureClick)(TObject *);
};

// The two red rows' handlers are crossed on purpose: the hearts picture
// collapses the window, the diamonds picture resets the deck.
const Row Rows[] = {
        {&TForm1::Panel1, &TForm1::Bevel1, &TForm1::Image1, "hearts", "Свернуть",
         &TForm1::Image2Click},
        {&TForm1::Panel2, &TForm1::Bevel2, &TForm1::Image2, "diamonds", "Сброс",
         &TForm1::Image1Click},
        {&TForm1::Panel3, &TForm1::Bevel3, &TForm1::Image3, "clubs", "Поверх окон",
         &TForm1::Image3Click},
        {&TForm1::Panel4, &TForm1::Bevel4, &TForm1::Image4, "spades", "Выход",
         &TForm1::Image4Click},
};

// Card buttons in reading order: row r, column c is number 8 * (r - 1) + c.
TButton *TForm1::*const Cards[] = {
        &TForm1::Button1,  &TForm1::Button2,  &TForm1::Button3,  &TForm1::Button4,
        &TForm1::Button5,  &TForm1::Button6,  &TForm1::Button7,  &TForm1::Button8,
        &TForm1::Button9,  &TForm1::Button10, &TForm1::Button11, &TForm1::Button12,
        &TForm1::Button13, &TForm1::Button14, &TForm1::Button15, &TForm1::Button16,
        &TForm1::Button17, &TForm1::Button18, &TForm1::Button19, &TForm1::Button20,
        &TForm1::Button21, &TForm1::Button22, &TForm1::Button23, &TForm1::Button24,
        &TForm1::Button25, &TForm1::Button26, &TForm1::Button27, &TForm1::Button28,
        &TForm1::Button29, &TForm1::Button30, &TForm1::Button31, &TForm1::Button32,
};

// What screen readers call the rows and cards, in the program's language:
// a row by its suit, a card by its rank and suit ("Дама треф").
struct SuitNames
{
    const char *row;
    const char *ofCards; // genitive plural, after a rank
};
const SuitNames Suits[] = {
        {"Червы", "червей"}, {"Бубны", "бубен"}, {"Трефы", "треф"}, {"Пики", "пик"}};
const char *const RankNames[] = {"Туз",     "Король",  "Дама",      "Валет",
                                 "Десятка", "Девятка", "Восьмёрка", "Семёрка"};
// Said of a played card, with the number of cards of its suit still in play.
constexpr char PlayedCard[] = "сыграна; в масти осталось: %1";
static_assert(std::size(Suits) == std::size(Rows) && std::size(RankNames) == CardsPerRow);

// Accessible names and descriptions, apart from the layout's own control
// names (Panel1, Button17), which stay as they are.
void nameForScreenReaders(TForm1 &form)
{
    for (std::size_t r = 0; r < std::size(Rows); ++r) {
        (form.*Rows[r].panel)->SetAccessibleName(Suits[r].row);
        for (int c = 0; c < CardsPerRow; ++c) {
            TButton *card = form.*Cards[r * CardsPerRow + c];
            card->SetAccessibleName(std::string(RankNames[c]) + ' ' + Suits[r].ofCards);
            card->SetDisabledDescription(PlayedCard);
        }
    }
}

template<class T>
T *makeControl(TWinControl *parent, const std::string &name, const TRect &bounds)
{
    auto *control = new T(parent); // owned by its parent
    control->SetName(name);
    control->SetBounds(bounds);
    return control;
}

} // namespace

TForm1::TForm1()
{
    SetName("Form1");
    SetCaption("Tarnvel");
    SetIcon("keycaps");
    SetFont(WindowFont);
    SetColor(clBtnFace);
    SetLeft(CreatedAt.x);
    SetTop(CreatedAt.y);
    SetClientSize(ClientSize);
    SetFormStyle(fsStayOnTop);

    // Controls are created in tab order: row by row, cards left to right.
    std::size_t cardIndex = 0;
    for (std::size_t r = 0; r < std::size(Rows); ++r) {
        const Row &row = Rows[r];
        const std::string number = std::to_string(r + 1);
        TPanel *panel = makeControl<TPanel>(
                this, "Panel" + number, {0, int(r) * RowPitch, PanelSize.width, PanelSize.height});
        this->*row.panel = panel;
        this->*row.bevel = makeControl<TBevel>(panel, "Bevel" + number, BevelRect);

        TImage *image = makeControl<TImage>(panel, "Image" + number, ImageRect);
        image->SetPicture(row.picture);
        image->SetHint(row.hint);
        image->OnClick = [this, handler = row.onPictureClick](TObject *sender) {
            (this->*handler)(sender);
        };
        this->*row.image = image;

        for (int c = 0; c < CardsPerRow; ++c, ++cardIndex) {
            TButton *card = makeControl<TButton>(
                    panel, "Button" + std::to_string(cardIndex + 1),
                    {CardLeft + c * CardPitch, CardTop, CardSize.width, CardSize.height});
            card->SetCaption(Ranks[c]);
            card->SetFont(CardFont);
            card->OnClick = [this](TObject *sender) { Button1Click(sender); };
            this->*Cards[cardIndex] = card;
        }
    }

    nameForScreenReaders(*this);

    OnActivate = [this](TObject *sender) { FormActivate(sender); };
    OnCloseQuery = [this](TObject *sender, bool &canClose) { FormCloseQuery(sender, canClose); };
}

void TForm1::Button1Click(TObject *Sender)
{
    As<TButton>(Sender)->SetEnabled(false);
}

void TForm1::Image1Click(TObject *)
{
    for (TButton *TForm1::*card : Cards)
        (this->*card)->SetEnabled(true);
}

void TForm1::Image2Click(TObject *)
{
    if (Tag != 0) {
        SetHeight(Tag);
        Tag = 0;
    } else {
        Tag = Height();
        SetHeight(Panel1->Height() + DevicePixels(CollapsedExtra));
    }
}

void TForm1::Image3Click(TObject *)
{
    SetFormStyle(FormStyle() == fsNormal ? fsStayOnTop : fsNormal);
}

void TForm1::Image4Click(TObject *)
{
    Close();
}

void TForm1::FormActivate(TObject *)
{
    TIniFile settings(settingsPath());
    SetLeft(settings.ReadInteger(PositionSection, "Left", DefaultPosition));
    SetTop(settings.ReadInteger(PositionSection, "Top", DefaultPosition));
}

void TForm1::FormCloseQuery(TObject *, bool &)
{
    TIniFile settings(settingsPath());
    settings.WriteInteger(PositionSection, "Left", Left());
    settings.WriteInteger(PositionSection, "Top", Top());
}
