/*
 * Exercises MessageBase against a scratch board directory "B" holding CONTROL.DAT, AREAS.INF and
 * the per-area AREA<n>.HDR and .MSG files. SetUp writes the control file, and each test lays down
 * area records and headers before calling the base, so lookups, reads and updates are checked
 * against real files. The failure tests swap in FaultyFileSystem, which fails a chosen step by
 * kind or by path. They then check the Status text handed back, and that each file the operation
 * must not damage is byte for byte as before.
 */
#include "msgbase/message_base.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "settings/config.h"
#include "settings/language.h"
#include "qwk/control_file.h"
#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

class MessageBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Error texts below are compared in English, so the language is set before any base call.
        setLanguage(kEnglish);
        cfg_ = defaultConfig(dir_.path());
        // The last lines list conference 3 "Three" and conference 4017, whose name is longer than
        // an area record holds; areaName and setAreaCount read these.
        dir_.write("B/CONTROL.DAT",
                   "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJoe\r\nm\r\n0\r\n0\r\n1\r\n"
                   "3\r\nThree\r\n4017\r\nA long conference name\r\n");
    }
    void writeAreas(const std::vector<TAreaRec>& areas) {
        std::string data;
        for (const TAreaRec& a : areas) {
            std::uint8_t p[kAreaRecSize];
            encodeAreaRec(a, p);
            data.append(reinterpret_cast<char*>(p), kAreaRecSize);
        }
        dir_.write("B/AREAS.INF", data);
    }
    // Header i gets block i as both its first and last block, so message n (1-based) has one block
    // of text at block n - 1.
    void writeHeaders(long area, int count) {
        std::string data;
        for (int i = 0; i < count; ++i) {
            TMsgHdrRec h;
            h.AreaNum = static_cast<std::int16_t>(area);
            h.FirstBlock = static_cast<std::uint16_t>(i);
            h.LastBlock = static_cast<std::uint16_t>(i);
            std::uint8_t p[kMsgHdrRecSize];
            encodeMsgHdrRec(h, p);
            data.append(reinterpret_cast<char*>(p), kMsgHdrRecSize);
        }
        dir_.write("B/" + areaFileName(area, "HDR"), data);
    }
    std::vector<TAreaRec> areas() {
        std::vector<TAreaRec> a;
        base_.readAreas(&a);
        return a;
    }

    testing::ScratchDir dir_;
    TConfigRec cfg_;
    // cfg_ is declared before base_, so it is already constructed when base_ receives it.
    MessageBase base_{cfg_, "B", realFileSystem()};
};

TEST_F(MessageBaseTest, NamesAndDates) {
    EXPECT_EQ(areaFileName(4017, "HDR"), "AREA4017.HDR");
    EXPECT_EQ(areaFileName(0, "MSG"), "AREA0.MSG");
    EXPECT_EQ(importDateText({1994, 3, 5}), "05.03.1994");
    EXPECT_EQ(base_.areaName(4017), "A long conference name");
    // 999 has a name even though CONTROL.DAT does not list it, while 5, which is absent from both,
    // gives an empty name.
    EXPECT_EQ(base_.areaName(999), "Scan Result");
    EXPECT_EQ(base_.areaName(5), "");
}

// With no AREAS.INF and no header file, every lookup gives zero, false or empty text rather than
// failing.
TEST_F(MessageBaseTest, LookupsOnMissingFiles) {
    EXPECT_EQ(base_.areaIndex(3), 0);
    EXPECT_EQ(base_.firstToShow(3), 0);
    EXPECT_EQ(base_.messageCount(3), 0);
    EXPECT_FALSE(base_.messageExists(3, 1));
    TMsgHdrRec h;
    EXPECT_FALSE(base_.readHeader(3, 1, &h));
    EXPECT_EQ(base_.readText(3, h), "");
    EXPECT_FALSE(base_.toggleKeep(3, 1));
}

TEST_F(MessageBaseTest, FirstToShowIndexAndCounts) {
    writeAreas({{"Three", 3, 2, 1, 5}, {"Other", 4017, 5, 1, 5}, {"Odd", 7, -1, 1, 5}});
    writeHeaders(3, 5);
    EXPECT_EQ(base_.areaIndex(4017), 1);
    // The result is the message after LastRead, but not past HighMsg. Area 3 with LastRead 2 gives
    // 3, and area 4017 with LastRead 5 and HighMsg 5 gives 5.
    EXPECT_EQ(base_.firstToShow(3), 3);
    EXPECT_EQ(base_.firstToShow(4017), 5);
    EXPECT_EQ(base_.firstToShow(7), 5);  // LastRead -1 is 65535 unsigned
    EXPECT_EQ(base_.messageCount(3), 5);
    // Message numbers are 1-based over the five headers, so 5 exists and 0 and 6 do not.
    EXPECT_TRUE(base_.messageExists(3, 5));
    EXPECT_FALSE(base_.messageExists(3, 6));
    EXPECT_FALSE(base_.messageExists(3, 0));
}

