#include "platform/terminal_colors.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(TerminalColors, AttributesOnEachKindOfTerminal) {
    const struct {
        std::uint8_t attr;
        ColorDepth depth;
        TerminalLook want;
    } cases[] = {
        // Blue on light gray (the desktop): PC blue 1 is ANSI 4, gray 7.
        {0x71, ColorDepth::Sixteen, {4, 7, false, false, false}},
        {0x71, ColorDepth::Eight, {4, 7, false, false, false}},
        // Bright white on blue: colour 15 where there are 16, bold on 8.
        {0x1F, ColorDepth::Sixteen, {15, 4, false, false, false}},
        {0x1F, ColorDepth::Eight, {7, 4, true, false, false}},
        // Dark gray (8) is bright black.
        {0x78, ColorDepth::Sixteen, {8, 7, false, false, false}},
        {0x78, ColorDepth::Eight, {0, 7, true, false, false}},
        // Yellow (PC 14) on red; brown (PC 6) is ANSI yellow 3.
        {0x4E, ColorDepth::Sixteen, {11, 1, false, false, false}},
        {0x06, ColorDepth::Sixteen, {3, 0, false, false, false}},
        // Bit 7 blinks; the background keeps its three bits.
        {0x9E, ColorDepth::Sixteen, {11, 4, false, true, false}},
        {0x81, ColorDepth::Eight, {4, 0, false, true, false}},
        // Without colours: a background means reverse, bright means bold.
        {0x70, ColorDepth::None, {7, 0, false, false, true}},
        {0x1F, ColorDepth::None, {7, 0, true, false, true}},
        {0x07, ColorDepth::None, {7, 0, false, false, false}},
        {0x0F, ColorDepth::None, {7, 0, true, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminalLook(c.attr, c.depth), c.want) << std::hex << int(c.attr) << " depth "
                                                         << static_cast<int>(c.depth);
}

}  // namespace
}  // namespace korvan
