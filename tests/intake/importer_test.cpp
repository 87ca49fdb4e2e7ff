/*
 * Runs the message Importer end to end on a real scratch directory and checks the board files it
 * leaves behind. The fixture sets up board "B" with a CONTROL.DAT, pins the clock to 16.12.2026
 * and lifts the per-area limit. Each import writes packet bytes to $$$TMP/MESSAGES.DAT and runs a
 * fresh Importer into "B", so nothing carries over between imports except the files on disk.
 * Helpers decode AREA<n>.HDR, AREAS.INF and PERSONAL.DIR record by record, so the tests can
 * compare whole records. The free tests at the end call the pure helpers advanceProgress,
 * roomInArea and headerRecordOf directly.
 */
#include "intake/importer.h"

#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

#include "settings/config.h"
#include "settings/language.h"
#include "packet_builder.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "qwk/message_block.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

using builder::Message;

// Builds one packet message. It goes to ALL with status ' ' unless told otherwise; the tests treat
// '*' and '+' as private.
Message msg(std::uint16_t conference, std::string text, std::string to = "ALL", char status = ' ') {
    Message m;
    m.conference = conference;
    m.text = std::move(text);
    m.to = std::move(to);
    m.status = status;
    return m;
}

class ImporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLanguage(kEnglish);
        cfg_ = defaultConfig(dir_.path());
        // 0 means no limit per area, so messages go straight into the area files; tests that need
        // expiry set a limit themselves.
        cfg_.MaxMsgsPerArea = 0;
        clock_.setLocal(2026, 12, 16);
        // The scratch directory handed to every Importer. Tests put MESSAGES.DAT and HEADERS.DAT
        // there, and later check that no scratch files are left in it.
        EXPECT_TRUE(makeDirectory(realFileSystem(), dir_.file("$$$TMP"), nullptr));
        dir_.write("B/CONTROL.DAT",
                   "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJoe User\r\nm\r\n0\r\n0\r\n2\r\n"
                   "0\r\nMain\r\n300\r\nThree hundred\r\n4017\r\nA long conference name\r\n");
    }
    bool import(const std::vector<Message>& messages) {
        return importRaw(builder::messagesDat(messages));
    }
    // A new Importer is built on every call, so the areas-met list reflects only this import.
    // Tests that need a different user name build their own Importer.
    bool importRaw(const std::string& data) {
        dir_.write("$$$TMP/MESSAGES.DAT", data);
        Importer importer(port_, cfg_, clock_, dir_.file("$$$TMP/"), "JOE USER", realFileSystem());
        bool ok = importer.importFrom("B", dir_.file("$$$TMP/MESSAGES.DAT"));
        // Read after importFrom, in the order the areas were first met in the packet.
        met_ = importer.areasMet();
        return ok;
    }
    std::vector<TMsgHdrRec> headers(long area) {
        // The loop condition drops a trailing partial record. A missing file reads as empty, and
        // the helper then returns no headers.
        std::string data = dir_.read("B/" + areaFileName(area, "HDR"));
        std::vector<TMsgHdrRec> out;
        for (std::size_t i = 0; i + kMsgHdrRecSize <= data.size(); i += kMsgHdrRecSize)
            out.push_back(decodeMsgHdrRec(recordAt<kMsgHdrRecSize>(data, i / kMsgHdrRecSize)));
        return out;
    }
    std::vector<TAreaRec> areas() {
        std::string data = dir_.read("B/AREAS.INF");
        std::vector<TAreaRec> out;
        for (std::size_t i = 0; i + kAreaRecSize <= data.size(); i += kAreaRecSize)
            out.push_back(decodeAreaRec(recordAt<kAreaRecSize>(data, i / kAreaRecSize)));
        return out;
    }
    std::vector<TPersonalRec> personal() {
        std::string data = dir_.read("B/PERSONAL.DIR");
        std::vector<TPersonalRec> out;
        for (std::size_t i = 0; i + kPersonalRecSize <= data.size(); i += kPersonalRecSize)
            out.push_back(decodePersonalRec(recordAt<kPersonalRecSize>(data, i / kPersonalRecSize)));
        return out;
    }
    // Imports `count` messages into `area` on the given day.
    void importOn(int day, std::uint16_t area, int count, const std::string& tag) {
        // The day sets ImportDate, and so whether the messages count as "today's" for expiry and
        // for personal mail.
        clock_.setLocal(2026, 12, day);
        std::vector<Message> ms;
        for (int i = 0; i < count; ++i) ms.push_back(msg(area, tag + std::to_string(i)));
        ASSERT_TRUE(import(ms));
    }

    testing::ScratchDir dir_;
    testing::ScriptedUserPort port_;
    TConfigRec cfg_;
    FixedClock clock_;
    std::vector<int> met_;
};