TEST_F(MessageBaseTest, MarkReadAndKeep) {
    writeAreas({{"Three", 3, 4, 1, 5}});
    writeHeaders(3, 5);
    EXPECT_TRUE(base_.markRead(3, 2));  // LastRead stays 4, the header gets IsRead
    EXPECT_EQ(areas()[0].LastRead, 4);
    TMsgHdrRec h;
    ASSERT_TRUE(base_.readHeader(3, 2, &h));
    EXPECT_EQ(h.IsRead, 1);
    // Message 5 lies past LastRead 4, so reading it raises LastRead to 5.
    EXPECT_TRUE(base_.markRead(3, 5));
    EXPECT_EQ(areas()[0].LastRead, 5);
    EXPECT_TRUE(base_.markRead(3, 9));  // beyond the file: only AREAS.INF changes
    EXPECT_EQ(areas()[0].LastRead, 9);
    // toggleKeep flips IsKept on each call, so the second call brings the header back to 0.
    EXPECT_TRUE(base_.toggleKeep(3, 1));
    ASSERT_TRUE(base_.readHeader(3, 1, &h));
    EXPECT_EQ(h.IsKept, 1);
    EXPECT_TRUE(base_.toggleKeep(3, 1));
    ASSERT_TRUE(base_.readHeader(3, 1, &h));
    EXPECT_EQ(h.IsKept, 0);
}

TEST_F(MessageBaseTest, SetAreaCountAppendsNamedRecordAndSetLastRead) {
    writeAreas({{"Three", 3, 4, 0, 5}});
    // Area 3 already has a record, so only its HighMsg and fourth field change. 4017 has no
    // record, so one is appended.
    EXPECT_TRUE(base_.setAreaCount(3, 7));
    EXPECT_TRUE(base_.setAreaCount(4017, 2));
    EXPECT_TRUE(base_.setLastRead(4017, 1));
    auto a = areas();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], (TAreaRec{"Three", 3, 4, 1, 7}));
    // The appended name is the control file's name cut to 13 characters.
    EXPECT_EQ(a[1], (TAreaRec{"A long confer", 4017, 1, 1, 2}));
}

TEST_F(MessageBaseTest, SetAreaCountWithoutAreasInf) {
    Status counted = base_.setAreaCount(3, 1);
    EXPECT_FALSE(counted);
    // Only the first line is compared; the lines after it carry the underlying reason.
    EXPECT_EQ(counted.text().substr(0, counted.text().find('\n')), "Error updating AREAS.INF");
}

TEST_F(MessageBaseTest, FailedWritesAreReported) {
    // Opening /dev/full succeeds but every write to it fails with ENOSPC, so the test is skipped
    // where it cannot be written.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // Every write to AREAS.INF fails as on a full disk.
    ASSERT_EQ(::symlink("/dev/full", dir_.file("B/AREAS.INF").c_str()), 0);
    // The text has two lines: what was being updated, then the failed step with the full path and
    // the system's error text.
    EXPECT_EQ(base_.setAreaCount(3, 1).text(),
              "Error updating AREAS.INF\nError writing " + dir_.file("B/AREAS.INF") + ": No space left on device");
    // A header file whose parent is a file cannot be made.
    dir_.write("C", "not a directory");
    // The board path lies under a regular file, so nothing under it can be opened or created.
    MessageBase blocked(cfg_, "C/D", realFileSystem());
    EXPECT_FALSE(blocked.toggleKeep(3, 1));
}

TEST_F(MessageBaseTest, ReadTextStopsAtEndAndEmptyMessage) {
    // The file holds two 128-byte blocks: block 0 of 'a' and block 1 of 'b'.
    dir_.write("B/AREA3.MSG", std::string(128, 'a') + std::string(128, 'b'));
    TMsgHdrRec h;
    h.FirstBlock = 1;
    h.LastBlock = 3;
    // The header asks for blocks 1 to 3, but the file ends after block 1, so only the block that
    // exists is returned.
    EXPECT_EQ(base_.readText(3, h), std::string(128, 'b'));
    h.FirstBlock = 0;
    h.LastBlock = 0xFFFF;  // no text at block 0
    EXPECT_EQ(base_.readText(3, h), "");
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

TEST_F(MessageBaseTest, ReadHeadersReadsTheWholeFileAndLeavesACutRecordOut) {
    std::vector<TMsgHdrRec> headers;
    EXPECT_FALSE(base_.readHeaders(3, &headers));
    writeHeaders(3, 4);
    ASSERT_TRUE(base_.readHeaders(3, &headers));
    ASSERT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers[3].FirstBlock, 3);
    std::string cut = dir_.read("B/AREA3.HDR");
    // Cutting ten bytes off the end leaves three whole records and a partial fourth, which is left
    // out rather than decoded.
    dir_.write("B/AREA3.HDR", cut.substr(0, cut.size() - 10));
    ASSERT_TRUE(base_.readHeaders(3, &headers));
    EXPECT_EQ(headers.size(), 3u);
}

