#include <gtest/gtest.h>

#include <unistd.h>

#include "outgoing/compose.h"

#include "platform/faulty_disk.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

TEST(Compose, ReplySubjectsAndInitials) {
    struct {
        const char* subject;
        std::string reply;
    } cases[] = {
        {"Re: Hi", "Re: Hi"},
        {"RE: Hi", "Re: RE: Hi"},
        {"Record", "Record"},
        {"  Hello  ", "Re: Hello"},
        {"1234567890123456789012345", "Re: 123456789012345678901"},
        {"", "Re: "},
    };
    for (const auto& c : cases) EXPECT_EQ(replySubject(c.subject), c.reply) << c.subject;
    // A full subject the board sent keeps all of it.
    EXPECT_EQ(replySubject("Can't get anymore return mail from the hub", std::string::npos),
              "Re: Can't get anymore return mail from the hub");
    EXPECT_EQ(quoteInitials("John Q. Public"), "JQP");
    EXPECT_EQ(quoteInitials("  John   Doe "), "JD");
    EXPECT_EQ(quoteInitials(""), "");
}

TEST(Compose, QuoteHeaderMacros) {
    TMsgHdrRec q;
    q.MsgDate = "12-16-26";
    q.FromName = "JOHN DOE";
    q.ToName = "ALL";
    q.Subject = "Hello";
    std::string pad(75, '.');
    std::vector<std::string> out = expandQuoteHeader(
        {"No macro here", "On %d %F wrote to %t about %S:", "100%% sure%", "50%x", pad + "%D!", "%Q%"}, q);
    EXPECT_EQ(out, (std::vector<std::string>{"No macro here", "On 12-16-26 JOHN DOE wrote to ALL about Hello:",
                                              "100%% sure%", "50%x", pad, "12-16-26!", "%Q%"}));
}

TEST(Compose, LinesAddedToAUserFileKeepItsEncoding) {
    testing::ScratchDir dir;
    // UTF-8 with LF and no end on the last line: stays UTF-8 and LF.
    std::string utf8 = dir.write("QWKTAGL.TXT", "Gr\xC3\xBC\xC3\x9F" "e\nLast");
    ASSERT_TRUE(appendUserLines(realFileSystem(), utf8, {"T\x84gliches"}, nullptr));
    EXPECT_EQ(dir.read("QWKTAGL.TXT"), "Gr\xC3\xBC\xC3\x9F" "e\nLast\nT\xC3\xA4gliches\n");
    // CP437 and new files are CP437 with CR LF.
    std::string cp = dir.write("CP.TXT", "Gr\x81\xE1" "e\r\n");
    ASSERT_TRUE(appendUserLines(realFileSystem(), cp, {"T\x84gliches"}, nullptr));
    EXPECT_EQ(dir.read("CP.TXT"), "Gr\x81\xE1" "e\r\nT\x84gliches\r\n");
    ASSERT_TRUE(appendUserLines(realFileSystem(), dir.file("NEW.TXT"), {"T\x84g"}, nullptr));
    EXPECT_EQ(dir.read("NEW.TXT"), "T\x84g\r\n");
}

TEST(Compose, AppendingLinesMakesTheFileAndNeverFollowsALink) {
    testing::ScratchDir dir;
    ASSERT_TRUE(appendLines(realFileSystem(), dir.file("1.OUT"), {"one"}, nullptr));
    ASSERT_TRUE(appendLines(realFileSystem(), dir.file("1.OUT"), {"two", ""}, nullptr));
    EXPECT_EQ(dir.read("1.OUT"), "one\r\ntwo\r\n\r\n");
    dir.write("VICTIM", "keep");
    ASSERT_EQ(::symlink(dir.file("VICTIM").c_str(), dir.file("2.OUT").c_str()), 0);
    std::string err;
    EXPECT_FALSE(appendLines(realFileSystem(), dir.file("2.OUT"), {"x"}, &err));
    EXPECT_NE(err.find("2.OUT"), std::string::npos);
    EXPECT_EQ(dir.read("VICTIM"), "keep");
}

// The tagline file's append goes through the file system it is given: a
// full disk is said with the file and the reason, and the file keeps what it had.
TEST(Compose, AnAppendThatCannotBeWrittenSaysWhy) {
    testing::ScratchDir dir;
    dir.write("QWKTAGL.TXT", "old\r\n");
    FaultyFileSystem disk;
    disk.failKind(FileStep::Write);
    std::string err;
    EXPECT_FALSE(appendUserLines(disk, dir.file("QWKTAGL.TXT"), {"new"}, &err));
    EXPECT_EQ(err, "Error writing " + dir.file("QWKTAGL.TXT") + ": No space left on device");
    EXPECT_EQ(dir.read("QWKTAGL.TXT"), "old\r\n");
}

}  // namespace
}  // namespace korvan