TEST_F(ImporterTest, FilesMessagesUnderWholeConferenceNumbers) {
    // The text is 218 characters, so it takes two 128-byte blocks (0 and 1), and the next message
    // in area 0 starts at block 2.
    Message priv = msg(0, "line one\nline two\n" + std::string(200, 'y'), "joe user", '*');
    priv.number = "  4711";
    priv.from = "Alice";
    priv.subject = "Private matter";
    priv.date = "03-05-94";
    priv.time = "13:45";
    // The order matters: 4017 comes first, then 0, then 300, and the met list and AREAS.INF must
    // keep that order.
    ASSERT_TRUE(import({msg(4017, ""), priv, msg(300, "hi"), msg(0, "second", "Bob", '+')}));

    EXPECT_EQ(met_, (std::vector<int>{4017, 0, 300}));
    auto a0 = headers(0);
    ASSERT_EQ(a0.size(), 2u);
    // The packet number "  4711" has leading spaces and is still read as 4711.
    EXPECT_EQ(a0[0].QwkNumber, 4711);
    EXPECT_EQ(a0[0].ImportDate, "16.12.2026");
    EXPECT_EQ(a0[0].MsgDate, "03-05-94");
    EXPECT_EQ(a0[0].MsgTime, "13:45");
    EXPECT_EQ(a0[0].ToName, "joe user");
    EXPECT_EQ(a0[0].FromName, "Alice");
    EXPECT_EQ(a0[0].Subject, "Private matter");
    EXPECT_EQ(a0[0].AreaNum, 0);
    EXPECT_EQ(a0[0].IsPublic, 0);
    EXPECT_EQ(a0[0].Reserved109, 1);
    EXPECT_EQ(a0[0].FirstBlock, 0);
    EXPECT_EQ(a0[0].LastBlock, 1);
    EXPECT_EQ(a0[1].FirstBlock, 2);
    EXPECT_EQ(a0[1].LastBlock, 2);
    EXPECT_EQ(a0[1].IsPublic, 0);  // '+' is private too
    // Area 0's text file is the two messages' blocks back to back, with no block 0 and no gaps.
    EXPECT_EQ(dir_.read("B/AREA0.MSG"), builder::textBlocks(priv.text) + builder::textBlocks("second"));

    auto big = headers(4017);
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0].AreaNum, 4017);
    EXPECT_EQ(big[0].FirstBlock, 0);
    // FirstBlock 0 minus 1 gives -1, which the 16-bit field holds as 0xFFFF.
    EXPECT_EQ(big[0].LastBlock, 0xFFFF);  // no text: FirstBlock - 1
    EXPECT_EQ(headers(300).size(), 1u);
    // Area files are named by the whole conference number, so 4017 must not appear under any other
    // number.
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("B/AREA44.HDR")));

    // Records come in the order met. Names are cut to 13 characters, and the last field is the
    // area's message count (area 0 holds 2).
    EXPECT_EQ(areas(), (std::vector<TAreaRec>{{"A long confer", 4017, 0, 1, 1},
                                              {"Main", 0, 0, 1, 2},
                                              {"Three hundred", 300, 0, 1, 1}}));
    // Only the private message to "joe user" matches the user "JOE USER"; case is ignored. The
    // message to Bob does not count.
    EXPECT_EQ(personal(), (std::vector<TPersonalRec>{{0, 1, "Alice", "Private matter"}}));
    EXPECT_TRUE(port_.texts().empty());
    EXPECT_EQ(port_.progressLines().front(), "Importing from B");
    EXPECT_EQ(port_.progressLines()[port_.progressLines().size() - 2], "Updating pointers and searching");
}

