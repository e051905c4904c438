#include "Unit1.h"
#include "platform/Application.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

TForm1 *Form1 = nullptr;

namespace {

// Window
constexpr QPoint CreatedAt{293, 165};
constexpr QSize ClientSize{316, 217};
constexpr int WindowFontPixels = 11;

// One row per suit
constexpr int RowPitch = 56;
constexpr QSize PanelSize{312, 49};
constexpr QRect BevelRect{8, 8, 33, 33};
constexpr QRect ImageRect{10, 11, 29, 27};

// Eight card buttons per row
constexpr int CardLeft = 47;
constexpr int CardPitch = 32;
constexpr int CardTop = 10;
constexpr QSize CardSize{29, 28};
constexpr int CardFontPixels = 19;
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
    const QString exe = TApplication::ExeName();
    return QFile::encodeName(exe.left(exe.lastIndexOf(QLatin1Char('/')) + 1)
                             + QLatin1String(SettingsFileName))
            .toStdString();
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
        {&TForm1::Panel1, &TForm1::Bevel1, &TForm1::Image1, ":/hearts.bmp", "Свернуть",
         &TForm1::Image2Click},
        {&TForm1::Panel2, &TForm1::Bevel2, &TForm1::Image2, ":/diamonds.bmp", "Сброс",
         &TForm1::Image1Click},
        {&TForm1::Panel3, &TForm1::Bevel3, &TForm1::Image3, ":/clubs.bmp", "Поверх окон",
         &TForm1::Image3Click},
        {&TForm1::Panel4, &TForm1::Bevel4, &TForm1::Image4, ":/spades.bmp", "Выход",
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

// Accessible names and descriptions, apart from the layout's own object
// names (Panel1, Button17), which stay as they are.
void nameForScreenReaders(TForm1 &form)
{
    for (int r = 0; r < int(std::size(Rows)); ++r) {
        (form.*Rows[r].panel)->setAccessibleName(QString::fromUtf8(Suits[r].row));
        for (int c = 0; c < CardsPerRow; ++c) {
            TButton *card = form.*Cards[r * CardsPerRow + c];
            card->setAccessibleName(QString::fromUtf8(RankNames[c]) + QLatin1Char(' ')
                                    + QString::fromUtf8(Suits[r].ofCards));
            card->DisabledDescription = QString::fromUtf8(PlayedCard);
        }
    }
}

// One of the program's own pictures: on a dense screen (more than one device
// pixel per pixel) its twice-as-fine version "name@2x.ext". Naming the format
// sends Qt straight to its built-in BMP or PNG reader; left to guess, it loads
// every image plugin (SVG, JPEG, GIF, ICO and their libraries) to ask whether
// it knows the file.
QImage readPicture(const char *path)
{
    QString name = QString::fromLatin1(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QByteArray format = name.mid(dot + 1).toLatin1();
    if (qGuiApp->devicePixelRatio() > 1)
        name.insert(dot, QLatin1String("@2x"));
    QImageReader reader(name, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QFont plainFont(int pixelSize, bool bold = false)
{
    // The layout is measured for MS Sans Serif; elsewhere a plain sans of
    // the same pixel size stands in. Only installed families are named: for
    // a missing first choice Qt would have fontconfig rank every font on the
    // system before it looked at the next name.
    static const QStringList families = [] {
        const QStringList installed = QFontDatabase::families();
        QStringList chosen;
        for (const QString &family :
             {QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")}) {
            if (installed.contains(family))
                chosen << family;
        }
        return chosen << QStringLiteral("sans-serif");
    }();
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // The window draws nothing in these fonts but single letters and digits
    // on the cards: nothing to kern or join, so the text shaper (and the
    // half megabyte of HarfBuzz code it pulls in at start-up) is not needed;
    // and any sans font has them all, so no fallback fonts are looked up.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
    return font;
}

template<class T>
T *makeControl(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *control = new T(parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tarnvel"));
    QIcon icon(QPixmap::fromImage(readPicture(":/keycaps.bmp")));
    icon.addPixmap(QPixmap::fromImage(readPicture(":/book.png")));
    setWindowIcon(icon);
    // The launcher entry installed with the program (tarnvel.desktop): the
    // desktop shows its icon for this window and groups them together.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarnvel"));
    setFont(plainFont(WindowFontPixels));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(CreatedAt);
    setFixedSize(ClientSize);
    SetFormStyle(fsStayOnTop);

    // Controls are created in tab order: row by row, cards left to right.
    const QFont cardFont = plainFont(CardFontPixels, true);
    int cardIndex = 0;
    for (int r = 0; r < int(std::size(Rows)); ++r) {
        const Row &row = Rows[r];
        const QString number = QString::number(r + 1);
        TPanel *panel = makeControl<TPanel>(this, QStringLiteral("Panel") + number,
                                            QRect(QPoint(0, r * RowPitch), PanelSize));
        this->*row.panel = panel;
        this->*row.bevel = makeControl<TBevel>(panel, QStringLiteral("Bevel") + number, BevelRect);

        TImage *image = makeControl<TImage>(panel, QStringLiteral("Image") + number, ImageRect);
        image->SetPicture(readPicture(row.picture));
        image->Hint = QString::fromUtf8(row.hint);
        image->OnClick = [this, handler = row.onPictureClick](TObject *sender) {
            (this->*handler)(sender);
        };
        this->*row.image = image;

        for (int c = 0; c < CardsPerRow; ++c, ++cardIndex) {
            TButton *card = makeControl<TButton>(
                    panel, QStringLiteral("Button") + QString::number(cardIndex + 1),
                    QRect(QPoint(CardLeft + c * CardPitch, CardTop), CardSize));
            card->setText(QString::fromLatin1(Ranks[c]));
            card->setFont(cardFont);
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
    As<TButton>(Sender)->setEnabled(false);
}

void TForm1::Image1Click(TObject *)
{
    for (TButton *TForm1::*card : Cards)
        (this->*card)->setEnabled(true);
}

void TForm1::Image2Click(TObject *)
{
    if (Tag != 0) {
        SetHeight(Tag);
        Tag = 0;
    } else {
        Tag = Height();
        SetHeight(Panel1->height() + qRound(CollapsedExtra / devicePixelRatioF()));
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
