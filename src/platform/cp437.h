#pragma once
/// Code page 437 is KORVAN's character set inside: message texts, record
/// strings, the language table and frame characters are all CP437 bytes.
/// Conversion to Unicode happens only at the terminal and at the console.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvan {

/// The Unicode character a CP437 byte is drawn as; 0x01-0x1F give their
/// glyphs (smileys, arrows ...), 0x00 gives a blank.
char32_t cp437ToUnicode(std::uint8_t code);

/// The CP437 byte of a Unicode character; false when it has no CP437 form.
bool unicodeToCp437(char32_t ch, std::uint8_t* code);

/// The CP437 text that stands in for a common Unicode character with no
/// CP437 form ("-" for a dash, "EUR" for the euro sign, straight for curly
/// quotes, "..." for an ellipsis, a blank for the no-break and other wide
/// spaces); empty when there is none.
std::string_view cp437LookAlike(char32_t ch);

/// Appends the CP437 form of `ch` to `out` for a text: its own byte, else
/// its look-alike, else "?". The glyphs of the control bytes (arrows,
/// smileys) count as having no own byte here. False when it was not its
/// own byte.
bool appendCp437(std::string* out, char32_t ch);

/// CP437 text as UTF-8. With `keepControls`, bytes below 0x20 and 0x7F pass
/// through unchanged (for raw console output that carries ANSI sequences and
/// line ends); otherwise they become their glyphs.
std::string cp437ToUtf8(std::string_view text, bool keepControls = false);

/// UTF-8 text as CP437; characters without a CP437 form become their
/// look-alikes (or "?"); bytes that are not valid UTF-8 are dropped.
std::string utf8ToCp437(std::string_view text);

/// Decodes one UTF-8 character at `text[*pos]`, advancing `*pos`; returns
/// false (and skips one byte) for an invalid sequence.
bool decodeUtf8(std::string_view text, std::size_t* pos, char32_t* ch);

/// Appends the UTF-8 form of `ch` to `out`.
void appendUtf8(std::string* out, char32_t ch);

/// Upper-cases CP437 text the way the DOS program did: ASCII letters only,
/// plus the umlauts that have upper-case forms in the code page.
std::string upperCp437(std::string_view text);

}  // namespace korvan
