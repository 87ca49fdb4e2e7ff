#pragma once
/// CP437 shown on a terminal whose character set is ASCII (or an 8-bit set
/// without the code page's letters and frames): every character gets an
/// ASCII look-alike, so that no letter goes missing ("J\x94rg" reads "Jorg",
/// never "Jrg").

#include <cstdint>
#include <string>
#include <string_view>

namespace korvan {

/// The look-alike of a CP437 character in running text: "o" for ö, "ss" for
/// ß, "1/2" for ½, "+" for frame corners. Printable ASCII gives itself.
std::string_view asciiLookAlike(std::uint8_t code);

/// The look-alike of a CP437 character in one screen cell: a single
/// printable ASCII character ("s" for ß).
char asciiCellLookAlike(std::uint8_t code);

/// CP437 text in ASCII look-alikes. With `keepControls`, bytes below 0x20
/// and 0x7F pass through unchanged (raw console output with ANSI sequences
/// and line ends); otherwise they become the look-alikes of their glyphs.
std::string cp437ToAscii(std::string_view text, bool keepControls = false);

}  // namespace korvan
