#include <gtest/gtest.h>

#include <string>

#include "editor/text_shaping.h"

namespace korvan {
namespace {

using Kind = WrapPlan::Kind;

TEST(WrapPlan, BreaksTheCursorsLineAtTheMargin) {
    const std::string a60(60, 'a');
    struct Case {
        std::string line;  // "|" marks the cursor
        int margin;
        bool indentMode;
        Kind kind;
        std::size_t at;  // for BreakAt
    };
    const Case cases[] = {
        // The last word start that leaves at most the margin before it.
        {"hello world this is long|", 20, false, Kind::BreakAt, 20},
        {a60 + " bbbb cccccccccccc|", 76, false, Kind::BreakAt, 66},
        {"hello world this is stuff| more", 19, false, Kind::BreakAt, 17},
        // Trailing blanks go before anything is decided: a blank typed at
        // the margin breaks right there.
        {"hello world this abc |", 20, false, Kind::BreakAt, 20},
        {"|   ", 20, false, Kind::NewLineAtCursor, 0},
        {"   |", 20, false, Kind::NewLineAtCursor, 0},
        // One continuous word cannot break.
        {std::string(25, 'a') + "|", 20, false, Kind::NoBreak, 0},
        {"x|", 0, false, Kind::NoBreak, 0},
        // Breaking would leave the first word alone.
        {"hello worldxy|", 10, false, Kind::NoBreak, 0},
        {"ab cd|", 3, false, Kind::NoBreak, 0},
        {"a bc|", 3, false, Kind::NoBreak, 0},
        {"  x abc|", 3, false, Kind::NoBreak, 0},
        // Back to the line start when every word lies past the margin.
        {"ab cd|", 2, false, Kind::BreakAt, 0},
        // The cursor in the first word: blanks after it start a new line;
        // blanks and a tab there leave the line as it is.
        {"x  |yz", 3, false, Kind::BlankLine, 0},
        {"x \t|yz", 3, false, Kind::Keep, 0},
        // An indented line may break right after its indentation.
        {"  hello world this again|", 20, true, Kind::BreakAt, 19},
        {"  hello world|", 6, true, Kind::NoBreak, 0},
        // Leading blanks past the margin: the break goes before the line.
        {"    abc|", 3, false, Kind::BreakBeforeLine, 0},
        {std::string(12, ' ') + "ab cd|", 10, false, Kind::BreakBeforeLine, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\" margin " + std::to_string(c.margin));
        std::size_t caret = c.line.find('|');
        std::string line = c.line.substr(0, caret) + c.line.substr(caret + 1);
        WrapPlan plan = wrapPlan(line, caret, c.margin, c.indentMode);
        EXPECT_EQ(static_cast<int>(plan.kind), static_cast<int>(c.kind));
        if (c.kind == Kind::BreakAt) {
            EXPECT_EQ(plan.at, c.at);
        }
    }
}

}  // namespace
}  // namespace korvan
