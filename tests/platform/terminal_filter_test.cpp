#include "platform/terminal_filter.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(TerminalFilter, LetsThroughOnlyWhatDraws) {
    using namespace std::literals;
    const struct {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        // Plain text, CP437 letters and the kept controls stay.
        {"Hello \x81" "ber\r\n\tA\bB\a"sv, "Hello \x81" "ber\r\n\tA\bB\a"sv},
        // Colours, cursor movement, position, erase, save and restore stay.
        {"\x1b[0;1;37;44mX\x1b[0m"sv, "\x1b[0;1;37;44mX\x1b[0m"sv},
        {"\x1b[A\x1b[28C\x1b[2B\x1b[D\x1b[5;10H\x1b[3f\x1b[2J\x1b[K\x1b[s\x1b[u\x1b" "7\x1b" "8"sv,
         "\x1b[A\x1b[28C\x1b[2B\x1b[D\x1b[5;10H\x1b[3f\x1b[2J\x1b[K\x1b[s\x1b[u\x1b" "7\x1b" "8"sv},
        // A window title (OSC ended by BEL or by ST) goes, the text around stays.
        {"a\x1b]0;owned\x07" "b\x1b]2;x\x1b\\c"sv, "abc"sv},
        // A clipboard write (OSC 52), DCS, APC, PM and SOS strings go.
        {"\x1b]52;c;ZWNobyBoaQ==\x07" "x"sv, "x"sv},
        {"\x1bPq#0;2;0;0;0\x1b\\y\x1b_apc\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\z"sv, "yz"sv},
        // Device queries, mode changes and private sequences go.
        {"\x1b[6n\x1b[c\x1b[>c\x1b[?25l\x1b[?1049h\x1b[4h\x1b[=7h\x1b[1 q."sv, "."sv},
        // Reset, keypad modes and character set selections go.
        {"\x1b" "c\x1b=\x1b>\x1b(0\x1b)B!"sv, "!"sv},
        // Other control characters go: NUL, SO, SI, ENQ, DEL.
        {"a\x00" "b\x0e\x0f\x05\x7f" "c"sv, "abc"sv},
        // A sequence cut off at the end, or an unterminated string, goes.
        {"end\x1b[1;3"sv, "end"sv},
        {"end\x1b]0;never ended"sv, "end"sv},
        {"end\x1b"sv, "end"sv},
        // A CSI broken by a control character is dropped up to it.
        {"\x1b[12\nrest"sv, "\nrest"sv},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filterTerminalText(c.in), c.out) << testing::PrintToString(std::string(c.in));
    }
}

}  // namespace
}  // namespace korvan
