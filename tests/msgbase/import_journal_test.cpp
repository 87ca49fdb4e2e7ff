// The import journal is a file on the disk like any other: one that was
// not written by an import (hand-made, damaged, naming paths) is set aside
// with a message and nothing is deleted or moved.

#include "msgbase/import_journal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"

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

// Appends to a file in place, as an import appends to an area's text.
bool appendTo(const std::string& path, const std::string& data) {
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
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
        ASSERT_TRUE(removeTree(realFileSystem(), dir.file("base"), nullptr));
        dir.write("base/MYBBS/AREAS.INF", "areas");
        dir.write("base/MYBBS/AREA0.MSG", "text of area 0");
        dir.write("base/MYBBS/$IMPORT$/JOURNAL", c.journal);
        dir.write("base/MYBBS/$IMPORT$/PACKET", "flagged copy");
        dir.write("base/MYBBS/$IMPORT$/B0", "set aside");
        dir.write("outside/victim", "mine");
        dir.write("SYSTEMS.INF", "systems");

        Recovery r = recoverImport(board, systems, realFileSystem());
        EXPECT_TRUE(r.found);
        EXPECT_EQ(dir.read("base/MYBBS/AREAS.INF"), "areas");
        EXPECT_EQ(dir.read("base/MYBBS/AREA0.MSG"), "text of area 0");
        EXPECT_EQ(dir.read("outside/victim"), "mine");
        EXPECT_EQ(dir.read("SYSTEMS.INF"), "systems");
        EXPECT_FALSE(directoryExists(realFileSystem(), board + "/$IMPORT$"));
        EXPECT_EQ(dir.read("base/MYBBS/$IMPORT$.BAD/JOURNAL"), c.journal);
        EXPECT_EQ(dir.read("base/MYBBS/$IMPORT$.BAD/PACKET"), "flagged copy");
        EXPECT_EQ(r.status.text(), "The import journal of " + board + " cannot be used and was set aside as " +
                                       board + "/$IMPORT$.BAD.\nThe board is left as it is.");

        // Found again at the next start: a second one gets a name of its own.
        dir.write("base/MYBBS/$IMPORT$/JOURNAL", c.journal);
        std::vector<Status> told = recoverImports(dir.file("base/"), systems, realFileSystem());
        EXPECT_EQ(dir.read("base/MYBBS/$IMPORT$.BAD1/JOURNAL"), c.journal);
        EXPECT_EQ(dir.read("base/MYBBS/$IMPORT$.BAD/JOURNAL"), c.journal);
        EXPECT_EQ(dir.read("base/MYBBS/AREAS.INF"), "areas");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text(), "The import journal of " + board + " cannot be used and was set aside as " +
                                      board + "/$IMPORT$.BAD1.\nThe board is left as it is.");
    }
}

