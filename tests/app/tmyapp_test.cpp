/*
 * Starts TMyApp on a headless 80x25 screen in a scratch working directory with a fixed clock, and
 * checks behaviour from start-up to exit. Covered are the English or German menu bar, disabled
 * message commands, a reported short config, exit confirmation, the quote-header editor and board
 * lifetime across windows. So are the about box, the clock area, a packet from the command line,
 * the open-packet dialog and help per language. Tests that need a configuration write KORVAN.CFG
 * before start; the destructor resets the global language and config() so each test begins from
 * defaults.
 */
#include "app/tmyapp.h"

#include <gtest/gtest.h>

#include "editor/text_editor.h"
#include "outgoing/open_board.h"
#include "reader/msg_view.h"
#include "tv/tdesktop.h"
#include "tv/twindow.h"
#include "settings/config.h"
#include "ui/commands.h"
#include "settings/language.h"
#include "platform/clock.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/tv/headless_app.h"

namespace korvan {
namespace {

using testing::HeadlessApp;
using testing::ScratchDir;
using testing::WorkingDirectory;

class TMyAppTest : public ::testing::Test {
protected:
    // The fixed time is what ends the expected menu bar rows as 09:05:03.
    TMyAppTest() : cwd(dir.path()) { clock.setLocal(2026, 12, 16, 9, 5, 3); }
    ~TMyAppTest() override {
        setLanguage(kEnglish);
        config() = TConfigRec{};
    }

    void writeConfig(const TConfigRec& rec) { ASSERT_TRUE(saveConfig(dir.file("KORVAN.CFG"), rec, nullptr, realFileSystem())); }

    /// The application on a virtual 80x25 screen; `before` queues input
    /// for what happens while it is being built.
    std::unique_ptr<HeadlessApp> start(CommandLine cl = {},
                                       std::function<void(HeadlessBackend&)> before = nullptr) {
        return std::make_unique<HeadlessApp>(TPoint{80, 25}, [&](ScreenBackend& b) -> TProgram* {
            // before runs ahead of the TMyApp constructor, so input it queues is already waiting
            // for any box shown while the app is being built.
            if (before) before(static_cast<HeadlessBackend&>(b));
            return new TMyApp(b, cl, clock, realFileSystem());
        });
    }

