/*
 * Checks the helpers that turn a read message into reply material: the reply subject and quote
 * initials, expansion of quote-header macros, splitting message text into prefixed lines for
 * quoting or forwarding, finding a tagline after the tear line, and appending lines to user files.
 * Each test feeds fixed input and compares exact strings, so the expected values are the rules: a
 * reply subject is capped, long quoted paragraphs wrap under their prefix without losing words,
 * and appended files keep the encoding and line ends they already have. Appending through a
 * symbolic link must fail and leave the link's target unchanged.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "replies/compose.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

TEST(Compose, ReplySubjectsAndInitials) {
    // A subject that already starts with "Re" in that case is kept as it is, even "Record".
    // Capital "RE:" is not recognised and gets a second prefix. Outer blanks are trimmed. The
    // result is capped at 25 characters, so the 25-digit subject keeps only 21 digits after "Re:
    // ". An empty subject still gets the prefix.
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
    // Initials are the first letter of each blank-separated word, so runs of blanks and outer
    // blanks add nothing and an empty name gives an empty string.
    EXPECT_EQ(quoteInitials("John Q. Public"), "JQP");
    EXPECT_EQ(quoteInitials("  John   Doe "), "JD");
    EXPECT_EQ(quoteInitials(""), "");
}

// As the expected line shows, %d is the date, %F the sender, %t the recipient and %S the subject.
// Unknown codes (%x, %Q), a doubled %% and a trailing % stay as written. When an expansion makes a
// line too long, the text from the macro moves to a line of its own: 75 dots plus "12-16-26!"
// would be 84 characters, so it becomes two lines.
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
    // With the last argument false, colour codes and ANSI sequences pass into the quoted lines.
    // With true they are stripped, so "\RDRed" becomes "Red". An empty line becomes the bare
    // prefix. The 20 trailing blanks after the last line end are dropped as padding, while "b  "
    // in the next check is kept because it has text.
    std::string text = "First line\xE3\\RDRed \x1B[1;32mgreen\x1B[2K\xE3\xE3last\xE3" + std::string(20, ' ');
    EXPECT_EQ(messageLines(text, "JD>", false),
              (std::vector<std::string>{"JD>First line", "JD>\\RDRed \x1B[1;32mgreen\x1B[2K", "JD>", "JD>last"}));
    EXPECT_EQ(messageLines(text, ">", true), (std::vector<std::string>{">First line", ">Red green", ">", ">last"}));
    // Text after the last line end that is not padding is a line of its own.
    EXPECT_EQ(messageLines("a\xE3" "b  ", "", false), (std::vector<std::string>{"a", "b  "}));
}

// The tear line may be "---" alone or carry text, and lines may end with either separator. In the
// tagline, text up to a second marker character is dropped, along with colour codes. With only one
// marker, the text after it is kept. A blank line after the tear line, or no tear line at all,
// gives no tagline.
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

// The words of `lines` (prefix `prefix` removed from each) in order.
std::string joinedWords(const std::vector<std::string>& lines, const std::string& prefix) {
    // Every line must begin with the prefix; a mismatch is reported but the loop goes on. Joining
    // with single blanks rebuilds the paragraph exactly only if the wrap broke at blanks and
    // dropped no characters.
    std::string all;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        if (!all.empty()) all += ' ';
        all += line.substr(prefix.size());
    }
    return all;
}

TEST(Compose, ALongQuotedLineIsWrappedWithItsPrefixAndLosesNothing) {
    // A paragraph a modern client stored as one line of 827 characters.
    std::string para;
    // Builds "word0 word1 ..." until it reaches at least 827 characters, then cuts it to exactly
    // 827. The assertion below makes sure the cut did not end on a blank, which the joining check
    // could not rebuild.
    for (int i = 0; para.size() < 827; ++i) para += (i ? " " : "") + std::string("word") + std::to_string(i);
    para.resize(827);
    ASSERT_NE(para.back(), ' ');
    // The closing run of 79 x's has no blank, so it cannot be broken. It stays whole as the last
    // line even though, with its prefix, it is longer than the 76 characters the wrapped lines
    // keep to.
    std::vector<std::string> lines = messageLines("Short line\xE3" + para + "\xE3" + std::string(79, 'x') + "\xE3", "JD>", false);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "JD>Short line");
    EXPECT_EQ(lines.back(), "JD>" + std::string(79, 'x'));  // a word too long to wrap stays whole
    std::vector<std::string> wrapped(lines.begin() + 1, lines.end() - 1);
    for (const std::string& line : wrapped) EXPECT_LE(line.size(), 76u) << line;
    EXPECT_EQ(joinedWords(wrapped, "JD>"), para);
    // Lines that fit a screen line are quoted as they are.
    std::string screenWide(77, 'y');
    // Seventy-seven characters with one blank fit a screen line alone. The quoted line is
    // therefore not wrapped, even though "JD>" makes it 80 characters, more than the 76 that
    // wrapped lines keep to.
    screenWide[40] = ' ';
    EXPECT_EQ(messageLines(screenWide + "\xE3", "JD>", false), std::vector<std::string>{"JD>" + screenWide});
}

TEST(Compose, LinesAddedToAUserFileKeepItsEncoding) {
    testing::ScratchDir dir;
    // UTF-8 with LF and no end on the last line: stays UTF-8 and LF.
    std::string utf8 = dir.write("QWKTAGL.TXT", "Gr\xC3\xBC\xC3\x9F" "e\nLast");
    // The line is passed in CP437 and converted only because the file is UTF-8. The missing end on
    // "Last" is added before the new line, and LF is used because the file uses LF.
    ASSERT_TRUE(appendUserLines(utf8, {"T\x84gliches"}, nullptr));
    EXPECT_EQ(dir.read("QWKTAGL.TXT"), "Gr\xC3\xBC\xC3\x9F" "e\nLast\nT\xC3\xA4gliches\n");
    // CP437 and new files are CP437 with CR LF.
    std::string cp = dir.write("CP.TXT", "Gr\x81\xE1" "e\r\n");
    ASSERT_TRUE(appendUserLines(cp, {"T\x84gliches"}, nullptr));
    EXPECT_EQ(dir.read("CP.TXT"), "Gr\x81\xE1" "e\r\nT\x84gliches\r\n");
    ASSERT_TRUE(appendUserLines(dir.file("NEW.TXT"), {"T\x84g"}, nullptr));
    EXPECT_EQ(dir.read("NEW.TXT"), "T\x84g\r\n");
}

// Each call adds its lines with CR LF, an empty string giving a bare CR LF, and the first call
// creates the file. When the target is a symbolic link the call fails, the error text names the
// path, and the linked file keeps its content.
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
