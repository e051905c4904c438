// The rules every platform shares, and the window's handlers, run on the
// fake backend (fake/FakeBackend.h): no window system, the same test on
// Linux and on Windows.
#include "FakeBackend.h"
#include "TestFiles.h"
#include "Unit1.h"
#include "platform/HintWindow.h"
#include "platform/Panel.h"
#include "settings/IniFile.h"

#include <doctest.h>

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A reference to the backend's own log, not a copy: each use sees what has been recorded up to
// that moment, and clearing the log empties it here too.
const Calls &calls()
{
    return fake::backend().calls;
}

// The program's application and main window, with its executable (and so
// Tarnvel.ini) in a fresh folder.
struct ProgramFixture
{
    // Declared before the application, so it is made first and destroyed last: the folder object
    // outlives the application that works in it.
    TemporaryFolder folder;
    TApplication application{0, nullptr};

    ProgramFixture()
    {
        // Set before the form is made, so a path taken from the executable's name already leads
        // into this folder. iniPath() must name the same folder.
        fake::backend().exeName = (folder.path() / "Tarnvel").string();
        Application->CreateForm(Form1);
        // What making the form recorded is dropped, so each test compares only the calls it causes
        // itself.
        fake::clearCalls();
    }
    std::string iniPath() const { return (folder.path() / "Tarnvel.ini").string(); }
};

} // namespace

TEST_CASE("the error box's text: the message with a full stop at its end")
{
    struct Row
    {
        const char *message;
        const char *shown;
    };
    const Row rows[] = {
            {"Unable to write to C:\\Games\\Tarnvel.ini",
             "Unable to write to C:\\Games\\Tarnvel.ini."},
            {"Done.", "Done."},
            {"Wait...", "Wait..."},
            {"", ""},
            {"Не удалось", "Не удалось."},
    };
    for (const Row &row : rows) {
        CAPTURE(row.message);
        // Both overloads must give the same text. A stop is added only where the message does not
        // already end in one, and an empty message stays empty.
        CHECK(ErrorMessage(std::runtime_error(row.message)) == row.shown);
        CHECK(ErrorMessage(std::make_exception_ptr(std::runtime_error(row.message))) == row.shown);
    }
}

TEST_CASE("position and stacking reach the backend only when they change")
{
    TApplication application(0, nullptr);
    TForm form;
    // These equal a new form's starting values, so none of the three may reach the backend.
    form.SetLeft(0);
    form.SetTop(0);
    form.SetFormStyle(fsNormal);
    CHECK(calls().empty());

    form.SetLeft(40);
    form.SetTop(50);
    form.SetTop(50);
    form.SetFormStyle(fsStayOnTop);
    form.SetFormStyle(fsStayOnTop);
    form.SetFormStyle(fsNormal);
    // Six setter calls leave four entries, as the repeated ones add nothing. Each move carries
    // both coordinates: after SetLeft(40) the top is still 0, hence "MoveTo 40 0" first.
    CHECK(calls()
          == Calls{"MoveTo 40 0", "MoveTo 40 50", "ApplyFormStyle on", "ApplyFormStyle off"});
    fake::clearCalls();
}

TEST_CASE("a window's icons: its own picture in the title bar, the program's in the taskbar "
          "where the program has one")
{
    struct Row
    {
        const char *programIcon; // "": none set
        const char *big;
    };
    const Row rows[] = {{"book", "book"}, {"", "keycaps"}};
    for (const Row &row : rows) {
        CAPTURE(row.programIcon);
        TApplication application(0, nullptr);
        // For the empty row SetIcon is not called at all, so the application has no icon and the
        // big picture falls back to the form's own.
        if (*row.programIcon)
            Application->SetIcon(row.programIcon);
        TForm form;
        form.SetIcon("keycaps");
        CHECK(form.Impl().picture == "keycaps");
        CHECK(form.Impl().bigPicture == row.big);
    }
}

