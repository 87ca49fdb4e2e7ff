#include <gtest/gtest.h>

#include <unistd.h>

#include "replies/compose.h"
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

TEST(Compose, MessageLinesForQuotingAndForwarding) {
    std::string text = "First line\xE3\\RDRed \x1B[1;32mgreen\x1B[2K\xE3\xE3last\xE3" + std::string(20, ' ');
    EXPECT_EQ(messageLines(text, "JD>", false),
              (std::vector<std::string>{"JD>First line", "JD>\\RDRed \x1B[1;32mgreen\x1B[2K", "JD>", "JD>last"}));
    EXPECT_EQ(messageLines(text, ">", true), (std::vector<std::string>{">First line", ">Red green", ">", ">last"}));
    // Text after the last line end that is not padding is a line of its own.
    EXPECT_EQ(messageLines("a\xE3" "b  ", "", false), (std::vector<std::string>{"a", "b  "}));
}

TEST(Compose, TheTaglineIsTheFirstLineAfterTheTearLine) {
    struct {
        std::string text;
        std::optional<std::string> tag;
    } cases[] = {
        {"Hi\xE3---\xE3\xFE" "Reader 1.0\xFE Carpe diem\xE3more\xE3", " Carpe diem"},
        {"Hi\n--- tear\n * Origin: my board\n", " Origin: my board"},
        {"Hi\xE3---\xE3\\RD#Prog# \\WHtext\xE3", " text"},
        {"No tear line\xE3just text\xE3", std::nullopt},
        {"Hi\xE3---\xE3   \xE3", std::nullopt},
        {"Hi\xE3---\xE3" "@no second marker\xE3", "no second marker"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagLineOf(c.text), c.tag) << c.text;
}

TEST(Compose, AppendingLinesMakesTheFileAndNeverFollowsALink) {
    testing::ScratchDir dir;
    ASSERT_TRUE(appendLines(dir.file("1.OUT"), {"one"}, nullptr));
    ASSERT_TRUE(appendLines(dir.file("1.OUT"), {"two", ""}, nullptr));
    EXPECT_EQ(dir.read("1.OUT"), "one\r\ntwo\r\n\r\n");
    dir.write("VICTIM", "keep");
    ASSERT_EQ(::symlink(dir.file("VICTIM").c_str(), dir.file("2.OUT").c_str()), 0);
    std::string err;
    EXPECT_FALSE(appendLines(dir.file("2.OUT"), {"x"}, &err));
    EXPECT_NE(err.find("2.OUT"), std::string::npos);
    EXPECT_EQ(dir.read("VICTIM"), "keep");
}

}  // namespace
}  // namespace korvan
