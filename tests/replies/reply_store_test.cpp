/*
 * Tests the fixed-size reply header record, the numbered header files of a reply store, control
 * messages written into a board's work directory, and the one-line list format of a reply. The
 * record is checked byte by byte and then decoded back. The store tests place hand-made files
 * beside real headers to see which names count as entries and which numbers stay free.
 */
#include <gtest/gtest.h>

#include "replies/reply_store.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

TEST(ReplyHeader, EveryFieldSitsAtItsOffset) {
    TReplyHeader h;
    h.From = "JOHN DOE";
    h.To = std::string(30, 'T');  // cut to 25
    h.Subject = "Re: hello";
    h.Tagline = "tag";
    h.Area = -25536;  // conference 40000 as the signed field holds it
    h.Copies[0] = "A";
    h.Copies[9] = "LAST";
    h.Private = true;
    ReplyHeaderRecord r = encodeReplyHeader(h);
    // Each string field is a length byte followed by its characters, so at(i) reads r[i]
    // characters starting at i + 1.
    auto at = [&](std::size_t i) { return std::string(reinterpret_cast<const char*>(&r[i + 1]), r[i]); };
    EXPECT_EQ(at(0), "JOHN DOE");
    EXPECT_EQ(r[9], 0);  // bytes past a length are zero
    // The 30-character To is cut to 25 when encoded; fields start 26 bytes apart (a length byte
    // plus 25), except the tagline at 78, whose field runs 61 bytes to 139.
    EXPECT_EQ(at(26), std::string(25, 'T'));
    EXPECT_EQ(at(52), "Re: hello");
    EXPECT_EQ(at(78), "tag");
    // The area is a signed 16-bit word written low byte first: 65536 - 25536 = 40000 = 0x9C40,
    // stored as 0x40 then 0x9C.
    EXPECT_EQ(r[139], 0x40);
    EXPECT_EQ(r[140], 0x9C);
    EXPECT_EQ(at(141), "A");
    // Ten copy fields of 26 bytes start at 141, so the last begins at 141 + 234 and the private
    // flag follows at 401.
    EXPECT_EQ(at(141 + 26 * 9), "LAST");
    EXPECT_EQ(r[401], 1);
    TReplyHeader back = decodeReplyHeader(r);
    EXPECT_EQ(back.To, std::string(25, 'T'));
    EXPECT_EQ(back.Area, -25536);
    EXPECT_EQ(back.Copies[9], "LAST");
    EXPECT_TRUE(back.Private);

    // A damaged record: lengths past their fields are clamped.
    r[0] = 200;
    r[78] = 255;
    back = decodeReplyHeader(r);
    // From takes at most 25 characters and the tagline at most 60, whatever the damaged length
    // bytes claim.
    EXPECT_EQ(back.From.size(), 25u);
    EXPECT_EQ(back.Tagline.size(), 60u);
}

TEST(ReplyStore, NumbersEntriesAndSkipsWhatIsNoEntry) {
    testing::ScratchDir dir;
    ReplyStore store(dir.file("WORK"));
    EXPECT_EQ(store.nextFreeNumber(), 1);  // no directory yet
    TReplyHeader h;
    h.Subject = "one";
    for (long n : {1, 2, 4}) ASSERT_TRUE(store.writeHeader(n, h, nullptr));
    dir.write("WORK/3.OUT", "leftover text without a header\r\n");
    // 3.OUT on its own does not take number 3; only a header does, so 3 is the first free number.
    EXPECT_EQ(store.nextFreeNumber(), 3);
    ASSERT_TRUE(store.writeHeader(3, h, nullptr));
    EXPECT_EQ(store.nextFreeNumber(), 5);

    dir.write("WORK/5.HDR/x", "");  // a directory named like a header
    dir.write("WORK/6.HDR", "short");
    dir.write("WORK/X.HDR", std::string(402, '\0'));
    std::vector<long> numbers = store.entries();
    std::sort(numbers.begin(), numbers.end());
    // entries() skips the directory named 5.HDR and the non-numeric X.HDR but lists the too-short
    // 6.HDR.
    EXPECT_EQ(numbers, (std::vector<long>{1, 2, 3, 4, 6}));
    // 5 is still passed over because a 5.HDR name exists, so the next free number is 7.
    EXPECT_EQ(store.nextFreeNumber(), 7);
    TReplyHeader read;
    // 6.HDR is listed but cannot be read, being shorter than a record.
    EXPECT_FALSE(store.readHeader(6, &read));
    ASSERT_TRUE(store.readHeader(4, &read));
    EXPECT_EQ(read.Subject, "one");
    EXPECT_EQ(dir.read("WORK/4.HDR").size(), kReplyHeaderSize);
}

TEST(ReplyStore, ControlMessagesComeFromTheBoardsUserAndArePrivate) {
    setLanguage(kEnglish);
    testing::ScratchDir dir;
    testing::WorkingDirectory cwd(dir.path());
    TConfigRec cfg = defaultConfig(dir.path());
    TSystemRec rec;
    rec.BBSID = "BOARD";
    rec.UserName = "SAM CALLER";
    testing::writeSystemsList(dir.file("SYSTEMS.INF"), {rec});
    testing::ScriptedUserPort port;
    // In a fresh store the control message becomes entry 1, and its sender is the user name from
    // the matching system record.
    EXPECT_EQ(writeControlMsg(port, cfg, "BOARD", "MAILDOOR", "ADD 40000", -25536, dir.file("SYSTEMS.INF")), 1);
    TReplyHeader h;
    ASSERT_TRUE(ReplyStore(dir.file("BOARD/WORK")).readHeader(1, &h));
    EXPECT_EQ(h.From, "SAM CALLER");
    EXPECT_EQ(h.To, "MAILDOOR");
    EXPECT_EQ(h.Subject, "ADD 40000");
    EXPECT_TRUE(h.Private);
    EXPECT_TRUE(h.Tagline.empty());

    // A work directory that cannot be made (a file is in the way).
    dir.write("OTHER", "a file, not a board directory");
    // With a plain file where the board directory should be, the call returns 0 and shows a single
    // error text.
    EXPECT_EQ(writeControlMsg(port, cfg, "OTHER", "MAILDOOR", "DROP 1", 1, dir.file("SYSTEMS.INF")), 0);
    EXPECT_EQ(port.texts(), (std::vector<std::string>{"Error generating control message."}));
}

TEST(ReplyStore, ListLines) {
    TReplyHeader pub;
    pub.Subject = "Hello";
    TReplyHeader priv = pub;
    priv.Private = true;
    priv.To = "SOMEONE";
    std::string longName(40, 'N');
    struct Case {
        long n;
        const TReplyHeader& h;
        std::string area;
        std::string line;
    } cases[] = {
        {1, pub, "General", "01 General" + std::string(22, ' ') + " Hello"},
        {12, priv, "General", "12 SOMEONE" + std::string(22, ' ') + " Hello"},
        {100, pub, longName, "100 " + std::string(29, 'N') + " Hello"},
        {3, pub, "", "03 " + std::string(29, ' ') + " Hello"},
    };
    // Each line is the number padded to at least two digits, a space, the area name or (for a
    // private reply) the recipient padded or cut to 29 characters, a space and the subject; an
    // empty area gives 29 blanks.
    for (const Case& c : cases) EXPECT_EQ(replyListLine(c.n, c.h, c.area), c.line);
}

}  // namespace
}  // namespace korvan
