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

TEST(Cp437, CharactersWithoutACp437FormTakeALookAlike) {
    const struct {
        const char* utf8;
        const char* cp437;
    } cases[] = {
        {"\u2013", "-"},      {"\u2014", "-"},      {"\u2212", "-"},       {"\u20AC", "EUR"},
        {"\u201C", "\""},     {"\u201D", "\""},     {"\u201E", "\""},      {"\u2018", "'"},
        {"\u2019", "'"},      {"\u2026", "..."},    {"\u2122", "(TM)"},    {"\u00A9", "(C)"},
        {"\u00AE", "(R)"},    {"\u2002", " "},      {"\u2009", " "},       {"\u200B", ""},
        {"\uFEFF", ""},       {"\u0152", "OE"},     {"\u0161", "s"},       {"\u00D8", "O"},
        {"\u2713", "v"},      {"\u2717", "x"},      {"\u00D7", "x"},       {"\u2022", "\xF9"},
        // Glyphs of control bytes would act as controls in a text.
        {"\u2192", "->"},     {"\u2190", "<-"},     {"\u263A", "?"},
        // Characters that have their own byte keep it; others become "?".
        {"\u00A0", "\xFF"},   {"\u00E4", "\x84"},   {"\u2248", "\xF7"},    {"\u4E2D", "?"},
    };
    for (const auto& c : cases) {
        std::size_t pos = 0;
        char32_t ch = 0;
        ASSERT_TRUE(decodeUtf8(c.utf8, &pos, &ch)) << c.utf8;
        std::string out;
        bool own = appendCp437(&out, ch);
        EXPECT_EQ(out, c.cp437) << c.utf8;
        std::uint8_t code = 0;
        EXPECT_EQ(own, unicodeToCp437(ch, &code) && code >= 0x20) << c.utf8;
        EXPECT_EQ(utf8ToCp437(c.utf8), c.cp437) << c.utf8;
    }
}

TEST(Cp437, Utf8Conversion) {
    EXPECT_EQ(utf8ToCp437("Öffnen ä ß"), "\x99" "ffnen \x84 \xE1");
    EXPECT_EQ(cp437ToUtf8("\x99" "ffnen \x84 \xE1"), "Öffnen ä ß");
    // No CP437 form: a look-alike; broken UTF-8: dropped.
    EXPECT_EQ(utf8ToCp437("a\u20ACb\xC3"), "aEURb");
    EXPECT_EQ(utf8ToCp437("x\xE2\x82y"), "xy");
    // Raw console output keeps ESC and line ends.
    EXPECT_EQ(cp437ToUtf8("\x1B[1m\r\n\x84", true), "\x1B[1m\r\n\xC3\xA4");
    EXPECT_EQ(cp437ToUtf8("\x1B", false), "\xE2\x86\x90");
}

TEST(Cp437, UpperCase) { EXPECT_EQ(upperCp437("sysop \x84\x94\x81 z"), "SYSOP \x8E\x99\x9A Z"); }

}  // namespace
}  // namespace korvan
