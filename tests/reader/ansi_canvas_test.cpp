/*
 * Tests the ANSI canvas that replays terminal output into rows of colour-coded text, and the
 * helpers that tell whether text paints a screen and that turn colour sequences into the reader's
 * backslash codes. drawCanvas feeds text to an AnsiCanvas and checks that each row it hands out
 * starts with kFixedRowMark. It then walks the row with walkLine, recording each drawn character,
 * its colour index and the background in force, and shown keeps only the characters. The converter
 * test carries a ColourState from piece to piece by advancing it over each output.
 */
#include "reader/ansi_canvas.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

using Rows = std::vector<std::string>;
using namespace std::string_literals;

// One drawn cell of a canvas row, as the text view draws it.
struct Cell {
    char ch;
    // index is the colour walkLine passes with the character. background is read from the walker's
    // state at that same moment.
    int index;
    int background;
};

std::vector<std::vector<Cell>> drawCanvas(std::string_view text, bool useColours = true) {
    AnsiCanvas canvas(ColourState{}, useColours);
    canvas.feed(text);
    std::vector<std::vector<Cell>> out;
    canvas.rows([&](std::string_view row) {
        EXPECT_TRUE(row.starts_with(kFixedRowMark)) << row;
        ColourState st;
        std::vector<Cell> cells;
        // The state is read inside the callback, so each cell gets the background in force when
        // its run is drawn, not the one left at the row's end.
        walkLine(row, &st, true, [&](std::string_view s, int index) {
            for (char c : s) cells.push_back({c, index, st.background});
        });
        out.push_back(std::move(cells));
    });
    return out;
}

Rows shown(std::string_view text) {
    Rows rows;
    for (const auto& cells : drawCanvas(text)) {
        std::string s;
        for (const Cell& c : cells) s.push_back(c.ch);
        rows.push_back(s);
    }
    return rows;
}

// Pads s with n leading blanks, for expected rows whose text starts at a given column.
std::string col(int n, const std::string& s) { return std::string(static_cast<std::size_t>(n), ' ') + s; }

TEST(AnsiCanvas, MovesTheCursorLikeATerminal) {
    const std::string full(80, '#');
    std::string scrolled;
    // Thirty lines end in line ends, more than the screen holds, so the screen scrolls before the
    // home move.
    for (int i = 0; i < 30; ++i) scrolled += "line\xE3";
    Rows afterScroll(30, "line");
    afterScroll[6] = "Xine";  // the screen's top is row 6 by now
    // A huge down move from the top row stops 24 rows lower, so the X sits on the twenty-fifth
    // row.
    Rows down(24, "");
    down.push_back("X");
    const struct {
        const char* what;
        std::string text;
        Rows rows;
    } cases[] = {
        {"clear screen first, then home", "junk\x1B[2J\x1B[HAB", {"AB"}},
        {"forward runs as in art", "\x1B[28CX\x1B[28CY", {col(28, "X") + col(28, "Y")}},
        {"up and overwrite", "line1\xE3line2\xE3\x1B[A\x1B[2Cxx", {"line1", "lixx2"}},
        {"back and down", "abc\x1B[2D\x1B[BX", {"abc", " X"}},
        {"position and HVP", "\x1B[3;5Hz\x1B[1;2fy", {" y", "", "    z"}},
        {"a full row and its line end make one row", full + "\xE3" + "b", {full, "b"}},
        {"column 81 wraps", full + "cd", {full, "cd"}},
        {"moves clamp at the edges", "\x1B[99999A\x1B[99999DX\x1B[0C\x1B[99999CZ", {"X" + col(78, "Z")}},
        {"down stops at the screen's last row", "\x1B[99999BX", down},
        {"save and restore, both forms", "ab\x1B[sCD\xE3" "EF\x1B[uX\x1B" "7\x1B[5CY\x1B" "8Z",
         {"abXZ    Y", "EF"}},
        {"erase to the end of the line, and from its start", "abcdef\x1B[3D\x1B[K\xE3uvwxyz\x1B[3D\x1B[1K",
         {"abc", "    yz"}},
        {"erase below the cursor", "a\xE3" "b\xE3" "c\x1B[2;1H\x1B[J", {"a"}},
        {"erase above the cursor", "a\xE3" "bcde\x1B[2D\x1B[1J", {"", "   e"}},
        {"unknown and private sequences vanish", "\x1B[?25la\x1B[6nb\x1B(Bc\x1B[12;40;1tz\x1B", {"abcz"}},
        {"CR, LF, BS, TAB; NUL, BEL and ^Z are not shown", "abc\rX\nq\bw\tt\a\x1A\0"s, {"Xbc", "w       t"}},
        {"glyphs of other control bytes stay", "\x03\x1F", {"\x03\x1F"}},
        {"home is the screen's top after scrolling", scrolled + "\x1B[HX", afterScroll},
        {"codes take no cell, escaped codes show", "\\RDa\\\\RDb", {"a\\RDb"}},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(c.text), c.rows) << c.what;
}

