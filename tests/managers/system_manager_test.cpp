/*
 * Tests the systems window in the same way as the packet manager. writeSystems stores board
 * records, and the window is opened and driven by keys and clicks. Tests then check the drawn
 * layout, the board IDs handed to host.entered, the info windows placed on the desktop, and what
 * deleting removes from disk and from SYSTEMS.INF. lines() reads each list line in full, so one
 * check covers both the ID column and the name column.
 */
#include "managers/system_manager.h"

#include <gtest/gtest.h>

#include "ui/commands.h"
#include "settings/config.h"
#include "settings/language.h"
#include "managers/manager_test_support.h"
#include "msgbase/records.h"
#include "msgbase/systems_list.h"
#include "platform/file_system.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"

namespace korvan {
namespace {

using testing::board;
using testing::screenArea;

// On an 80x25 screen the window takes screen rows 8-23 and columns 35-79;
// its list is rows 11-22.
const TRect kWindowArea(35, 8, 80, 24);

class SystemManagerTest : public testing::ManagerTest {
protected:
    // The window is kept in win for lines() and the focus checks; an earlier window is not
    // destroyed here.
    TSystemManager* open() { return win = ManagerTest::open<TSystemManager>(); }

    std::vector<std::string> lines() {
        std::vector<std::string> out;
        // 255 is a length large enough for a whole line. "ALPHA     A" shows the ID padded to ten
        // characters before the name.
        for (int i = 0; i < win->list->range; ++i) out.push_back(win->list->getText(i, 255));
        return out;
    }

