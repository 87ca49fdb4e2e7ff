#include <gtest/gtest.h>

#include <string>

#include "editor/text_search.h"

namespace korvan {
namespace {

TEST(FindMatch, FindsInTheTextFromTheCursorOn) {
    constexpr std::size_t none = std::string_view::npos;
    struct Case {
        const char* before;
        const char* after;
        const char* needle;
        std::uint16_t options;
        std::size_t expected;
    };
    const Case cases[] = {
        {"", "one Word two", "word", 0, 4},
        {"", "WORD word", "word", efCaseSensitive, 5},
        // Only the ASCII letters fold.
        {"", "W\x99RD w\x94rd", "W\x94RD", 0, 5},
        {"", "abc", "", 0, none},
        {"", "ab", "abc", 0, none},
        {"", "abc", "abc", 0, 0},
        // Text before the cursor is not searched.
        {"word ", "x", "word", 0, none},
        // Whole words: the text's ends, blanks and control characters bound
        // a word; any other character joins it.
        {"", "swords word", "word", efWholeWordsOnly, 7},
        {"", "words", "word", efWholeWordsOnly, none},
        {"", "word\r\n", "word", efWholeWordsOnly, 0},
        {"", "\tword.", "word", efWholeWordsOnly, none},
        // Left of a match at the cursor is the text before it.
        {"s", "word word", "word", efWholeWordsOnly, 5},
        {"s ", "word word", "word", efWholeWordsOnly, 0},
        {"s", "word", "word", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.before + "|" + c.after + "\" find \"" + c.needle + "\"");
        EXPECT_EQ(findMatch(c.before, c.after, c.needle, c.options), c.expected);
    }
}

}  // namespace
}  // namespace korvan
