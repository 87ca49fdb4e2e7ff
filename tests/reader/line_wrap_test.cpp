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

TEST(LineWrap, UnicodeRowsCountCellsNotBytes) {
    WrapStyle unicode;
    unicode.unicode = true;
    WrapStyle hang;
    hang.hangQuotes = true;
    const struct {
        const char* line;
        int width;
        WrapStyle style;
        Rows rows;
    } cases[] = {
        // "Grüße aus Köln": 14 cells in 17 bytes.
        {"Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln", 14, unicode, {"Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln"}},
        {"Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln", 8, unicode, {"Gr\xC3\xBC\xC3\x9F" "e", "\\NO\\WHaus K\xC3\xB6ln"}},
        // Wide characters take two cells; none is cut in half.
        {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6", 5, unicode,
         {"\xE4\xB8\xAD\xE6\x96\x87", "\\NO\\WH\xE5\xAD\x97\xE7\xAC\xA6"}},
        // Even one cell wide a wide character goes whole, and the rest follows.
        {"\xE4\xB8\xAD" "ab", 1, unicode, {"\xE4\xB8\xAD", "\\NO\\WHa", "\\NO\\WHb"}},
        // A combining mark stays with its letter.
        {"abcde\xCC\x81 fg", 5, unicode, {"abcde\xCC\x81", "\\NO\\WHfg"}},
        // A quoted paragraph keeps its marks on every row.
        {"\\NO\\WH>> one two three four", 12, hang,
         {"\\NO\\WH>> \\NO\\WHone two", "\\NO\\WH>> \\NO\\WHthree", "\\NO\\WH>> \\NO\\WHfour"}},
        // Other rows wrap as ever.
        {"one two three", 8, hang, {"one two", "\\NO\\WHthree"}},
        {">no blank after the mark", 12, hang, {">no blank", "\\NO\\WHafter the", "\\NO\\WHmark"}},
    };
    for (const auto& c : cases) {
        Rows rows;
        wrapLine(c.line, c.width, true, [&](std::string_view row) { rows.emplace_back(row); }, c.style);
        EXPECT_EQ(rows, c.rows) << c.line << " at " << c.width;
    }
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
        LineWriter(view, view.colour, options, realFileSystem()).render(text);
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
