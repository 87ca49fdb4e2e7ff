/*
 * Checks chooseBoard and removeSystem. chooseBoard shows the SYSTEMS.INF boards in a dialog and
 * returns the chosen ID, or an empty string. removeSystem asks through that chooser and a
 * yes-or-no question before deleting a board's record and its base directory, and it updates an
 * open system manager. Keys are queued on the headless application before each modal call, and
 * queued looks record the screen while a dialog is up.
 */
#include "managers/board_chooser.h"

#include <gtest/gtest.h>

#include "settings/config.h"
#include "settings/language.h"
#include "managers/manager_test_support.h"
#include "managers/system_manager.h"
#include "msgbase/records.h"
#include "platform/file_system.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "tv/std_texts.h"
#include "tv/tprogram.h"
#include "ui/language_texts.h"

namespace korvan {
namespace {

using testing::board;
using testing::screenArea;

// The dialog covers desktop (10,5)-(60,20): screen columns 10-59, rows 6-20.
const TRect kDialogArea(10, 6, 60, 21);

using BoardChooserTest = testing::ManagerTest;

// The two identical MID records are listed once, but MID's other name gets its own line. The list
// is sorted by ID, so Enter takes ABCDEFGH.
TEST_F(BoardChooserTest, ListsEachBoardOnceSortedAndReturnsTheChosenId) {
    writeSystems({board("ZED", "Zed's Place"), board("ABCDEFGH", "The Board"), board("MID", "Middle"),
                  board("MID", "Middle"), board("MID", "Middle Two")});
    // The look is queued before Enter, so it records the dialog while it is open.
    h.then([this] { shown = screenArea(h, kDialogArea); });
    h.keys("Enter");
    EXPECT_EQ(chooseBoard(ws.services, "Select System"), "ABCDEFGH");
    EXPECT_EQ(shown,
              "╔═[■]════════════ Select System ═════════════════╗\n"
              "║                                                ║\n"
              "║  ABCDEFGH - The Board              ▲           ║\n"
              "║  MID      - Middle                 ■           ║\n"
              "║  MID      - Middle Two             ▒           ║\n"
              "║  ZED      - Zed's Place            ▒   OK    ▄ ║\n"
              "║                                    ▒ ▀▀▀▀▀▀▀▀▀ ║\n"
              "║                                    ▒           ║\n"
              "║                                    ▒           ║\n"
              "║                                    ▒           ║\n"
              "║                                    ▒ Cancel  ▄ ║\n"
              "║                                    ▒ ▀▀▀▀▀▀▀▀▀ ║\n"
              "║                                    ▒           ║\n"
              "║                                    ▼           ║\n"
              "╚════════════════════════════════════════════════╝");

    // Each call reads the keys queued just before it. The ID returned is the chosen line's text up
    // to its first blank.
    const struct {
        const char* keys;
        const char* id;
    } cases[] = {
        {"Down Enter", "MID"},          // cut at the first blank
        {"Down Down Down Enter", "ZED"},
        {"Down Alt-O", "MID"},
        {"Down Esc", ""},
        {"Down Alt-C", ""},
        {"Down Tab Tab Enter", ""},     // Enter on the focused Cancel button
    };
    for (const auto& c : cases) {
        h.keys(c.keys);
        EXPECT_EQ(chooseBoard(ws.services, "Select System"), c.id) << c.keys;
    }
    // A double click on a line chooses it.
    h.click({15, 9}, true);
    EXPECT_EQ(chooseBoard(ws.services, "Select System"), "MID");
}

TEST_F(BoardChooserTest, EmptyOrMissingListGivesNothing) {
    // No SYSTEMS.INF: nothing is shown (no input is queued to answer it).
    EXPECT_EQ(chooseBoard(ws.services, "Select System"), "");
    // An empty SYSTEMS.INF still opens the dialog, which shows <empty>, and Enter returns nothing.
    writeSystems({});
    keepScreen();
    h.keys("Enter");
    EXPECT_EQ(chooseBoard(ws.services, "Select System"), "");
    EXPECT_NE(shown.find("<empty>"), std::string::npos) << shown;
}

class RemoveSystemTest : public BoardChooserTest {
protected:
    // Both boards get a base directory, so removing one can be checked against the other. The
    // desktop owns the manager once it is inserted.
    RemoveSystemTest() {
        installLanguageTexts();  // the question's buttons follow the language, as in the program
        writeSystems({board("ALPHA", "A"), board("BETA", "B")});
        dir.write("BASE/BETA/AREAS.INF", "x");
        dir.write("BASE/ALPHA/AREAS.INF", "x");
        manager = new TSystemManager(host, ws.services);
        h.desktopInsert(manager);
    }