TEST(AnsiCanvas, ColoursFollowTheTerminal) {
    // ANSI colour numbers are red-first, the codes' indexes blue-first.
    auto cells = drawCanvas("\x1B[0;1;37;44mW\x1B[0mG\x1B[1m\x1B[31mR\x1B[22mr\x1B[5;33mB\x1B[25;7mV\x1B[0m\x1B[42m\x1B[K");
    ASSERT_EQ(cells.size(), 1u);
    const auto& r = cells[0];
    ASSERT_EQ(r.size(), 80u);  // the erased rest keeps the green background
    // W is bold white (15) on blue (1), and G after the reset is grey 7 with no background (-1). R
    // is bold red 12 and turns plain red 4 after 22 ends bold. B is brown 6 plus 16 for blinking,
    // and V under reverse becomes black 0 on brown 6.
    const struct { char ch; int index; int background; } want[] = {
        {'W', 15, 1}, {'G', 7, -1}, {'R', 12, -1}, {'r', 4, -1}, {'B', 6 + 16, -1},
        {'V', 0, 6},  // reverse: black on brown
        {' ', 7, 2},
    };
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(r[i].ch, want[i].ch) << i;
        if (r[i].ch != ' ') {
            EXPECT_EQ(r[i].index, want[i].index) << i;
        }
        EXPECT_EQ(r[i].background, want[i].background) << i;
    }
    EXPECT_EQ(r[79].background, 2);
    // With colours off nothing changes colour.
    auto off = drawCanvas("\x1B[31;44mx\\RDy", false);
    for (const Cell& c : off[0]) {
        EXPECT_EQ(c.index, kWhite);
        EXPECT_EQ(c.background, kOwnBackground);
    }
    // A "\" cell next to letters or a colour change is still drawn as "\".
    auto bs = drawCanvas("\\\x1B[31mRD\\\\\\WH");
    std::string text;
    for (const Cell& c : bs[0]) text.push_back(c.ch);
    EXPECT_EQ(text, "\\RD\\\\WH");
    // The second cell is the R drawn after the red sequence, so it has index 4.
    EXPECT_EQ(bs[0][1].index, 4);
}

TEST(AnsiCanvas, HostileTextStaysSmall) {
    // Huge counts and an endless stream of line ends keep to the caps.
    std::string text = "\x1B[99999999999;99999999999H\x1B[99999B\x1B[" + std::string(5000, ';') + "31m";
    for (int i = 0; i < 5000; ++i) text += "x\xE3";
    AnsiCanvas canvas(ColourState{}, true);
    canvas.feed(text);
    std::size_t rows = 0;
    canvas.rows([&](std::string_view) { ++rows; });
    EXPECT_EQ(rows, static_cast<std::size_t>(kCanvasRows) - 1);  // the cursor's row is empty
    EXPECT_EQ(canvas.depth(), 24 + 5000);
}

TEST(AnsiCanvas, WhatPaintsAScreen) {
    // Colour changes alone, bold and reset included, and private or character-set sequences do not
    // paint. A background colour, reverse video, a clear, any cursor move or save, and an erase
    // do.
    const struct { const char* text; bool paints; } cases[] = {
        {"plain", false},
        {"\x1B[1;31mred\x1B[0m", false},
        {"\x1B[?25l\x1B(B", false},
        {"\x1B[44m", true},
        {"\x1B[0;7m", true},
        {"\x1B[2J", true},
        {"\x1B[A", true},
        {"\x1B[10;1H", true},
        {"\x1B" "7", true},
        {"\x1B[K", true},
    };
    for (const auto& c : cases) EXPECT_EQ(ansiPaintsScreen(c.text), c.paints) << c.text;
}

TEST(AnsiColourConverter, ColourSequencesBecomeCodes) {
    // Each case lists the pieces a line arrives in and the codes expected for each piece. One
    // converter keeps an unfinished sequence from one piece to the next. Bold alone writes no code
    // here, yet the next colour comes out in its light form.
    const struct { std::vector<std::string> lines; std::vector<std::string> out; } cases[] = {
        {{"\x1B[1;33mA"}, {"\\YEA"}},
        {{"\x1B[0;1;37mx\x1B[0m"}, {"\\NO\\WHx\\NO"}},
        {{"\x1B[5mB\x1B[25mb"}, {"\\BIB\\NO\\WHb"}},
        // Bold carries over the line end, as on a terminal.
        {{"\x1B[1mA", "\x1B[31mB"}, {"A", "\\LRB"}},
        // A sequence cut between two pieces of a line is finished in the next.
        {{"ab\x1B[3", "1mc"}, {"ab", "\\RDc"}},
        // Other sequences and colours without a place vanish; a 0 among
        // their values is no reset.
        {{"\x1B[5m\x1B[2Jx\x1B[38;5;0my\x1B[6n"}, {"\\BIxy"}},
    };
    for (const auto& c : cases) {
        AnsiColourConverter convert;
        ColourState state;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(convert.convert(c.lines[i], state), c.out[i]) << c.lines[i];
            advanceState(c.out[i], &state, true);
        }
    }
}

}  // namespace
}  // namespace korvan
