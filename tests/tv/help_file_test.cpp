/*
 * Checks the help pipeline from source to topics. compileHelp turns source text into the file
 * text: it adds a header line, ends lines with CRLF, drops "#" lines and writes non-ASCII letters
 * as single bytes. HelpFile::parse reads that text back into numbered topics, where each
 * {word:context} becomes its word and a link. Broken sources must fail with exact messages, and
 * the two built help files must cover the same contexts.
 */
#include "tv/help_file.h"

#include <gtest/gtest.h>

#include "platform/disk.h"

namespace korvan {
namespace {

// The UTF-8 "Ö" comes out as the single byte \x99; "..dot line" is kept doubled in the compiled
// text and parses as ".dot line".
TEST(HelpFile, CompilesAndParsesTopicsWithLinks) {
    std::string compiled, err;
    ASSERT_TRUE(compileHelp("# comment\n.topic 7 Message window\nSee {bulletins:9} and {help:7}.\n"
                            "..dot line\n\n.topic 9 Bulletins\nÖffnen\n",
                            &compiled, &err))
        << err;
    EXPECT_EQ(compiled,
              "KORVAN HELP 1\r\n.topic 7 Message window\r\nSee {bulletins:9} and {help:7}.\r\n..dot line\r\n\r\n"
              ".topic 9 Bulletins\r\n\x99" "ffnen\r\n");
    HelpFile help;
    ASSERT_TRUE(help.parse(compiled, &err)) << err;
    EXPECT_EQ(help.size(), 2u);
    HelpTopic t = help.topic(7);
    EXPECT_EQ(t.title, "Message window");
    EXPECT_EQ(t.lines, (std::vector<std::string>{"See bulletins and help.", ".dot line"}));
    ASSERT_EQ(t.links.size(), 2u);
    // "See " is four cells, so "bulletins" starts at column 4 and is 9 long; the second link
    // starts at 4 + 9 + 5 ("and" with blanks) = 18.
    EXPECT_EQ(t.links[0].column, 4);
    EXPECT_EQ(t.links[0].length, 9);
    EXPECT_EQ(t.links[0].target, 9);
    EXPECT_EQ(t.links[1].column, 18);
    EXPECT_EQ(help.topic(9).lines[0], "\x99" "ffnen");
    // An unknown context gets a topic that says so.
    EXPECT_EQ(help.topic(4711).lines.back(), "  No help is available in this context.");
}

TEST(HelpFile, RejectsBrokenFiles) {
    // Error lines count from 1. 70000 fails like a non-number. A link to a context without a topic
    // is only found once every topic is read, so that message carries no line number.
    const struct { const char* source; const char* error; } cases[] = {
        {"text\n", "line 1: text before the first topic"},
        {".topic x T\n", "line 1: bad topic line"},
        {".topic 70000 T\n", "line 1: bad topic line"},
        {".topic 1 A\n.topic 1 B\n", "line 2: help context 1 given twice"},
        {".topic 1 A\n{open:2\n", "line 2: bad cross-reference"},
        {".topic 1 A\n{x:2}\n", "topic 1 refers to help context 2, which has no topic"},
    };
    for (const auto& c : cases) {
        std::string compiled, err;
        EXPECT_FALSE(compileHelp(c.source, &compiled, &err)) << c.source;
        EXPECT_EQ(err, c.error);
    }
    std::string compiled, err;
    // A 77-character text line is refused; only the failure is checked, not the message.
    EXPECT_FALSE(compileHelp(".topic 1 A\n" + std::string(77, 'x') + "\n", &compiled, &err));
    HelpFile help;
    // parse needs the header line first.
    EXPECT_FALSE(help.parse("something else\r\n", &err));
    EXPECT_EQ(err, "not a KORVAN help file");
    EXPECT_FALSE(help.load(realFileSystem(), "/nonexistent/KORVAN_E.HLP", &err));
}

TEST(HelpFile, BuiltFilesCoverTheSameContextsInBothLanguages) {
    HelpFile english, german;
    std::string err;
    ASSERT_TRUE(english.load(realFileSystem(), KORVAN_BIN_DIR "/KORVAN_E.HLP", &err)) << err;
    ASSERT_TRUE(german.load(realFileSystem(), KORVAN_BIN_DIR "/KORVAN_D.HLP", &err)) << err;
    EXPECT_EQ(english.size(), german.size());
    // Each context here must be present in both languages, not just the same number of topics.
    for (std::uint16_t ctx : {0, 5, 7, 8, 9, 10, 11, 12, 13, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30,
                              2801, 2803, 2812, 2813, 2814, 2815, 2816, 2817, 2900, 1001, 1002}) {
        EXPECT_TRUE(english.has(ctx)) << ctx;
        EXPECT_TRUE(german.has(ctx)) << ctx;
    }
}

}  // namespace
}  // namespace korvan
