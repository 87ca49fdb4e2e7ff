#include "msgbase/scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

using namespace korvan::testing;

TAreaRec area(int num, const char* name, std::int16_t high) {
    TAreaRec a;
    a.AreaName = name;
    a.AreaNum = static_cast<std::int16_t>(num);
    a.HighMsg = high;
    return a;
}

class ScanTest : public ::testing::Test {
protected:
    ScanTest() : base(cfg, "B", realFileSystem()) {
        setLanguage(kEnglish);
        cfg = defaultConfig(dir.path());
        board = dir.path() + "B/";
        dir.write("B/CONTROL.DAT", "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n1\r\n"
                                   "1\r\nGeneral\r\n2\r\nChat\r\n");
        writeAreaList(board, {area(1, "General", 3), area(2, "Chat", 3)});
        writeAreaMessages(board, 1, {{fixtureHeader(1, "Ann", "ALL", "Hello world"), "first line\xE3" "second\xE3"},
                                     {fixtureHeader(1, "Bob", "ALL", "Other"), "say HELLO\xE3"},
                                     {fixtureHeader(1, "Cy", "ALL", "Third"), "hel\xE3lo\xE3"}});
        writeAreaMessages(board, 2, {{fixtureHeader(2, "Dee", "ALL", "Chat"), "Hello there\xE3"},
                                     // The same greeting in UTF-8 (so marked) and in CP437.
                                     {fixtureHeader(2, "Eve", "ALL", "Utf8"), "\x01" "CHRS: UTF-8 4\xE3Gr\xC3\xBC\xC3\x9F" "e\xE3"},
                                     {fixtureHeader(2, "Fay", "ALL", "Cp437"), "Gr\x81\xE1" "e\xE3"}});
    }
    std::vector<TMsgHdrRec> result() {
        std::vector<TMsgHdrRec> h;
        (void)base.readHeaders(kScanArea, &h);
        return h;
    }
    std::vector<TAreaRec> areas() {
        std::vector<TAreaRec> a;
        (void)base.readAreas(&a);
        return a;
    }

    ScratchDir dir;
    ScriptedUserPort port;
    TConfigRec cfg;
    MessageBase base;
    std::string board;
};

TEST_F(ScanTest, FindsWhatTheOptionsAskFor) {
    struct Case {
        const char* text;
        bool subjects, bodies, caseSensitive, all;
        std::vector<std::string> from;  // the senders found, in order
    } cases[] = {
        {"hello", true, true, false, false, {"Ann", "Bob"}},
        {"hello", true, true, true, false, {}},
        {"Hello", true, false, true, false, {"Ann"}},
        {"HELLO", false, true, true, false, {"Bob"}},
        {"hello", false, true, false, true, {"Bob", "Dee"}},
        {"second", true, false, false, true, {}},  // bodies not looked at
        // What is typed is CP437; a UTF-8 text is searched in that form too.
        {"Gr\x81\xE1" "e", false, true, true, true, {"Eve", "Fay"}},
        {"hello", true, true, false, true, {"Ann", "Bob", "Dee"}},
    };
    for (const Case& c : cases) {
        ScanQuery q{c.text, c.subjects, c.bodies, c.caseSensitive};
        ScanOutcome out = scanBoard(base, q, c.all, 1);
        std::vector<std::string> from;
        for (const TMsgHdrRec& h : result()) from.push_back(h.FromName);
        SCOPED_TRACE(std::string(c.text) + (c.all ? " all" : ""));
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(out.found, static_cast<long>(c.from.size()));
        EXPECT_EQ(out.status, c.from.empty() ? ScanOutcome::Status::NotFound : ScanOutcome::Status::Found);
        // A scan without result leaves no area 999 behind.
        EXPECT_EQ(fileExists(realFileSystem(), base.textPath(kScanArea)), !c.from.empty());
        long listed = 0;
        for (const TAreaRec& a : areas())
            if (a.AreaNum == kScanArea) listed = a.HighMsg;
        EXPECT_EQ(listed, static_cast<long>(c.from.size()));
    }
    // An empty text scans nothing and leaves the last result alone.
    EXPECT_EQ(scanBoard(base, {"", true, true, false}, true, 1).found, 0);
    EXPECT_EQ(result().size(), 3u);
}