TEST_F(MessageBaseTest, JoinThatCannotWriteTheCutBackAreaSaysWhichFileAndWhy) {
    // Three stored messages with a limit of two and one new message: the
    // two oldest go. The first write is the rewritten text, the second the
    // rewritten headers.
    struct Case {
        int write;
        const char* file;
    };
    // failKind fails the given occurrence of one step kind. Each case pairs that occurrence with
    // the temporary file it writes.
    for (const Case& c : {Case{1, "AREA3.M$!"}, Case{2, "AREA3.H$!"}}) {
        SCOPED_TRACE(c.file);
        // Every pass rewrites all inputs, so the second case starts from the same files as the
        // first.
        writeHeaders(3, 3);
        dir_.write("B/AREA3.MSG", std::string(3 * 128, 's'));
        TMsgHdrRec incoming;
        incoming.FirstBlock = 0;
        incoming.LastBlock = 0;
        std::uint8_t p[kMsgHdrRecSize];
        encodeMsgHdrRec(incoming, p);
        dir_.write("B/AREA3.H$$", std::string(reinterpret_cast<char*>(p), kMsgHdrRecSize));
        dir_.write("B/AREA3.M$$", std::string(128, 'n'));
        std::string storedHdr = dir_.read("B/AREA3.HDR");
        // Each case gets a fresh FaultyFileSystem, so its step counting starts over.
        FaultyFileSystem disk;
        MessageBase base(cfg_, "B", disk);

        disk.failKind(FileStep::Write, c.write);
        auto joined = base.joinArea(3, dir_.file("B/AREA3.H$$"), dir_.file("B/AREA3.M$$"), 2, "05.03.1994");

        EXPECT_FALSE(joined);
        EXPECT_EQ(joined.text(), "Error writing " + dir_.file("B/") + c.file + ": No space left on device");
        // The stored area is as it was, and nothing half-written is left.
        EXPECT_EQ(dir_.read("B/AREA3.HDR"), storedHdr);
        EXPECT_EQ(dir_.read("B/AREA3.MSG"), std::string(3 * 128, 's'));
        // Neither temporary file may survive, whichever of the two writes failed.
        EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("B/AREA3.M$!")));
        EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("B/AREA3.H$!")));
    }
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

