#include "tv/drawbuf.h"

#include <gtest/gtest.h>

#include <ostream>

namespace korvan {

std::ostream& operator<<(std::ostream& os, const ScreenCell& c) {
    return os << "{ch " << int(c.ch) << " attr " << int(c.attr) << " high " << std::hex << c.high << std::dec << "}";
}

namespace {

TEST(DrawBuffer, UnicodeCharactersTakeTheirCells) {
    const ScreenCell blank{'.', 1};
    const struct {
        char32_t ch;
        int indent, limit;
        int taken;
        std::vector<ScreenCell> cells;  // cells 0-3 after the put
    } cases[] = {
        // A character the code page has goes in as its byte.
        {U'\u00FC', 1, 4, 1, {blank, {0x81, 7}, blank, blank}},
        // One it lacks goes in as itself.
        {U'\u20AC', 1, 4, 1, {blank, ScreenCell::unicode(0x20AC, 7), blank, blank}},
        // Beta has a byte that is drawn as sharp s: it stays beta.
        {U'\u03B2', 0, 4, 1, {ScreenCell::unicode(0x03B2, 7), blank, blank, blank}},
        // A wide one takes a tail cell.
        {U'\u4E2D', 1, 4, 2, {blank, ScreenCell::unicode(0x4E2D, 7, true), ScreenCell::wideTail(7), blank}},
        // A wide one that does not fit before the limit is not put.
        {U'\u4E2D', 3, 4, 2, {blank, blank, blank, blank}},
        // A combining mark takes nothing.
        {U'\u0301', 1, 4, 0, {blank, blank, blank, blank}},
        // Characters beyond the basic plane keep every bit.
        {U'\U0001F600', 0, 4, 2, {ScreenCell::unicode(0x1F600, 7, true), ScreenCell::wideTail(7), blank, blank}},
    };
    for (const auto& c : cases) {
        TDrawBuffer b;
        b.moveChar(0, '.', 1, 4);
        EXPECT_EQ(b.putUnicode(c.indent, c.ch, 7, c.limit), c.taken) << std::hex << static_cast<std::uint32_t>(c.ch);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i], c.cells[static_cast<std::size_t>(i)]) << std::hex << static_cast<std::uint32_t>(c.ch) << " cell " << i;
    }
    EXPECT_EQ(ScreenCell::unicode(0x1F600, 7, true).unicodeChar(), U'\U0001F600');
    EXPECT_EQ(ScreenCell::unicode(0x10FFFF, 7).unicodeChar(), U'\U0010FFFF');
}

TEST(DrawBuffer, PuttingAByteOverAUnicodeCellMakesItCp437Again) {
    TDrawBuffer b;
    b.putUnicode(0, U'\u20AC', 7);
    b.putChar(0, 'x');
    EXPECT_EQ(b[0], (ScreenCell{'x', 7}));
}

}  // namespace
}  // namespace korvan
