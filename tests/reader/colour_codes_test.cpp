#include "reader/colour_codes.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

// Draws a line as the text view does: the text that is drawn, and the
// colour index each drawn character gets.
struct Drawn {
    std::string text;
    std::vector<int> colours;
};
Drawn draw(std::string_view line, ColourState st, bool useColours = true) {
    Drawn d;
    walkLine(line, &st, useColours, [&](std::string_view s, int colour) {
        d.text += s;
        d.colours.insert(d.colours.end(), s.size(), colour);
    });
    return d;
}

TEST(ColourCodes, ParseCodeUpdatesTheState) {
    const struct {
        const char* line;
        bool useColours;
        const char* text;  // what is drawn
        int lastColour;    // colour of the last character drawn
        bool blinking;
    } cases[] = {
        {"\\RDred", true, "red", 4, false},
        {"\\#bUblue", true, "blue", 1, false},
        // Blinking on in any letter case, the colour kept, then yellow blinking.
        {"\\bi\\yEyellow", true, "yellow", 14 + 16, true},
        {"\\BI\\YEx\\NOgrey", true, "xgrey", 7, false},
        // "\IV" keeps the colour.
        {"\\LG\\IVx", true, "x", 10, false},
        // An escaped code is drawn as text and changes nothing.
        {"\\\\WHtext", true, "\\WHtext", 15, false},
        // With colours off codes vanish, the colour stays.
        {"\\RDred", false, "red", 15, false},
        // Not a code: the backslash is drawn.
        {"C:\\TEMP\\x", true, "C:\\TEMP\\x", 15, false},
        {"\\Q", true, "\\Q", 15, false},
    };
    for (const auto& c : cases) {
        ColourState st;
        Drawn d = draw(c.line, st, c.useColours);
        EXPECT_EQ(d.text, c.text) << c.line;
        ASSERT_FALSE(d.colours.empty()) << c.line;
        EXPECT_EQ(d.colours.back(), c.lastColour) << c.line;
        advanceState(c.line, &st, c.useColours);
        EXPECT_EQ(st.blinking, c.blinking) << c.line;
    }
}

TEST(ColourCodes, ConvertAnsi) {
    const struct { const char* in; const char* out; } cases[] = {
        {"\x1B[37mgrey", "\\GYgrey"},
        {"\x1B[0;37mgrey", "\\GYgrey"},
        {"\x1B[1;37mwhite", "\\WHwhite"},
        {"a\x1B[0mb", "a\\NOb"},
        {"\x1B[2Jclear", "[2Jclear"},             // not a colour: the ESC goes, the rest stays
        {"\x1B[0;1;37mx", "[0;1;37mx"},           // several attributes are not recognised
        {"\x1B[31m\x1B[1;33mA\x1B[0m", "\\RD\\YEA\\NO"},
        {"\x1B", ""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(convertAnsi(c.in), c.out) << c.in;
}

TEST(ColourCodes, CodesToAnsi) {
    const struct { const char* in; const char* out; } cases[] = {
        {"no codes", "no codes"},
        {"\\RDred\\NO", "\x1B[31mred\x1B[0m"},
        {"\\#wHx", "\x1B[1;37mx"},
        {"\\IVx", "\\x"},      // no ANSI form: one backslash stays
        {"\\BIx", "\\BIx"},    // copied as text
        {"a\\zb", "a\\zb"},
    };
    for (const auto& c : cases) EXPECT_EQ(codesToAnsi(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace korvan