TEST_F(ImporterTest, ProgressBarFillsInSteps) {
    std::vector<Message> ms;
    // Block 0 plus one header block per message without text gives 21 blocks after the first loop.
    for (int i = 0; i < 20; ++i) ms.push_back(msg(0, ""));  // 21 blocks
    for (int i = 0; i < 20; ++i) ms.push_back(msg(0, ""));  // 41 blocks
    ASSERT_TRUE(import(ms));
    std::vector<std::string> bars;
    for (const std::string& l : port_.progressLines())
        if (l.rfind("Process : ", 0) == 0) bars.push_back(l.substr(10));
    // The bar must redraw at least 10 times over 41 blocks, and at most once per cell plus the
    // first empty drawing.
    ASSERT_GE(bars.size(), 10u);
    EXPECT_LE(bars.size(), 21u);
    EXPECT_EQ(bars.front(), std::string(20, '\xB0'));
    EXPECT_EQ(bars.back(), std::string(20, '\xDB'));
    // With no limit per area there are no scratch files, so the join step must not run.
    for (const std::string& l : port_.progressLines()) EXPECT_NE(l, "Joining files and expiring");
}

TEST_F(ImporterTest, ExpiryKeepsTodayAndDropsOldest) {
    struct Case {
        const char* name;
        int oldDay;  // day of the stored messages; 16 is today
        int stored;
        int incoming;
        std::size_t kept;
        std::string firstSubjectText;
    } cases[] = {
        {"older messages over the limit go", 10, 40, 20, 50, "old10"},
        {"today's messages never go", 16, 40, 20, 60, "old0"},
        {"more new than the limit", 10, 10, 60, 60, "new0"},
        {"under the limit nothing goes", 10, 5, 5, 10, "old0"},
    };
    for (const Case& c : cases) {
        // The fixture lives across all cases, so the area files are removed first and each case
        // starts on an empty area.
        SCOPED_TRACE(c.name);
        (void)removeTree(realFileSystem(), dir_.file("B/AREA0.HDR"), nullptr);
        (void)removeFile(realFileSystem(), dir_.file("B/AREA0.MSG"), nullptr);
        cfg_.MaxMsgsPerArea = 50;
        importOn(c.oldDay, 0, c.stored, "old");
        importOn(16, 0, c.incoming, "new");
        auto h = headers(0);
        ASSERT_EQ(h.size(), c.kept);
        MessageBase base(cfg_, "B", realFileSystem());
        EXPECT_EQ(base.readText(0, h[0]), builder::textBlocks(c.firstSubjectText));
        EXPECT_EQ(h[0].FirstBlock, 0);
        for (std::size_t i = 0; i < h.size(); ++i) {
            // Every text here fits one block, so after compaction message i holds exactly block i.
            EXPECT_EQ(h[i].FirstBlock, i);
            EXPECT_EQ(h[i].LastBlock, i);
        }
        EXPECT_EQ(dir_.read("B/AREA0.MSG").size(), c.kept * 128);
        EXPECT_EQ(areas()[0].HighMsg, static_cast<int>(c.kept));
        // The join must remove both the scratch header in $$$TMP and the board's in-progress file.
        EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("$$$TMP/AREA0.H$$")));
        EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("B/AREA0.H$!")));
    }
    EXPECT_TRUE(port_.texts().empty());
}

