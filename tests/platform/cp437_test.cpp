#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
    for (int c = 1; c < 256; ++c) {
        std::uint8_t back = 0;
        ASSERT_TRUE(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(c)), &back)) << c;
        EXPECT_EQ(back, c);
    }
}

TEST(Cp437, KnownGlyphs) {
    const struct { std::uint8_t code; char32_t ch; } cases[] = {
        {0x01, U'\u263A'},  // controls draw as their glyphs
        {0x84, U'\u00E4'},  // ä
        {0x8E, U'\u00C4'},  // Ä
        {0x94, U'\u00F6'},  // ö
        {0x99, U'\u00D6'},  // Ö
        {0x81, U'\u00FC'},  // ü
        {0x9A, U'\u00DC'},  // Ü
        {0xE1, U'\u00DF'},  // ß
        {0xB3, U'\u2502'},  // │
        {0xC9, U'\u2554'},  // ╔
        {0xF0, U'\u2261'},  // ≡
        {0xE3, U'\u03C0'},  // π, the QWK line end
        {0x7F, U'\u2302'},  // ⌂
        {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437ToUnicode(c.code), c.ch) << int(c.code);
}

TEST(Cp437, Utf8Conversion) {
    EXPECT_EQ(utf8ToCp437("Öffnen ä ß"), "\x99" "ffnen \x84 \xE1");
    EXPECT_EQ(cp437ToUtf8("\x99" "ffnen \x84 \xE1"), "Öffnen ä ß");
    // No CP437 form, or broken UTF-8: dropped.
    EXPECT_EQ(utf8ToCp437("a\u20ACb\xC3"), "ab");
    EXPECT_EQ(utf8ToCp437("x\xE2\x82y"), "xy");
    // Raw console output keeps ESC and line ends.
    EXPECT_EQ(cp437ToUtf8("\x1B[1m\r\n\x84", true), "\x1B[1m\r\n\xC3\xA4");
    EXPECT_EQ(cp437ToUtf8("\x1B", false), "\xE2\x86\x90");
}

TEST(Cp437, UpperCase) { EXPECT_EQ(upperCp437("sysop \x84\x94\x81 z"), "SYSOP \x8E\x99\x9A Z"); }

}  // namespace
}  // namespace korvan
