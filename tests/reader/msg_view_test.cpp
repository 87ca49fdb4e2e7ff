/*
 * Tests the message reader window, TMsgView, in a headless application that draws the desktop and
 * plays keys. The MsgViewTest constructor writes the board's CONTROL.DAT into a scratch directory,
 * and each test writes its own area list and messages before open() builds the screen port,
 * services and window and runs until idle. Tests then press keys or post commands and check screen
 * rows, palette indices, window fields, message headers and files on disk. RecordingHost logs
 * every host call as a tagged string, and tests compare that log in order. MsgViewSearchTest adds
 * three messages in area 1 and one in area 2 for the scan and personal-message tests.
 */
#include "editor/editor_dialog.h"
#include "reader/msg_view.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "ui/commands.h"
#include "settings/config.h"
#include "settings/language.h"
#include "msgbase/systems_list.h"
#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "tv/tstatusline.h"
#include "ui/services.h"
#include "ui/windowed_port.h"

namespace korvan {
namespace {

using namespace korvan::testing;

// Each override only records the call, as a tagged string in screens or a tune in tunes, so a test
// can check the order of host calls, e.g. {"WELCOME B", "REP B", "GOODBYE B"} across open and
// close.
class RecordingHost : public MsgViewHost {
public:
    void showWelcome(const std::string& b) override { screens.push_back("WELCOME " + b); }
    void showGoodbye(const std::string& b) override { screens.push_back("GOODBYE " + b); }
    void playTune(Tune t) override { tunes.push_back(t); }
    // Returns repResult; the window treats a nonzero value as a failed build, so a value of 9
    // shows "Error compressing REP file : 9" and the window still closes.
    int buildRep(const OpenBoard& b) override {
        screens.push_back("REP " + b.bbsId());
        return repResult;
    }
    int repResult = 0;
    void openReplies(const std::shared_ptr<OpenBoard>& b) override { screens.push_back("REPLIES " + b->bbsId()); }
    void manageAreas(OpenBoard& b) override { screens.push_back("AREAS " + b.bbsId()); }
    void compose(std::uint16_t command, TMsgView&) override { screens.push_back("COMPOSE " + std::to_string(command)); }
    void openNewFiles(const std::shared_ptr<OpenBoard>& b, const std::string& path) override {
        screens.push_back("NEWFILES " + b->bbsId() + " " + path);
    }
    ScriptedUserPort port_;
    std::vector<std::string> screens;
    // Set by the services' boardChanged callback in open(): "B" while the window is open, "" after
    // it closes.
    std::string board;
    std::vector<Tune> tunes;
};

// Builds one area-list record with no other fields set; num is narrowed to int16, so area numbers
// must fit in it (4016 and 1089 do).
TAreaRec areaRec(int num, const char* name, std::int16_t lastRead, std::int16_t high) {
    TAreaRec a;
    a.AreaName = name;
    a.AreaNum = static_cast<std::int16_t>(num);
    a.LastRead = lastRead;
    a.HighMsg = high;
    return a;
}

// Each test gets a fresh scratch directory with board directory "B/" whose CONTROL.DAT names area
// 1 "General" and area 2 "Chat"; the window title takes these names, which is why a test whose
// area list calls area 2 "Beta" still expects "Area : Chat".
class MsgViewTest : public ::testing::Test {
protected:
    // cwd is built from dir.path() in the initialiser list, which works only because dir is
    // declared before cwd.
    MsgViewTest() : cwd(dir.path()) {
        config() = defaultConfig(dir.path());
        board = dir.path() + "B/";
        dir.write("B/CONTROL.DAT",
                  "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n1\r\n"
                  "1\r\nGeneral\r\n2\r\nChat\r\n");
    }
    // config, language and EditorDialogProc are process-wide, so they are reset here or the next
    // test would start with this one's values.
    ~MsgViewTest() override {
        EditorDialogProc = nullptr;
        config() = TConfigRec{};
        setLanguage(kEnglish);
    }

    // Builds a new screen port and services over the FaultyFileSystem each call, then opens board
    // "B" and inserts the window; runUntilIdle lets the window show its first message, ring its
    // tune and call showWelcome before the caller asserts anything.
    TMsgView* open(HeadlessApp& app, bool askClearReplies = false) {
        screen = std::make_unique<WindowedPort>(app.app());
        services = std::make_unique<Services>(config(), *screen, app.app(), disk);
        EditorDialogProc = editorDialogs(*services);
        // Mirrors the services' current board into host.board so tests can see the board being set
        // on open and cleared on close.
        services->boardChanged = [this] { host.board = services->currentBoard(); };
        auto opened = std::make_shared<OpenBoard>(config(), "B", kSystemsInf, disk);
        // The window is inserted into the desktop, which draws it from then on; a test that opens
        // several apps removes and deletes it itself.
        auto* w = new TMsgView(app.app().deskTop->getExtent(), opened, 3, askClearReplies, host, *services);
        app.desktopInsert(w);
        app.runUntilIdle();
        return w;
    }