TEST_F(ImporterTest, KeptMessagesNeverExpireNorCountAgainstTheLimit) {
    struct Case {
        const char* name;
        int stored;
        std::vector<long> keep;  // 1-based numbers of stored messages the user keeps
        int incoming;
        std::vector<std::string> after;  // the texts left, in order
    } cases[] = {
        {"a kept old message survives the others' expiry", 3, {2}, 3, {"old1", "new0", "new1", "new2"}},
        {"kept ones leave room for the others", 3, {1}, 1, {"old0", "old1", "old2", "new0"}},
        {"several kept, before and after the cut", 5, {1, 3, 5}, 3, {"old0", "old2", "old4", "new0", "new1", "new2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)removeFile(realFileSystem(), dir_.file("B/AREA0.HDR"), nullptr);
        (void)removeFile(realFileSystem(), dir_.file("B/AREA0.MSG"), nullptr);
        cfg_.MaxMsgsPerArea = 3;
        // Texts of different lengths, so moved text shows in the block numbers.
        clock_.setLocal(2026, 12, 10);
        std::vector<Message> old;
        for (int i = 0; i < c.stored; ++i)
            old.push_back(msg(0, "old" + std::to_string(i) + std::string(static_cast<std::size_t>(i) * 150, 'o')));
        ASSERT_TRUE(import(old));
        MessageBase base(cfg_, "B", realFileSystem());
        std::map<std::string, std::string> keptText;
        for (long n : c.keep) {
            // Stored numbers are 1-based. The kept text is captured now so it can be compared byte
            // for byte after the join has moved it.
            ASSERT_TRUE(base.toggleKeep(0, n));
            TMsgHdrRec h;
            ASSERT_TRUE(base.readHeader(0, n, &h));
            keptText["old" + std::to_string(n - 1)] = base.readText(0, h);
        }
        importOn(16, 0, c.incoming, "new");

        auto h = headers(0);
        ASSERT_EQ(h.size(), c.after.size());
        long nextBlock = 0;
        for (std::size_t i = 0; i < h.size(); ++i) {
            std::string text = base.readText(0, h[i]);
            EXPECT_EQ(text.substr(0, c.after[i].size()), c.after[i]) << i;
            if (keptText.count(c.after[i])) {
                EXPECT_EQ(text, keptText[c.after[i]]) << "kept text changed: " << c.after[i];
                EXPECT_EQ(h[i].IsKept, 1);
            }
            // Each message must start right after the previous one ends, so the text file has no
            // holes where expired messages were.
            EXPECT_EQ(h[i].FirstBlock, nextBlock) << i;  // the text file is compacted
            nextBlock = h[i].LastBlock + 1;
        }
        EXPECT_EQ(static_cast<long>(dir_.read("B/AREA0.MSG").size()), nextBlock * 128);
        EXPECT_EQ(areas()[0].HighMsg, static_cast<int>(c.after.size()));
    }
    EXPECT_TRUE(port_.texts().empty());
}

TEST_F(ImporterTest, ScratchFilesFromThePacketAreNotJoined) {
    cfg_.MaxMsgsPerArea = 10;
    // Files already in the packet's scratch directory, named like the importer's own scratch
    // files, with garbage content. A symlink named like area 300's scratch header points at an
    // outside file.
    dir_.write("$$$TMP/AREA0.H$$", std::string(145 * 3, 'x'));
    dir_.write("$$$TMP/AREA0.M$$", std::string(128 * 3, 'x'));
    dir_.write("victim", "keep me");
    ASSERT_EQ(::symlink(dir_.file("victim").c_str(), dir_.file("$$$TMP/AREA300.H$$").c_str()), 0);
    ASSERT_TRUE(import({msg(0, "real"), msg(300, "x")}));
    auto h = headers(0);
    ASSERT_EQ(h.size(), 1u);
    // Area 0 ends up with only the new message, so the importer did not take in the garbage blocks
    // that were waiting there.
    EXPECT_EQ(dir_.read("B/AREA0.MSG"), builder::textBlocks("real"));
    // The symlink's target is untouched, so nothing was written through the link.
    EXPECT_EQ(dir_.read("victim"), "keep me");
    EXPECT_EQ(headers(300).size(), 1u);
}

TEST_F(ImporterTest, LeftoversOfAnInterruptedJoinAreRemoved) {
    dir_.write("B/AREA0.H$!", "half");
    // Area 7 is not part of this import, and its leftover file must be removed all the same.
    dir_.write("B/AREA7.M$!", "half");
    ASSERT_TRUE(import({msg(0, "a")}));
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("B/AREA0.H$!")));
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("B/AREA7.M$!")));
}

TEST_F(ImporterTest, PersonalOnlyFromTodayAndUnread) {
    clock_.setLocal(2026, 12, 15);
    // Imported on day 15 to "Joe User", so it is personal on that day.
    ASSERT_TRUE(import({msg(0, "a", "Joe User")}));
    EXPECT_EQ(personal().size(), 1u);
    clock_.setLocal(2026, 12, 16);
    ASSERT_TRUE(import({msg(300, "b", "JOE USER")}));
    // On day 16 the day-15 message is no longer from today, so only the new area 300 message is
    // listed.
    EXPECT_EQ(personal(), (std::vector<TPersonalRec>{{300, 1, "SYSOP", "Hello"}}));
    // Read messages count towards LastRead and are not personal.
    MessageBase base(cfg_, "B", realFileSystem());
    // Stored number 1 of area 300 is the message just imported; once read it is neither personal
    // nor unread.
    ASSERT_TRUE(base.markRead(300, 1));
    ASSERT_TRUE(import({msg(300, "c")}));
    EXPECT_TRUE(personal().empty());
    // After "c" is imported, area 300 holds 2 messages with last-read 1, and PERSONAL.DIR is
    // empty.
    EXPECT_EQ(areas()[1], (TAreaRec{"Three hundred", 300, 1, 1, 2}));
}

