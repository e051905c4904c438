// Tarnvel.exe judged as Windows sees it: the window's place, size, style
// and stacking, the cards' states, the focus, the hint, and what screen
// readers are told, with real mouse and keyboard input (SendInput).
#include "DriverSteps.h"
#include "RealInput.h"
#include "ScreenReaderView.h"
#include "TarnvelUnderTest.h"
#include "WaitFor.h"

#include <doctest.h>

#include <vector>

using namespace win32test;

namespace {

constexpr POINT DefaultPlace{100, 100};
constexpr int LayoutWidth = 316, LayoutHeight = 217;
constexpr int Hearts = 0, Diamonds = 1, Clubs = 2;
const std::string AllInPlay(32, '1');

// The deck with these cards played.
std::string playedOnly(std::initializer_list<int> played)
{
    std::string states = AllInPlay;
    for (int card : played)
        states[static_cast<size_t>(card)] = '0';
    return states;
}

// The cards' states once they are as expected, or as they are when the time
// is up (for the failure's message).
std::string statesOnceSettled(const TarnvelUnderTest &app, const std::string &expected)
{
    waitFor([&] { return app.cardStates() == expected; });
    return app.cardStates();
}

bool topmost(const TarnvelUnderTest &app)
{
    return (GetWindowLongPtrW(app.window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

int outerHeight(const TarnvelUnderTest &app)
{
    const RECT r = app.windowRect();
    return r.bottom - r.top;
}

} // namespace

TEST_CASE("start-up: caption, place, size, style, stacking and the deck")
{
    TarnvelUnderTest app;
    REQUIRE_MESSAGE(startActive(app, DefaultPlace), app.error());

    CHECK(utf8(windowText(app.window())) == "Tarnvel");
    // The layout's client area at the window's density, and a window
    // rectangle that is exactly the frame of its style around it.
    const RECT client = app.clientRectOnScreen();
    CHECK(client.right - client.left == app.scaled(LayoutWidth));
    CHECK(client.bottom - client.top == app.scaled(LayoutHeight));
    const RECT expected = expectedWindowRect(app, LayoutWidth, LayoutHeight);
    const RECT actual = app.windowRect();
    CHECK(EqualRect(&expected, &actual));
    MESSAGE("density ", app.dpi(), " dpi, window ", app.windowRect().right - app.windowRect().left,
            " x ", outerHeight(app));

    // A fixed border, no maximise, no scroll bars; minimise and the window
    // menu; above other windows.
    const LONG_PTR style = GetWindowLongPtrW(app.window(), GWL_STYLE);
    CHECK((style & WS_CAPTION) == WS_CAPTION);
    CHECK((style & WS_SYSMENU) != 0);
    CHECK((style & WS_MINIMIZEBOX) != 0);
    CHECK((style & (WS_MAXIMIZEBOX | WS_THICKFRAME | WS_HSCROLL | WS_VSCROLL)) == 0);
    CHECK(topmost(app));

    // Four rows 56 apart, eight cards each, all in play, captioned by rank.
    const std::vector<HWND> panels = app.panels();
    REQUIRE(panels.size() == 4);
    for (int row = 0; row < 4; ++row) {
        RECT r{};
        GetWindowRect(panels[static_cast<size_t>(row)], &r);
        CHECK(r.top - client.top == app.scaled(56 * row));
        CHECK(r.bottom - r.top == app.scaled(49));
    }
    CHECK(app.pictures().size() == 4);
    const std::vector<HWND> cards = app.cards();
    REQUIRE(cards.size() == 32);
    std::string captions;
    for (HWND card : cards)
        captions += utf8(windowText(card));
    CHECK(captions == "AKQJD987AKQJD987AKQJD987AKQJD987");
    CHECK(app.cardStates() == AllInPlay);
}

TEST_CASE("cards: a click marks one card played, the diamonds picture brings the deck back")
{
    TarnvelUnderTest app;
    REQUIRE_MESSAGE(startActive(app, DefaultPlace), app.error());

    // The queen of diamonds only; a second click on it does nothing.
    REQUIRE(click(cardCentre(app, 10)));
    CHECK(statesOnceSettled(app, playedOnly({10})) == playedOnly({10}));
    REQUIRE(click(cardCentre(app, 10)));
    REQUIRE(click(cardCentre(app, 0)));
    CHECK(statesOnceSettled(app, playedOnly({0, 10})) == playedOnly({0, 10}));

    for (int card = 0; card < 32; ++card)
        REQUIRE(click(cardCentre(app, card)));
    CHECK(statesOnceSettled(app, std::string(32, '0')) == std::string(32, '0'));

    REQUIRE(click(pictureSpot(app, Diamonds, 0)));
    CHECK(statesOnceSettled(app, AllInPlay) == AllInPlay);
    // A reset with the whole deck in play changes nothing.
    REQUIRE(click(pictureSpot(app, Diamonds, 1)));
    REQUIRE(click(cardCentre(app, 31)));
    CHECK(statesOnceSettled(app, playedOnly({31})) == playedOnly({31}));
}

namespace {

struct Key
{
    WORD key;
    std::initializer_list<WORD> modifiers;
};

struct KeyboardRow
{
    const char *name;
    std::vector<Key> keys;
    int focusedCard; // after the keys, in reading order
    std::string states;
};

} // namespace

TEST_CASE("keyboard: the focus along rows and around the deck, Space and Enter press")
{
    // Each row starts with the focus on the ace of hearts. Where a key must
    // do nothing, a Tab after it shows it has been handled.
    const KeyboardRow rows[] = {
            {"Tab to the next card", {{VK_TAB, {}}}, 1, AllInPlay},
            {"Tab from a row's last card to the next row",
             {{VK_LEFT, {}}, {VK_TAB, {}}},
             8,
             AllInPlay},
            {"Shift+Tab from the first card to the last spade",
             {{VK_TAB, {VK_SHIFT}}},
             31,
             AllInPlay},
            {"Tab from the last spade to the ace of hearts",
             {{VK_TAB, {VK_SHIFT}}, {VK_TAB, {}}},
             0,
             AllInPlay},
            {"Left wraps within the row", {{VK_LEFT, {}}}, 7, AllInPlay},
            {"Right and Down go on within the row, wrapping",
             {{VK_LEFT, {}}, {VK_RIGHT, {}}, {VK_DOWN, {}}},
             1,
             AllInPlay},
            {"Up goes back within the row", {{VK_UP, {}}}, 7, AllInPlay},
            {"arrows do nothing while Alt is held",
             {{VK_RIGHT, {VK_MENU}}, {VK_TAB, {}}},
             1,
             AllInPlay},
            {"Escape does nothing", {{VK_ESCAPE, {}}, {VK_TAB, {}}}, 1, AllInPlay},
            // Marking passes the focus to no card: a second Space marks
            // nothing, and Tab goes on from the marked card's place.
            {"Space presses, the next Tab goes on after it",
             {{VK_SPACE, {}}, {VK_SPACE, {}}, {VK_TAB, {}}},
             1,
             playedOnly({0})},
            {"Enter presses, Shift+Tab goes back from its place",
             {{VK_RETURN, {}}, {VK_TAB, {VK_SHIFT}}},
             31,
             playedOnly({0})},
            {"Shift+Enter does not press", {{VK_RETURN, {VK_SHIFT}}, {VK_TAB, {}}}, 1, AllInPlay},
            {"Tab skips played cards",
             {{VK_TAB, {}}, {VK_SPACE, {}}, {VK_TAB, {VK_SHIFT}}, {VK_TAB, {}}},
             2,
             playedOnly({1})},
    };
    for (const KeyboardRow &row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        TarnvelUnderTest app;
        REQUIRE_MESSAGE(startActive(app, DefaultPlace), app.error());
        for (const Key &key : row.keys)
            REQUIRE(pressKey(key.key, key.modifiers));
        CHECK(waitFor([&] {
            return app.focusedCard() == row.focusedCard && app.cardStates() == row.states;
        }));
        CHECK(app.focusedCard() == row.focusedCard);
        CHECK(app.cardStates() == row.states);
    }
}

TEST_CASE("collapse and restore: the hearts row only, then the height from before")
{
    TarnvelUnderTest app;
    REQUIRE_MESSAGE(startActive(app, DefaultPlace), app.error());
    const int fullHeight = outerHeight(app);
    const int width = app.windowRect().right - app.windowRect().left;
    REQUIRE(click(cardCentre(app, 20)));
    REQUIRE(waitFor([&] { return app.cardStates() == playedOnly({20}); }));

    // The first row's panel and 16 pixels, at any density; only the height
    // changes.
    const int collapsed = app.scaled(49) + 16;
    REQUIRE(click(pictureSpot(app, Hearts, 0)));
    CHECK(waitFor([&] { return outerHeight(app) == collapsed; }));
    CHECK(position(app).x == DefaultPlace.x);
    CHECK(position(app).y == DefaultPlace.y);
    CHECK(app.windowRect().right - app.windowRect().left == width);

    // Moved while collapsed, expanded where it now is; the cards as they were.
    REQUIRE(moveWindow(app, {250, 200}));
    REQUIRE(click(pictureSpot(app, Hearts, 1)));
    CHECK(waitFor([&] { return outerHeight(app) == fullHeight; }));
    CHECK(position(app).x == 250);
    CHECK(position(app).y == 200);
    CHECK(app.cardStates() == playedOnly({20}));

    // A double-click collapses once: a click on a hearts card after it shows
    // that both clicks have been handled.
    REQUIRE(doubleClick(pictureSpot(app, Hearts, 0)));
    REQUIRE(click(cardCentre(app, 3)));
    REQUIRE(waitFor([&] { return app.cardStates() == playedOnly({3, 20}); }));
    CHECK(outerHeight(app) == collapsed);
}

TEST_CASE("on top: the clubs picture switches it off and on, the window stays where it is")
{
    TarnvelUnderTest app;
    REQUIRE_MESSAGE(startActive(app, DefaultPlace), app.error());
    REQUIRE(topmost(app));
    // Moved first: the switch does not put it back at the saved position.
    REQUIRE(moveWindow(app, {300, 250}));
    // Two separate clicks, not one double-click: apart by more than the
    // system's double-click rectangle.
    REQUIRE(click(pictureSpot(app, Clubs, 0)));
    CHECK(waitFor([&] { return !topmost(app); }));
    REQUIRE(click(pictureSpot(app, Clubs, 1)));
    CHECK(waitFor([&] { return topmost(app); }));
    CHECK(position(app).x == 300);
    CHECK(position(app).y == 250);

    // Collapsed, the clubs picture is out of reach; its keys switch it, and
    // the window stays collapsed with the height to restore kept.
    const int fullHeight = outerHeight(app);
    const int collapsed = app.scaled(49) + 16;
    REQUIRE(click(pictureSpot(app, Hearts, 0)));
    REQUIRE(waitFor([&] { return outerHeight(app) == collapsed; }));
    REQUIRE(pressKey('3', {VK_CONTROL}));
    CHECK(waitFor([&] { return !topmost(app); }));
    CHECK(outerHeight(app) == collapsed);
    REQUIRE(click(pictureSpot(app, Hearts, 1)));
    CHECK(waitFor([&] { return outerHeight(app) == fullHeight; }));
    CHECK(position(app).x == 300);
    CHECK(position(app).y == 250);
}

TEST_CASE("hint: after a pause on a picture, below the pointer, gone after its time or a key")
{
    // The pointer away from where the window opens.
    REQUIRE(movePointer({GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10}));
    TarnvelUnderTest app;
    REQUIRE_MESSAGE(startActive(app, DefaultPlace), app.error());

    const POINT onClubs = pictureCentre(app, Clubs);
    REQUIRE(movePointer(onClubs));
    const ULONGLONG rested = GetTickCount64();
    REQUIRE(waitFor([&] { return app.shownHint() != nullptr; }, 5000));
    const ULONGLONG cameAfter = GetTickCount64() - rested;
    RECT hint{};
    GetWindowRect(app.shownHint(), &hint);
    CHECK(hint.top > onClubs.y);
    REQUIRE(waitFor([&] { return app.shownHint() == nullptr; }, 10000));
    const ULONGLONG shownFor = GetTickCount64() - rested - cameAfter;
    MESSAGE("hint after ", cameAfter, " ms, shown for ", shownFor, " ms");
    // 500 ms and 2500 ms, with room for a busy machine on the late side.
    CHECK(cameAfter >= 400);
    CHECK(cameAfter <= 1500);
    CHECK(shownFor >= 2000);
    CHECK(shownFor <= 4000);

    // Back on a picture after leaving it: shown again, and a key hides it.
    REQUIRE(movePointer(cardCentre(app, 20)));
    REQUIRE(movePointer(pictureCentre(app, Hearts)));
    REQUIRE(waitFor([&] { return app.shownHint() != nullptr; }, 5000));
    REQUIRE(pressKey(VK_SHIFT));
    CHECK(waitFor([&] { return app.shownHint() == nullptr; }, 1500));
}

TEST_CASE("screen readers: names, roles and states of the cards, rows and pictures")
{
    TarnvelUnderTest app;
    REQUIRE_MESSAGE(startActive(app, DefaultPlace), app.error());
    ScreenReaderView reader;
    MESSAGE("read through ", std::string(reader.interfaceName()));
    // Windows has UI Automation, what Narrator reads; Wine has only MSAA.
    if (!runningUnderWine())
        CHECK(std::string(reader.interfaceName()) == "UI Automation");

    const std::vector<HWND> cards = app.cards();
    const auto ace = reader.read(cards[0]);
    REQUIRE(ace);
    CHECK(utf8(ace->name) == "Туз червей");
    CHECK(utf8(ace->role) == "button");
    CHECK(ace->enabled);
    CHECK(ace->focusable);
    CHECK(ace->focused);

    REQUIRE(click(cardCentre(app, 10)));
    REQUIRE(waitFor([&] { return app.cardStates() == playedOnly({10}); }));
    const auto queen = reader.read(cards[10]);
    REQUIRE(queen);
    CHECK(utf8(queen->name) == "Дама бубен, сыграна");
    CHECK(utf8(queen->role) == "button");
    CHECK_FALSE(queen->enabled);
    const auto row = reader.read(app.panels()[1]);
    REQUIRE(row);
    CHECK(utf8(row->name) == "Бубны, в игре 7");
    CHECK(utf8(row->role) == "group");
    CHECK_FALSE(row->focusable);

    // The pictures are pressed with the mouse only, named by their hints.
    const char *const hints[] = {"Свернуть", "Сброс", "Поверх окон", "Выход"};
    for (int picture = 0; picture < 4; ++picture) {
        CAPTURE(picture);
        const auto view = reader.read(app.pictures()[static_cast<size_t>(picture)]);
        REQUIRE(view);
        CHECK(utf8(view->name) == hints[picture]);
        CHECK(utf8(view->role) == "button");
        CHECK_FALSE(view->focusable);
    }
}