TEST_CASE("OnActivate runs once per run, also when it fails")
{
    TApplication application(0, nullptr);
    TForm form;
    int runs = 0;
    bool fail = false;
    form.OnActivate = [&](TObject *sender) {
        CHECK(sender == &form);
        // Counted before the throw, so a failed run counts as a run.
        ++runs;
        if (fail)
            throw Exception("Unable to read");
    };
    // doctest runs the whole body again for each subcase, so each starts with runs at 0 and fail
    // false.
    SUBCASE("succeeding") { }
    SUBCASE("failing: the error shown once")
    {
        fail = true;
    }
    CHECK_FALSE(form.ActivationRan());
    fake::activate(form);
    fake::activate(form);
    // The third attempt, asked of the form directly: the once-only rule must hold in the form, not
    // just in the fake's activation.
    form.RunActivationOnce();
    CHECK(runs == 1);
    CHECK(form.ActivationRan());
    // The thrown text has no full stop; the one shown here is added on the way to the box.
    CHECK(calls() == (fail ? Calls{"ShowException Unable to read."} : Calls{}));
    fake::clearCalls();
}

TEST_CASE("the close query: what the handler answers, closes or keeps the window, and when the "
          "session may end")
{
    enum Answer { NoHandler, Allows, Refuses, Fails };
    struct Row
    {
        const char *name;
        Answer answer;
        bool closes;
        Calls shown; // by a close request
        bool sessionMayEnd;
    };
    const Row rows[] = {
            {"no handler", NoHandler, true, {}, true},
            {"the handler lets it close", Allows, true, {}, true},
            {"the handler says no", Refuses, false, {}, false},
            {"the handler fails: the box, and the window stays",
             Fails,
             false,
             {"ShowException Unable to write to Tarnvel.ini."},
             false},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        TApplication application(0, nullptr);
        TForm form;
        form.Show();
        // With NoHandler, OnCloseQuery stays unset, which must count as consent. The handler may
        // hold row by reference because rows outlives the form.
        if (row.answer != NoHandler)
            form.OnCloseQuery = [&row](TObject *, bool &canClose) {
                CHECK(canClose); // comes in true
                if (row.answer == Refuses)
                    canClose = false;
                if (row.answer == Fails)
                    throw Exception("Unable to write to Tarnvel.ini");
            };
        fake::pressCloseButton(form);
        CHECK(form.Impl().closed == row.closes);
        CHECK(calls() == row.shown);
        // Emptied so that the session's question below can be checked for recording nothing.
        fake::clearCalls();

        // The session's question shows nothing itself: the error goes to
        // the backend, which knows whether the session lets it show a box.
        std::vector<std::string> told;
        // Asked of the same form object, even where the close request has already closed it. A
        // failing handler counts as a refusal here, and its error is handed over exactly once.
        CHECK(form.SessionMayEnd([&told](const std::exception_ptr &error) {
            told.push_back(ErrorMessage(error));
        }) == row.sessionMayEnd);
        CHECK(told.size() == (row.answer == Fails ? 1u : 0u));
        CHECK(calls().empty());

        // Starts false on purpose: the handler still expects to see true, and with no handler the
        // result must be true, so the call has to set it itself.
        bool canClose = false;
        const std::exception_ptr error = form.CloseQueryUnattended(canClose);
        CHECK(bool(error) == (row.answer == Fails));
        // After a failure canClose is still true, since the handler threw before changing it. A
        // caller must therefore look at the returned error before it relies on canClose.
        CHECK(canClose == (row.answer != Refuses));
    }
}

