/*
 * Drives the packet manager window through the shared ManagerTest harness. Each test writes packet
 * files into the scratch directory, opens the window and plays keys or clicks. It then checks the
 * drawn screen, the names and focus of the list, the files left on disk and the paths the host was
 * asked to open. open() keeps the window in win so names() can read its list directly, and tests
 * that open a second window destroy the first and run the harness until idle before doing so.
 */
#include "managers/pkt_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "ui/commands.h"
#include "settings/config.h"
#include "settings/language.h"
#include "managers/manager_test_support.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"

namespace korvan {
namespace {

using testing::screenArea;

// On an 80x25 screen the desktop is rows 1-23, so the window takes screen
// rows 8-23 and columns 0-34; its list is rows 11-22.
const TRect kWindowArea(0, 8, 35, 24);

class PktManagerTest : public testing::ManagerTest {
protected:
    // Each call overwrites win without destroying the window it held before, so a test that
    // reopens must destroy the old one itself.
    TPktManager* open() { return win = ManagerTest::open<TPktManager>(); }

    /// The names the list shows, in order.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 0; i < win->list->range; ++i) {
            // Only 14 characters are asked for, which covers the name column but cuts longer
            // names, so names() suits only short packet names.
            std::string t = win->list->getText(i, 14);
            // The name ends at the first space; for "MYBBS.QWK     03-07-1995 51kB" this gives
            // "MYBBS.QWK", and text with no space is kept whole because find returns npos.
            out.push_back(t.substr(0, t.find(' ')));
        }
        return out;
    }

    // Null until open() is called.
    TPktManager* win = nullptr;
};

TEST_F(PktManagerTest, LayoutInBothLanguages) {
    // 52300 bytes shows as 51kB and 1023 bytes as 0kB, so sizes are whole kilobytes rounded down
    // (52300/1024 = 51.07, 1023/1024 = 0.99).
    packet("MYBBS.QWK", 52300);
    packet("ABCDEFGH.QW1", 1023);
    const struct {
        std::uint8_t language;
        const char* top;
    } cases[] = {
        {kEnglish,
         "╔════════ List of Packets ══════1═╗\n"
         "║  Import  Delete                 ║\n"
         "║ Name          Date       Size   ║\n"},
        {kGerman,
         "╔═════ Liste der QWK-Pakete ════1═╗\n"
         "║  Importieren  Löschen           ║\n"
         "║ Name          Datum      Size   ║\n"},
    };
    // Between languages only the title, the menu line and the date column label change; the rows,
    // the scroll bar and the frame are the same.
    for (const auto& c : cases) {
        setLanguage(c.language);
        open();
        EXPECT_EQ(screenArea(h, kWindowArea), std::string(c.top) +
                  "║ ABCDEFGH.QW1  03-07-1995 0kB  ▲ ║\n"
                  "║ MYBBS.QWK     03-07-1995 51kB ■ ║\n" +
                  [] {
                      std::string s;
                      // The list fills screen rows 11-22, twelve rows in all: two packets, nine
                      // empty rows, and a last row that holds the down arrow.
                      for (int i = 0; i < 9; ++i) s += "║                               ▒ ║\n";
                      return s;
                  }() +
                  "║                               ▼ ║\n"
                  "╚═════════════════════════════════╝");
        // The window is destroyed and the harness is run until idle, so the next case compares
        // only its own window.
        TView::destroy(win);
        h.runUntilIdle();
    }
}

TEST_F(PktManagerTest, APacketCopiedInShowsWhenTheWindowIsTurnedTo) {
    packet("B.QWK");
    packet("C.QWK");
    open();
    win->list->focusItemNum(1);
    // A.QWK is written after the list was read, so the list still shows only two names until the
    // window is selected again.
    packet("A.QWK");  // copied in by the user meanwhile
    EXPECT_EQ(names(), (std::vector<std::string>{"B.QWK", "C.QWK"}));
    // Another window is brought to the front so that selecting the manager afterwards is a real
    // change of focus.
    auto* other = new TWindow(TRect(40, 1, 60, 5), "Other", wnNoNumber);
    h.desktopInsert(other);
    h.runUntilIdle();
    win->select();
    h.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"A.QWK", "B.QWK", "C.QWK"}));
    // The list was read again with A.QWK in front, and the focus moved from index 1 to 2 so that
    // it stays on the same name.
    EXPECT_EQ(win->list->focused, 2);  // still on C.QWK
    EXPECT_NE(screenArea(h, kWindowArea).find("A.QWK"), std::string::npos);
}

TEST_F(PktManagerTest, ListsEveryPacketFileSortedByName) {
    // Of these names, the list keeps MYBBS.QW1, .QWE, .QWK and small.qwk, and drops .QW, .QWKX,
    // .TXT and the directory DIR.QWK made below.
    for (const char* name : {"MYBBS.QWK", "MYBBS.QWE", "MYBBS.QW1", "small.qwk", "MYBBS.QW", "NOTES.TXT", "MYBBS.QWKX"})
        packet(name);
    ::mkdir(dir.file("DIR.QWK").c_str(), 0755);
    open();
    EXPECT_EQ(names(), (std::vector<std::string>{"MYBBS.QW1", "MYBBS.QWE", "MYBBS.QWK", "small.qwk"}));
    EXPECT_EQ(win->list->focused, 0);
}

