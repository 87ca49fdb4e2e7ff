// The application: modal execution, the event queue, command sets, the
// idle step, suspending the screen and the static text layout.

#include <gtest/gtest.h>

#include "support/tv/headless_app.h"
#include "tv/msgbox.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tmenuview.h"
#include "tv/tstatictext.h"
#include "tv/tstatusline.h"
#include "tv/twindow.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

TEST(TProgram, RunEndsWithAltX) {
    HeadlessApp h;
    h.keys("a Down F10 Esc Alt-X");
    h.app().run();
    EXPECT_EQ(h.app().endState, cmQuit);
}

TEST(TProgram, ExecViewReturnsTheEndingCommandAndRestores) {
    HeadlessApp h;
    std::string before = h.screenText();
    auto* outer = new TDialog(TRect(0, 0, 40, 12), "Outer");
    outer->insert(new TButton(TRect(2, 2, 12, 4), "~O~K", cmOK, bfDefault));
    // Inside the outer dialog, a message box runs and ends on its own.
    std::uint16_t inner = 0;
    h.keys("Tab");
    h.then([&] {
        h.keys("n");
        inner = messageBox("Inner?", 0x0303);
        h.keys("Enter");
    });
    std::uint16_t r = TProgram::deskTop->execView(outer);
    EXPECT_EQ(inner, cmNo);
    EXPECT_EQ(r, cmOK);
    // The dialog is out of the desktop, which is as it was.
    EXPECT_EQ(outer->owner, nullptr);
    h.runUntilIdle();
    EXPECT_EQ(h.screenText(), before);
    delete outer;
}

TEST(TProgram, ModalViewRestoresTheCommandSet) {
    HeadlessApp h;
    TCommandSet before;
    TView::getCommands(before);
    h.keys("Esc");
    messageBox("x", 0x0402);
    TCommandSet after;
    TView::getCommands(after);
    EXPECT_EQ(before, after);
}

TEST(TProgram, PutEventKeepsOrder) {
    struct Recorder : TApplication {
        using TApplication::TApplication;
        std::vector<std::uint16_t> seen;
        void handleEvent(TEvent& e) override {
            if (e.what == evCommand) seen.push_back(e.message.command);
            TApplication::handleEvent(e);
        }
    };
    HeadlessApp h({80, 25}, [](ScreenBackend& b) -> TProgram* { return new Recorder(b); });
    for (std::uint16_t c : {200, 201, 202}) h.app().putEvent(TEvent::command(evCommand, c));
    h.runUntilIdle();
    EXPECT_EQ(static_cast<Recorder&>(h.app()).seen, (std::vector<std::uint16_t>{200, 201, 202}));
}

TEST(TProgram, CommandSets) {
    HeadlessApp h;
    TCommandSet msgs{110, 111, 112};
    TView::disableCommands(msgs);
    EXPECT_FALSE(TView::commandEnabled(110));
    EXPECT_FALSE(TView::commandEnabled(112));
    EXPECT_TRUE(TView::commandEnabled(107));
    TView::enableCommands(TCommandSet{111});
    EXPECT_TRUE(TView::commandEnabled(111));
    EXPECT_FALSE(TView::commandEnabled(110));
    // Commands above 255 cannot be disabled.
    TView::disableCommand(300);
    EXPECT_TRUE(TView::commandEnabled(300));
    // The idle step tells the views once about a change.
    struct Counter : TView {
        int changes = 0;
        Counter() : TView(TRect(0, 0, 1, 1)) { eventMask |= evBroadcast; }
        void handleEvent(TEvent& e) override {
            if (e.what == evBroadcast && e.message.command == cmCommandSetChanged) ++changes;
        }
    };
    auto* c = new Counter;
    TProgram::deskTop->insert(c);
    int atInsert = c->changes;
    h.app().idle();
    EXPECT_EQ(c->changes, atInsert + 1);
    h.app().idle();
    EXPECT_EQ(c->changes, atInsert + 1);
    TView::disableCommand(111);
    h.app().idle();
    EXPECT_EQ(c->changes, atInsert + 2);
}

TEST(TProgram, RunSuspendedHandsOverTheScreenAndRedraws) {
    HeadlessApp h;
    int shows = h.backend().shows();
    bool suspendedInside = false;
    int r = h.app().runSuspended([&] {
        suspendedInside = h.backend().suspended();
        return 7;
    });
    EXPECT_EQ(r, 7);
    EXPECT_TRUE(suspendedInside);
    EXPECT_FALSE(h.backend().suspended());
    EXPECT_EQ(h.backend().suspends(), 1);
    EXPECT_GT(h.backend().shows(), shows);
    // A size change while suspended is taken on resume.
    h.app().runSuspended([&] {
        h.backend().resize(100, 30);
        InputEvent e;
        h.backend().poll(&e, 0);  // the terminal changed size meanwhile
        return 0;
    });
    EXPECT_EQ(h.app().screenWidth(), 100);
    EXPECT_EQ(h.app().screenHeight(), 30);
}

TEST(TProgram, TinyScreensDoNotBreak) {
    HeadlessApp h({80, 25});
    h.desktopInsert(new TWindow(TRect(10, 5, 60, 15), "W", 1));
    for (auto [w, hgt] : {std::pair{10, 3}, {1, 1}, {3, 2}, {80, 25}}) {
        h.backend().resize(w, hgt);
        h.keys("F10 Esc F5 F6");
        h.runUntilIdle();
        EXPECT_EQ(h.app().screenWidth(), w);
    }
}