// Every operation that changes the base, with one of its file steps failing:
// the failure comes back to the caller with the file and the reason in its
// text (nothing is shown by the base itself), and the files it must not
// have damaged are as they were.
TEST_F(MessageBaseTest, AFailedStepComesBackWithItsFileAndReason) {
    using Op = std::function<Status(MessageBase&)>;
    struct Case {
        const char* name;
        FileStep step;
        const char* file;  // the board file whose step fails
        int error;
        Op op;
        std::string text;  // what the caller gets, below the board directory "<B>"
        const char* unchanged = nullptr;
    };
    // A limit of 100 keeps five stored messages plus one new one under the limit, so only the
    // append steps run.
    auto join = [this](MessageBase& b) -> Status {
        auto joined = b.joinArea(3, dir_.file("B/AREA3.H$$"), dir_.file("B/AREA3.M$$"), 100, "05.03.1994");
        // joinArea returns a result rather than a Status, so its status is unwrapped to fit Op.
        return joined ? Status() : joined.status();
    };
    // Area 3 is listed under number 5, so following the list must renumber it and rename its
    // header file.
    ConferenceList renumbered{true, true, {{"5", "Three"}}};
    const std::vector<Case> cases = {
        {"mark read, header", FileStep::Write, "AREA3.HDR", ENOSPC, [](MessageBase& b) { return b.markRead(3, 2); },
         "Error writing <B>AREA3.HDR: No space left on device"},
        {"mark read, area list", FileStep::Write, "AREAS.INF", EIO, [](MessageBase& b) { return b.markRead(3, 5); },
         "Error writing <B>AREAS.INF: Input/output error"},
        {"keep, header", FileStep::Write, "AREA3.HDR", ENOSPC, [](MessageBase& b) { return b.toggleKeep(3, 1); },
         "Error writing <B>AREA3.HDR: No space left on device"},
        {"keep, header not opened", FileStep::Open, "AREA3.HDR", EACCES,
         [](MessageBase& b) { return b.toggleKeep(3, 1); }, "Error opening file <B>AREA3.HDR: Permission denied"},
        {"area count", FileStep::Write, "AREAS.INF", ENOSPC, [](MessageBase& b) { return b.setAreaCount(3, 9); },
         "Error updating area Three\nError writing <B>AREAS.INF: No space left on device"},
        {"area count, new record", FileStep::Write, "AREAS.INF", ENOSPC,
         [](MessageBase& b) { return b.setAreaCount(7, 9); },
         "Error updating AREAS.INF\nError writing <B>AREAS.INF: No space left on device"},
        {"last read", FileStep::Write, "AREAS.INF", EIO, [](MessageBase& b) { return b.setLastRead(3, 1); },
         "Error writing <B>AREAS.INF: Input/output error"},
        {"tallies, written", FileStep::Write, "AREAS.INF", ENOSPC,
         [](MessageBase& b) { return b.setAreaTallies({{3, 5, 5}}); },
         "Error updating AREAS.INF\nError writing <B>AREAS.INF: No space left on device"},
        {"tallies, read", FileStep::Read, "AREAS.INF", EIO,
         [](MessageBase& b) { return b.setAreaTallies({{3, 5, 5}}); },
         "Error updating AREAS.INF\nError reading <B>AREAS.INF: Input/output error", "AREAS.INF"},
        {"remove area", FileStep::Write, "AREAS.$$$", ENOSPC, [](MessageBase& b) { return b.removeArea(3); },
         "Error writing <B>AREAS.$$$: No space left on device", "AREAS.INF"},
        {"all read", FileStep::Write, "AREA3.HDR", ENOSPC, [](MessageBase& b) { return b.markAllRead(); },
         "Error writing <B>AREA3.HDR: No space left on device"},
        {"follow conferences", FileStep::Rename, "AREA3.HDR", EIO,
         [&](MessageBase& b) { return b.followConferenceList(renumbered); },
         "Error with HDR-File, Area 3\nError renaming <B>AREA3.HDR: Input/output error", "AREA3.HDR"},
        {"join, stored headers unreadable", FileStep::Read, "AREA3.HDR", EIO, join,
         "Error reading <B>AREA3.HDR: Input/output error", "AREA3.HDR"},
        {"join, text appended", FileStep::Write, "AREA3.MSG", ENOSPC, join,
         "Error writing <B>AREA3.MSG: No space left on device", "AREA3.MSG"},
        {"join, headers appended", FileStep::Write, "AREA3.HDR", ENOSPC, join,
         "Error writing <B>AREA3.HDR: No space left on device", "AREA3.HDR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the board, because an operation may write some files before its
        // failing step.
        writeAreas({{"Three", 3, 4, 1, 5}, {"A long confer", 4017, 0, 1, 0}});
        writeHeaders(3, 5);
        dir_.write("B/AREA3.MSG", std::string(5 * 128, 's'));
        TMsgHdrRec incoming;
        incoming.FirstBlock = 0;
        incoming.LastBlock = 0;
        std::uint8_t p[kMsgHdrRecSize];
        encodeMsgHdrRec(incoming, p);
        dir_.write("B/AREA3.H$$", std::string(reinterpret_cast<char*>(p), kMsgHdrRecSize));
        dir_.write("B/AREA3.M$$", std::string(128, 'n'));
        // The file to compare is read through the real disk before the faulty base touches it.
        std::string before = c.unchanged ? dir_.read(std::string("B/") + c.unchanged) : "";

        FaultyFileSystem disk;
        disk.failWhen(
            [&](const FaultyFileSystem::Step& s) {
                return s.kind == c.step && s.path == dir_.file(std::string("B/") + c.file);
            },
            c.error);
        MessageBase base(cfg_, "B", disk);
        Status result = c.op(base);

        // This proves the fault was reached, so a case cannot pass without touching its file.
        EXPECT_GT(disk.failures(), 0);
        EXPECT_FALSE(result);
        std::string expected = c.text;
        // "<B>" stands for the board directory path with its trailing slash, which is only known
        // at run time.
        expected.replace(expected.find("<B>"), 3, dir_.file("B/"));
        EXPECT_EQ(result.text(), expected);
        if (c.unchanged) {
            EXPECT_EQ(dir_.read(std::string("B/") + c.unchanged), before);
        }
    }
}

}  // namespace
}  // namespace korvan
