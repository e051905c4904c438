#include "Unit1.h"
#include "DeckHistory.h"
#include "platform/Application.h"
#include "platform/Paths.h"
#include "settings/IniFile.h"

#include <cstddef>
#include <memory>
#include <optional>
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
    // The keys that run the picture's command, and what a screen reader
    // says once it has run.
    const char *shortCut;
    const char *(*saidAfterCommand)(const TForm1 &form);
};

// The two red rows' handlers are crossed on purpose: the hearts picture
// collapses the window, the diamonds picture resets the deck. The keys are
// Ctrl and the row's number: the digits are the same in every keyboard
// layout, and no key of the card grid uses Ctrl. The exit says nothing: the
// window is gone, and the screen reader goes on with the window that gets
// the focus.
const Row Rows[] = {
        {&TForm1::Panel1, &TForm1::Bevel1, &TForm1::Image1, "hearts", "Свернуть",
         &TForm1::Image2Click, "Ctrl+1",
         [](const TForm1 &form) {
             return form.Tag != 0 ? "Окно свёрнуто до ряда червей" : "Окно развёрнуто";
         }},
        {&TForm1::Panel2, &TForm1::Bevel2, &TForm1::Image2, "diamonds", "Сброс",
         &TForm1::Image1Click, "Ctrl+2", [](const TForm1 &) { return "Колода сброшена"; }},
        {&TForm1::Panel3, &TForm1::Bevel3, &TForm1::Image3, "clubs", "Поверх окон",
         &TForm1::Image3Click, "Ctrl+3",
         [](const TForm1 &form) {
             return form.FormStyle() == fsStayOnTop ? "Поверх окон включено"
                                                    : "Поверх окон выключено";
         }},
        {&TForm1::Panel4, &TForm1::Bevel4, &TForm1::Image4, "spades", "Выход", &TForm1::Image4Click,
         "Ctrl+4", [](const TForm1 &) { return ""; }},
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
// a row by its suit and the number of its cards still in play ("Трефы, в
// игре 5"), a card by its rank and suit ("Дама треф"), a played card as
// played ("Дама треф, сыграна"), described by the number of cards of its
// suit still in play ("в масти осталось 5"). The window is described by its
// commands and their keys, which screen readers say when it becomes active.
struct SuitNames
{
    const char *row;
    const char *ofCards; // genitive plural, after a rank
};
const SuitNames Suits[] = {
        {"Червы", "червей"}, {"Бубны", "бубен"}, {"Трефы", "треф"}, {"Пики", "пик"}};
const char *const RankNames[] = {"Туз",     "Король",  "Дама",      "Валет",
                                 "Десятка", "Девятка", "Восьмёрка", "Семёрка"};
constexpr char InPlay[] = ", в игре ";
constexpr char Played[] = ", сыграна";
constexpr char LeftInSuit[] = "в масти осталось ";
constexpr char Commands[] = "Команды: ";
constexpr char BackInPlay[] = ", снова в игре";
constexpr char ResetUndone[] = "Сброс отменён";
static_assert(std::size(Suits) == std::size(Rows) && std::size(RankNames) == CardsPerRow);

// Taking back the last change to the deck, with these keys: Z is the same
// key in every keyboard layout, and no key of the card grid uses Ctrl.
constexpr char UndoShortCut[] = "Ctrl+Z";
constexpr char UndoHint[] = "Отменить";
static_assert(std::size(Cards) == DeckHistory::Cards().size());

// A card by its rank and suit ("Дама треф"), by its number in reading order.
std::string cardName(std::size_t card)
{
    return std::string(RankNames[card % CardsPerRow]) + ' ' + Suits[card / CardsPerRow].ofCards;
}

int cardsInPlay(const TForm1 &form, std::size_t row)
{
    int count = 0;
    for (int c = 0; c < CardsPerRow; ++c)
        count += (form.*Cards[row * CardsPerRow + c])->Enabled();
    return count;
}

// Accessible names and descriptions, apart from the layout's own control
// names (Panel1, Button17), which stay as they are. They are asked for
// whenever a screen reader reads them, so they follow the cards' states.
void nameForScreenReaders(TForm1 &form)
{
    std::string commands = Commands;
    for (std::size_t r = 0; r < std::size(Rows); ++r) {
        const std::string suit = Suits[r].row;
        (form.*Rows[r].panel)->OnGetAccessibleName = [&form, r, suit](TObject *) {
            return suit + InPlay + std::to_string(cardsInPlay(form, r));
        };
        for (int c = 0; c < CardsPerRow; ++c) {
            TButton *card = form.*Cards[r * CardsPerRow + c];
            const std::string name = cardName(r * CardsPerRow + c);
            card->OnGetAccessibleName = [card, name](TObject *) {
                return card->Enabled() ? name : name + Played;
            };
            card->OnGetAccessibleDescription = [&form, card, r](TObject *) {
                return card->Enabled() ? std::string()
                                       : LeftInSuit + std::to_string(cardsInPlay(form, r));
            };
        }
        commands += (r == 0 ? "" : ", ") + std::string(Rows[r].shortCut) + ' ' + Rows[r].hint;
    }
    commands += ", " + std::string(UndoShortCut) + ' ' + UndoHint;
    form.SetAccessibleDescription(commands);
}

// The cards in play, as the history counts them.
DeckHistory::Cards deckInPlay(const TForm1 &form)
{
    DeckHistory::Cards cards;
    for (std::size_t n = 0; n < std::size(Cards); ++n)
        cards[n] = (form.*Cards[n])->Enabled();
    return cards;
}

// Runs a handler and notes what it did to the deck, if anything.
template<class Handler>
void recordingDeck(TForm1 &form, DeckHistory &history, Handler &&handler)
{
    const DeckHistory::Cards before = deckInPlay(form);
    handler();
    history.record(before, deckInPlay(form));
}

// Ctrl+Z: the newest change to the deck, taken back. Nothing is said when
// there is none left.
void undoLastChange(TForm1 &form, DeckHistory &history)
{
    const std::optional<DeckHistory::Change> change = history.takeLast();
    if (!change)
        return;
    std::size_t broughtBack = 0;
    for (std::size_t n = 0; n < std::size(Cards); ++n) {
        if (change->wentOut[n])
            broughtBack = n;
        if (change->wentOut[n] || change->cameBack[n])
            (form.*Cards[n])->SetEnabled(change->wentOut[n]);
    }
    // A mark brings back its one card, a reset takes back its many.
    if (change->cameBack.any())
        form.Announce(ResetUndone);
    else
        form.Announce(cardName(broughtBack) + BackInPlay);
}

// A right click on a played card brings that card alone back into play.
void bringBack(TForm1 &form, DeckHistory &history, std::size_t card)
{
    TButton *button = form.*Cards[card];
    if (button->Enabled())
        return;
    button->SetEnabled(true);
    history.forgetPlayed(int(card));
    form.Announce(cardName(card) + BackInPlay);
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

    // Every change to the deck is noted, so that a slip can be taken back.
    // The history lives as long as the controls whose handlers hold it.
    auto history = std::make_shared<DeckHistory>();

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
        image->SetShortCut(row.shortCut);
        image->OnClick = [this, history, handler = row.onPictureClick,
                          said = row.saidAfterCommand](TObject *sender) {
            recordingDeck(*this, *history, [&] { (this->*handler)(sender); });
            Announce(said(*this));
        };
        this->*row.image = image;

        for (int c = 0; c < CardsPerRow; ++c, ++cardIndex) {
            TButton *card = makeControl<TButton>(
                    panel, "Button" + std::to_string(cardIndex + 1),
                    {CardLeft + c * CardPitch, CardTop, CardSize.width, CardSize.height});
            card->SetCaption(Ranks[c]);
            card->SetFont(CardFont);
            card->OnClick = [this, history](TObject *sender) {
                recordingDeck(*this, *history, [&] { Button1Click(sender); });
            };
            card->OnRightClick = [this, history, cardIndex](TObject *) {
                bringBack(*this, *history, cardIndex);
            };
            this->*Cards[cardIndex] = card;
        }
    }

    nameForScreenReaders(*this);
    AddShortCut(UndoShortCut, [this, history](TObject *) { undoLastChange(*this, *history); });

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
