#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/text_shaping.h"

namespace korvan {
namespace {

TEST(CentreLinePlan, CentresBetweenColumnZeroAndTheMargin) {
    struct Case {
        const char* line;  // without trailing blanks, as the editor passes it
        int margin;
        std::optional<std::string> expected;  // the centred line; none when it stays
    };
    const Case cases[] = {
        {"abcd", 10, "   abcd"},
        {"abc", 10, "   abc"},  // an odd remainder rounds down
        {"   abcd", 10, "   abcd"},  // old indentation goes first
        {"          ab", 10, "    ab"},
        {"abcdefghij", 10, "abcdefghij"},  // exactly the margin: nothing to add
        {"abcdefghi", 10, "abcdefghi"},  // half a column is no column
        {"abcdefghijk", 10, std::nullopt},  // wider than the margin
        {"  abcdefghijk", 10, std::nullopt},
        {"   ", 10, std::nullopt},  // only blanks
        {"", 10, "     "},  // a line the trim left empty gets half the margin
        {"a b", 76, std::string(36, ' ') + "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\" margin " + std::to_string(c.margin));
        std::optional<CentreEdit> edit = centreLinePlan(c.line, c.margin);
        if (!c.expected) {
            EXPECT_FALSE(edit);
            continue;
        }
        ASSERT_TRUE(edit);
        std::string line = c.line;
        EXPECT_EQ(std::string(edit->addLeading, ' ') + line.substr(edit->dropLeading), *c.expected);
    }
}

}  // namespace
}  // namespace korvan
