#include "reader/line_wrap.h"

#include <gtest/gtest.h>

#include "reader/msg_text_view.h"
#include "reader/text_render.h"

namespace korvan {
namespace {

std::vector<std::string> wrap(std::string_view line, int width, bool useColours = true) {
    std::vector<std::string> rows;
    wrapLine(line, width, useColours, [&](std::string_view row) { rows.emplace_back(row); });
    return rows;
}

using Rows = std::vector<std::string>;

TEST(LineWrap, BreaksAtTheLastBlankAndCarriesTheColour) {
    const struct {
        const char* line;
        int width;
        Rows rows;
    } cases[] = {
        // A line that fits, codes and all, stays as it is.
        {"\\NO\\WHshort\\RD", 10, {"\\NO\\WHshort\\RD"}},
        // Exactly the width: codes take no cells.
        {"\\NO\\WH0123456789", 10, {"\\NO\\WH0123456789"}},
        // Each row ends at the last blank that fits; the blank goes.
        {"\\NO\\WHhello world again", 10, {"\\NO\\WHhello", "\\NO\\WHworld", "\\NO\\WHagain"}},
        // A blank just past the edge: the first row is full.
        {"0123456789 abc", 10, {"0123456789", "\\NO\\WHabc"}},
        // Blanks running past the edge make no empty row.
        {"0123456789    ", 10, {"0123456789"}},
        // The blanks after the break are dropped; those before it stay, unseen.
        {"abc    defghijk", 10, {"abc   ", "\\NO\\WHdefghijk"}},
        // A word longer than the width is cut, after a short word too.
        {"abcdefghijklmnopqrstuvwxy", 10, {"abcdefghij", "\\NO\\WHklmnopqrst", "\\NO\\WHuvwxy"}},
        {"ab cdefghijklmnop", 10, {"ab", "\\NO\\WHcdefghijkl", "\\NO\\WHmnop"}},
        // Leading blanks alone are no place to break.
        {"   abcdefghijkl", 10, {"   abcdefg", "\\NO\\WHhijkl"}},
        // The continuation starts in the colour the line had at the break.
        {"\\NO\\WHred \\RDcolour and more text", 10,
         {"\\NO\\WHred \\RDcolour", "\\NO\\RDand more", "\\NO\\RDtext"}},
        // A code among the dropped blanks still counts.
        {"aaaa \\GRbbbbbbbbb", 10, {"aaaa", "\\NO\\GRbbbbbbbbb"}},
        // Blinking carries over as the renderer writes it.
        {"\\NO\\WH\\BI\\RDblinking words", 10, {"\\NO\\WH\\BI\\RDblinking", "\\BI\\RDwords"}},
        // "\\" in front of a code stays with the code it shows as text.
        {"0123456789\\\\RDxy", 10, {"0123456789", "\\NO\\WH\\\\RDxy"}},
        // Width 1 still makes progress.
        {"ab c", 1, {"a", "\\NO\\WHb", "\\NO\\WHc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrap(c.line, c.width), c.rows) << c.line << " at " << c.width;
}

TEST(LineWrap, WithoutColoursCodesStillTakeNoCells) {
    EXPECT_EQ(wrap("\\RDred words here", 10, false), (Rows{"\\RDred words", "\\NO\\WHhere"}));
}

TEST(LineWrap, EndlessLineIsLinear) {
    // One row of a million cells (every line joined by "_") wraps in one pass.
    std::string line;
    for (int i = 0; i < 100000; ++i) line += "\\RDword \\GR";
    std::size_t rows = 0;
    wrapLine(line, 78, true, [&](std::string_view) { ++rows; });
    EXPECT_EQ(rows, (100000u + 14) / 15);  // 15 words to a row of 78
}

// The message window's text view: rows wrap as they are written and again
// when the width changes, while the stored rows keep their long lines.
class MsgTextViewWrap : public ::testing::Test {
protected:
    MsgTextViewWrap() { view.hide(); }
    void render(std::string_view text) {
        RenderOptions options;
        LineWriter(view, view.colour, options).render(text);
    }
    Rows lines() const {
        Rows out;
        for (int k = 0; k < view.lineCount(); ++k) out.push_back(view.line(k));
        return out;
    }
    TMsgTextView view{TRect(0, 0, 10, 3), nullptr, 16384, realFileSystem()};
};

TEST_F(MsgTextViewWrap, WrapsRenderedLinesAndRewrapsOnResize) {
    render("hello world again\xE3short\xE3" "first_\xE3second half\xE3");
    EXPECT_EQ(lines(), (Rows{"\\NO\\WHhello", "\\NO\\WHworld", "\\NO\\WHagain", "\\NO\\WHshort", "\\NO\\WHfirst",
                             "\\NO\\WHsecond", "\\NO\\WHhalf", ""}));
    view.changeBounds(TRect(0, 0, 20, 3));
    EXPECT_EQ(lines(),
              (Rows{"\\NO\\WHhello world again", "\\NO\\WHshort", "\\NO\\WHfirst \\NO\\WHsecond half", ""}));
}

TEST_F(MsgTextViewWrap, TheTopRowStaysOnTopAcrossAResize) {
    render("aaa bbb ccc\xE3" "ddd eee fff\xE3" "ggg hhh iii\xE3" "jjj\xE3");
    ASSERT_EQ(view.lineCount(), 8);  // two rows each, one, the empty last
    view.scrollTo(0, 3);             // "fff", inside the second line
    view.changeBounds(TRect(0, 0, 12, 3));
    EXPECT_EQ(view.line(view.delta.y), "\\NO\\WHddd eee fff");
    view.changeBounds(TRect(0, 0, 4, 3));
    EXPECT_EQ(view.line(view.delta.y), "\\NO\\WHddd");
}

TEST_F(MsgTextViewWrap, AnOpenLastRowIsShownAndWrapped) {
    render("one two three_\xE3");
    EXPECT_EQ(lines(), (Rows{"\\NO\\WHone two", "\\NO\\WHthree "}));
    view.changeBounds(TRect(0, 0, 20, 3));
    EXPECT_EQ(lines(), (Rows{"\\NO\\WHone two three "}));
    // Text after it continues that row.
    view.write("four five\n");
    EXPECT_EQ(lines(), (Rows{"\\NO\\WHone two three four", "\\NO\\WHfive", ""}));
}

}  // namespace
}  // namespace korvan