TEST_F(PktManagerTest, ImportHandsTheFocusedPacketToTheApplication) {
    packet("A.QWK");
    packet("B.QWK");
    packet("A-VERY-LONG-PACKET-NAME.QWK");
    const struct {
        const char* keys;
        std::string opened;
    } cases[] = {
        {"Down i", "A.QWK"},
        {"Down Down I", "B.QWK"},
        {"Down Down Alt-I", "B.QWK"},
        {"Home i", "A-VERY-LONG-PACKET-NAME.QWK"},  // the whole name, not its first 14 characters
    };
    open();
    for (const auto& c : cases) {
        host.opened.clear();
        // Ctrl-PgUp moves the focus to the first line before each case. One Down then gives A.QWK,
        // so the sorted list is A-VERY-LONG-PACKET-NAME.QWK ('-' sorts before '.'), A.QWK, B.QWK.
        h.play("Ctrl-PgUp");
        h.play(c.keys);
        // The host receives the full path, which is the scratch directory followed by the whole
        // packet name.
        EXPECT_EQ(host.opened, std::vector<std::string>{dir.path() + c.opened}) << c.keys;
    }
    // A double click on a line imports it.
    host.opened.clear();
    // Row 11 is the first list line, so row 12 is the second line, A.QWK; passing true makes the
    // click a double click.
    h.click({5, 12}, true);
    h.runUntilIdle();
    EXPECT_EQ(host.opened, std::vector<std::string>{dir.path() + "A.QWK"});
    // So does a click on the menu bar's Import.
    host.opened.clear();
    // Row 9 is the menu line, and column 5 falls inside Import, which acts on the focused line,
    // A.QWK.
    h.click({5, 9});
    h.runUntilIdle();
    EXPECT_EQ(host.opened, std::vector<std::string>{dir.path() + "A.QWK"});
    // While a board is open, opening packets is switched off: Import too.
    host.opened.clear();
    // With cmOpenPacket disabled, neither the key nor the double click reaches the host.
    TView::disableCommands(TCommandSet{cmOpenPacket});
    h.play("i");
    h.click({5, 12}, true);
    h.runUntilIdle();
    TView::enableCommands(TCommandSet{cmOpenPacket});
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(PktManagerTest, DeleteAsksThenErasesAndRereads) {
    for (const char* keys : {"d", "D", "Del", "Alt-D"}) {
        // The files are written again each round because the previous round erased B.QWK.
        packet("A.QWK");
        packet("B.QWK");
        open();
        h.keys("Down");
        h.keys(keys);
        keepScreen();
        h.play("Y");
        // The question is looked for in shown only after Y has answered it, so it must be the
        // screen kept while the question was up.
        EXPECT_NE(shown.find("Delete packet B.QWK ?"), std::string::npos) << keys << "\n" << shown;
        EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B.QWK"))) << keys;
        EXPECT_EQ(names(), std::vector<std::string>{"A.QWK"}) << keys;
        // After the list is read again, the focus is back on the first line.
        EXPECT_EQ(win->list->focused, 0);
        TView::destroy(win);
        h.runUntilIdle();
    }
}

TEST_F(PktManagerTest, AnsweringNoKeepsFileAndList) {
    packet("A.QWK");
    packet("B.QWK");
    open();
    for (const char* answer : {"N", "Esc"}) {
        h.keys("Down d");
        h.play(answer);
        EXPECT_TRUE(fileExists(realFileSystem(), dir.file("B.QWK"))) << answer;
        EXPECT_EQ(names(), (std::vector<std::string>{"A.QWK", "B.QWK"})) << answer;
        // The focus stays at 1 after each answer. The second round's Down keeps it on B.QWK, the
        // last line.
        EXPECT_EQ(win->list->focused, 1) << answer;  // not rebuilt
    }
}

TEST_F(PktManagerTest, DeletingTheLastPacketLeavesAListThatDoesNothing) {
    packet("A.QWK");
    open();
    h.play("d Y");
    // Once the only packet is gone the list is empty, and both d and i leave the screen unchanged
    // and open nothing.
    EXPECT_EQ(win->list->range, 0);
    std::string before = h.screenText();
    h.play("d i");
    EXPECT_EQ(h.screenText(), before);
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(PktManagerTest, APacketGoneBeforeTheDeleteIsReported) {
    packet("A.QWK");
    open();
    // The file is removed without the window knowing, so its list still names A.QWK when d is
    // pressed.
    ASSERT_TRUE(removeFile(realFileSystem(), dir.file("A.QWK"), nullptr));
    h.keys("d");
    keepScreen();
    h.play("Enter");
    EXPECT_NE(shown.find("Packet A.QWK not found"), std::string::npos) << shown;
    // The not-found box appears in place of the question, not after it.
    EXPECT_EQ(shown.find("Delete packet"), std::string::npos);
    // Back in the window after the box, the list is read again.
    EXPECT_TRUE(names().empty());
}

TEST_F(PktManagerTest, AFailedEraseIsReportedAndTheListRereadAnyway) {
    packet("A.QWK");
    packet("B.QWK");
    open();
    h.keys("d");
    // While the question is up, A.QWK turns into a directory that holds a
    // file, which cannot be erased as a file (even by root).
    h.then([this] {
        // h.then runs while the question is up, so the file turns into a directory after it was
        // listed and before the answer.
        ASSERT_TRUE(removeFile(realFileSystem(), dir.file("A.QWK"), nullptr));
        dir.write("A.QWK/INSIDE", "x");
    });
    h.keys("Y");
    keepScreen();
    h.play("Enter");
    EXPECT_NE(shown.find("Error erasing"), std::string::npos) << shown;
    // The message gives the full path followed by the reason reported by the system.
    EXPECT_NE(shown.find(dir.path() + "A.QWK: Is a"), std::string::npos) << shown;  // with the reason
    EXPECT_TRUE(directoryExists(realFileSystem(), dir.file("A.QWK")));
    // A.QWK is still there as a directory, and the list read afterwards leaves it out because
    // directories are not listed.
    EXPECT_EQ(names(), std::vector<std::string>{"B.QWK"});
}

}  // namespace
}  // namespace korvan
