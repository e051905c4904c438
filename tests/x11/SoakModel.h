#pragma once

// The soak test's model of the window: the board, the collapse, the
// always-on-top switch and the keyboard focus, and the actions that change
// them, as the user sees them.

#include "CardPixels.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

namespace x11test::soak {

constexpr int RowCount = 4, ColCount = 8, CardCount = RowCount * ColCount;
enum Row { Hearts, Diamonds, Clubs, Spades };
inline constexpr const char *SuitNames[] = {"hearts", "diamonds", "clubs", "spades"};
inline constexpr const char *RankNames[] = {"A", "K", "Q", "J", "D", "9", "8", "7"};

// A card as a failure report names it.
inline QString cardName(int card)
{
    return QStringLiteral("Button%1 (%2 of %3)")
            .arg(card + 1)
            .arg(QLatin1String(RankNames[card % ColCount]),
                 QLatin1String(SuitNames[card / ColCount]));
}

struct Action
{
    enum Kind { Card, Picture, Hover, Key } kind;
    int target = -1; // card number, or the picture's row
    QPoint at;       // client point of a mouse action
    QString key;     // xdotool key name

    QString describe() const
    {
        const QString where = QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
        switch (kind) {
        case Card:
            return QStringLiteral("click ") + cardName(target) + where;
        case Picture:
            return QStringLiteral("click the %1 picture").arg(QLatin1String(SuitNames[target]))
                    + where;
        case Hover:
            return QStringLiteral("rest on the %1 picture").arg(QLatin1String(SuitNames[target]))
                    + where;
        case Key:
            return QStringLiteral("key ") + key;
        }
        return {};
    }

    // The kind of action, for the figures.
    QString category() const
    {
        switch (kind) {
        case Card:
            return QStringLiteral("card click");
        case Picture:
            return QLatin1String(SuitNames[target]) + QStringLiteral(" click");
        case Hover:
            return QStringLiteral("hint");
        case Key:
            return key;
        }
        return {};
    }
};

// What the window must show, and where the keyboard focus is.
struct Model
{
    std::array<bool, CardCount> inPlay;
    bool collapsed = false;
    bool onTop = true;
    int focus = 0; // the first card takes the focus at the first activation

    Model() { inPlay.fill(true); }

    // The next card in play from `from` in tab order (step +1) or against it
    // (-1), wrapping around; `from` itself last. No card in play: no move.
    int nextInPlay(int from, int step) const
    {
        for (int k = 1; k <= CardCount; ++k) {
            const int c = (from + step * k + 2 * CardCount) % CardCount;
            if (inPlay[c])
                return c;
        }
        return from;
    }

    // The same within the row of `from`, `from` itself left out.
    int nextInRow(int from, int step) const
    {
        const int first = from / ColCount * ColCount;
        for (int k = 1; k < ColCount; ++k) {
            const int c = first + (from % ColCount + step * k + 2 * ColCount) % ColCount;
            if (inPlay[c])
                return c;
        }
        return from;
    }

    void apply(const Action &a)
    {
        switch (a.kind) {
        case Action::Card:
            // The press gives an enabled card the focus, the release marks it.
            if (inPlay[a.target]) {
                focus = a.target;
                inPlay[a.target] = false;
            }
            break;
        case Action::Picture:
            if (a.target == Hearts)
                collapsed = !collapsed;
            else if (a.target == Diamonds)
                inPlay.fill(true);
            else if (a.target == Clubs)
                onTop = !onTop;
            break;
        case Action::Hover:
            break;
        case Action::Key:
            if (a.key == QLatin1String("Tab"))
                focus = nextInPlay(focus, +1);
            else if (a.key == QLatin1String("shift+Tab"))
                focus = nextInPlay(focus, -1);
            else if (a.key == QLatin1String("Right") || a.key == QLatin1String("Down"))
                focus = nextInRow(focus, +1);
            else if (a.key == QLatin1String("Left") || a.key == QLatin1String("Up"))
                focus = nextInRow(focus, -1);
            else // Space, Return, keypad Enter: a played card that kept the focus takes none
                inPlay[focus] = false;
            break;
        }
    }
};

} // namespace x11test::soak