TEST_CASE("the main window: the saved position at the first activation, saved again at close")
{
    ProgramFixture program;
    {
        TIniFile ini(program.iniPath());
        ini.WriteInteger("POS", "Left", 321);
        ini.WriteInteger("POS", "Top", 123);
    }
    fake::activate(*Form1);
    fake::activate(*Form1);
    // Left is applied before Top, so the first move still has the form's initial top, 165. The
    // second activation adds no entry.
    CHECK(calls() == Calls{"MoveTo 321 165", "MoveTo 321 123"});

    // Only Left changes after loading, so the file must end with the new 400 beside the loaded
    // 123.
    Form1->SetLeft(400);
    fake::pressCloseButton(*Form1);
    CHECK(Form1->Impl().closed);
    TIniFile ini(program.iniPath());
    // The default 0 differs from both expected values, so a missing key cannot pass for a saved
    // one.
    CHECK(ini.ReadInteger("POS", "Left", 0) == 400);
    CHECK(ini.ReadInteger("POS", "Top", 0) == 123);
}

TEST_CASE("the main window: a failed save shows the box and keeps the window open")
{
    ProgramFixture program;
    // A folder where the file should be: no write can succeed.
    std::filesystem::create_directory(program.iniPath());
    Form1->Show();
    fake::pressCloseButton(*Form1);
    CHECK_FALSE(Form1->Impl().closed);
    // One entry means the box came up once; it also guards the indexing below.
    REQUIRE(calls().size() == 1);
    // rfind from position 0 tests only the start of the text. The path after it changes with the
    // temporary folder, so only the final stop is checked besides.
    CHECK(calls()[0].rfind("ShowException Unable to write to ", 0) == 0);
    CHECK(calls()[0].back() == '.');
}

TEST_CASE("the main window's commands: mark, reset, collapse and back, on top off and on")
{
    ProgramFixture program;
    TButton *const aceOfHearts = Form1->Button1;
    TButton *const sevenOfSpades = Form1->Button32;

    // A played card is a disabled button; that is the state the checks read.
    fake::click(*aceOfHearts);
    fake::click(*sevenOfSpades);
    CHECK_FALSE(aceOfHearts->Enabled());
    CHECK_FALSE(sevenOfSpades->Enabled());
    CHECK(Form1->Button2->Enabled());

    Form1->Image2->Click(); // diamonds: reset
    CHECK(aceOfHearts->Enabled());
    CHECK(sevenOfSpades->Enabled());
    CHECK(Form1->Impl().announced.back() == "Колода сброшена");

    const int fullHeight = Form1->Height();
    Form1->Image1->Click(); // hearts: collapse to the first row
    CHECK(Form1->Height() == Form1->Panel1->Height() + 16);
    // Tag keeps the full height while the window is collapsed and is 0 otherwise, so it also tells
    // which way the next click goes.
    CHECK(Form1->Tag == fullHeight);
    Form1->Image1->Click(); // and back
    CHECK(Form1->Height() == fullHeight);
    CHECK(Form1->Tag == 0);

    CHECK(Form1->FormStyle() == fsStayOnTop);
    Form1->Image3->Click(); // clubs
    CHECK(Form1->FormStyle() == fsNormal);
    Form1->Image3->Click();
    CHECK(Form1->FormStyle() == fsStayOnTop);
    // This covers the whole test so far: marks, reset and collapse must have recorded nothing.
    CHECK(calls() == Calls{"ApplyFormStyle off", "ApplyFormStyle on"});

    Form1->Image4->Click(); // spades: exit, through the close query
    CHECK(Form1->Impl().closed);
}