TEST_F(ImporterTest, WithoutAUserNameNothingIsPersonal) {
    // CONTROL.DAT without line 7: messages with a blank addressee are not the user's.
    dir_.write("$$$TMP/MESSAGES.DAT", builder::messagesDat({msg(0, "a", ""), msg(0, "b")}));
    // An empty user name is passed to this Importer, so the blank addressee of "a" must not match
    // it.
    Importer importer(port_, cfg_, clock_, dir_.file("$$$TMP/"), "", realFileSystem());
    ASSERT_TRUE(importer.importFrom("B", dir_.file("$$$TMP/MESSAGES.DAT")));
    EXPECT_EQ(headers(0).size(), 2u);
    EXPECT_TRUE(personal().empty());
}

TEST_F(ImporterTest, PersonalIndexThatCannotBeCreatedStillListsTheAreas) {
    // A directory under the PERSONAL.DIR name makes creating the file fail.
    EXPECT_TRUE(makeDirectories(realFileSystem(), dir_.file("B/PERSONAL.DIR"), nullptr));  // in the way
    ASSERT_TRUE(import({msg(0, "a", "JOE USER"), msg(300, "b")}));
    // The failure reaches the user as a single text: the short notice, then the file system's own
    // reason.
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{"Error creating PERSONAL.DIR!\nError creating " +
                                                       dir_.file("B/PERSONAL.DIR") + ": Is a directory"}));
    // AREAS.INF is still written after PERSONAL.DIR fails.
    EXPECT_EQ(areas(), (std::vector<TAreaRec>{{"Main", 0, 0, 1, 1}, {"Three hundred", 300, 0, 1, 1}}));
}

TEST_F(ImporterTest, OnlyBlockZeroDeletesPersonalAndMeetsNoArea) {
    ASSERT_TRUE(import({msg(0, "a", "JOE USER")}));
    ASSERT_TRUE(fileExists(realFileSystem(), dir_.file("B/PERSONAL.DIR")));
    // An empty packet still holds block 0. The import succeeds, meets no area and deletes the old
    // PERSONAL.DIR, but leaves area 0's messages alone.
    ASSERT_TRUE(import({}));
    EXPECT_TRUE(met_.empty());
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("B/PERSONAL.DIR")));
    EXPECT_EQ(headers(0).size(), 1u);
}

TEST_F(ImporterTest, ScatteredAreaIsListedOnce) {
    // Areas 0 and 300 alternate, and each must appear once in the met list and in AREAS.INF.
    ASSERT_TRUE(import({msg(0, "a"), msg(300, "b"), msg(0, "c"), msg(300, "d"), msg(0, "e")}));
    EXPECT_EQ(met_, (std::vector<int>{0, 300}));
    EXPECT_EQ(areas().size(), 2u);
}

TEST_F(ImporterTest, ManyAreasDoNotOverflowTheAreasMetList) {
    std::vector<Message> ms;
    // 150 conferences 0, 3, …, 447, most of them missing from CONTROL.DAT's list; all are met and
    // listed.
    for (int a = 0; a < 150; ++a) ms.push_back(msg(static_cast<std::uint16_t>(a * 3), ""));
    ASSERT_TRUE(import(ms));
    EXPECT_EQ(met_.size(), 150u);
    EXPECT_EQ(areas().size(), 150u);
    // The last one is 149*3 = 447.
    EXPECT_EQ(areas()[149].AreaNum, 447);
}

TEST_F(ImporterTest, ScanAreaAndNumbersAboveSignedRangeAreSkipped) {
    ASSERT_TRUE(import({msg(0, "keep")}));
    // 999 and 40000 cannot be stored. Their messages are counted per conference (999 has two) and
    // reported once each. Area 0 still takes "more", so it holds 2 messages.
    ASSERT_TRUE(import({msg(999, "x"), msg(40000, "y"), msg(999, "z"), msg(0, "more")}));
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{
                                 "Conference 999 cannot be stored: 2 messages skipped",
                                 "Conference 40000 cannot be stored: 1 messages skipped"}));
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("B/AREA999.HDR")));
    EXPECT_EQ(headers(0).size(), 2u);
    EXPECT_EQ(met_, (std::vector<int>{0}));
}

