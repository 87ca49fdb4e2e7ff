/*
 * Exercises SystemsList, which keeps one fixed-size record per board ID in SYSTEMS.INF and answers
 * lookups by ID. Adding an ID already listed leaves its record as it was, while setRequestFlag and
 * setArchiver change fields of that record. removeBoard deletes the board's own files and rewrites
 * the list through SYSTEMS.$$$, deleting the list file once it is empty. Failing file steps come
 * from FaultyFileSystem: the Status text must name the path and the reason, and the list must stay
 * byte for byte as before, except after a failed erase of a board file.
 */
#include "msgbase/systems_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "settings/config.h"
#include "settings/language.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"
#include "platform/faulty_disk.h"

namespace korvan {
namespace {

// dir_ is declared before list_, so its path already exists when list_'s initializer calls
// dir_.file.
class SystemsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // English is needed because the tests compare error texts word for word.
        setLanguage(kEnglish);
        cfg_ = defaultConfig(dir_.path());
        // The removal tests write board files as A/, B/ and C/ under the scratch directory and
        // expect them gone, so the message base is put there.
        cfg_.MsgBasePath = dir_.path();
    }
    testing::ScratchDir dir_;
    TConfigRec cfg_;
    SystemsList list_{cfg_, dir_.file("SYSTEMS.INF"), realFileSystem()};
};

TEST_F(SystemsListTest, SecondPacketKeepsDescriptionButUpdatesFlags) {
    // With no record yet, a lookup gives archiver 4 and an empty user name.
    EXPECT_EQ(list_.archiverOf("MYBBS"), 4);
    EXPECT_EQ(list_.userNameOf("MYBBS"), "");
    ASSERT_TRUE(list_.addBoard({"MYBBS", "First", "Town", "Sysop", "555", "JOE", 0, 4}));
    // A second add under an ID already listed keeps the first record's description and user name,
    // as the check of all[0] below shows.
    ASSERT_TRUE(list_.addBoard({"MYBBS", "Second", "X", "Y", "Z", "OTHER", 0, 4}));
    // The lower-case ID gets a record of its own, so IDs match case-sensitively: two records in
    // all, and userNameOf("mybbs") finds LOW.
    ASSERT_TRUE(list_.addBoard({"mybbs", "Lower", "", "", "", "LOW", 0, 4}));
    // setRequestFlag reads the board's door.id, and a ControlType of Request sets CanRequest to 1.
    dir_.write("MYBBS/door.id", "ControlType = Request\r\n");
    ASSERT_TRUE(list_.setRequestFlag("MYBBS"));
    ASSERT_TRUE(list_.setArchiver("MYBBS", 1));
    std::vector<TSystemRec> all;
    ASSERT_TRUE(list_.readAll(&all));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (TSystemRec{"MYBBS", "First", "Town", "Sysop", "555", "JOE", 1, 1}));
    EXPECT_EQ(list_.canRequest("MYBBS"), 1);
    EXPECT_EQ(list_.archiverOf("MYBBS"), 1);
    EXPECT_EQ(list_.userNameOf("mybbs"), "LOW");
    (void)removeFile(realFileSystem(), dir_.file("MYBBS/door.id"), nullptr);
    // With door.id gone, the flag goes back to 0.
    ASSERT_TRUE(list_.setRequestFlag("MYBBS"));
    EXPECT_EQ(list_.canRequest("MYBBS"), 0);
    // Two records of kSystemRecSize bytes each: the flag and archiver updates changed the existing
    // records and appended nothing.
    EXPECT_EQ(dir_.read("SYSTEMS.INF").size(), 2 * kSystemRecSize);
}

TEST_F(SystemsListTest, LongBbsIdIsCutInRecordAndLookups) {
    ASSERT_TRUE(list_.addBoard({"LONGBOARDNAME", "N", "", "", "", "U", 0, 4}));
    std::vector<TSystemRec> all;
    ASSERT_TRUE(list_.readAll(&all));
    // IDs are cut to eight characters when stored, and a lookup by the cut ID finds the record.
    EXPECT_EQ(all[0].BBSID, "LONGBOAR");
    EXPECT_EQ(list_.userNameOf("LONGBOAR"), "U");
}

