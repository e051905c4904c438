#pragma once

// The soak test's source of random actions, repeatable from its seed.

#include "SoakModel.h"

#include <QtGlobal>

#include <random>

namespace x11test::soak {

// Random actions that the model can follow exactly: while the window is
// collapsed the mouse goes only to the hearts row; the arrows only from a
// card in play (a played card keeps the focus, but which way the arrows go
// from there is not fixed); two presses in a row land further apart than a
// double-click allows, so each is a click of its own; spades is never clicked.
class ActionSource
{
public:
    ActionSource(quint64 seed, int collapsedClientHeight, int doubleClickDistance)
        : m_rng(seed)
        , m_collapsedHeight(collapsedClientHeight)
        , m_apart(doubleClickDistance + 2)
    { }

    int below(int n) { return int(m_rng() % quint64(n)); }

    Action next(const Model &m)
    {
        const int roll = below(100);
        if (roll < 28)
            return cardClick(m);
        if (roll < 33)
            return picture(m, Hearts);
        if (roll < 38)
            return m.collapsed ? cardClick(m) : picture(m, Diamonds);
        if (roll < 42)
            return m.collapsed ? cardClick(m) : picture(m, Clubs);
        if (roll < 43)
            return hover(m, m.collapsed ? int(Hearts) : below(RowCount));
        if (roll < 58)
            return key(QStringLiteral("Tab"));
        if (roll < 68)
            return key(QStringLiteral("shift+Tab"));
        if (roll < 82) {
            if (!m.inPlay[m.focus])
                return key(QStringLiteral("Tab"));
            static const char *const arrows[] = {"Left", "Right", "Up", "Down"};
            return key(QLatin1String(arrows[below(4)]));
        }
        const int press = below(20);
        return key(press < 10           ? QStringLiteral("space")
                           : press < 17 ? QStringLiteral("Return")
                                        : QStringLiteral("KP_Enter"));
    }

    Action picture(const Model &m, int row)
    {
        return {Action::Picture, row, pointIn(m, pictureRect(row), true), {}};
    }

    Action hover(const Model &m, int row)
    {
        return {Action::Hover, row, pointIn(m, pictureRect(row), false), {}};
    }

private:
    static Action key(const QString &name) { return {Action::Key, -1, {}, name}; }

    Action cardClick(const Model &m)
    {
        const int card = (m.collapsed ? 0 : below(RowCount) * ColCount) + below(ColCount);
        return {Action::Card,
                card,
                pointIn(m, cardRect(card / ColCount, card % ColCount), true),
                {}};
    }

    // A point well inside r and inside the visible client area; for a press,
    // far enough from the last press.
    QPoint pointIn(const Model &m, const QRect &r, bool press)
    {
        QRect area = r.adjusted(3, 3, -3, -3);
        if (m.collapsed)
            area.setBottom(qMin(area.bottom(), m_collapsedHeight - 3));
        QPoint p;
        bool apart = false;
        for (int attempt = 0; attempt < 20 && !apart; ++attempt) {
            p = QPoint(area.left() + below(area.width()), area.top() + below(area.height()));
            apart = !press || qAbs(p.x() - m_lastPress.x()) > m_apart
                    || qAbs(p.y() - m_lastPress.y()) > m_apart;
        }
        if (!apart) // the corner furthest from the last press
            p = QPoint(
                    m_lastPress.x() - area.left() > area.right() - m_lastPress.x() ? area.left()
                                                                                   : area.right(),
                    m_lastPress.y() - area.top() > area.bottom() - m_lastPress.y() ? area.top()
                                                                                   : area.bottom());
        if (press)
            m_lastPress = p;
        return p;
    }

    std::mt19937_64 m_rng;
    int m_collapsedHeight;
    int m_apart;
    QPoint m_lastPress{-1000, -1000};
};

} // namespace x11test::soak
