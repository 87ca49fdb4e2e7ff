#include "msgbase/message_base.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "settings/config.h"
#include "settings/language.h"
#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

class MessageBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLanguage(kEnglish);
        cfg_ = defaultConfig(dir_.path());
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
    testing::ScriptedUserPort port_;
    TConfigRec cfg_;
    MessageBase base_{port_, cfg_, "B"};
};

TEST_F(MessageBaseTest, NamesAndDates) {
    EXPECT_EQ(areaFileName(4017, "HDR"), "AREA4017.HDR");
    EXPECT_EQ(areaFileName(0, "MSG"), "AREA0.MSG");
    EXPECT_EQ(importDateText({1994, 3, 5}), "05.03.1994");
    EXPECT_EQ(base_.areaName(4017), "A long conference name");
    EXPECT_EQ(base_.areaName(999), "Scan Result");
    EXPECT_EQ(base_.areaName(5), "");
}

TEST_F(MessageBaseTest, LookupsOnMissingFiles) {
    EXPECT_EQ(base_.areaIndex(3), 0);
    EXPECT_EQ(base_.firstToShow(3), 0);
    EXPECT_EQ(base_.messageCount(3), 0);
    EXPECT_FALSE(base_.messageExists(3, 1));
    TMsgHdrRec h;
    EXPECT_FALSE(base_.readHeader(3, 1, &h));
    EXPECT_EQ(base_.readText(3, h), "");
    EXPECT_FALSE(base_.toggleKeep(3, 1));
    ASSERT_EQ(port_.texts().size(), 1u);
    EXPECT_EQ(port_.texts()[0], "Error opening file " + dir_.path() + "B/AREA3.HDR");
}

TEST_F(MessageBaseTest, FirstToShowIndexAndCounts) {
    writeAreas({{"Three", 3, 2, 1, 5}, {"Other", 4017, 5, 1, 5}, {"Odd", 7, -1, 1, 5}});
    writeHeaders(3, 5);
    EXPECT_EQ(base_.areaIndex(4017), 1);
    EXPECT_EQ(base_.firstToShow(3), 3);
    EXPECT_EQ(base_.firstToShow(4017), 5);
    EXPECT_EQ(base_.firstToShow(7), 5);  // LastRead -1 is 65535 unsigned
    EXPECT_EQ(base_.messageCount(3), 5);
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
    EXPECT_TRUE(base_.markRead(3, 5));
    EXPECT_EQ(areas()[0].LastRead, 5);
    EXPECT_TRUE(base_.markRead(3, 9));  // beyond the file: only AREAS.INF changes
    EXPECT_EQ(areas()[0].LastRead, 9);
    EXPECT_TRUE(base_.toggleKeep(3, 1));
    ASSERT_TRUE(base_.readHeader(3, 1, &h));
    EXPECT_EQ(h.IsKept, 1);
    EXPECT_TRUE(base_.toggleKeep(3, 1));
    ASSERT_TRUE(base_.readHeader(3, 1, &h));
    EXPECT_EQ(h.IsKept, 0);
    EXPECT_TRUE(port_.texts().empty());
}

TEST_F(MessageBaseTest, SetAreaCountAppendsNamedRecordAndSetLastRead) {
    writeAreas({{"Three", 3, 4, 0, 5}});
    EXPECT_TRUE(base_.setAreaCount(3, 7));
    EXPECT_TRUE(base_.setAreaCount(4017, 2));
    EXPECT_TRUE(base_.setLastRead(4017, 1));
    auto a = areas();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], (TAreaRec{"Three", 3, 4, 1, 7}));
    EXPECT_EQ(a[1], (TAreaRec{"A long confer", 4017, 1, 1, 2}));
}

TEST_F(MessageBaseTest, SetAreaCountWithoutAreasInf) {
    EXPECT_FALSE(base_.setAreaCount(3, 1));
    ASSERT_EQ(port_.texts().size(), 1u);
    EXPECT_EQ(port_.texts()[0], "Error updating AREAS.INF");
}

TEST_F(MessageBaseTest, FailedWritesAreReported) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // Every write to AREAS.INF fails as on a full disk.
    ASSERT_EQ(::symlink("/dev/full", dir_.file("B/AREAS.INF").c_str()), 0);
    EXPECT_FALSE(base_.setAreaCount(3, 1));
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{"Error updating AREAS.INF"}));
    // A header file whose parent is a file cannot be made.
    dir_.write("C", "not a directory");
    MessageBase blocked(port_, cfg_, "C/D");
    EXPECT_FALSE(blocked.toggleKeep(3, 1));
}

TEST_F(MessageBaseTest, ReadTextStopsAtEndAndEmptyMessage) {
    dir_.write("B/AREA3.MSG", std::string(128, 'a') + std::string(128, 'b'));
    TMsgHdrRec h;
    h.FirstBlock = 1;
    h.LastBlock = 3;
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
    for (const Case& c : {Case{1, "AREA3.M$!"}, Case{2, "AREA3.H$!"}}) {
        SCOPED_TRACE(c.file);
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
        testing::ScriptedUserPort port;
        FaultyFileSystem disk;
        MessageBase base(port, cfg_, "B", disk);

        disk.failKind(FileStep::Write, c.write);
        bool failed = false;
        base.joinArea(3, dir_.file("B/AREA3.H$$"), dir_.file("B/AREA3.M$$"), 2, "05.03.1994", nullptr, &failed);

        EXPECT_TRUE(failed);
        EXPECT_EQ(port.texts(), (std::vector<std::string>{"Error writing " + dir_.file("B/") + c.file +
                                                           ": No space left on device"}));
        // The stored area is as it was, and nothing half-written is left.
        EXPECT_EQ(dir_.read("B/AREA3.HDR"), storedHdr);
        EXPECT_EQ(dir_.read("B/AREA3.MSG"), std::string(3 * 128, 's'));
        EXPECT_FALSE(fileExists(dir_.file("B/AREA3.M$!")));
        EXPECT_FALSE(fileExists(dir_.file("B/AREA3.H$!")));
    }
}

}  // namespace
}  // namespace korvan