TEST_F(ScanTest, TheResultAreaHoldsCopiesAndItsRecordIsRewrittenInPlace) {
    ASSERT_EQ(scanBoard(base, {"hello", true, true, false}, true, 0).found, 3);
    std::vector<TMsgHdrRec> found = result();
    ASSERT_EQ(found.size(), 3u);
    // The copies keep their area and get blocks of their own, in order.
    EXPECT_EQ(found[2].AreaNum, 2);
    EXPECT_EQ(base.readText(kScanArea, found[0]).substr(0, 18), "first line\xE3second\xE3");
    EXPECT_EQ(base.readText(kScanArea, found[2]).substr(0, 12), "Hello there\xE3");
    EXPECT_EQ(found[1].FirstBlock, 1u);
    EXPECT_EQ(fileSize(realFileSystem(), base.textPath(kScanArea)), 3 * 128);
    std::vector<TAreaRec> list = areas();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2], (TAreaRec{"Scan Result", 999, 0, 1, 3}));

    // A second scan (of all areas: 999 itself is skipped) replaces the first.
    list.push_back(area(5, "Late", 0));
    writeAreaList(board, list);
    ASSERT_EQ(scanBoard(base, {"Chat", true, false, true}, true, 0).found, 1);
    ASSERT_EQ(result().size(), 1u);
    EXPECT_EQ(fileSize(realFileSystem(), base.textPath(kScanArea)), 128);
    list = areas();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2], (TAreaRec{"Scan Result", 999, 0, 1, 1}));
    EXPECT_EQ(list[3].AreaNum, 5);
}

TEST_F(ScanTest, AResultThatCannotBeWrittenLeavesNoAreaNineHundredNinetyNine) {
    ASSERT_EQ(scanBoard(base, {"hello", true, true, false}, true, 0).found, 3);
    // The header file cannot be made (a directory holds its name).
    ASSERT_TRUE(removeFile(realFileSystem(), base.headerPath(kScanArea), nullptr));
    ASSERT_EQ(::mkdir(base.headerPath(kScanArea).c_str(), 0700), 0);
    ScanOutcome out = scanBoard(base, {"hello", true, true, false}, true, 0);
    EXPECT_EQ(out.status, ScanOutcome::Status::WriteFailed);
    EXPECT_EQ(out.failedPath, base.headerPath(kScanArea));
    EXPECT_FALSE(fileExists(realFileSystem(), base.textPath(kScanArea)));
    EXPECT_EQ(areas(), (std::vector<TAreaRec>{area(1, "General", 3), area(2, "Chat", 3)}));
}

// An area list that is there but cannot be read is not replaced by a list
// of the scan result alone: the scan fails and the list stays.
TEST_F(ScanTest, AnAreaListThatCannotBeReadIsKept) {
    std::string list = dir.read("B/AREAS.INF");
    FaultyFileSystem disk;
    disk.failWhen(
        [&](const FaultyFileSystem::Step& s) { return s.kind == FileStep::Read && s.path == base.path(kAreasInf); },
        EIO);
    MessageBase faulty(cfg, "B", disk);
    ScanOutcome out = scanBoard(faulty, {"hello", true, true, false}, false, 1);
    EXPECT_GT(disk.failures(), 0);
    EXPECT_EQ(out.status, ScanOutcome::Status::WriteFailed);
    EXPECT_EQ(out.failedPath, base.path(kAreasInf));
    EXPECT_EQ(dir.read("B/AREAS.INF"), list);
    EXPECT_FALSE(fileExists(realFileSystem(), base.textPath(kScanArea)));
}

