/*
 * Checks the ASCII fallback for CP437 text. Each byte gets a look-alike of one or more printable
 * characters for running text and a single-character look-alike for a screen cell. cp437ToAscii
 * can let control bytes through, and localeNamesUtf8 tells which locale names mean UTF-8.
 */
#include "platform/ascii_fallback.h"

#include <gtest/gtest.h>

#include "platform/console.h"

namespace korvan {
namespace {

TEST(AsciiFallback, LettersFramesAndSymbolsBecomeLookAlikes) {
    const struct {
        const char* cp437;
        const char* text;  // in running text
        const char* cells; // one cell per character
    } cases[] = {
        {"From : J\x94rg M\x81ller", "From : Jorg Muller", "From : Jorg Muller"},
        {"Gr\x81\xE1" "e", "Grusse", "Gruse"},
        {"caf\x82 \x8E\x99\x9A \x84\x94\x81", "cafe AOU aou", "cafe AOU aou"},
        {"\x91\x92 \xA4\xA5 \x87\x80", "aeAE nN cC", "aA nN cC"},
        {"\xAB\xAC \xAE" "1\xAF", "1/21/4 <<1>>", "%% <1>"},
        {"\xDA\xC4\xBF\xB3\xC0\xD9 \xC9\xCD\xBB\xBA\xC8\xBC", "+-+|++ +=+|++", "+-+|++ +=+|++"},
        {"\xB0\xB1\xB2\xDB\xFE", "#####", "#####"},
        {"\xF8" "C \xF1" "1 \xF2\xF3", "oC +/-1 >=<=", "oC +1 ><"},
        {"\x1A\x1B\x18\x19", "-><-^v", "><^v"},
        {"plain ASCII ~!", "plain ASCII ~!", "plain ASCII ~!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437ToAscii(c.cp437), c.text) << c.cp437;
        std::string cells;
        // The cast keeps bytes from 0x80 up from turning negative where char is signed. Cells are
        // built one byte at a time, so the result has one character per input byte: Gruse for the
        // row whose text form is Grusse.
        for (const char* p = c.cp437; *p; ++p) cells += asciiCellLookAlike(static_cast<std::uint8_t>(*p));
        EXPECT_EQ(cells, c.cells) << c.cp437;
    }
}

// Covers all 256 codes, so any code whose look-alike is empty or falls outside 0x20 to 0x7E is
// caught.
TEST(AsciiFallback, NoCharacterIsDroppedOrLeftOutsideAscii) {
    for (int i = 0; i < 256; ++i) {
        auto code = static_cast<std::uint8_t>(i);
        std::string_view text = asciiLookAlike(code);
        ASSERT_FALSE(text.empty()) << i;
        for (char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << i;
        char cell = asciiCellLookAlike(code);
        EXPECT_TRUE(cell >= 0x20 && cell < 0x7F) << i;
    }
}

// With the flag set, ESC, CR and LF pass unchanged so escape sequences still reach the terminal,
// while other bytes still get look-alikes. Without the flag, ESC becomes its look-alike.
TEST(AsciiFallback, ControlsPassWhenAsked) {
    EXPECT_EQ(cp437ToAscii("\x1B[1m\x94\r\n", true), "\x1B[1mo\r\n");
    EXPECT_EQ(cp437ToAscii("\x1B", false), "<-");
}

TEST(TerminalLocale, NamesOfUtf8Locales) {
    const struct {
        const char* name;
        bool utf8;
    } cases[] = {
        {"en_US.UTF-8", true}, {"de_DE.utf8", true}, {"C.UTF-8", true}, {"UTF-8", true},
        {"sr_RS.UTF-8@latin", true}, {"C", false}, {"POSIX", false}, {"", false},
        {"de_DE.ISO-8859-1", false}, {"ANSI_X3.4-1968", false}, {"de_DE@euro", false},
    };
    for (const auto& c : cases) EXPECT_EQ(localeNamesUtf8(c.name), c.utf8) << c.name;
}

}  // namespace
}  // namespace korvan