    // Language texts were installed for this fixture only, so the source is cleared for the tests
    // after it.
    ~RemoveSystemTest() override { setStdTextSource(nullptr); }

    std::string systemsBefore() { return dir.read("SYSTEMS.INF"); }

    TSystemManager* manager = nullptr;
};

TEST_F(RemoveSystemTest, YesRemovesRecordAndDirectoryAndUpdatesTheManager) {
    const struct {
        std::uint8_t language;
        const char* title;
        const char* question;
        const char* yes;
    } cases[] = {
        {kEnglish, "Select System", "Remove system BETA?", "Y"},
        {kGerman, "System wählen", "System BETA löschen?", "J"},
    };
    // Each round rewrites the list and BETA's directory, since the round before removed them. Down
    // Enter picks BETA, and the language's yes letter confirms.
    for (const auto& c : cases) {
        writeSystems({board("ALPHA", "A"), board("BETA", "B")});
        dir.write("BASE/BETA/AREAS.INF", "x");
        setLanguage(c.language);
        h.then([this] { shown = h.screenText(); });
        h.keys("Down Enter");
        std::string question;
        h.then([&] { question = h.screenText(); });
        h.keys(c.yes);
        removeSystem(ws.services);
        h.runUntilIdle();
        EXPECT_NE(shown.find(c.title), std::string::npos) << shown;
        EXPECT_EQ(shown.find("~"), std::string::npos);
        EXPECT_NE(question.find(c.question), std::string::npos) << question;
        EXPECT_FALSE(directoryExists(realFileSystem(), dir.file("BASE/BETA")));
        EXPECT_TRUE(fileExists(realFileSystem(), dir.file("BASE/ALPHA/AREAS.INF")));
        // One record's worth of bytes is left, and the manager's list was reread to ALPHA alone.
        EXPECT_EQ(dir.read("SYSTEMS.INF").size(), kSystemRecSize);
        EXPECT_EQ(manager->list->range, 1);
        EXPECT_EQ(manager->list->getText(0, 255), "ALPHA     A");
    }
}

TEST_F(RemoveSystemTest, NoOrCancelChangesNothing) {
    std::string before = systemsBefore();
    // Down Enter N answers No, Down Enter Esc cancels the question, and Esc cancels the chooser.
    // None of them changes the file, the directory or the manager.
    for (const char* keys : {"Down Enter N", "Down Enter Esc", "Esc"}) {
        h.keys(keys);
        removeSystem(ws.services);
        EXPECT_EQ(dir.read("SYSTEMS.INF"), before) << keys;
        EXPECT_TRUE(fileExists(realFileSystem(), dir.file("BASE/BETA/AREAS.INF"))) << keys;
        EXPECT_EQ(manager->list->range, 2) << keys;
    }
}

TEST_F(RemoveSystemTest, RemovingTheLastBoardDeletesTheSystemsList) {
    writeSystems({board("BETA", "B")});
    // Enter picks the only board and Y confirms, so the file is deleted rather than left empty.
    h.keys("Enter Y");
    removeSystem(ws.services);
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("SYSTEMS.INF")));
    EXPECT_EQ(manager->list->range, 0);
    // Without SYSTEMS.INF nothing is shown at all.
    removeSystem(ws.services);
}

}  // namespace
}  // namespace korvan