TEST_F(SystemsListTest, RemoveBoardKeepsWorkWithRepliesAndDeletesEmptyList) {
    ASSERT_TRUE(list_.addBoard({"A", "", "", "", "", "", 0, 0}));
    ASSERT_TRUE(list_.addBoard({"B", "", "", "", "", "", 0, 0}));
    dir_.write("A/AREAS.INF", "x");
    dir_.write("A/AREA1.HDR", "x");
    // A reply in A's WORK directory, which the removal must keep.
    dir_.write("A/WORK/1.HDR", "reply");
    dir_.write("B/AREAS.INF", "x");
    // B's WORK directory is empty, so once B's files go, nothing is left in B's directory.
    EXPECT_TRUE(makeDirectory(realFileSystem(), dir_.file("B/WORK"), nullptr));

    EXPECT_TRUE(list_.removeBoard("A"));
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("A/AREAS.INF")));
    EXPECT_TRUE(fileExists(realFileSystem(), dir_.file("A/WORK/1.HDR")));
    std::vector<TSystemRec> all;
    ASSERT_TRUE(list_.readAll(&all));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].BBSID, "B");
    // The list is rewritten through SYSTEMS.$$$, which must not stay behind.
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("SYSTEMS.$$$")));

    EXPECT_TRUE(list_.removeBoard("B"));
    EXPECT_FALSE(directoryExists(realFileSystem(), dir_.file("B")));
    // Once the last record is gone, the list file is deleted rather than left empty.
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("SYSTEMS.INF")));
}

TEST_F(SystemsListTest, RemoveBoardDeletesOnlyTheBoardsOwnFiles) {
    TSystemRec rec;
    rec.BBSID = "C";
    ASSERT_TRUE(list_.addBoard(rec));
    // Names the removal must delete: AREAS.INF, AREA with digits and .HDR or .MSG in either case,
    // the $! and $$$ scratch forms, BLT-n.n bulletins and fixed packet file names.
    const std::vector<std::string> own = {"AREAS.INF", "AREA0.HDR", "AREA0.MSG", "AREA4017.HDR", "area12.msg",
                                          "AREA3.H$!", "AREA3.M$!", "AREAS.$$$", "PERSONAL.DIR", "CONTROL.DAT",
                                          "door.id", "NEWFILES.DAT", "SESSION.TXT", "WELCOME", "GOODBYE",
                                          "BLT-0.1", "blt-1.2", "IMPORTED.PKT"};
    // Look-alikes that must stay: AREA with no digits or with a letter, other extensions, and
    // fixed names with an extension added.
    const std::vector<std::string> mine = {"notes.txt", "AREA.HDR", "AREAX.MSG", "AREA1.TXT", "AREAS.BAK",
                                           "WELCOME.DOC", "plan", "IMPORTED.TXT"};
    for (const auto& f : own) dir_.write("C/" + f, "x");
    for (const auto& f : mine) dir_.write("C/" + f, "mine");
    EXPECT_TRUE(list_.removeBoard("C"));
    for (const auto& f : own) EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("C/" + f))) << f;
    for (const auto& f : mine) EXPECT_EQ(dir_.read("C/" + f), "mine") << f;
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("SYSTEMS.INF")));
}

TEST_F(SystemsListTest, AddBoardReportsWhenListCannotBeCreated) {
    // The list's directory does not exist, so creating the file fails.
    SystemsList bad(cfg_, dir_.file("no/such/dir/SYSTEMS.INF"), realFileSystem());
    Status added = bad.addBoard({"A", "", "", "", "", "", 0, 0});
    // The Status text has two lines: a general one naming SYSTEMS.INF, then one with the full path
    // and the system's reason.
    EXPECT_EQ(added.text(), "Error creating file SYSTEMS.INF\nError creating " +
                                dir_.file("no/such/dir/SYSTEMS.INF") + ": No such file or directory");
}

