// The import journal is a file on the disk like any other: one that was
// not written by an import (hand-made, damaged, naming paths) is set aside
// with a message and nothing is deleted or moved.

#include "msgbase/import_journal.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

std::string hex(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "=";
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(ImportJournal, HostileJournalIsSetAsideAndNothingIsTouched) {
    testing::ScratchDir dir;
    std::string board = dir.file("base/MYBBS");
    std::string systems = dir.file("SYSTEMS.INF");
    std::string victim = dir.file("outside/victim");
    std::string head = "KORVAN IMPORT\nOPEN 0 " + hex(systems) + " 1 =\n";
    struct Case {
        const char* name;
        std::string journal;
    } cases[] = {
        {"an absolute path", head + "C 0 " + hex(victim) + "\n"},
        {"a parent directory", head + "C 0 " + hex("..") + "\nC 0 " + hex("AREAS.INF") + "\n"},
        {"a name below the parent", head + "L 0 " + hex("../outside/victim") + "\n"},
        {"a slash", head + "C 0 " + hex("sub/AREAS.INF") + "\n"},
        {"a negative length", head + "L -5 " + hex("AREA0.MSG") + "\n"},
        {"another systems list", "KORVAN IMPORT\nOPEN 0 " + hex(victim) + " 0 =\n"},
        {"a packet to replace", "KORVAN IMPORT\nCOMMITTED 0 " + hex(systems) + " 1 " + hex(victim) + "\n"},
        {"garbage", std::string("\x01\xFFKORVAN\0IMPORT\n", 16)},
        {"nothing", ""},
        {"a line cut short", head + "C 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(removeTree(dir.file("base"), nullptr));
        dir.write("base/MYBBS/AREAS.INF", "areas");
        dir.write("base/MYBBS/AREA0.MSG", "text of area 0");
        dir.write("base/MYBBS/$IMPORT$/JOURNAL", c.journal);
        dir.write("base/MYBBS/$IMPORT$/PACKET", "flagged copy");
        dir.write("base/MYBBS/$IMPORT$/B0", "set aside");
        dir.write("outside/victim", "mine");
        dir.write("SYSTEMS.INF", "systems");

        testing::ScriptedUserPort port;
        EXPECT_TRUE(recoverImport(board, systems, &port));
        EXPECT_EQ(dir.read("base/MYBBS/AREAS.INF"), "areas");
        EXPECT_EQ(dir.read("base/MYBBS/AREA0.MSG"), "text of area 0");
        EXPECT_EQ(dir.read("outside/victim"), "mine");
        EXPECT_EQ(dir.read("SYSTEMS.INF"), "systems");
        EXPECT_FALSE(directoryExists(board + "/$IMPORT$"));
        EXPECT_EQ(dir.read("base/MYBBS/$IMPORT$.BAD/JOURNAL"), c.journal);
        EXPECT_EQ(dir.read("base/MYBBS/$IMPORT$.BAD/PACKET"), "flagged copy");
        ASSERT_EQ(port.texts().size(), 1u);
        EXPECT_EQ(port.texts()[0], "The import journal of " + board + " cannot be used and was set aside as " +
                                       board + "/$IMPORT$.BAD.\nThe board is left as it is.");

        // Found again at the next start: a second one gets a name of its own.
        dir.write("base/MYBBS/$IMPORT$/JOURNAL", c.journal);
        recoverImports(dir.file("base/"), &port, systems);
        EXPECT_EQ(dir.read("base/MYBBS/$IMPORT$.BAD1/JOURNAL"), c.journal);
        EXPECT_EQ(dir.read("base/MYBBS/$IMPORT$.BAD/JOURNAL"), c.journal);
        EXPECT_EQ(dir.read("base/MYBBS/AREAS.INF"), "areas");
        EXPECT_EQ(port.texts().size(), 2u);
    }
}

// A journal of ours, cut short before the commit, still puts the board back.
TEST(ImportJournal, OwnOpenJournalStillRollsBack) {
    testing::ScratchDir dir;
    testing::WorkingDirectory cwd(dir.path());
    std::string board = dir.file("base/MYBBS");
    dir.write("base/MYBBS/AREAS.INF", "areas");
    dir.write("SYSTEMS.INF", "systems");
    {
        ImportTransaction t(board, "SYSTEMS.INF");
        std::string err;
        ASSERT_TRUE(t.begin(false, &err)) << err;
        dir.write("base/MYBBS/AREAS.INF", "changed");
        dir.write("base/MYBBS/AREA1.HDR", "new");
        dir.write("SYSTEMS.INF", "changed");
        testing::ScriptedUserPort port;
        // What the next start finds, as if the program had been killed here.
        EXPECT_TRUE(recoverImport(board, dir.file("SYSTEMS.INF"), &port));
        EXPECT_TRUE(port.texts().empty());
        EXPECT_EQ(dir.read("base/MYBBS/AREAS.INF"), "areas");
        EXPECT_FALSE(fileExists(board + "/AREA1.HDR"));
        EXPECT_EQ(dir.read("SYSTEMS.INF"), "systems");
        t.rollback();
    }
}

}  // namespace
}  // namespace korvan
