#include "tv/tmenuview.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "tv/tstatusline.h"
#include "tv/twindow.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

// A menu bar and status line like the program's: submenus with key hints,
// a separator, a nested submenu, a bar item with a command of its own.
TMenuBar* testMenuBar(TRect r) {
    r.b.y = r.a.y + 1;
    r.b.x -= 9;
    auto m = std::make_unique<TMenu>();
    m->items = {
        subMenu("~\xF0~", {
            menuItem("~A~bout", 100, kbAltF1, 0, "ALT-F1"),
            menuLine(),
            menuItem("e~X~it", cmQuit, kbAltX, 0, "ALT-X"),
        }),
        subMenu("~P~acket", {
            menuItem("~O~pen", 107, kbCtrlO, 0, "CTRL-O"),
            menuItem("B~u~lletins", 136, kbF5, 9, "F5"),
        }),
        subMenu("~M~essage", {
            menuItem("~N~ext", 110, kbGrayPlus, 0, "+"),
            menuItem("~P~revious", 111, kbGrayMinus, 0, "-"),
            menuItem("Next personal msg.", 170, kbCtrlEnter, 0, "CTRL-ENTER"),
        }),
        menuItem("S~c~an", 128, kbAltC),
        subMenu("~O~ptions", {
            menuItem("~S~etup", 102),
            subMenu("~F~iles", {
                menuItem("~Q~uote-Header", 168),
                menuItem("~F~ooter", 169),
            }),
        }),
    };
    return new TMenuBar(r, std::move(m));
}

TStatusLine* testStatusLine(TRect r) {
    r.a.y = r.b.y - 1;
    TStatusDef all{0, 0xFFFF, {{"~ALT-X~ : Exit", kbAltX, cmQuit},
                               {"\xB3", 0, 0},
                               {"<--", kbGrayMinus, 111},
                               {"\xB3", 0, 0},
                               {"-->", kbGrayPlus, 110},
                               {"\xB3", 0, 0},
                               {"Next", 0, 130},
                               {"\xB3", 0, 0},
                               {"Reply", kbAltR, 112}}};
    return new TStatusLine(r, {all});
}

/// The application with the test menus; records every command that
/// reaches it.
class RecordingApp : public TApplication {
public:
    explicit RecordingApp(ScreenBackend& b) : TApplication(b, TProgInit{&testStatusLine, &testMenuBar, nullptr}) {
        disableCommands(TCommandSet{110, 111, 112, 128, 130, 136});
    }
    void handleEvent(TEvent& event) override {
        if (event.what == evCommand) commands.push_back(event.message.command);
        TApplication::handleEvent(event);
        clearEvent(event);
    }
    std::vector<std::uint16_t> commands;
};

struct MenuFixture {
    HeadlessApp h{{60, 16}, [](ScreenBackend& b) -> TProgram* { return new RecordingApp(b); }};
    RecordingApp& app() { return static_cast<RecordingApp&>(h.app()); }
    std::vector<std::uint16_t> fired(std::string_view keys) {
        app().commands.clear();
        h.play(keys);
        return app().commands;
    }
};

TEST(TMenuBar, BarAndStatusLine) {
    MenuFixture f;
    EXPECT_EQ(f.h.screenRows(0, 0), "  ≡  Packet  Message  Scan  Options");
    EXPECT_EQ(f.h.screenRows(15, 15), " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply");
}

TEST(TMenuBar, AltLetterOpensABoxUnderItsItem) {
    MenuFixture f;
    f.h.keys("Alt-P");
    std::string shown;
    f.h.then([&] { shown = f.h.screenRows(0, 5); });
    f.h.keys("Esc Esc");
    f.h.runUntilIdle();
    EXPECT_EQ(shown,
              "  ≡  Packet  Message  Scan  Options\n"
              "░░░░┌────────────────┐░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░│ Open    CTRL-O │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░│ Bulletins   F5 │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░└────────────────┘░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░");
    // Closed again, the desktop shows through.
    std::string row;
    for (int i = 0; i < 60; ++i) row += "░";
    EXPECT_EQ(f.h.screenRows(1, 1), row);
}