TEST_F(ImporterTest, AreasGrowPast65536BlocksAndOldMessagesMakeRoomAt32767) {
    // AREA5 one record short of 32,767 (old messages, the second one kept);
    // AREA6 one block short of 65,536, where 16-bit block numbers would end.
    std::string hdr(32766 * kMsgHdrRecSize, '\0');
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "direct" : "through scratch files");
        // Pass 0 writes straight into the area files. Pass 1 sets a limit, so the messages go
        // through scratch files and a join.
        cfg_.MaxMsgsPerArea = pass == 0 ? 0 : 60000;
        dir_.write("B/AREA5.HDR", hdr);
        dir_.write("B/AREA5.MSG", "");
        MessageBase five(cfg_, "B", realFileSystem());
        // The second of the 32,766 zeroed records is kept, so expiry has to skip it.
        ASSERT_TRUE(five.toggleKeep(5, 2));
        TMsgHdrRec big;
        big.FirstBlock = 0;
        big.LastBlock = 65534;
        std::string rec(kMsgHdrRecSize, '\0');
        encodeMsgHdrRec(big, mutableRecordAt<kMsgHdrRecSize>(rec, 0));
        dir_.write("B/AREA6.HDR", rec);
        // Area 6 holds one message over blocks 0..65534 in a 65,535-block text file, so new text
        // starts at block 65535.
        dir_.write("B/AREA6.MSG", std::string(65535 * kBlockSize, ' '));
        // A fresh port for each pass, so the expiry notice is counted per pass.
        port_ = testing::ScriptedUserPort();
        std::string two(200, 'x');  // two text blocks
        std::vector<std::string> texts = {two, "one", "", "z"};
        ASSERT_TRUE(import({msg(5, "a"), msg(5, "b"), msg(5, "c"), msg(6, texts[0]), msg(6, texts[1]),
                            msg(6, texts[2]), msg(6, texts[3])}));
        // The two oldest that are not kept made room for the three new.
        auto h5 = headers(5);
        ASSERT_EQ(h5.size(), 32767u);
        EXPECT_EQ(h5[0].IsKept, 1);
        MessageBase base5(cfg_, "B", realFileSystem());
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(base5.readText(5, h5[32764 + k]), builder::textBlocks(std::string(1, static_cast<char>('a' + k))));
        auto h6 = headers(6);
        ASSERT_EQ(h6.size(), 5u);
        MessageBase base(cfg_, "B", realFileSystem());
        // 200 'x's take blocks 65535 and 65536. "one" then takes 65537, the empty text takes none,
        // and "z" also starts at 65538.
        long next = 65535;
        for (std::size_t i = 1; i < h6.size(); ++i) {
            EXPECT_EQ(h6[i].FirstBlock, next) << i;
            EXPECT_EQ(base.readText(6, h6[i]), builder::textBlocks(texts[i - 1])) << i;
            next += textBlockCount(h6[i]);
        }
        EXPECT_EQ(h6[1].LastBlock, 65536);  // past 16 bits: the high half is in the record
        EXPECT_EQ(dir_.read("B/AREA6.MSG").size(), static_cast<std::size_t>(next) * kBlockSize);
        EXPECT_EQ(port_.texts(), (std::vector<std::string>{"Area 5 is full: 2 old messages expired to make room"}));
    }
}

TEST_F(ImporterTest, BrokenMessageFilesEndCleanly) {
    std::string good = builder::messagesDat({msg(0, "first")});
    Message bad = msg(0, "short");
    struct Case {
        const char* name;
        std::string data;
        std::size_t stored;
        std::vector<std::string> texts;
    } cases[] = {
        {"empty file", "", 0, {}},
        {"partial block 0", std::string(50, 'x'), 0, {}},
        {"partial header at the end", good + std::string(60, ' '), 1, {"Error reading message header"}},
        {"count larger than the file", good + builder::headerBlock(bad, 999999) + std::string(128, 'q'), 2,
         {"MESSAGES.DAT ends inside a message; its text is kept as far as it goes"}},
        {"count not a number", good + [&] { Message m = bad; m.blockCountField = "abc"; return builder::headerBlock(m, 0); }(), 2, {}},
        {"count zero", good + [&] { Message m = bad; m.blockCountField = "0"; return builder::headerBlock(m, 0); }(), 2, {}},
        {"count negative", good + [&] { Message m = bad; m.blockCountField = "-5"; return builder::headerBlock(m, 0); }(), 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)removeTree(realFileSystem(), dir_.file("B"), nullptr);
        dir_.write("B/CONTROL.DAT", "x\r\n");
        port_ = testing::ScriptedUserPort();
        ASSERT_TRUE(importRaw(c.data));
        EXPECT_EQ(headers(0).size(), c.stored);
        EXPECT_EQ(port_.texts(), c.texts);
        if (c.stored == 2) {
            auto h = headers(0);
            // "first" takes block 0, so the second message starts at block 1, and its last block
            // must lie inside the text file.
            EXPECT_EQ(h[1].FirstBlock, 1);
            EXPECT_LE(static_cast<long>(h[1].LastBlock) + 1, static_cast<long>(dir_.read("B/AREA0.MSG").size() / 128));
        }
    }
}