// A journal of ours, cut short before the commit (the importing process
// killed), still puts the board back; while its import runs, no one else's
// recovery or import touches the board.
TEST(ImportJournal, OwnOpenJournalRollsBackOnlyOnceItsImportIsGone) {
    testing::ScratchDir dir;
    testing::WorkingDirectory cwd(dir.path());
    std::string board = dir.file("base/MYBBS");
    dir.write("base/MYBBS/AREAS.INF", "areas");
    dir.write("SYSTEMS.INF", "systems");
    int ready[2], die[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(die), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ImportTransaction t(board, "SYSTEMS.INF", realFileSystem());
        std::string err;
        char c = t.begin(false, &err) ? 'y' : 'n';
        dir.write("base/MYBBS/AREAS.INF", "changed");
        dir.write("base/MYBBS/AREA1.HDR", "new");
        dir.write("SYSTEMS.INF", "changed");
        (void)!::write(ready[1], &c, 1);
        (void)!::read(die[0], &c, 1);
        ::_exit(0);  // killed: no rollback, no destructor
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    // The import is alive: its journal is its own.
    EXPECT_FALSE(recoverImport(board, dir.file("SYSTEMS.INF"), realFileSystem()).found);
    EXPECT_EQ(dir.read("base/MYBBS/AREAS.INF"), "changed");
    EXPECT_TRUE(directoryExists(realFileSystem(), board + "/" + kImportDir));
    ImportTransaction second(board, "SYSTEMS.INF", realFileSystem());
    std::string err;
    EXPECT_FALSE(second.begin(false, &err));
    EXPECT_NE(err.find("another KORVAN is importing"), std::string::npos) << err;

    ASSERT_EQ(::write(die[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // What the next start finds once the importer is gone.
    Recovery r = recoverImport(board, dir.file("SYSTEMS.INF"), realFileSystem());
    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.status) << r.status.text();
    EXPECT_EQ(dir.read("base/MYBBS/AREAS.INF"), "areas");
    EXPECT_FALSE(fileExists(realFileSystem(), board + "/AREA1.HDR"));
    EXPECT_EQ(dir.read("SYSTEMS.INF"), "systems");
    EXPECT_FALSE(directoryExists(realFileSystem(), board + "/" + kImportDir));
    for (int fd : {ready[0], ready[1], die[0], die[1]}) ::close(fd);
}

// An import undone while the disk fails a step of putting the board back:
// the journal stays and the failure is said, naming the step and the
// reason; the next start puts the board back whole and the journal goes.
TEST(ImportJournal, ARollbackThatCannotFinishKeepsItsJournalForTheNextStart) {
    struct Case {
        const char* what;
        FileStep kind;
    } cases[] = {
        {"a file set aside cannot be renamed back", FileStep::Rename},
        {"a file the import made cannot be removed", FileStep::Remove},
        {"an area text cannot be cut back", FileStep::Truncate},
        {"the board cannot be flushed", FileStep::Sync},
    };
    for (bool atStart : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (atStart ? ", found at the start" : ", undoing the import"));
            testing::ScratchDir dir;
            testing::WorkingDirectory cwd(dir.path());
            std::string board = dir.file("base/MYBBS");
            dir.write("base/MYBBS/AREAS.INF", "areas");
            dir.write("base/MYBBS/AREA1.MSG", "old text");
            dir.write("SYSTEMS.INF", "systems");
            FaultyFileSystem disk;
            std::string err;
            auto importInto = [&](ImportTransaction& t) {
                ASSERT_TRUE(t.begin(false, &err)) << err;
                dir.write("base/MYBBS/AREAS.INF", "changed");
                dir.write("base/MYBBS/AREA1.HDR", "new");
                ASSERT_TRUE(appendTo(dir.file("base/MYBBS/AREA1.MSG"), " and more"));
                dir.write("SYSTEMS.INF", "changed");
            };
            if (atStart) {
                // Killed mid-import; the next start fails the same way.
                pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    ImportTransaction t(board, "SYSTEMS.INF", realFileSystem());
                    importInto(t);
                    ::_exit(0);  // no rollback, no destructor
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                disk.failKind(c.kind, 0, EIO);
                Recovery r = recoverImport(board, "SYSTEMS.INF", disk);
                EXPECT_TRUE(r.found);
                err = r.status.text();
            } else {
                ImportTransaction t(board, "SYSTEMS.INF", disk);
                importInto(t);
                disk.failKind(c.kind, 0, EIO);
                EXPECT_FALSE(t.rollback(&err));
            }
            EXPECT_GT(disk.failures(), 0);
            EXPECT_NE(err.find("could not be undone"), std::string::npos) << err;
            EXPECT_NE(err.find(std::strerror(EIO)), std::string::npos) << err;
            EXPECT_NE(err.find("the next start tries again"), std::string::npos) << err;
            EXPECT_TRUE(fileExists(realFileSystem(), board + "/" + kImportDir + "/JOURNAL"));

            // The next start, the disk well again.
            Recovery next = recoverImport(board, "SYSTEMS.INF", realFileSystem());
            EXPECT_TRUE(next.found);
            EXPECT_TRUE(next.status) << next.status.text();
            EXPECT_EQ(dir.read("base/MYBBS/AREAS.INF"), "areas");
            EXPECT_EQ(dir.read("base/MYBBS/AREA1.MSG"), "old text");
            EXPECT_FALSE(fileExists(realFileSystem(), board + "/AREA1.HDR"));
            EXPECT_EQ(dir.read("SYSTEMS.INF"), "systems");
            EXPECT_FALSE(directoryExists(realFileSystem(), board + "/" + kImportDir));
        }
    }
}

}  // namespace
}  // namespace korvan
