#pragma once
// What the deck went through during this run, newest last, so that a slip
// can be taken back one step at a time: every change of the cards in play
// (a mark takes one card out, a reset brings the played ones back). Cards
// are numbered 0 to 31 in reading order. Nothing of it is saved.
#include <bitset>
#include <optional>
#include <vector>

class DeckHistory
{
public:
    using Cards = std::bitset<32>;

    struct Change
    {
        Cards wentOut;  // cards that were played by it
        Cards cameBack; // cards that it brought back into play
    };

    // Notes the change from the cards in play before to those after; the
    // same cards note nothing.
    void record(const Cards &inPlayBefore, const Cards &inPlayAfter);

    // The newest change, taken off the history; none when nothing is left.
    std::optional<Change> takeLast();

    // A played card brought back on its own: the change that played it no
    // longer plays it, so that taking changes back does not meet it again.
    void forgetPlayed(int card);

private:
    std::vector<Change> m_changes;
};