TEST_F(ScanTest, DamagedAreasAreSkippedAndAMissingListIsReported) {
    // A header beyond the text file, a text file missing: nothing breaks.
    writeAreaList(board, {area(1, "General", 3), area(7, "Gone", 2)});
    dir.write("B/AREA7.HDR", std::string(kMsgHdrRecSize + 3, 'x'));
    std::string text;
    ASSERT_TRUE(readWholeFile(realFileSystem(), base.textPath(1), &text, nullptr));
    dir.write("B/AREA1.MSG", text.substr(0, 100));
    ScanOutcome out = scanBoard(base, {"hello", true, true, false}, true, 0);
    EXPECT_EQ(out.found, 1);  // the subject; the bodies are gone
    ASSERT_TRUE(removeFile(realFileSystem(), board + "AREAS.INF", nullptr));
    EXPECT_EQ(scanBoard(base, {"hello", true, true, false}, true, 0).status, ScanOutcome::Status::NoAreaList);
    EXPECT_FALSE(fileExists(realFileSystem(), base.textPath(kScanArea)));
}

TEST(ScanLine, ComparesOneLineOfAtMost255Characters) {
    EXPECT_TRUE(scanLineMatches("say Hello", "HELLO", false));
    EXPECT_FALSE(scanLineMatches("say Hello", "HELLO", true));
    // Only a-z are folded: ä stays what it is.
    EXPECT_FALSE(scanLineMatches("\x84x", "\x8EX", false));
    EXPECT_TRUE(scanLineMatches(std::string(250, '.') + "hello", "HELLO", false));
    EXPECT_FALSE(scanLineMatches(std::string(251, '.') + "hello", "HELLO", false));
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

// Gives message `index` (0-based) of an area its extended header, as an
// import would have stored it.
void addExtension(const std::string& board, int area, std::size_t index, const SectionFields& fields) {
    std::string records;
    ASSERT_TRUE(readWholeRecords(realFileSystem(), board + areaFileName(area, "HDR"), kMsgHdrRecSize, &records));
    HeaderExtensionWriter w(realFileSystem(), board + areaFileName(area, kHeaderIndexExt),
                            board + areaFileName(area, kHeaderDataExt));
    std::string err;
    ASSERT_TRUE(w.begin(static_cast<long>(index), &err)) << err;
    w.add(sectionText(fields), headerRecordCheck(recordAt<kMsgHdrRecSize>(records, index)));
    ASSERT_TRUE(w.flush(&err)) << err;
}

TEST_F(ScanTest, AWordPastTheCutSubjectIsFoundAndTheResultKeepsTheFullHeader) {
    const SectionFields full{{"Subject", "Hello world, and a word past the cut: zanzibar"},
                             {"Message-ID", "<2@b>"}};
    addExtension(board, 1, 1, full);
    ScanQuery q;
    q.text = "zanzibar";
    q.bodies = false;
    ScanOutcome out = scanBoard(base, q, true, 1);
    ASSERT_EQ(out.status, ScanOutcome::Status::Found);
    ASSERT_EQ(out.found, 1);
    ASSERT_EQ(result().size(), 1u);
    EXPECT_EQ(result()[0].FromName, "Bob");
    ExtendedHeader x = base.extendedHeader(kScanArea, 1);
    EXPECT_EQ(x.subject, "Hello world, and a word past the cut: zanzibar");
    EXPECT_EQ(x.messageId, "<2@b>");
    // A scan that finds other messages leaves no side files of the last one.
    q.text = "Third";
    ASSERT_EQ(scanBoard(base, q, true, 1).found, 1);
    EXPECT_TRUE(base.extendedHeader(kScanArea, 1).empty());
    EXPECT_FALSE(fileExists(realFileSystem(), board + areaFileName(kScanArea, kHeaderIndexExt)));
}

}  // namespace
}  // namespace korvan