TEST_F(ImporterTest, MissingMessageFileIsReported) {
    Importer importer(port_, cfg_, clock_, dir_.file("$$$TMP/"), "JOE USER", realFileSystem());
    // A missing MESSAGES.DAT fails the import and reports the full path.
    EXPECT_FALSE(importer.importFrom("B", dir_.file("$$$TMP/NOPE.DAT")));
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{"Error opening file " + dir_.file("$$$TMP/NOPE.DAT")}));
}

// Messages whose text names them; the even ones come with a HEADERS.DAT
// section whose subject names them too.
std::vector<Message> withHeaders(std::uint16_t area, int count, const std::string& tag) {
    std::vector<Message> ms;
    for (int i = 0; i < count; ++i) {
        ms.push_back(msg(area, tag + std::to_string(i)));
        // Only even indexes get a HEADERS.DAT section. Its subject is longer than the 25
        // characters a stored header keeps.
        if (i % 2 == 0) {
            ms.back().subject = "the full subject of " + tag + std::to_string(i) + ", past 25";
            ms.back().headerLines = {"Subject: " + ms.back().subject, "Message-ID: <" + tag + std::to_string(i) + "@b>",
                                     "Utf8 = false"};
        }
    }
    return ms;
}

TEST_F(ImporterTest, EveryMessageKeepsItsOwnExtendedHeaderThroughExpiryAndKeeping) {
    const struct {
        const char* name;
        long limit;       // 0: none, the messages go straight to the area
        const char* fileName;
        bool keepFirst;   // the user keeps the first stored message
    } cases[] = {
        {"no limit", 0, "HEADERS.DAT", false},
        {"a limit, the oldest expire", 30, "HEADERS.DAT", false},
        {"a limit, a kept message stays", 30, "headers.dat", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"B/AREA300.HDR", "B/AREA300.MSG", "B/AREA300.HXI", "B/AREA300.HXD", "B/AREAS.INF"})
            (void)removeFile(realFileSystem(), dir_.file(f), nullptr);
        cfg_.MaxMsgsPerArea = c.limit;
        std::vector<std::string> tags = {"first", "second", "third"};
        for (std::size_t round = 0; round < tags.size(); ++round) {
            // Three rounds on days 10, 11 and 12, 20 messages each, so each round is older than
            // the one after it.
            clock_.setLocal(2026, 12, static_cast<int>(10 + round));
            std::vector<Message> ms = withHeaders(300, 20, tags[round]);
            dir_.write(std::string("$$$TMP/") + c.fileName, builder::headersDat(ms));
            ASSERT_TRUE(import(ms));
            (void)removeFile(realFileSystem(), dir_.file(std::string("$$$TMP/") + c.fileName), nullptr);
            if (round == 0 && c.keepFirst) {
                MessageBase base(cfg_, "B", realFileSystem());
                ASSERT_TRUE(base.toggleKeep(300, 1));
            }
        }
        MessageBase base(cfg_, "B", realFileSystem());
        auto h = headers(300);
        // With limit 30, 60 messages shrink to the newest 30; a kept first message is one more.
        // Without a limit all 60 stay.
        ASSERT_EQ(h.size(), c.limit ? 30u + (c.keepFirst ? 1 : 0) : 60u);
        int withSubject = 0;
        for (std::size_t n = 1; n <= h.size(); ++n) {
            std::string text = base.readText(300, h[n - 1]);
            // The tag is the text up to the first '\xE3', and its number tells whether the message
            // came with an extended header.
            std::string tag = text.substr(0, text.find('\xE3'));
            // Extended headers are looked up by stored number, so after expiry and keeping, each
            // must still match its own message.
            ExtendedHeader x = base.extendedHeader(300, static_cast<long>(n));
            int i = std::stoi(tag.substr(tag.find_first_of("0123456789")));
            if (i % 2 == 0) {
                EXPECT_EQ(x.subject, "the full subject of " + tag + ", past 25") << n;
                EXPECT_EQ(x.messageId, "<" + tag + "@b>") << n;
                ++withSubject;
            } else {
                EXPECT_TRUE(x.empty()) << n << " " << tag;
            }
        }
        // Evens are half, rounded up: 30 left gives 15, 31 with first0 kept gives 16, and 60 gives
        // 30.
        EXPECT_EQ(withSubject, static_cast<int>(h.size() + 1) / 2);
        std::vector<TMsgHdrRec> shown;
        ASSERT_TRUE(base.readShownHeaders(300, &shown));
        EXPECT_EQ(shown.back().Subject, h.back().Subject);  // the last one (odd) has none
        // Shown headers take the full subject from the extended header, while the stored record
        // keeps only 25 characters.
        EXPECT_EQ(shown[shown.size() - 2].Subject, "the full subject of third18, past 25");
        EXPECT_EQ(h[h.size() - 2].Subject, "the full subject of third");  // stored cut
    }
    EXPECT_TRUE(port_.texts().empty());
}