TEST(TProgram, MainViewsComeBackAfterATinyScreen) {
    // A menu bar that leaves the right columns free, as the program's does
    // for its clock.
    TProgInit init;
    init.createMenuBar = [](TRect r) {
        r.b.y = r.a.y + 1;
        r.b.x -= 9;
        auto m = std::make_unique<TMenu>();
        m->items = {subMenu("~F~ile", {menuItem("~O~ne", 200, 0, 0)})};
        return new TMenuBar(r, std::move(m));
    };
    HeadlessApp h({80, 25}, init);
    const TRect desk = TProgram::deskTop->getBounds(), bar = TProgram::menuBar->getBounds(),
                status = TProgram::statusLine->getBounds();
    for (auto [w, hgt] : {std::pair{1, 1}, {5, 2}, {80, 1}, {3, 25}}) {
        h.backend().resize(w, hgt);
        h.backend().resize(80, 25);
        h.runUntilIdle();
        EXPECT_EQ(TProgram::deskTop->getBounds(), desk) << w << "x" << hgt;
        EXPECT_EQ(TProgram::menuBar->getBounds(), bar) << w << "x" << hgt;
        EXPECT_EQ(TProgram::statusLine->getBounds(), status) << w << "x" << hgt;
    }
}

TEST(TStaticText, Layout) {
    using Lines = std::vector<std::pair<std::string, bool>>;
    const struct {
        const char* text;
        int width;
        Lines want;
    } cases[] = {
        // A carriage return breaks the line; CR LF counts once.
        {"one\rtwo\r\nthree", 10, {{"one", false}, {"two", false}, {"three", false}}},
        // Long lines wrap at the last blank that fits, the blank dropped.
        {"aaa bbb ccc", 7, {{"aaa bbb", false}, {"ccc", false}}},
        // A word longer than the line is cut.
        {"abcdefghij", 4, {{"abcd", false}, {"efgh", false}, {"ij", false}}},
        // Character 3 centres the lines after it.
        {"\x03" "mid\rnext", 9, {{"mid", true}, {"next", true}}},
        {"left\r\x03" "mid", 9, {{"left", false}, {"mid", true}}},
        // An empty line stays.
        {"a\r\rb", 5, {{"a", false}, {"", false}, {"b", false}}},
    };
    for (const auto& c : cases) EXPECT_EQ(TStaticText::layout(c.text, c.width), c.want) << c.text;
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

/// A view that shows the cursor where it is told.
struct CursorView : TView {
    explicit CursorView(TRect r) : TView(r) {
        options |= ofSelectable;
        showCursor();
    }
};

TEST(TProgram, ShowsTheCursorOfTheFocusedView) {
    testing::HeadlessApp h({60, 20});
    auto* w = new TWindow(TRect(5, 2, 40, 12), "W", 1);
    auto* v = new CursorView(TRect(1, 1, 20, 2));
    v->setCursor(3, 0);
    w->insert(v);
    h.desktopInsert(w);
    h.runUntilIdle();
    // Window at desktop (5,2), screen row 3; the view at (1,1) inside it.
    EXPECT_TRUE(h.backend().cursorVisible());
    EXPECT_EQ(h.backend().cursorX(), 5 + 1 + 3);
    EXPECT_EQ(h.backend().cursorY(), 1 + 2 + 1);
    // Hidden while a menu is open and when the view loses the focus.
    h.desktopInsert(new TWindow(TRect(30, 8, 55, 16), "Other", 2));
    EXPECT_FALSE(h.backend().cursorVisible());
    h.play("Alt-1");
    EXPECT_TRUE(h.backend().cursorVisible());
    v->blockCursor();
    v->setCursor(25, 0);  // outside the view: not shown
    h.runUntilIdle();
    EXPECT_FALSE(h.backend().cursorVisible());
}

TEST(TMenuBar, StatusLineFollowsTheHighlightedItemsHelpContext) {
    TProgInit init;
    init.createMenuBar = [](TRect r) {
        r.b.y = 1;
        auto m = std::make_unique<TMenu>();
        m->items = {subMenu("~F~ile", {menuItem("~O~ne", 200, 0, 0), menuItem("~T~wo", 201, 0, 9)})};
        return new TMenuBar(r, std::move(m));
    };
    init.createStatusLine = [](TRect r) {
        r.a.y = r.b.y - 1;
        return new TStatusLine(r, {{9, 9, {{"Help for two", 0, 0}}}, {0, 0xFFFF, {{"~Alt-X~ Exit", kbAltX, cmQuit}}}});
    };
    testing::HeadlessApp h({40, 10}, init);
    std::string one, two;
    h.keys("Alt-F");
    h.then([&] { one = h.screenRows(9, 9); });
    h.keys("Down");
    h.then([&] { two = h.screenRows(9, 9); });
    h.keys("Esc Esc");
    h.runUntilIdle();
    EXPECT_EQ(one, " Alt-X Exit");
    EXPECT_EQ(two, " Help for two");
    EXPECT_EQ(h.screenRows(9, 9), " Alt-X Exit");
}

}  // namespace
}  // namespace korvan