    ScratchDir dir;
    WorkingDirectory cwd;
    std::string board;
    RecordingHost host;
    // Services reads and removes files through this, so a test can make one kind of file step fail
    // with an errno.
    FaultyFileSystem disk;
    /// Boxes are shown on the screen, as the program shows them.
    std::unique_ptr<WindowedPort> screen;
    std::unique_ptr<Services> services;
};

TEST_F(MsgViewTest, ShowsTheFirstUnreadMessageWithItsHeaderAndColours) {
    // LastRead 0 and HighMsg 2 make message 1 the first unread one.
    writeAreaList(board, {areaRec(1, "General", 0, 2)});
    // "\xE3" ends each line of message text and "\\RD" starts red; the second line "plain" has no
    // code and keeps red.
    FixtureMessage m1{fixtureHeader(1, "Sysop", "JOE", "Hello"), "\\RDred line\xE3plain\xE3"};
    FixtureMessage m2{fixtureHeader(1, "Ann", "ALL", "Second"), "two\xE3"};
    writeAreaMessages(board, 1, {m1, m2});
    TSystemRec sys;
    sys.BBSID = "B";
    sys.UserName = "JOE";
    // The systems list names JOE as the user on board B, so a message to JOE counts as personal
    // and rings Tune::Personal.
    ASSERT_TRUE(SystemsList(config(), kSystemsInf, realFileSystem()).addBoard(sys).ok());
    HeadlessApp app;
    // With the identity palette, paletteIndexAt reports the application palette entry a cell was
    // drawn with, not a final colour.
    app.useIdentityPalette();
    TMsgView* w = open(app);
    EXPECT_EQ(w->CurArea, 1);
    EXPECT_EQ(w->CurMsg, 1);
    EXPECT_EQ(app.screenRows(1, 6),
              "╔═[■]═══════════════════════════ Area : General ═════════════════════════3═[↕]═╗\n"
              "║From : Sysop                         Date : 12-16-26                          ▲\n"
              "║  To : JOE                           Time : 09:05                             ▒\n"
              "║Subj : Hello                         Msg # 1/2                                ▒\n"
              "║──────────────────────────────────────────────────────────────────────────────▒\n"
              "║red line                                                                      ▒");
    // The text's colour codes pick palette entries of the message colours:
    // red (4) is app entry 64 + 3, white (15) is 64 + 14.
    EXPECT_EQ(app.paletteIndexAt({1, 6}), 67);
    EXPECT_EQ(app.paletteIndexAt({1, 7}), 67);  // the next line keeps red
    EXPECT_EQ(app.paletteIndexAt({1, 2}), 81);  // the header's colour
    EXPECT_EQ(host.board, "B");
    // While a window is open, message commands are enabled and opening another packet is not;
    // closing reverses both.
    EXPECT_TRUE(TView::commandEnabled(cmNextMsg));
    EXPECT_FALSE(TView::commandEnabled(cmOpenPacket));
    // The message to the user rang the personal tune; it is marked read.
    ASSERT_EQ(host.tunes.size(), 1u);
    EXPECT_EQ(host.tunes[0], Tune::Personal);
    TMsgHdrRec h;
    // Reads the stored header back, so IsRead being 1 shows the mark was written to the board, not
    // just kept in the window.
    ASSERT_TRUE(w->base().readHeader(1, 1, &h));
    EXPECT_EQ(h.IsRead, 1);
    EXPECT_EQ(host.screens, (std::vector<std::string>{"WELCOME B"}));

    // play presses keys and runs until idle; keys only queues them, so the "End of Packet" box is
    // captured by the then() callback before Enter dismisses it.
    app.play("Space");
    EXPECT_NE(app.screenText().find("Msg # 2/2"), std::string::npos);
    // At the end of the packet Space says so.
    app.keys("Space");
    std::string shown;
    app.then([&] { shown = app.screenText(); });
    app.play("Enter");
    EXPECT_NE(shown.find("End of Packet"), std::string::npos) << shown;
}

TEST_F(MsgViewTest, LongLinesWrapInTheirColourAndAgainWhenTheScreenChanges) {
    writeAreaList(board, {areaRec(1, "General", 0, 1)});
    // In an 80-column window there are 78 text columns: 70 r's plus " green" is 76 and fits, "
    // tail" would make 81, so "tail" starts the next row, still green.
    std::string text = "\\RD" + std::string(70, 'r') + " \\GRgreen tail\xE3next\xE3";
    writeAreaMessages(board, 1, {{fixtureHeader(1, "A", "B", "Long"), text}});
    HeadlessApp app;
    app.useIdentityPalette();
    open(app);
    // Text rows of a window `width` columns wide.
    auto rows = [](int width, std::initializer_list<std::string> texts) {
        std::string out;
        // Pads each text to width - 2 between the frame's left edge and the scroll bar; pop_back
        // drops the last newline to match screenRows.
        for (const std::string& t : texts) out += "║" + t + std::string(width - 2 - t.size(), ' ') + "▒\n";
        out.pop_back();
        return out;
    };
    EXPECT_EQ(app.screenRows(6, 8), rows(80, {std::string(70, 'r') + " green", "tail", "next"}));
    // Green (2) is app entry 64 + 1: the continuation starts in it.
    EXPECT_EQ(app.paletteIndexAt({1, 6}), 67);
    EXPECT_EQ(app.paletteIndexAt({1, 7}), 65);
    // At 60 columns only 58 fit: the run of 70 r's is cut at 58, and its 12 left over join " green
    // tail" on the next row.
    app.backend().resize(60, 25);
    app.runUntilIdle();
    EXPECT_EQ(app.screenRows(6, 8), rows(60, {std::string(58, 'r'), std::string(12, 'r') + " green tail", "next"}));
    EXPECT_EQ(app.paletteIndexAt({1, 7}), 67);
    // Column 14 is the "g" of green: column 0 is the frame, the 12 r's take columns 1 to 12 and
    // the blank column 13.
    EXPECT_EQ(app.paletteIndexAt({14, 7}), 65);
}

TEST_F(MsgViewTest, EveryLineOfAHundredKilobyteMessageCanBeReached) {
    writeAreaList(board, {areaRec(1, "General", 0, 1)});
    std::string text;
    int n = 0;
    while (text.size() < 100 * 1024) text += "Line " + std::to_string(++n) + " of a long message\xE3";
    // A last line longer than the 200 characters a stored piece held: its
    // words stay whole where the pieces met.
    std::string last;
    // Forty words of six characters and a blank, 280 characters in all, so the line is longer than
    // 200.
    for (int i = 10; i < 50; ++i) last += "word" + std::to_string(i) + " ";
    writeAreaMessages(board, 1, {{fixtureHeader(1, "A", "B", "Long"), text + last + "\xE3"}});
    HeadlessApp app;
    open(app);
    // Adds the number after each "Line " in screen rows 6 to 23 to the set; atoi stops at the
    // blank after it.
    auto seen = [&](std::set<int>* numbers) {
        std::string rows = app.screenRows(6, 23);
        for (std::size_t at = rows.find("Line "); at != std::string::npos; at = rows.find("Line ", at + 1))
            numbers->insert(std::atoi(rows.c_str() + at + 5));
        return rows;
    };
    std::set<int> numbers;
    EXPECT_NE(seen(&numbers).find("║Line 1 of a long message"), std::string::npos);
    // Page by page to the end: every line shows on the way.
    for (int page = 0; page < n && !numbers.count(n); ++page) {
        app.play("PgDn");
        seen(&numbers);
    }
    // A set of n numbers means every line from 1 to n appeared at least once on the way down.
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(*numbers.rbegin(), n);
    app.play("Ctrl-PgDn");
    std::string bottom = seen(&numbers);
    // The three words on one row show the wrap kept them whole around character 200.
    EXPECT_NE(bottom.find("word38 word39 word40"), std::string::npos) << bottom;
    app.play("Ctrl-PgUp");
    EXPECT_NE(seen(&numbers).find("║Line 1 of a long message"), std::string::npos);
    app.play("PgDn PgUp");
    EXPECT_NE(seen(&numbers).find("║Line 1 of a long message"), std::string::npos);
}

TEST_F(MsgViewTest, AUtf8MessageShowsItsOwnCharactersAndACp437OneAsBefore) {
    writeAreaList(board, {areaRec(1, "General", 0, 4)});
    // The board marks the text's set with a CHRS kludge; a wide character
    // takes two columns, and a long line wraps by characters.
    std::string utf8 = "\x01" "CHRS: UTF-8 4\xE3Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xE2\x82\xAC 5\xE3"
                       "\xE6\x97\xA5\xE6\x9C\xAC|\xE3" + std::string(70, 'x') + " \xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xE3";
    writeAreaMessages(board, 1, {{fixtureHeader(1, "A", "B", "Utf8"), utf8},
                                 {fixtureHeader(1, "A", "B", "Cp437"), "Gr\x81\xE1" "e \xC9\xCD\xBB\xE3"},
                                 {fixtureHeader(1, "A", "B", "Ansi"), "\x1B[1;31mred\x1B[0m \x94\xE3"},
                                 {fixtureHeader(1, "A", "B", "Utf8 colour"),
                                  "\x01" "CHRS: UTF-8 4\xE3\x1B[1;31mrot\x1B[0m \xE2\x82\xAC\xE3"}});
    HeadlessApp app;
    app.useIdentityPalette();
    open(app);
    EXPECT_EQ(app.screenRows(6, 9),
              "║\u263ACHRS: UTF-8 4                                                                ▒\n"
              "║Grüße — € 5                                                                   ▒\n"
              "║日本|                                                                         ▒\n"
              "║" + std::string(70, 'x') + " äöüäöü ▒");
    app.play("Space");
    // The same bytes without a CHRS kludge are shown as CP437, where they draw "Grüße ╔═╗".
    EXPECT_EQ(app.screenRows(6, 6), "║Grüße ╔═╗                                                                     ▒");
    app.play("Space");
    EXPECT_EQ(app.screenRows(6, 6), "║red ö                                                                         ▒");
    EXPECT_EQ(app.paletteIndexAt({1, 6}), 64 + 11);  // bright red
    // ANSI colours work in a UTF-8 text too.
    app.play("Space");
    EXPECT_EQ(app.screenRows(7, 7), "║rot €                                                                         ▒");
    EXPECT_EQ(app.paletteIndexAt({1, 7}), 64 + 11);
    // Column 5 is the "€" after "rot" and a blank, drawn after the reset sequence.
    EXPECT_EQ(app.paletteIndexAt({5, 7}), 64 + 6);  // grey after the reset
}

TEST_F(MsgViewTest, AnsiArtIsDrawnAsOnAScreenWithoutItsSequences) {
    writeAreaList(board, {areaRec(1, "General", 0, 1)});
    // Cleared and homed; a yellow-on-blue title; a run forward to a bar that
    // fills the 80th column; back up to paint one letter red; a line more.
    std::string art = "\x1B[2J\x1B[1;1H\x1B[0;1;33;44m TOP \x1B[0m\x1B[28C" + std::string(47, '#') +
                      "\xE3\x1B[A\x1B[2C\x1B[31mO\xE3next\xE3";
    writeAreaMessages(board, 1, {{fixtureHeader(1, "A", "B", "Art"), art}});
    HeadlessApp app;
    // Colour index c drawn as attribute c, as the program's own palette does.
    TPalette palette = identityPalette();
    // Entries 63 to 77 map colour c to attribute c, so attrAt reads the text colour as a plain
    // attribute.
    for (int c = 1; c < 16; ++c) palette[static_cast<std::size_t>(62 + c)] = static_cast<char>(c);
    app.app().setPalette(palette);
    open(app);
    // The 80-column row is cut at the window's edge, not wrapped.
    EXPECT_EQ(app.screenRows(6, 8), "║ TOP " + std::string(28, ' ') + std::string(45, '#') + "▒\n"
                                    "║next" + std::string(74, ' ') + "▒\n"
                                    "║" + std::string(78, ' ') + "▒");
    EXPECT_EQ(app.attrAt({2, 6}), 0x1E);  // yellow on blue
    EXPECT_EQ(app.attrAt({3, 6}), 0x04);  // red on the window's black
    // Column 34 is text column 33, the first "#" after the 28 skipped columns.
    EXPECT_EQ(app.attrAt({34, 6}), 0x07);  // grey after the reset
}

TEST_F(MsgViewTest, TheHeaderStaysInsideTheWindowAfterANarrowScreen) {
    writeAreaList(board, {areaRec(1, "General", 0, 2)});
    writeAreaMessages(board, 1, {{fixtureHeader(1, "Sysop", "JOE", "Hello"), "one\xE3"},
                                 {fixtureHeader(1, "Ann", "ALL", "Second"), "two\xE3"}});
    HeadlessApp app;
    open(app);
    const std::string header = app.screenRows(1, 6);
    auto resize = [&](int w, int h) {
        app.backend().resize(w, h);
        app.runUntilIdle();
    };
    // The "Msg #" line starts right of where a narrow window ends.
    for (auto [w, h] : {std::pair{30, 25}, {30, 8}, {12, 3}}) {
        resize(w, h);
        resize(80, 25);
        EXPECT_EQ(app.screenRows(1, 6), header) << w << "x" << h;
    }
    // A message shown while narrow is laid out for the wide window too.
    resize(30, 25);
    app.play("Space");
    resize(80, 25);
    EXPECT_EQ(app.screenRows(4, 4),
              "║Subj : Second                        Msg # 2/2                                ▒");
}

TEST_F(MsgViewTest, EmptyBoardOpensEmptyAndSpaceSaysEndOfPacket) {
    // First with no area list at all, then with an empty one; both open with area and message 0.
    for (bool withEmptyList : {false, true}) {
        if (withEmptyList) writeAreaList(board, {});
        HeadlessApp app;
        TMsgView* w = open(app);
        EXPECT_EQ(w->CurArea, 0);
        EXPECT_EQ(w->CurMsg, 0);
        app.keys("Space");
        std::string shown;
        app.then([&] { shown = app.screenText(); });
        app.play("Enter");
        EXPECT_NE(shown.find("End of Packet"), std::string::npos) << shown;
        // Each loop makes a new app, so the window is removed from this one's desktop and deleted
        // here.
        app.app().deskTop->remove(w);
        delete w;
    }
}

TEST_F(MsgViewTest, MissingTextFileAndHostileTextsDoNotBreakTheWindow) {
    writeAreaList(board, {areaRec(1, "General", 0, 4)});
    std::string binary;
    // Every byte value but the line end, so the whole run is one line of 255 bytes.
    for (int c = 0; c < 256; ++c)
        if (c != 0xE3) binary.push_back(static_cast<char>(c));
    writeAreaMessages(board, 1,
                      {{fixtureHeader(1, "A", "B", "Long"), std::string(10000, 'L') + "\xE3"},
                       {fixtureHeader(1, "A", "B", "Binary"), binary + "\xE3"},
                       {fixtureHeader(1, "A", "B", "Ansi"), "\x1B[\x1B[1;\x1B[99mX\x1B\xE3\\\\\\#\xE3"},
                       {fixtureHeader(1, "A", "B", "Last"), "end\xE3"}});
    HeadlessApp app({60, 15});
    open(app);
    app.play("Space Space Space");
    EXPECT_NE(app.screenText().find("Msg # 4/4"), std::string::npos);
    // Without the text file the header file still lists them: an empty body.
    ASSERT_TRUE(removeFile(realFileSystem(), board + "AREA1.MSG", nullptr));
    app.play("Home");
    EXPECT_NE(app.screenText().find("Msg # 4/4"), std::string::npos);  // nothing else shown
}

TEST_F(MsgViewTest, NextAtTheEndOfAnAreaOpensTheAreaListOnTheNextArea) {
    // The list is sorted by these names, so area 2 follows area 1 in it.
    writeAreaList(board, {areaRec(1, "Alpha", 0, 1), areaRec(2, "Beta", 0, 1)});
    writeAreaMessages(board, 1, {{fixtureHeader(1, "A", "B", "One"), "1\xE3"}});
    writeAreaMessages(board, 2, {{fixtureHeader(2, "A", "B", "Two"), "2\xE3"}});
    // Gray + gives "next message" through the status line, as in the program.
    TProgInit init;
    // A status line on the bottom row that turns Gray + into cmNextMsg, as the key reaches the
    // window that way.
    init.createStatusLine = [](TRect r) {
        r.a.y = r.b.y - 1;
        return new TStatusLine(r, {TStatusDef{0, 0xFFFF, {{"-->", kbGrayPlus, cmNextMsg}}}});
    };
    // A terminal may send the keypad's + as a plain "+": it confirms too.
    for (const char* second : {"Gray+", "+"}) {
        SCOPED_TRACE(second);
        HeadlessApp app({80, 25}, init);
        TMsgView* w = open(app);
        // Area 1 has one message, so the first Gray + is at the end of the area and asks before
        // moving on.
        app.keys("Gray+");
        std::string shown;
        app.then([&] { shown = app.screenText(); });
        if (std::string_view(second) == "+")
            app.type("+");
        else
            app.keys(second);  // a second gray + confirms
        app.runUntilIdle();
        EXPECT_NE(shown.find("Select Area"), std::string::npos) << shown;
        EXPECT_EQ(w->CurArea, 2);
        // The name comes from CONTROL.DAT ("Chat"), not from the area list ("Beta").
        EXPECT_NE(app.screenText().find("Area : Chat"), std::string::npos);
        EXPECT_EQ(app.screenText().find("Select Area"), std::string::npos);
    }
}

TEST_F(MsgViewTest, TheAreaListShowsEveryLineWholeInAsManyColumnsAsFit) {
    // Names of 13 characters and three-digit new counts, as real boards send.
    std::vector<TAreaRec> areas;
    // Names "Conference 10" to "Conference 99", each 13 characters, each with 456 new messages.
    for (int i = 0; i < 90; ++i)  // enough to fill five columns
        areas.push_back(areaRec(1000 + i, ("Conference " + std::to_string(10 + i)).c_str(), 0, 456));
    struct Case {
        int width;
        int perRow;  // lines side by side on the list's first row
    } cases[] = {{80, 2}, {120, 3}, {160, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        writeAreaList(board, areas);
        writeAreaMessages(board, 1000, {{fixtureHeader(1000, "A", "B", "One"), "1\xE3"}});
        HeadlessApp app({c.width, 25});
        open(app);
        std::string row;
        // The area list's first row is captured while it is open, then Esc closes it.
        app.keys("A");  // the window's key for the area list
        app.then([&] { row = app.screenRows(3, 3); });
        app.keys("Esc");
        app.runUntilIdle();
        int whole = 0;
        for (std::size_t at = row.find("* Conference "); at != std::string::npos; at = row.find("* Conference ", at + 1)) {
            // "* Conference NN" is 15 characters, so a whole line has " (456" at +15 and ")" at
            // +20; checking " (45" and ")" shows the count was not cut.
            EXPECT_EQ(row.substr(at + 15, 4), " (45") << row;
            EXPECT_EQ(row.substr(at + 20, 1), ")") << row;
            ++whole;
        }
        EXPECT_EQ(whole, c.perRow) << row;
    }
}

TEST_F(MsgViewTest, TheAreaListShowsTheBoardsWholeNamesOrTheFocusedOneUnderTheList) {
    // AREAS.INF keeps 13 characters of each name: all three read "DOVE-Net Sync".
    const std::string longest = "DOVE-Net Sync Programming and what the coders of the net say";
    dir.write("B/CONTROL.DAT",
              "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n3\r\n"
              "4013\r\nDOVE-Net Sync Programming\r\n4014\r\nDOVE-Net Sync Operators\r\n"
              "4015\r\nDOVE-Net Synchronet Discussion\r\n4016\r\n" + longest + "\r\n");
    for (auto [width, height] : {std::pair{80, 25}, {120, 40}}) {
        SCOPED_TRACE(width);
        // Each record holds only the 13-character name; the full names come from CONTROL.DAT. Area
        // 4013 has three messages but shows (2), as its first message was shown on open.
        writeAreaList(board, {areaRec(4013, "DOVE-Net Sync", 0, 3), areaRec(4014, "DOVE-Net Sync", 0, 2),
                              areaRec(4015, "DOVE-Net Sync", 0, 1), areaRec(4016, "DOVE-Net Sync", 0, 1)});
        writeAreaMessages(board, 4013, {{fixtureHeader(4013, "A", "B", "One"), "1\xE3"}});
        HeadlessApp app({width, height});
        TMsgView* w = open(app);
        std::string first, onLongest;
        app.keys("A");
        app.then([&] { first = app.screenText(); });
        // Down moves the focus from the current area to 4016, and Enter makes it current.
        app.keys("Down");
        app.then([&] { onLongest = app.screenText(); });
        app.keys("Enter");
        app.runUntilIdle();
        for (const char* line : {"4013* DOVE-Net Sync Programming (2)", "4014* DOVE-Net Sync Operators (2)",
                                 "4015* DOVE-Net Synchronet Discussion (1)"})
            EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
        // Focused after the current area, by name.
        EXPECT_NE(onLongest.find("4016* " + longest + " (1)"), std::string::npos) << onLongest;
        EXPECT_EQ(w->CurArea, 4016);
    }
}

TEST_F(MsgViewTest, KeepAndClosingTheWindow) {
    writeAreaList(board, {areaRec(1, "General", 0, 1)});
    writeAreaMessages(board, 1, {{fixtureHeader(1, "A", "B", "One"), "1\xE3"}});
    // Replaces the list just written with one that also has area 999, named as a scan result.
    writeAreaList(board, {areaRec(1, "General", 0, 1), areaRec(999, "Scan Result", 0, 1)});
    writeAreaMessages(board, 999, {{fixtureHeader(1, "A", "B", "Found"), "f\xE3"}});
    HeadlessApp app;
    open(app);
    // K marks the shown message kept and shows "(KEPT)"; a second K clears it.
    app.play("K");
    EXPECT_NE(app.screenText().find("(KEPT)"), std::string::npos);
    EXPECT_NE(app.screenText().find("(read)"), std::string::npos);
    app.play("K");
    EXPECT_EQ(app.screenText().find("(KEPT)"), std::string::npos);
    // Esc is bound to "close" by the program's menu.
    app.app().putEvent(TEvent::command(evCommand, cmClose));
    app.runUntilIdle();
    EXPECT_EQ(app.screenText().find("Msg #"), std::string::npos);
    // Closing builds the REP before the goodbye screen.
    EXPECT_EQ(host.screens, (std::vector<std::string>{"WELCOME B", "REP B", "GOODBYE B"}));
    EXPECT_EQ(host.board, "");
    EXPECT_FALSE(fileExists(realFileSystem(), board + "AREA999.MSG"));  // the scan result goes with the window
    EXPECT_TRUE(TView::commandEnabled(cmOpenPacket));
    EXPECT_FALSE(TView::commandEnabled(cmNextMsg));
    EXPECT_TRUE(fileExists(realFileSystem(), board + "AREA1.HDR"));  // KeepMsgBase keeps the board
}

TEST_F(MsgViewTest, AFailedRepBuildIsSaidAndTheWindowClosesAnyway) {
    writeAreaList(board, {areaRec(1, "General", 0, 1)});
    writeAreaMessages(board, 1, {{fixtureHeader(1, "A", "B", "One"), "1\xE3"}});
    // A nonzero result from buildRep is shown in a box; the window still closes after Enter.
    host.repResult = 9;
    HeadlessApp app;
    open(app);
    app.app().putEvent(TEvent::command(evCommand, cmClose));
    std::string shown;
    app.then([&] { shown = app.screenText(); });
    app.play("Enter");
    EXPECT_NE(shown.find("Error compressing REP file : 9"), std::string::npos) << shown;
    EXPECT_EQ(app.screenText().find("Msg #"), std::string::npos);
    EXPECT_EQ(host.screens, (std::vector<std::string>{"WELCOME B", "REP B", "GOODBYE B"}));
}

TEST_F(MsgViewTest, TheScanResultGoesSilentlyEvenWhenTheAreaListCannotBeRewritten) {
    writeAreaList(board, {areaRec(1, "General", 0, 1), areaRec(999, "Scan Result", 0, 1)});
    writeAreaMessages(board, 1, {{fixtureHeader(1, "A", "B", "One"), "1\xE3"}});
    writeAreaMessages(board, 999, {{fixtureHeader(1, "A", "B", "Found"), "f\xE3"}});
    ASSERT_TRUE(makeDirectory(realFileSystem(), board + "AREAS.$$$", nullptr));  // in the way of the rewrite
    HeadlessApp app;
    open(app);
    app.app().putEvent(TEvent::command(evCommand, cmClose));
    app.runUntilIdle();
    std::string screen = app.screenText();
    // A failed rewrite of AREAS.INF shows no box, and the window closes and removes the scan
    // result.
    EXPECT_EQ(screen.find("AREAS.INF"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Msg #"), std::string::npos) << screen;
    EXPECT_FALSE(fileExists(realFileSystem(), board + "AREA999.MSG"));
}

TEST_F(MsgViewTest, ClearingOldRepliesSaysEachFileItCannotEraseInABoxWithoutButtons) {
    writeAreaList(board, {areaRec(1, "General", 0, 1)});
    writeAreaMessages(board, 1, {{fixtureHeader(1, "A", "B", "One"), "1\xE3"}});
    // Two reply files in the board's WORK directory, each of which the clearing will try to erase.
    dir.write("B/WORK/1.HDR", "h");
    dir.write("B/WORK/1.OUT", "o");
    // Removes through the test's disk fail with EACCES, so neither reply file can be erased.
    disk.failKind(FileStep::Remove, 0, EACCES);
    HeadlessApp app;
    std::vector<std::string> boxes;
    // Answers yes to clearing old replies, then captures and dismisses each error box in turn with
    // Esc.
    app.keys("Y");
    for (int i = 0; i < 2; ++i) {
        app.then([&] { boxes.push_back(app.screenText()); });
        app.keys("Esc");
    }
    // askClearReplies set, so opening asks first and then clears.
    open(app, true);
    ASSERT_EQ(boxes.size(), 2u);
    // One box per file (the clearing goes on), of the confirmation kind,
    // without buttons.
    std::string named;
    for (const std::string& box : boxes) {
        EXPECT_NE(box.find("Error erasing"), std::string::npos) << box;
        EXPECT_NE(box.find("═ Confirm ═"), std::string::npos) << box;
        EXPECT_EQ(box.find("OK"), std::string::npos) << box;
        // The path wraps where the scratch directory's length puts it.
        std::string squashed;
        // Drops the box's frame and shadow characters (three bytes each in UTF-8) and all blanks
        // and newlines, so a path split over rows reads as one string.
        for (std::size_t i = 0; i < box.size();) {
            if (box.compare(i, 3, "░") == 0 || box.compare(i, 3, "║") == 0) {
                i += 3;
                continue;
            }
            if (box[i] != ' ' && box[i] != '\n') squashed += box[i];
            ++i;
        }
        for (const char* name : {"WORK/1.HDR", "WORK/1.OUT"})
            if (squashed.find(name) != std::string::npos) named += name;
    }
    // One box per file in either order: the clearing goes on after the first failure.
    EXPECT_TRUE(named == "WORK/1.HDRWORK/1.OUT" || named == "WORK/1.OUTWORK/1.HDR") << named;
}

/// Counts the "systems list changed" broadcasts, as the system manager gets them.
class SystemsListWatcher : public TView {
public:
    // Adds evBroadcast to the event mask so broadcasts reach handleEvent.
    SystemsListWatcher() : TView(TRect(0, 0, 1, 1)) { eventMask |= evBroadcast; }
    void handleEvent(TEvent& event) override {
        if (event.what == evBroadcast && event.message.command == cmSystemsListChanged) ++changes;
    }
    int changes = 0;
};

TEST_F(MsgViewTest, ClosingWithoutKeepingTheBoardRemovesItAndTellsTheSystemList) {
    // With KeepMsgBase off, closing deletes the board's files instead of keeping them.
    config().KeepMsgBase = 0;
    TSystemRec sys;
    sys.BBSID = "B";
    ASSERT_TRUE(SystemsList(config(), kSystemsInf, realFileSystem()).addBoard(sys).ok());
    writeAreaList(board, {areaRec(1, "General", 0, 1)});
    writeAreaMessages(board, 1, {{fixtureHeader(1, "A", "B", "One"), "1\xE3"}});
    HeadlessApp app;
    auto* watcher = new SystemsListWatcher;
    app.desktopInsert(watcher);
    open(app);
    app.app().putEvent(TEvent::command(evCommand, cmClose));
    app.runUntilIdle();
    EXPECT_FALSE(fileExists(realFileSystem(), board + "AREA1.HDR"));
    // The only board in the systems list is gone, so its list file is removed too, and exactly one
    // change broadcast is sent.
    EXPECT_FALSE(fileExists(realFileSystem(), kSystemsInf));
    EXPECT_EQ(watcher->changes, 1);
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

// Area 1 holds messages from Ann, Bob and Cy, the last two to JOE, and "hello" is in Bob's subject
// and Cy's text in other cases; area 2 has one message to JOE.
class MsgViewSearchTest : public MsgViewTest {
protected:
    MsgViewSearchTest() {
        writeAreaList(board, {areaRec(1, "General", 0, 3), areaRec(2, "Chat", 0, 1)});
        writeAreaMessages(board, 1, {{fixtureHeader(1, "Ann", "ALL", "Hi"), "one\xE3"},
                                     {fixtureHeader(1, "Bob", "JOE", "Hello"), "two\xE3"},
                                     {fixtureHeader(1, "Cy", "JOE", "Yo"), "a HELLO b\xE3"}});
        writeAreaMessages(board, 2, {{fixtureHeader(2, "Dee", "JOE", "Chat"), "four\xE3"}});
    }
    // Writes PERSONAL.DIR as the encoded records back to back, kPersonalRecSize bytes each.
    void writePersonal(const std::vector<TPersonalRec>& recs) {
        std::string data;
        for (const TPersonalRec& r : recs) {
            std::uint8_t p[kPersonalRecSize];
            encodePersonalRec(r, p);
            data.append(reinterpret_cast<char*>(p), kPersonalRecSize);
        }
        dir.write("B/PERSONAL.DIR", data);
    }
    // False also when the header cannot be read.
    bool isRead(TMsgView* w, int area, long n) {
        TMsgHdrRec h;
        return w->base().readHeader(area, n, &h) && h.IsRead;
    }
    /// Runs `command`, types `typed` and presses `before`; returns the
    /// screen then, after which `after` is pressed.
    std::string run(HeadlessApp& app, std::uint16_t command, std::string_view typed, std::string_view before,
                    std::string_view after) {
        // Queued as an event, so the dialog opens when the typed keys arrive; `before` runs in it
        // and the screen is captured before `after`.
        app.app().putEvent(TEvent::command(evCommand, command));
        app.type(typed);
        if (!before.empty()) app.keys(before);
        std::string shown;
        app.then([&] { shown = app.screenText(); });
        app.play(after);
        return shown;
    }
};

TEST_F(MsgViewSearchTest, AScanMovesTheWindowToTheResultOrSaysNothingWasFound) {
    HeadlessApp app;
    TMsgView* w = open(app);
    // The first Enter runs the search and the second dismisses the not-found box; no scan result
    // area is made.
    std::string shown = run(app, cmScan, "nowhere", "Enter", "Enter");
    EXPECT_NE(shown.find("String not found."), std::string::npos) << shown;
    EXPECT_EQ(w->CurArea, 1);
    EXPECT_FALSE(fileExists(realFileSystem(), board + "AREA999.MSG"));

    // The dialog as laid out: text, radio buttons (all), check boxes (off).
    shown = run(app, cmScan, "hello", "", "Enter");
    EXPECT_NE(shown.find("String to look for :"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Scan All"), std::string::npos);
    EXPECT_NE(shown.find("[ ] Case Sensitive"), std::string::npos);
    EXPECT_EQ(w->CurArea, kScanArea);
    EXPECT_EQ(w->CurMsg, 1);
    EXPECT_NE(app.screenText().find("Found in area : General"), std::string::npos);
    EXPECT_NE(app.screenText().find("Msg # 1/2"), std::string::npos);

    // An empty text closes the dialog and changes nothing.
    run(app, cmScan, "", "", "Enter");
    EXPECT_EQ(w->CurArea, kScanArea);
    EXPECT_TRUE(fileExists(realFileSystem(), board + "AREA999.MSG"));
}

TEST_F(MsgViewSearchTest, PersonalMessagesFollowTheFileOrderWrapAndStayUnread) {
    // Records name area, message, sender and subject, in the order the window steps through.
    writePersonal({{1, 2, "Bob", "Hello"}, {1, 3, "Cy", "Yo"}, {2, 1, "Dee", "Chat"}});
    HeadlessApp app;
    TMsgView* w = open(app);
    ASSERT_EQ(w->CurMsg, 1);
    std::vector<std::pair<int, long>> visited;
    // From message (1,1) each step goes to the next record: (1,2), (1,3), (2,1), then back to the
    // first record.
    for (int i = 0; i < 4; ++i) {
        app.app().putEvent(TEvent::command(evCommand, cmNextPersonal));
        app.runUntilIdle();
        visited.emplace_back(w->CurArea, w->CurMsg);
    }
    // After the last one, the first again.
    EXPECT_EQ(visited, (std::vector<std::pair<int, long>>{{1, 2}, {1, 3}, {2, 1}, {1, 2}}));
    EXPECT_FALSE(isRead(w, 1, 2));
    EXPECT_FALSE(isRead(w, 2, 1));

    // The list in the lower half, focused on the current message; Goto.
    std::string shown = run(app, cmMessagesToMe, "", "", "Down Enter");
    EXPECT_NE(shown.find("═ Personal Messages ═"), std::string::npos) << shown;
    // The lower half of the 23-row desktop: from its row 11, screen row 12.
    EXPECT_EQ(std::count(shown.begin(), shown.begin() + static_cast<long>(shown.find("Personal Messages")), '\n'), 12);
    EXPECT_NE(shown.find("║ Area           From                        Subject"), std::string::npos) << shown;
    EXPECT_NE(shown.find("║ General         Bob                        Hello"), std::string::npos) << shown;
    EXPECT_EQ(w->CurArea, 1);
    EXPECT_EQ(w->CurMsg, 3);
    EXPECT_FALSE(isRead(w, 1, 3));
    // Cancel leaves the window as it was.
    run(app, cmMessagesToMe, "", "", "Esc");
    EXPECT_EQ(w->CurMsg, 3);

    // A record of an area that is gone (and a torn last record) is said,
    // and the window stays.
    writePersonal({{7, 1, "Gone", "Gone"}});
    dir.write("B/PERSONAL.DIR", dir.read("B/PERSONAL.DIR") + "xx");
    shown = run(app, cmNextPersonal, "", "", "Enter");
    EXPECT_NE(shown.find("Error reading message"), std::string::npos) << shown;
    EXPECT_EQ(w->CurArea, 1);
    EXPECT_EQ(w->CurMsg, 3);

    // Without PERSONAL.DIR the next-personal command says there are none.
    ASSERT_TRUE(removeFile(realFileSystem(), board + "PERSONAL.DIR", nullptr));
    shown = run(app, cmNextPersonal, "", "", "Enter");
    EXPECT_NE(shown.find("No messages for you!"), std::string::npos) << shown;
}

}  // namespace
}  // namespace korvan