TEST(TMenuBar, NestedBoxesAndSeparators) {
    MenuFixture f;
    std::string shown;
    f.h.keys("Alt-O Down Enter");
    f.h.then([&] { shown = f.h.screenRows(1, 6); });
    f.h.keys("Esc Esc Esc");
    f.h.runUntilIdle();
    // The nested box opens below its item, over the box it came from; the
    // item that opens it carries the mark ►.
    EXPECT_EQ(shown,
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░┌─────────┐░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░│ Setup   │░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░│ Files ► │░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░└──┌──────────────┐░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│ Quote-Header │░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│ Footer       │░░░░░░░░░░░░░░");
    std::string about;
    f.h.keys("F10 Enter");
    f.h.then([&] { about = f.h.screenRows(1, 5); });
    f.h.keys("Esc Esc");
    f.h.runUntilIdle();
    EXPECT_EQ(about,
              "░┌────────────────┐░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░│ About   ALT-F1 │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░├────────────────┤░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░│ eXit     ALT-X │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░└────────────────┘░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░");
}

TEST(TMenuBar, ItemsFireTheirCommands) {
    const struct {
        const char* keys;
        std::vector<std::uint16_t> want;
    } cases[] = {
        // Alt-letter and Enter on the first item; letters pick items.
        {"Alt-P Enter", {107}},
        {"Alt-P o", {107}},
        {"Alt-O s", {102}},
        {"Alt-O f q", {168}},
        {"Alt-O Down Enter Down Enter", {169}},
        // F10 opens the bar; Down or Enter opens the box; arrows move on.
        {"F10 Down Down Enter", {cmQuit}},
        {"F10 Right Enter Enter", {107}},
        {"F10 Right Right Right Right Enter Enter", {102}},
        // Left and Right move between boxes while a box is open.
        {"Alt-M Left Enter", {107}},
        // Up and Down wrap around and skip the separator.
        {"F10 Enter Up Up Enter", {100}},
        {"F10 Down Down Down Enter", {100}},
        // Moving across a bar item without a box keeps the boxes open.
        {"Alt-M Right Right Enter", {102}},
        // Hot keys of items work with the menu closed.
        {"Ctrl-O", {107}},
        {"Alt-F1", {100}},
        // Esc and F10 leave without a command.
        {"Alt-P Esc Esc", {}},
        {"F10 F10", {}},
        {"Alt-O f Esc Esc Esc", {}},
    };
    for (const auto& c : cases) {
        MenuFixture f;
        EXPECT_EQ(f.fired(c.keys), c.want) << c.keys;
        EXPECT_EQ(f.h.app().activeMenu, nullptr) << c.keys;
    }
}

TEST(TMenuBar, DisabledCommandsDoNothing) {
    const char* const cases[] = {
        // Hot keys, menu items, the bar item, the status line's keys.
        "F5", "Gray+", "Gray-", "Alt-C", "Alt-R",
        "Alt-P Down Enter Esc Esc", "Alt-M Enter Esc Esc", "F10 Right Right Right Enter Esc",
        // The main keyboard's + and - count as the gray keys.
        "+", "-",
    };
    for (const char* keys : cases) {
        MenuFixture f;
        EXPECT_EQ(f.fired(keys), std::vector<std::uint16_t>{}) << keys;
    }
    // Enabled, the same keys fire.
    MenuFixture f;
    TView::enableCommands(TCommandSet{110, 111, 112, 128, 136});
    EXPECT_EQ(f.fired("F5 Gray+ Gray- Alt-C Alt-R + -"),
              (std::vector<std::uint16_t>{136, 110, 111, 128, 112, 110, 111}));
    EXPECT_EQ(f.fired("Alt-M Enter"), std::vector<std::uint16_t>{110});
}

TEST(TMenuBar, DisabledItemsAreGreyed) {
    MenuFixture f;
    f.h.useIdentityPalette();
    std::map<std::string, int> seen;
    f.h.keys("Alt-P");
    f.h.then([&] {
        seen["open"] = f.h.paletteIndexAt({7, 2});
        seen["bulletins"] = f.h.paletteIndexAt({6, 3});
        seen["hot letter"] = f.h.paletteIndexAt({7, 3});
        seen["bar selected"] = f.h.paletteIndexAt({6, 0});
        seen["bar shortcut"] = f.h.paletteIndexAt({13, 0});
    });
    f.h.keys("Down");
    f.h.then([&] { seen["bulletins selected"] = f.h.paletteIndexAt({8, 3}); });
    f.h.keys("Esc Esc");
    f.h.runUntilIdle();
    EXPECT_EQ(seen["open"], kPalMenuSelected);
    EXPECT_EQ(seen["bulletins"], kPalMenuDisabled);
    EXPECT_EQ(seen["hot letter"], kPalMenuDisabled);
    EXPECT_EQ(seen["bar selected"], kPalMenuSelected);
    EXPECT_EQ(seen["bar shortcut"], kPalMenuShortcut);
    EXPECT_EQ(seen["bulletins selected"], kPalMenuSelDisabled);
    // The status line greys the items of disabled commands.
    EXPECT_EQ(f.h.paletteIndexAt({1, 15}), kPalMenuShortcut);  // "ALT-X"
    EXPECT_EQ(f.h.paletteIndexAt({7, 15}), kPalMenuNormal);    // ": Exit"
    EXPECT_EQ(f.h.paletteIndexAt({18, 15}), kPalMenuDisabled); // "<--"
}

TEST(TMenuBar, MouseOpensAndChooses) {
    MenuFixture f;
    TView::enableCommand(128);
    // Click "Packet", then "Open".
    f.h.click({7, 0});
    f.h.click({7, 2});
    f.h.runUntilIdle();
    EXPECT_EQ(f.app().commands, std::vector<std::uint16_t>{107});
    // Press on "Options", drag to "Setup", let go there.
    f.app().commands.clear();
    f.h.backend().pushMouse(InputKind::MouseDown, 30, 0);
    f.h.backend().pushMouse(InputKind::MouseMove, 30, 2);
    f.h.backend().pushMouse(InputKind::MouseUp, 30, 2);
    f.h.runUntilIdle();
    EXPECT_EQ(f.app().commands, std::vector<std::uint16_t>{102});
    // A click outside closes the menu; a click on "Scan" fires at once.
    f.app().commands.clear();
    f.h.click({7, 0});
    f.h.click({40, 10});
    f.h.click({24, 0});
    f.h.runUntilIdle();
    EXPECT_EQ(f.app().commands, std::vector<std::uint16_t>{128});
    EXPECT_EQ(f.h.app().activeMenu, nullptr);
}

TEST(TStatusLine, KeysAndClicksGiveCommands) {
    {
        MenuFixture quit;
        EXPECT_EQ(quit.fired("Alt-X"), std::vector<std::uint16_t>{cmQuit});
        EXPECT_TRUE(quit.h.ended());
    }
    MenuFixture f;
    TView::enableCommands(TCommandSet{110, 111, 130});
    f.h.click({17, 15});  // "<--"
    f.h.click({34, 15});  // "Next"
    f.h.click({14, 15});  // the separator: nothing
    f.h.runUntilIdle();
    EXPECT_EQ(f.app().commands, (std::vector<std::uint16_t>{111, 130}));
}

TEST(TStatusLine, ShowsTheHintAfterTheItems) {
    MenuFixture f;
    std::string board;
    TProgram::statusLine->hintHook = [&](std::uint16_t) {
        return board.empty() ? std::string() : "System : " + board;
    };
    board = "MYBBS";
    f.h.runUntilIdle();
    EXPECT_EQ(f.h.screenRows(15, 15), " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply │ System :");
    board.clear();
    f.h.runUntilIdle();
    EXPECT_EQ(f.h.screenRows(15, 15), " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply");
}

TEST(TStatusLine, PicksItemsByHelpContext) {
    TProgInit init;
    init.createStatusLine = [](TRect r) {
        r.a.y = r.b.y - 1;
        return new TStatusLine(r, {{0, 9, {{"~F1~ Low", kbF1, 100}}},
                                   {10, 0xFFFF, {{"~F2~ High", kbF2, 101}}}});
    };
    HeadlessApp h({40, 10}, init);
    EXPECT_EQ(h.screenRows(9, 9), " F1 Low");
    auto* w = new TWindow(TRect(0, 0, 20, 6), "W", 1);
    w->helpCtx = 12;
    h.desktopInsert(w);
    h.runUntilIdle();
    EXPECT_EQ(h.screenRows(9, 9), " F2 High");
}

}  // namespace
}  // namespace korvan