    TSystemManager* win = nullptr;
};

TEST_F(SystemManagerTest, LayoutInBothLanguages) {
    // The boards are written out of order; the list shows them sorted by ID as ABCDEFGH, MID, ZED.
    writeSystems({board("ZED", "Zed's Place"), board("ABCDEFGH", "The Board"), board("MID", "Middle")});
    const struct {
        std::uint8_t language;
        const char* top;
    } cases[] = {
        {kEnglish,
         "╔═════════════ List of Systems ═══════════2═╗\n"
         "║  Enter  Info  Delete  Connection          ║\n"},
        {kGerman,
         "╔════════════ Liste der Systeme ══════════2═╗\n"
         "║  oEffnen  Info  Löschen  Connection       ║\n"},
    };
    for (const auto& c : cases) {
        setLanguage(c.language);
        open();
        std::string middle;
        // Eight empty rows: the twelve list rows (11-22) minus three boards and the last row,
        // which holds the down arrow.
        for (int i = 0; i < 8; ++i) middle += "║                                         ▒ ║\n";
        EXPECT_EQ(screenArea(h, kWindowArea), std::string(c.top) +
                  "║ ID        Name                            ║\n"
                  "║ ABCDEFGH  The Board                     ▲ ║\n"
                  "║ MID       Middle                        ■ ║\n"
                  "║ ZED       Zed's Place                   ▒ ║\n" +
                  middle +
                  "║                                         ▼ ║\n"
                  "╚═══════════════════════════════════════════╝");
        TView::destroy(win);
        h.runUntilIdle();
    }
}

TEST_F(SystemManagerTest, EnterOpensTheFocusedBoard) {
    writeSystems({board("ALPHA", "A"), board("BETA", "B")});
    open();
    for (const char* keys : {"Down e", "Down E", "Down Enter", "Down Alt-E"}) {
        host.entered.clear();
        // Ctrl-PgUp puts the focus back on ALPHA before each key, so Down lands on BETA.
        h.play("Ctrl-PgUp");
        h.play(keys);
        EXPECT_EQ(host.entered, std::vector<std::string>{"BETA"}) << keys;
    }
    host.entered.clear();
    // Row 11 is the first list line, ALPHA, and the double click enters it.
    h.click({40, 11}, true);
    h.runUntilIdle();
    EXPECT_EQ(host.entered, std::vector<std::string>{"ALPHA"});
}

TEST_F(SystemManagerTest, InfoWindowDescribesTheBoard) {
    // The last two arguments come out in the info window: 1, 1 gives ARJ and file requests
    // supported, while 7, 0 gives <unknown> and NOT supported.
    writeSystems({board("ALPHA", "Alpha Board", 1, 1), board("ODD", "Odd Board", 7, 0)});
    open();
    h.play("i");
    // Desktop lines 3-12, columns 15-64.
    EXPECT_EQ(screenArea(h, TRect(15, 4, 65, 14)),
              "╔═[■]═══════════ Info about ALPHA ═══════════════╗\n"
              "║ Name : Alpha Board                             ║\n"
              "║ Sysop: Sam Sysop                               ║\n"
              "║ City : Springfield                             ║\n"
              "║ Phone: 555-0100                                ║\n"
              "║ You  : Una User                                ║\n"
              "║                                                ║\n"
              "║ Compression used : ARJ                         ║\n"
              "║ File requests supported                        ║\n"
              "╚════════════════════════════════════════════════╝");
    // Back in the manager, Alt-I opens another one beside it.
    h.play("Alt-2 Down Alt-I");
    // The ODD window takes the same place in front of ALPHA's, so the same screen area now shows
    // its text.
    std::string text = screenArea(h, TRect(15, 4, 65, 14));
    EXPECT_NE(text.find("Info about ODD"), std::string::npos) << text;
    EXPECT_NE(text.find("Compression used : <unknown>"), std::string::npos) << text;
    EXPECT_NE(text.find("File requests NOT supported"), std::string::npos) << text;
    // Both info windows stay on the desktop; each can be moved and closed and has no number.
    int infoWindows = 0;
    for (TView* v : TProgram::deskTop->subviews())
        if (auto* w = dynamic_cast<TWindow*>(v); w && w->title.rfind("Info about ", 0) == 0) {
            ++infoWindows;
            EXPECT_EQ(w->flags, wfMove | wfClose);
            EXPECT_EQ(w->number, wnNoNumber);
        }
    EXPECT_EQ(infoWindows, 2);
    // Closable: Alt-F3 closes the front one.
    h.play("Alt-F3");
    // Only the title row is checked, and after Alt-F3 it no longer shows ODD.
    EXPECT_EQ(screenArea(h, TRect(15, 4, 65, 5)).find("Info about ODD"), std::string::npos);
}

TEST_F(SystemManagerTest, DeleteFromTheMenuRemovesTheBoardAfterAsking) {
    writeSystems({board("ALPHA", "A"), board("BETA", "B")});
    dir.write("BASE/BETA/AREAS.INF", "x");
    dir.write("BASE/BETA/AREA1.HDR", "x");
    open();
    // Del is not bound; No keeps everything.
    h.play("Down Del");
    // Del, pressed just before, did nothing; Alt-D brings up the question.
    h.keys("Alt-D");
    keepScreen();
    h.play("N");
    EXPECT_NE(shown.find("Remove system BETA?"), std::string::npos) << shown;
    EXPECT_TRUE(fileExists(realFileSystem(), dir.file("BASE/BETA/AREAS.INF")));
    EXPECT_EQ(lines().size(), 2u);
    // Answering No keeps both boards and leaves the focus on BETA.
    EXPECT_EQ(win->list->focused, 1);

    // While a board is open, removing boards is switched off: Delete too.
    TView::disableCommands(TCommandSet{cmRemoveSystem});
    // With cmRemoveSystem disabled, Alt-D asks nothing and the board's files remain.
    h.play("Alt-D");
    TView::enableCommands(TCommandSet{cmRemoveSystem});
    EXPECT_TRUE(fileExists(realFileSystem(), dir.file("BASE/BETA/AREAS.INF")));

    h.play("Alt-D Y");
    // Yes removes the board's directory under BASE, drops the board from the list and rewrites
    // SYSTEMS.INF with one record.
    EXPECT_FALSE(directoryExists(realFileSystem(), dir.file("BASE/BETA")));
    EXPECT_EQ(lines(), std::vector<std::string>{"ALPHA     A"});
    EXPECT_EQ(dir.read("SYSTEMS.INF").size(), kSystemRecSize);
    // The record's ID starts at its second byte, so bytes 1-5 read ALPHA.
    EXPECT_EQ(dir.read("SYSTEMS.INF").substr(1, 5), "ALPHA");
}

}  // namespace
}  // namespace korvan
