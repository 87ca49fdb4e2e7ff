/*
 * Drives the text file viewer, the door info window and the bulletin list inside a headless app
 * whose screen can be read back as text and, with an identity palette, as palette indices. The
 * fixture makes its scratch directory the working directory, so the index files the viewers create
 * (FC1.TMP, FC2.TMP) appear there and can be checked. show() writes the text to F.TXT, wraps it in
 * a window, inserts it and runs the loop until idle, so the screen is drawn before any check.
 * Bulletin tests build their own files under B/ and open bulletins by playing keys.
 */
#include "reader/file_viewer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utime.h>

#include "outgoing/open_board.h"
#include "platform/file_system.h"
#include "reader/bulletins.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"

namespace korvan {
namespace {

using namespace korvan::testing;

// Screen rows without the desktop's background.
std::string rowsOf(HeadlessApp& app, int from, int to) {
    std::string s = app.screenRows(from, to);
    // "░" is several bytes in UTF-8, so each match is erased by the byte length of that string,
    // not by one character.
    for (std::size_t at; (at = s.find("░")) != std::string::npos;) s.erase(at, std::string("░").size());
    return s;
}

class FileViewerTest : public ::testing::Test {
protected:
    // dir is declared before cwd, so it is built first and its path exists when cwd switches to
    // it; English is set so labels such as "<unknown>" and "Name Date" match the expected text.
    FileViewerTest() : cwd(dir.path()) { setLanguage(kEnglish); }
    // The default 40-column window leaves 38 text columns between the left frame and the scroll
    // bar, which the long-line case below relies on.
    TWindow* show(HeadlessApp& app, const std::string& text, TRect r = TRect(0, 0, 40, 8)) {
        auto* w = makeTextFileWindow(r, "T", dir.write("F.TXT", text), realFileSystem());
        app.desktopInsert(w);
        app.runUntilIdle();
        return w;
    }
    ScratchDir dir;
    WorkingDirectory cwd;
};

TEST_F(FileViewerTest, ColourCodesAndAnsiColoursCarryOnFromRowToRow) {
    HeadlessApp app;
    app.useIdentityPalette();
    // "\NO" is white here; "\BI" and "\XY" are text; "\#RD" is red; ANSI
    // green; an unknown sequence is dropped; a CR-only line break is text.
    show(app, "\\RDred\\NOwhite \\BI\\XY\r\n"
              "still\\#GRgreen\n"
              "\x1B[31mansi\x1B[5Zx\x1B[0m\x1B[\n"
              "tail");
    // Colour codes take no cells and vanish, while the unknown codes stay as literal text.
    EXPECT_EQ(rowsOf(app, 2, 6), "║redwhite \\BI\\XY                       ▲\n"
                                 "║stillgreen                            ▒\n"
                                 "║ansix                                 ▒\n"
                                 "║tail                                  ▒\n"
                                 "║                                      ▒");
    // Colour index c is window entry c + 8, application entry 63 + c.
    EXPECT_EQ(app.paletteIndexAt({1, 2}), 67);   // red
    EXPECT_EQ(app.paletteIndexAt({4, 2}), 78);   // white
    // The colour set last on the row above carries into the start of this row.
    EXPECT_EQ(app.paletteIndexAt({1, 3}), 78);   // the next row starts white
    EXPECT_EQ(app.paletteIndexAt({6, 3}), 65);   // green
    // ANSI 31 lands on the same palette index as the red colour code.
    EXPECT_EQ(app.paletteIndexAt({1, 4}), 67);   // ANSI red
}

TEST_F(FileViewerTest, EmptyAndOddFilesGiveEmptyOrPlainRows) {
    struct Case { std::string text; long lines; std::string firstRow; } cases[] = {
        {"", 1, ""},
        {std::string("a\0b\n", 4), 2, "a b"},      // NUL shown as a blank cell
        {std::string(100000, 'x') + "\nnext", 2, std::string(38, 'x')},
    };
    for (const Case& c : cases) {
        HeadlessApp app;
        TWindow* w = show(app, c.text);
        auto* viewer = dynamic_cast<TFileViewer*>(w->current);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->index().lineCount(), c.lines);
        // The vertical scroll limit is the last line's number, so an empty file (one line) gives
        // 0.
        EXPECT_EQ(viewer->limit.y, c.lines - 1);
        std::string row = app.screenRows(2, 2);
        // "║" is three bytes in UTF-8, so +3 starts right after the left frame.
        EXPECT_EQ(row.substr(row.find("║") + 3, c.firstRow.size()), c.firstRow);
    }
}

TEST_F(FileViewerTest, TwoViewersUseTwoIndexFilesRemovedWithTheirWindows) {
    HeadlessApp app;
    TWindow* a = show(app, "one\n");
    TWindow* b = show(app, "two\n");
    // Each viewer takes the next free number for its index file, in the order the windows were
    // opened.
    EXPECT_TRUE(fileExists(realFileSystem(), dir.file("FC1.TMP")));
    EXPECT_TRUE(fileExists(realFileSystem(), dir.file("FC2.TMP")));
    a->close();
    b->close();
    app.play("Space");
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("FC1.TMP")));
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("FC2.TMP")));
}