    ScratchDir dir;
    WorkingDirectory cwd;
    FixedClock clock;
};

TEST_F(TMyAppTest, StartsInEnglishWithTheMessageCommandsDisabled) {
    auto app = start();
    // start() is called here explicitly, and the version line it brings is checked afterwards.
    static_cast<TMyApp&>(app->app()).start();
    app->runUntilIdle();
    EXPECT_EQ(app->screenRows(0, 0),
              "  ≡  Packet  Message  Scan  Area  Management  Options  Windows         09:05:03");
    EXPECT_EQ(app->screenRows(24, 24), " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply");
    EXPECT_NE(app->screenText().find("  KORVAN, V 1.31"), std::string::npos);
    // With no board open, every message command is disabled, while packet, system, printer and
    // option commands stay enabled.
    for (auto cmd : kMessageCommands) EXPECT_FALSE(TView::commandEnabled(cmd)) << cmd;
    EXPECT_TRUE(TView::commandEnabled(cmOpenPacket));
    EXPECT_TRUE(TView::commandEnabled(cmRemoveSystem));
    EXPECT_TRUE(TView::commandEnabled(cmPrinterSetup));
    // The option items work without a board.
    for (auto cmd : {cmSetup, cmPrograms, cmColours, cmEditQuoteHeader, cmEditFooter})
        EXPECT_TRUE(TView::commandEnabled(cmd)) << cmd;
    // The message commands' keys do nothing without a board: no box, no window.
    std::string before = app->screenText();
    // The keys of disabled commands must change nothing on the screen.
    app->play("F5 Ctrl-R Alt-F5");
    EXPECT_EQ(app->screenText(), before);
}

TEST_F(TMyAppTest, GermanConfigurationRebuildsTheMenuBar) {
    TConfigRec rec = defaultConfig(dir.path());
    // Language 1 gives the German menu bar; the status line keeps its English text.
    rec.Language = 1;
    writeConfig(rec);
    auto app = start();
    app->runUntilIdle();
    EXPECT_EQ(app->screenRows(0, 0),
              "  ≡  Paket  Nachricht  Suchen  Bereich  Management  Optionen  Fenster  09:05:03");
    EXPECT_EQ(app->screenRows(24, 24), " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply");
}

TEST_F(TMyAppTest, AShortConfigurationIsReportedInGermanThenDefaultsStand) {
    // Each of these sizes is too short to be read, from an empty file up; config() is reset each
    // round so no earlier load carries over.
    for (std::size_t size : {0, 10, 621}) {
        SCOPED_TRACE(size);
        dir.write("KORVAN.CFG", std::string(size, '\0'));
        config() = TConfigRec{};
        std::string shown;
        auto app = start({}, [&](HeadlessBackend& b) {
            // The box waits for the user as in a terminal: idle steps run first.
            b.pushDelay(500);
            b.pushDelay(500);
            // Snapshots the whole screen while the box is up; the Enter after it closes the box.
            b.pushAction([&] { shown = testing::cellsText(b, 0, 24); });
            b.pushKey(kbEnter);
        });
        EXPECT_NE(shown.find("Du hast vergessen, die"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Error"), std::string::npos) << shown;
        // After the box, the defaults stand: maximum 0 and the QWK path set to the working
        // directory.
        EXPECT_EQ(config().MaxMsgsPerArea, 0);
        EXPECT_EQ(config().QwkPath, dir.path());
    }
}

TEST_F(TMyAppTest, ConfirmExit) {
    // Off: Alt-X ends at once.
    {
        // The default config has ConfirmExit off.
        auto app = start();
        app->play("Alt-X");
        EXPECT_TRUE(app->ended());
    }
    TConfigRec rec = defaultConfig(dir.path());
    rec.ConfirmExit = 1;
    writeConfig(rec);
    auto app = start();
    app->keys("Alt-X");
    app->then([&] { EXPECT_NE(app->screenText().find("Leaving already?"), std::string::npos); });
    // Both N and Esc keep the app running; only Y ends it.
    app->play("N");
    EXPECT_FALSE(app->ended());
    app->play("Alt-X Esc");
    EXPECT_FALSE(app->ended());
    app->play("Alt-X Y");
    EXPECT_TRUE(app->ended());
}

TEST_F(TMyAppTest, QuoteHeaderOpensAnEditorOnTheFileOverTheUpperHalf) {
    // The file holds UTF-8 text, which the editor must show and save back unchanged.
    dir.write("QWKQUOTE.TXT", "In \xC3\xBC says:\n");
    auto app = start();
    app->runUntilIdle();
    message(&app->app(), evCommand, cmEditQuoteHeader, nullptr);
    app->runUntilIdle();
    // The editor takes the upper half: the title on row 1, the text from row 2, the cursor
    // position "1:1" on row 12.
    EXPECT_NE(app->screenRows(1, 1).find(dir.file("QWKQUOTE.TXT")), std::string::npos) << app->screenRows(1, 1);
    EXPECT_EQ(app->screenRows(2, 2).substr(0, 14), "║In ü says:");
    EXPECT_NE(app->screenRows(12, 12).find("1:1"), std::string::npos) << app->screenText();
    ASSERT_NE(ClipboardEditor, nullptr);
    // The editor's control keys win over the menu's hot keys (^O opens a
    // packet elsewhere): ^O W turns word wrap on, ^Q C goes to the end.
    app->play("Ctrl-O w Ctrl-Q c");
    EXPECT_TRUE(focusedEditor(&app->app())->WordWrap);
    EXPECT_EQ(app->screenText().find("Open QWK-File"), std::string::npos);
    app->type(">");
    app->keys("Esc");
    app->then([&] { EXPECT_NE(app->screenText().find("has been modified. Save?"), std::string::npos); });
    app->play("Y");
    // Saved as it was written: UTF-8 with LF line ends.
    EXPECT_EQ(dir.read("QWKQUOTE.TXT"), "In \xC3\xBC says:\n>");
    // Once saved, the window closes and its title is gone from row 1.
    EXPECT_EQ(app->screenRows(1, 1).find("QWKQUOTE"), std::string::npos);
}

TEST_F(TMyAppTest, TheApplicationHoldsTheOpenBoardWhileItsWindowIsOpen) {
    TConfigRec rec = defaultConfig(dir.path());
    rec.KeepMsgBase = 1;
    writeConfig(rec);
    // One board "B" with a control file, one area and one message, which enter_box opens.
    TSystemRec b;
    b.BBSID = "B";
    b.UserName = "SAM CALLER";
    b.Archiver = 0;
    testing::writeSystemsList(dir.file("SYSTEMS.INF"), {b});
    dir.write("B/CONTROL.DAT", "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n0\r\n1\r\nGeneral\r\n");
    TAreaRec area;
    area.AreaName = "General";
    area.AreaNum = 1;
    area.HighMsg = 1;
    testing::writeAreaList(dir.file("B/"), {area});
    testing::writeAreaMessages(dir.file("B/"), 1, {{testing::fixtureHeader(1, "JOE", "ALL", "Hi"), "Hello.\xE3"}});
    auto app = start();
    app->runUntilIdle();
    auto& korvan = static_cast<TMyApp&>(app->app());
    // No board is held before enter_box.
    EXPECT_EQ(korvan.services().board(), nullptr);

    korvan.enter_box("B");
    app->runUntilIdle();
    // A weak_ptr watches the board's lifetime without keeping it alive.
    std::weak_ptr<OpenBoard> held = korvan.services().board();
    ASSERT_NE(held.lock(), nullptr);
    EXPECT_EQ(held.lock()->bbsId(), "B");
    // The message window reads the same message base the open board holds.
    EXPECT_EQ(&held.lock()->base(), &korvan.messageWindow()->base());
    EXPECT_NE(app->screenRows(1, 1).find("Area : General"), std::string::npos) << app->screenRows(1, 1);

    // A window made for the board keeps it while it stays open.
    korvan.openReplies(korvan.services().board());
    app->runUntilIdle();
    // The replies window just opened is the desktop's current view.
    auto* replies = dynamic_cast<TWindow*>(app->app().deskTop->current);
    ASSERT_NE(replies, nullptr);
    korvan.messageWindow()->close();
    app->runUntilIdle();
    EXPECT_EQ(korvan.messageWindow(), nullptr);
    // Closing the message window clears the services' board, yet the replies window still holds a
    // reference, so held stays alive until that window closes too.
    EXPECT_EQ(korvan.services().board(), nullptr);
    EXPECT_FALSE(held.expired());
    replies->close();
    app->runUntilIdle();
    EXPECT_TRUE(held.expired());
}

TEST_F(TMyAppTest, AboutBox) {
    auto app = start();
    app->keys("Alt-F1");
    std::string shown;
    app->then([&] { shown = app->screenText(); });
    app->play("Enter");
    EXPECT_NE(shown.find("Information"), std::string::npos) << shown;
    EXPECT_NE(shown.find("KORVAN V1.31"), std::string::npos) << shown;
    EXPECT_NE(shown.find("      Happy reading!"), std::string::npos) << shown;
}

// With showClock false nothing is drawn after Windows, so the row has no trailing time.
TEST_F(TMyAppTest, WithoutTheClockOptionTheClockAreaStaysBlank) {
    CommandLine cl;
    cl.showClock = false;
    auto app = start(cl);
    app->runUntilIdle();
    EXPECT_EQ(app->screenRows(0, 0), "  ≡  Packet  Message  Scan  Area  Management  Options  Windows");
}

TEST_F(TMyAppTest, TheClockKeepsTheRightEdgeWhenTheTerminalChangesSize) {
    // The time stays flush with the right edge at each width, and the gap after Windows shrinks to
    // match.
    const struct { int width; const char* top; } cases[] = {
        {100, "  ≡  Packet  Message  Scan  Area  Management  Options  Windows                             09:05:03"},
        {80, "  ≡  Packet  Message  Scan  Area  Management  Options  Windows         09:05:03"},
        {75, "  ≡  Packet  Message  Scan  Area  Management  Options  Windows    09:05:03"},
    };
    auto app = start();
    app->runUntilIdle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        app->backend().resize(c.width, 25);
        clock.setLocal(2026, 12, 16, 9, 5, 3);
        app->runUntilIdle();
        EXPECT_EQ(app->screenRows(0, 0), c.top);
    }
}

TEST_F(TMyAppTest, CommandLinePacketThatIsNotThere) {
    CommandLine cl;
    cl.packet = "NOPE.QWK";
    auto app = start(cl);
    std::string shown;
    // Queued before start() so the action and the Enter answer the not-found box that start()
    // shows and waits on; shown is filled by the time start() returns.
    app->backend().pushAction([&] { shown = app->screenText(); });
    app->backend().pushKey(kbEnter);
    static_cast<TMyApp&>(app->app()).start();
    EXPECT_NE(shown.find("Packet not found :"), std::string::npos) << shown;
    EXPECT_NE(shown.find("NOPE.QWK"), std::string::npos) << shown;
}

TEST_F(TMyAppTest, OpenPacketNeverShowsAnotherDirectoryThanTheQwkPath) {
    TConfigRec rec = defaultConfig(dir.path());
    // A QWK path that does not exist must bring an error box, never the file dialog in another
    // directory.
    rec.QwkPath = dir.path() + "missing/";
    writeConfig(rec);
    auto app = start();
    app->keys("Ctrl-O");
    std::string shown;
    app->then([&] { shown = app->screenText(); });
    app->play("Enter");
    EXPECT_NE(shown.find("Error changing directory to"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Open QWK-File"), std::string::npos) << shown;
}

TEST_F(TMyAppTest, OpenPacketListsThePacketsOfTheQwkPath) {
    dir.write("qwk/BOARD.QWK", "PK");
    dir.write("qwk/other.qw1", "PK");
    // Only packet names are listed: BOARD.QWK and other.qw1 appear, notes.txt does not.
    dir.write("qwk/notes.txt", "");
    TConfigRec rec = defaultConfig(dir.path());
    rec.QwkPath = dir.path() + "qwk/";
    writeConfig(rec);
    auto app = start();
    app->keys("Ctrl-O");
    std::string shown;
    app->then([&] { shown = app->screenText(); });
    app->play("Esc");
    EXPECT_NE(shown.find("Open QWK-File"), std::string::npos) << shown;
    EXPECT_NE(shown.find("BOARD.QWK"), std::string::npos) << shown;
    EXPECT_NE(shown.find("other.qw1"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("notes.txt"), std::string::npos) << shown;
}

TEST_F(TMyAppTest, HelpInTheConfiguredLanguage) {
    // Language 1 shows German help, 2 English help, and 3 the no-help-file message; English is
    // restored after each round because loading the config sets the global language.
    for (int language : {1, 2, 3}) {
        TConfigRec rec = defaultConfig(dir.path());
        rec.Language = static_cast<std::uint16_t>(language);
        writeConfig(rec);
        auto app = start();
        app->keys("F1");
        std::string shown;
        app->then([&] { shown = app->screenText(); });
        app->play("Esc");
        const char* expected = language == 1   ? "KORVAN liest die Post"
                               : language == 2 ? "KORVAN reads the mail"
                                               : "No help file for current language!";
        EXPECT_NE(shown.find(expected), std::string::npos) << shown;
        setLanguage(kEnglish);
    }
}

}  // namespace
}  // namespace korvan