TEST(ImportProgress, RoundsHalfUpAndFillsFromLast) {
    std::string bar(20, '\xB0');
    // last starts at 1, as if block 0 were already done; 41 blocks fill 20 cells.
    int last = 1;
    EXPECT_FALSE(advanceProgress(1, 41, &last, &bar));  // 0.49 rounds to 0
    EXPECT_TRUE(advanceProgress(4, 41, &last, &bar));   // 1.95 rounds to 2
    // The two cells are filled from the start, and the rest stay empty.
    EXPECT_EQ(bar.substr(0, 3), "\xDB\xDB\xB0");
    EXPECT_TRUE(advanceProgress(41, 41, &last, &bar));
    EXPECT_EQ(bar, std::string(20, '\xDB'));
}

TEST(ImportPlan, RoomInAnArea) {
    struct Case {
        const char* what;
        long records, blocks, textBlocks;
        bool mayCollect;
        AreaRoom room;
    };
    const std::vector<Case> cases = {
        {"an empty area", 0, 0, 5, true, AreaRoom::Fits},
        {"the last number an area has", kMaxAreaMessages - 1, 10, 1, false, AreaRoom::Fits},
        {"no number left collects in scratch", kMaxAreaMessages, 10, 1, true, AreaRoom::CollectInScratch},
        {"no number left and no scratch", kMaxAreaMessages, 10, 1, false, AreaRoom::Full},
        {"the last block an area has", 3, kMaxAreaBlocks - 2, 2, true, AreaRoom::Fits},
        {"past the last block", 3, kMaxAreaBlocks - 2, 3, true, AreaRoom::Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(roomInArea(c.records, c.blocks, c.textBlocks, c.mayCollect), c.room);
    }
}

TEST(ImportPlan, HeaderRecordOfAPacketMessage) {
    QwkHeader q;
    q.isPrivate = true;
    q.number = 42;
    q.date = "03-05-94";
    q.time = "12:34";
    q.to = "ALL";
    q.from = "JOE";
    q.subject = "Hello";
    // Area 7, first block 100, 3 text blocks, so the last block is 100+3-1 = 102. Private gives
    // IsPublic 0 and Reserved109 1.
    TMsgHdrRec h = headerRecordOf(q, 7, "05.03.1994", 100, 3);
    TMsgHdrRec want;
    want.QwkNumber = 42;
    want.ImportDate = "05.03.1994";
    want.MsgDate = "03-05-94";
    want.MsgTime = "12:34";
    want.ToName = "ALL";
    want.FromName = "JOE";
    want.Subject = "Hello";
    want.AreaNum = 7;
    want.IsPublic = 0;
    want.Reserved109 = 1;
    want.FirstBlock = 100;
    want.LastBlock = 102;
    EXPECT_EQ(h, want);
    // A message without text ends one block before it starts.
    q.isPrivate = false;
    h = headerRecordOf(q, 7, "05.03.1994", 100, 0);
    EXPECT_EQ(h.IsPublic, 1);
    EXPECT_EQ(textBlockCount(h), 0);
}

}  // namespace
}  // namespace korvan
