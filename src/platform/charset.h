#pragma once
/// The character sets a board's message text comes in, and the one form
/// KORVAN shows them in. Text in CP437 (or ASCII) stays CP437 bytes, as
/// everything inside does. Text in UTF-8 or Latin-1 is turned into
/// "Unicode message text": UTF-8 whose line ends are still the QWK 0xE3
/// byte. 0xE3 also starts UTF-8 characters (U+3000-U+3FFF), so a line end
/// is an 0xE3 that is not followed by two continuation bytes; no valid
/// line can start with a continuation byte, so the two never meet.

#include <optional>
#include <string>
#include <string_view>

namespace korvan {

enum class TextCharset { Cp437, Ascii, Latin1, Utf8 };

/// The set a name stands for, as X-FTN-CHRS and CHRS kludges give it
/// ("UTF-8 4", "CP437 2", "IBMPC 2", "ASCII 1", "LATIN-1 2"; any case, the
/// level after the blank ignored). An unknown name is CP437, the QWK set.
TextCharset charsetNamed(std::string_view name);

/// The value of a text's CHRS kludge line ("\x01CHRS: UTF-8 4", or the same
/// without the ^A at a line start, as some boards send it); none when the
/// text has no such line.
std::optional<std::string_view> chrsKludge(std::string_view text);

/// The set a message's text is in: UTF-8 when the board says the message
/// is (`utf8` true); else the X-FTN-CHRS header; else the text's CHRS
/// kludge; else CP437.
TextCharset messageCharset(std::optional<bool> utf8, std::string_view xFtnChrs, std::string_view text);

/// True for the sets shown as Unicode message text, false for those that
/// stay CP437 bytes.
inline bool isUnicodeCharset(TextCharset cs) { return cs == TextCharset::Utf8 || cs == TextCharset::Latin1; }

/// Is text[i] a line end of Unicode message text?
bool isTextLineEnd(std::string_view text, std::size_t i);

/// Stored message text in `cs` as Unicode message text. Bytes below 0x20
/// (colour, ANSI and kludge controls) stay as they are. In UTF-8, a byte
/// that starts no valid character is read as CP437 (a CP437 tagline in a
/// UTF-8 message keeps its letters); C1 controls, which a terminal would
/// obey, become U+FFFD. Latin-1's 0x80-0x9F are read as Windows-1252, as
/// the programs that send "Latin-1" mean them.
std::string messageTextToUtf8(std::string_view text, TextCharset cs);

/// Unicode message text as CP437 for the places that keep CP437 (quoting
/// into the editor, printing, forwarding): each character as its own byte,
/// else its look-alike, else "?"; line ends become 0xE3 again.
std::string unicodeTextToCp437(std::string_view text);

/// Stored message text in `cs` as CP437: CP437 and ASCII as they are, the
/// others through Unicode message text.
std::string messageTextToCp437(std::string_view text, TextCharset cs);

/// Decodes the character at text[*pos] of Unicode message text and moves
/// past it; an invalid byte gives its CP437 glyph.
char32_t nextTextChar(std::string_view text, std::size_t* pos);

/// The screen cells a character takes: 0 for combining marks and
/// zero-width characters, 2 for the wide East Asian ones and emoji, else 1.
int charCells(char32_t ch);

}  // namespace korvan
