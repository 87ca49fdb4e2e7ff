#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/text_shaping.h"

namespace korvan {
namespace {

using Outcome = ReformatPlan::Outcome;

// `text` with the plan's edits made in order.
std::string edited(std::string text, const std::vector<ShapeEdit>& edits) {
    for (const ShapeEdit& e : edits) {
        text.erase(e.at, e.erase);
        text.insert(e.at, e.insert);
    }
    return text;
}

struct ReformatCase {
    const char* what;
    std::string text;  // "|" marks the cursor
    int margin;
    bool indentMode;
    Outcome outcome;
    std::string expected;  // "|" marks the cursor afterwards
};

void runReformatCases(const std::vector<ReformatCase>& cases, std::size_t capacity = 65520) {
    for (const ReformatCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t caret = c.text.find('|');
        std::string text = c.text.substr(0, caret) + c.text.substr(caret + 1);
        ReformatPlan plan = reformatPlan(text, caret, c.margin, c.indentMode, capacity);
        EXPECT_EQ(static_cast<int>(plan.outcome), static_cast<int>(c.outcome));
        std::string after = edited(text, plan.edits);
        ASSERT_LE(plan.caret, after.size());
        EXPECT_EQ(after.substr(0, plan.caret) + "|" + after.substr(plan.caret), c.expected);
    }
}

TEST(ReformatPlan, JoinsAndBreaksAParagraph) {
    runReformatCases({
        // Lines join with two blanks after a sentence's end, one otherwise.
        {"full stop", "|One.\r\nTwo", 76, false, Outcome::Done, "One.  Two|"},
        {"question, exclamation and colon", "|Why?\r\nNo!\r\nSo:\r\nend", 76, false, Outcome::Done,
         "Why?  No!  So:  end|"},
        {"plain word", "|One\r\nTwo", 76, false, Outcome::Done, "One Two|"},
        // Joined, then broken again at the margin; the empty line after
        // the paragraph stays and the cursor lands on it.
        {"broken at the margin", "|aaa bbb ccc\r\nddd eee fff ggg hhh iii\r\n\r\nnext", 20, false, Outcome::Done,
         "aaa bbb ccc ddd eee\r\nfff ggg hhh iii\r\n|\r\nnext"},
        // The next line's leading blanks and the trailing blanks go.
        {"blanks at the joins", "|aaa   \r\n    bbb  \r\n ccc", 76, false, Outcome::Done, "aaa bbb ccc|"},
        // A one-line paragraph keeps the blank the round adds at its end
        // (the editor trims it after the command).
        {"one line at the text end", "|abc", 76, false, Outcome::Done, "abc |"},
        {"one line before an empty one", "|abc\r\n\r\nx", 76, false, Outcome::Done, "abc \r\n|\r\nx"},
        // Lines above the cursor's line stay as they are; the cursor may
        // be anywhere on its line.
        {"from the cursor's line down", "x  y\r\naa|a\r\nbbb", 20, false, Outcome::Done, "x  y\r\naaa bbb|"},
        {"an empty line only moves the cursor down", "a\r\n|\r\nb", 76, false, Outcome::Done, "a\r\n\r\n|b"},
        // Quote marks are words like any other: quoted lines join as text.
        {"quoted lines", "|> aaa bbb\r\n> ccc ddd\r\n\r\n> eee", 12, false, Outcome::Done,
         "> aaa bbb >\r\nccc ddd\r\n|\r\n> eee"},
    });
}

TEST(ReformatPlan, IndentedParagraphs) {
    runReformatCases({
        // With indent mode every broken-off line takes the indentation.
        {"indent mode", "|  aaa bbb ccc\r\n  ddd eee", 10, true, Outcome::Done, "  aaa bbb\r\n  ccc ddd\r\n  eee|"},
        {"without indent mode", "|  aaa bbb ccc\r\n  ddd eee", 10, false, Outcome::Done,
         "  aaa bbb\r\nccc ddd\r\neee|"},
        // Indentation that leaves no room for the first word is refused,
        // and so is a first word as wide as the margin.
        {"indentation too wide", "|         abc", 10, false, Outcome::NotPossible, "|         abc"},
        // Indentation just below that leaves the line unbreakable.
        {"indentation nearly too wide", "|        abc", 10, false, Outcome::Stopped, "        abc|"},
        {"first word too wide", "|abcdefghi jk", 10, false, Outcome::NotPossible, "|abcdefghi jk"},
    });
}

TEST(ReformatPlan, StopsAtWordsTooLongForTheMargin) {
    const std::string x25(25, 'x');
    runReformatCases({
        // A line of one word longer than the margin stops the reformat, the
        // word whole; what went before stays reformatted.
        {"one long word", "|abc def\r\n" + x25 + "\r\nend", 20, false, Outcome::Stopped,
         "abc def\r\n" + x25 + "|\r\nend"},
        // A line whose first word alone passes the margin has no break
        // that shortens it: the reformat stops there instead of adding
        // empty lines above it.
        {"a long first word with more words after it", "|ab cd\r\n" + x25 + " ef gh", 10, false, Outcome::Stopped,
         "ab cd\r\n" + x25 + " ef gh|"},
    });
}

TEST(ReformatPlan, AFullTextIsNotBroken) {
    // No room for another line break: the line stays long, the rest as is.
    runReformatCases({{"full", "|aaa bbb ccc\r\nddd", 8, false, Outcome::Stopped, "aaa bbb ccc ddd|"}}, 16);
    runReformatCases({{"room", "|aaa bbb ccc\r\nddd", 8, false, Outcome::Done, "aaa bbb\r\nccc ddd|"}}, 17);
}

TEST(ReformatPlan, TheParagraphEndAsFound) {
    std::string text = "aa\r\nbb\r\n\r\ncc";
    EXPECT_EQ(reformatPlan(text, 0, 76, false, 65520).paragraphEnd, 8u);
    EXPECT_EQ(reformatPlan(text, 10, 76, false, 65520).paragraphEnd, text.size());
    EXPECT_EQ(reformatPlan(text, 8, 76, false, 65520).paragraphEnd, std::nullopt);
}

}  // namespace
}  // namespace korvan