// A failed step comes back with the file and the reason; the removal goes
// on past a file it cannot delete and names each one.
TEST_F(SystemsListTest, FailuresComeBackWithTheFileAndTheReason) {
    // One row per failing file step: which step kind fails on which file, the operation to run,
    // and the expected Status text.
    struct Case {
        const char* name;
        FileStep step;
        const char* file;  // below the scratch directory
        std::function<Status(SystemsList&)> op;
        std::string text;  // "<D>" stands for the scratch directory
    };
    const std::vector<Case> cases = {
        {"request flag", FileStep::Write, "SYSTEMS.INF", [](SystemsList& l) { return l.setRequestFlag("A"); },
         "Error writing <D>SYSTEMS.INF: No space left on device"},
        {"archiver, list unreadable", FileStep::Read, "SYSTEMS.INF",
         [](SystemsList& l) { return l.setArchiver("A", 1); }, "Error reading <D>SYSTEMS.INF: Input/output error"},
        {"add to a list that cannot grow", FileStep::Write, "SYSTEMS.INF",
         [](SystemsList& l) { return l.addBoard({"C", "", "", "", "", "", 0, 0}); },
         "Error writing <D>SYSTEMS.INF: No space left on device"},
        {"remove, board files stay", FileStep::Remove, "A/AREAS.INF",
         [](SystemsList& l) { return l.removeBoard("A"); },
         "Error erasing <D>A/AREAS.INF: No space left on device"},
        {"remove, list not rewritten", FileStep::Write, "SYSTEMS.$$$",
         [](SystemsList& l) { return l.removeBoard("A"); },
         "Error writing <D>SYSTEMS.$$$: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)removeFile(realFileSystem(), dir_.file("SYSTEMS.INF"), nullptr);
        ASSERT_TRUE(list_.addBoard({"A", "", "", "", "", "", 0, 0}));
        ASSERT_TRUE(list_.addBoard({"B", "", "", "", "", "", 0, 0}));
        dir_.write("A/AREAS.INF", "x");
        // The snapshot is taken through the real file system, before the faulty one is used.
        std::string listBefore = dir_.read("SYSTEMS.INF");

        FaultyFileSystem disk;
        // Only the named step on the named path fails. Reads fail with EIO and every other kind
        // with ENOSPC, which fixes the reason in the expected text.
        disk.failWhen([&](const FaultyFileSystem::Step& s) { return s.kind == c.step && s.path == dir_.file(c.file); },
                      c.step == FileStep::Read ? EIO : ENOSPC);
        // A separate SystemsList runs over the faulty disk, while list_ stays on the real file
        // system for the setup.
        SystemsList list(cfg_, dir_.file("SYSTEMS.INF"), disk);
        Status result = c.op(list);

        // At least one failure proves the operation reached the step under test.
        EXPECT_GT(disk.failures(), 0);
        std::string expected = c.text;
        // The texts put file names right after <D>, so the scratch path supplies the separator.
        expected.replace(expected.find("<D>"), 3, dir_.path());
        EXPECT_EQ(result.text(), expected);
        // A failed erase of a board file leaves the list unchecked; every other failure must leave
        // SYSTEMS.INF as before.
        if (c.step != FileStep::Remove) {
            EXPECT_EQ(dir_.read("SYSTEMS.INF"), listBefore);
        }
    }
}

TEST(SystemsArchiverCode, IsTheConfigurationIndexLessOne) {
    // Zip, Arj, Lha and Pak map to 0 through 3 in that order, and an unknown type maps to
    // kNoArchiver.
    EXPECT_EQ(systemsArchiverCode(ArchiverType::Zip), 0);
    EXPECT_EQ(systemsArchiverCode(ArchiverType::Arj), 1);
    EXPECT_EQ(systemsArchiverCode(ArchiverType::Lha), 2);
    EXPECT_EQ(systemsArchiverCode(ArchiverType::Pak), 3);
    EXPECT_EQ(systemsArchiverCode(ArchiverType::Unknown), kNoArchiver);
}

}  // namespace
}  // namespace korvan