TEST_F(FileViewerTest, DoorInfoShowsTheValuesOrUnknown) {
    TConfigRec cfg = defaultConfig(dir.path());
    ScriptedUserPort port;
    // The key match ignores case, and values are trimmed and shown upper-cased ("2.5b" becomes
    // "2.5B"); the field missing from door.id shows "<unknown>".
    dir.write("B/door.id", "door = MyDoor 1.0\r\n  Version=2.5b  \r\n");
    OpenBoard board(cfg, "B", kSystemsInf, realFileSystem());
    HeadlessApp app;
    app.desktopInsert(makeDoorInfoWindow(board));
    app.runUntilIdle();
    EXPECT_EQ(rowsOf(app, 6, 12),
              "╔═[■]══════ Info on QWK door used by B ══════════╗\n"
              "║ Door program :  MYDOOR 1.0                     ║\n"
              "║                                                ║\n"
              "║ Door version : 2.5B                            ║\n"
              "║                                                ║\n"
              "║ BBS System   : <unknown>                       ║\n"
              "╚════════════════════════════════════════════════╝");
}

TEST_F(FileViewerTest, BulletinsListTheirFilesByNameAndOpenTheirOwnFile) {
    // Only names starting with BLT in either case are listed; OTHER.TXT is not, and neither is the
    // symbolic link BLTLINK, so the list range is 2.
    dir.write("B/BLT-1.3", "\x1B[1;33mYellow\x1B[0m news\r\n");
    dir.write("B/blt long name with blanks.txt", "long one\n");
    dir.write("B/OTHER.TXT", "not a bulletin\n");
    dir.write("ELSEWHERE", "secret\n");
    ASSERT_EQ(::symlink(dir.file("ELSEWHERE").c_str(), dir.file("B/BLTLINK").c_str()), 0);
    struct utimbuf t{795225600, 795225600};  // 15.03.1995, noon UTC
    ASSERT_EQ(::utime(dir.file("B/BLT-1.3").c_str(), &t), 0);
    HeadlessApp app;
    auto* view = new TBulletinView(dir.file("B/"), *app.app().deskTop, realFileSystem());
    app.desktopInsert(view);
    app.runUntilIdle();
    std::string screen = app.screenText();
    EXPECT_NE(screen.find("║ Name           Date"), std::string::npos) << screen;
    EXPECT_NE(screen.find("BLT-1.3        15.03.1995"), std::string::npos) << screen;
    // The name column holds 15 characters, so the long name shows as "blt long name w".
    EXPECT_NE(screen.find("blt long name w"), std::string::npos);
    EXPECT_EQ(screen.find("BLTLINK"), std::string::npos);
    EXPECT_EQ(view->list->range, 2);
    // Show, and the second line too: two bulletin windows at once.
    app.play("Enter");
    EXPECT_NE(app.screenText().find("Yellow news"), std::string::npos);
    // Each bulletin window is titled with its own file name.
    EXPECT_NE(app.screenText().find(" BLT-1.3 "), std::string::npos);
    // Focus goes back to the list so the next Down and Enter move in it and open a second window
    // beside the first.
    view->select();
    app.play("Down Enter");
    EXPECT_NE(app.screenText().find("long one"), std::string::npos);
    EXPECT_NE(app.screenText().find(" blt long name with blanks.txt "), std::string::npos);
    // A bulletin gone since the list was filled opens nothing.
    ASSERT_TRUE(removeFile(realFileSystem(), dir.file("B/BLT-1.3"), nullptr));
    view->list->focusItemNum(0);
    // showFocused reports false when the focused item's file no longer exists.
    EXPECT_FALSE(view->showFocused());
}

TEST_F(FileViewerTest, BulletinsShowColoursWithTheColourSwitchOff) {
    dir.write("B/BLT-1", "\\RDred \x1B[32mgreen\r\n");
    struct Restore {
        // The destructor puts the switch back even when the ASSERT below returns early, so later
        // tests see colours on.
        ~Restore() { runTimeCopies().useColours = true; }
    } restore;
    runTimeCopies().useColours = false;
    HeadlessApp app;
    app.useIdentityPalette();
    auto* view = new TBulletinView(dir.file("B/"), *app.app().deskTop, realFileSystem());
    app.desktopInsert(view);
    app.runUntilIdle();
    app.play("Enter");
    std::string screen = app.screenText();
    ASSERT_NE(screen.find("red green"), std::string::npos) << screen;
    // Colour index c is window entry c + 8, application entry 63 + c.
    EXPECT_EQ(app.paletteIndexAt({1, 2}), 67);  // red
    // Column 5 is the "g" of "green": the frame takes column 0 and "red " columns 1 to 4.
    EXPECT_EQ(app.paletteIndexAt({5, 2}), 65);  // ANSI green
}

TEST(BulletinLine, NameInFifteenColumnsThenTheDate) {
    // The name is padded to 15 columns; the 19-character name is cut to 15, leaving no gap before
    // the date.
    EXPECT_EQ(bulletinLine("BLT-1.3", 15, 3, 1995), "BLT-1.3        15.03.1995");
    EXPECT_EQ(bulletinLine("BLTVERYLONGNAME.TXT", 1, 12, 2026), "BLTVERYLONGNAME01.12.2026");
}

}  // namespace
}  // namespace korvan