TEST_CASE("the main window's slips taken back: Ctrl+Z step by step, a right click on a played card")
{
    ProgramFixture program;
    TButton *const ace = Form1->Button1, *const king = Form1->Button2,
                   *const queen = Form1->Button3;
    const auto inPlay = [](std::initializer_list<TButton *> cards) {
        for (TButton *card : cards)
            if (!card->Enabled())
                return false;
        return true;
    };

    SUBCASE("three marks, two taken back, the first stays played")
    {
        fake::click(*ace);
        fake::click(*king);
        fake::click(*queen);
        REQUIRE(fake::pressKeys(*Form1, "Ctrl+Z"));
        REQUIRE(fake::pressKeys(*Form1, "Ctrl+Z"));
        // Undo goes from the newest mark back: queen first, then king. The last announcement
        // therefore names the king, and the ace, played first, stays played.
        CHECK(inPlay({king, queen}));
        CHECK_FALSE(ace->Enabled());
        CHECK(Form1->Impl().announced.back() == "Король червей, снова в игре");
    }
    SUBCASE("a reset taken back plays exactly the cards played before it")
    {
        fake::click(*ace);
        fake::click(*Form1->Button32);
        Form1->Image2->Click(); // diamonds: reset
        // The reset is one step, however many cards it brought back. Button31 was never played, so
        // it shows that undo does not disable its neighbours.
        REQUIRE(fake::pressKeys(*Form1, "Ctrl+Z"));
        CHECK_FALSE(ace->Enabled());
        CHECK_FALSE(Form1->Button32->Enabled());
        CHECK(inPlay({king, queen, Form1->Button31}));
        CHECK(Form1->Impl().announced.back() == "Сброс отменён");
    }
    SUBCASE("past the start nothing changes and nothing is said")
    {
        fake::click(*ace);
        fake::pressKeys(*Form1, "Ctrl+Z");
        // Counted after the first undo, which may announce something; only the second, with
        // nothing left to undo, must be silent.
        const std::size_t said = Form1->Impl().announced.size();
        fake::pressKeys(*Form1, "Ctrl+Z");
        CHECK(inPlay({ace, king}));
        CHECK(Form1->Impl().announced.size() == said);
    }
    SUBCASE("a right click brings back a played card alone, and Ctrl+Z does not meet it again")
    {
        fake::click(*ace);
        fake::click(*king);
        fake::rightClick(*ace);
        CHECK(ace->Enabled());
        CHECK_FALSE(king->Enabled());
        fake::rightClick(*queen); // in play: nothing
        CHECK(queen->Enabled());
        // The ace was played before the king but is already back, so this step returns the king.
        fake::pressKeys(*Form1, "Ctrl+Z");
        CHECK(inPlay({ace, king}));
        fake::click(*ace);
        // The first press takes back the new mark on the ace; the second finds nothing left and
        // must change nothing.
        fake::pressKeys(*Form1, "Ctrl+Z");
        fake::pressKeys(*Form1, "Ctrl+Z");
        CHECK(inPlay({ace, king, queen}));
    }
    // Outside the subcases, so it runs at the end of each of them.
    CHECK(calls().empty()); // never moved or re-stacked
}

TEST_CASE("where a hint goes: below the pointer, above it at the bottom, within the screen")
{
    // A 100 x 20 hint; the pointer's tip at "pointer".
    struct Row
    {
        const char *name;
        TRect screen;
        TPoint pointer;
        TPoint hint;
    };
    const TRect screen{0, 0, 1024, 768};
    // A second screen left of and above the first: its edges are negative.
    const TRect left{-800, -200, 800, 600};
    // Below means 20 under the tip: at 728 the hint covers 748 to 768 and just fits. At 760 it
    // would end at 800, so it goes 4 above the tip: 760 - 4 - 20 = 736. On the right, x is held to
    // 1024 - 100 = 924.
    const Row rows[] = {
            {"room below", screen, {500, 300}, {500, 320}},
            {"bottom edge: above the pointer", screen, {500, 760}, {500, 736}},
            {"just room below", screen, {500, 728}, {500, 748}},
            {"right edge: shifted left", screen, {1000, 300}, {924, 320}},
            {"bottom right corner", screen, {1023, 767}, {924, 743}},
            {"top left corner", screen, {0, 0}, {0, 20}},
            {"other screen, left edge", left, {-800, 0}, {-800, 20}},
            {"other screen, bottom right", left, {-1, 399}, {-100, 375}},
            // Taller than the room above and below: pinned to the screen's top.
            {"no room either way", {0, 0, 1024, 30}, {0, 15}, {0, 0}},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        const TPoint at = HintWindow::Placement(row.screen, row.pointer, {100, 20});
        CHECK(at.x == row.hint.x);
        CHECK(at.y == row.hint.y);
    }
}
