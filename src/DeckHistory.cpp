#include "DeckHistory.h"

void DeckHistory::record(const Cards &inPlayBefore, const Cards &inPlayAfter)
{
    const Change change{inPlayBefore & ~inPlayAfter, inPlayAfter & ~inPlayBefore};
    if (change.wentOut.any() || change.cameBack.any())
        m_changes.push_back(change);
}

std::optional<DeckHistory::Change> DeckHistory::takeLast()
{
    if (m_changes.empty())
        return std::nullopt;
    const Change last = m_changes.back();
    m_changes.pop_back();
    return last;
}

void DeckHistory::forgetPlayed(int card)
{
    // The newest change that played the card is the one that keeps it out
    // of play: any later one that brought it back would have put it in play.
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        if (!it->wentOut.test(std::size_t(card)))
            continue;
        it->wentOut.reset(std::size_t(card));
        if (it->wentOut.none() && it->cameBack.none())
            m_changes.erase(std::next(it).base());
        return;
    }
}
