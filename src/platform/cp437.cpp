/*
 * Converts between CP437 bytes and Unicode, and between Unicode and UTF-8. The 256-entry table
 * gives each byte's character, a reverse map built on first use answers the other way, and a
 * sorted look-alike list supplies substitute text for characters that have no byte. utf8ToCp437
 * feeds decodeUtf8 into appendCp437, which tries unicodeToCp437 first and otherwise falls back to
 * the look-alike or to '?'. cp437ToUtf8 runs each byte through the table into appendUtf8, and
 * upperCp437 works on bytes alone.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>

namespace korvan {
namespace {

// Indexed by CP437 byte: entry i is the character byte i is drawn as, read directly by
// cp437ToUnicode and cp437ToUtf8 and inverted by fromUnicode.
constexpr std::array<char32_t, 256> kToUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The map is allocated and never freed, so it stays usable even from code that runs while statics
// are being destroyed.
const std::unordered_map<char32_t, std::uint8_t>& fromUnicode() {
    static const auto* map = [] {
        auto* m = new std::unordered_map<char32_t, std::uint8_t>;
        // Walking from 255 down to 1 lets the lowest byte win when two bytes share a character,
        // and skipping byte 0 keeps its blank from claiming U+0020, which entry 32 gives instead.
        for (int i = 255; i >= 1; --i) (*m)[kToUnicode[i]] = static_cast<std::uint8_t>(i);
        // Typed controls and a few look-alikes map to themselves or their nearest form.
        for (char32_t c = 1; c < 0x20; ++c) (*m)[c] = static_cast<std::uint8_t>(c);
        (*m)[0x7F] = 0x7F;
        (*m)[U'\u00A0'] = 0xFF;  // no-break space
        (*m)[U'\u03B2'] = 0xE1;  // Greek beta, drawn like sharp s
        (*m)[U'\u00B5'] = 0xE6;  // micro sign
        // The assignments after the loop overwrite whatever the loop stored for the same key.
        // U+0000 gets no entry at all, so unicodeToCp437 reports it as having no form.
        return m;
    }();
    return *map;
}

// `text` is a NUL-terminated literal of CP437 bytes; an empty one means the character is dropped.
struct LookAlike {
    char32_t ch;
    const char* text;
};

// Characters that text from other programs brings often (word processors,
// web pages, phones) and that CP437 lacks; sorted by code.
constexpr LookAlike kLookAlikes[] = {
    {0x00A6, "|"},    {0x00A8, "\""},  {0x00A9, "(C)"},   {0x00AD, "-"},    {0x00AE, "(R)"},
    {0x00AF, "-"},    {0x00B3, "3"},    {0x00B4, "'"},     {0x00B8, ","},    {0x00B9, "1"},
    {0x00BE, "3/4"},  {0x00C0, "A"},    {0x00C1, "A"},     {0x00C2, "A"},    {0x00C3, "A"},
    {0x00C8, "E"},    {0x00CA, "E"},    {0x00CB, "E"},     {0x00CC, "I"},    {0x00CD, "I"},
    {0x00CE, "I"},    {0x00CF, "I"},    {0x00D0, "D"},     {0x00D2, "O"},    {0x00D3, "O"},
    {0x00D4, "O"},    {0x00D5, "O"},    {0x00D7, "x"},     {0x00D8, "O"},    {0x00D9, "U"},
    {0x00DA, "U"},    {0x00DB, "U"},    {0x00DD, "Y"},     {0x00DE, "Th"},   {0x00E3, "a"},
    {0x00F0, "d"},    {0x00F5, "o"},    {0x00F8, "o"},     {0x00FD, "y"},    {0x00FE, "th"},
    {0x0152, "OE"},   {0x0153, "oe"},   {0x0160, "S"},     {0x0161, "s"},    {0x0178, "Y"},
    {0x017D, "Z"},    {0x017E, "z"},    {0x02C6, "^"},     {0x02DC, "~"},    {0x2002, " "},
    {0x2003, " "},    {0x2009, " "},    {0x200A, " "},     {0x200B, ""},     {0x2010, "-"},
    {0x2011, "-"},    {0x2012, "-"},    {0x2013, "-"},     {0x2014, "-"},    {0x2015, "-"},
    {0x2018, "'"},    {0x2019, "'"},    {0x201A, ","},     {0x201B, "'"},    {0x201C, "\""},
    {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},   {0x2020, "+"},    {0x2022, "\xF9"},
    {0x2026, "..."},  {0x202F, " "},    {0x2030, "%."},    {0x2032, "'"},    {0x2033, "\""},
    {0x2039, "<"},    {0x203A, ">"},    {0x2044, "/"},     {0x20AC, "EUR"},  {0x2122, "(TM)"},
    {0x2190, "<-"},   {0x2191, "^"},    {0x2192, "->"},    {0x2193, "v"},    {0x2194, "<->"},   {0x2212, "-"},     {0x2215, "/"},    {0x2260, "!="},
    {0x2713, "v"},    {0x2714, "v"},    {0x2717, "x"},     {0x2718, "x"},    {0xFEFF, ""},
};

// lower_bound only works while kLookAlikes stays sorted by `ch`, so an entry out of order may
// never be found. It yields the first entry not below `ch`, so the exact match is checked before
// it is returned.
const LookAlike* findLookAlike(char32_t ch) {
    const auto* end = std::end(kLookAlikes);
    const auto* it = std::lower_bound(std::begin(kLookAlikes), end, ch,
                                      [](const LookAlike& a, char32_t c) { return a.ch < c; });
    return it != end && it->ch == ch ? it : nullptr;
}

}  // namespace

// An empty view comes back both for characters with no entry and for those whose look-alike is
// empty, so the result alone cannot tell the two apart.
std::string_view cp437LookAlike(char32_t ch) {
    const LookAlike* found = findLookAlike(ch);
    return found ? std::string_view(found->text) : std::string_view();
}

// Returns true only when the character's own byte was appended. Example: U+2014 is not in the
// reverse map, so findLookAlike supplies "-" and false is returned; U+0000 has neither a byte nor
// a look-alike, so '?' is appended.
bool appendCp437(std::string* out, char32_t ch) {
    std::uint8_t code = 0;
    // The glyphs of the control bytes (an arrow is ESC or Ctrl-Z) would
    // act as controls in a text: they take a look-alike too.
    bool glyphOfControl = ch >= 0x80 && unicodeToCp437(ch, &code) && code < 0x20;
    if (!glyphOfControl && unicodeToCp437(ch, &code)) {
        out->push_back(static_cast<char>(code));
        return true;
    }
    // A zero-width character has an empty look-alike: it goes.
    if (const LookAlike* found = findLookAlike(ch))
        out->append(found->text);
    else
        out->push_back('?');
    return false;
}

// `code` is at most 255, so the index always stays within the table.
char32_t cp437ToUnicode(std::uint8_t code) { return kToUnicode[code]; }

bool unicodeToCp437(char32_t ch, std::uint8_t* code) {
    if (ch == 0x20) {
        *code = 0x20;
        return true;
    }
    // Bytes 0x20-0x7F are their own characters, so 'A' (0x41) gives 0x41 without a lookup. `code`
    // is written only when true is returned.
    if (ch < 0x80 && ch >= 0x20) {
        *code = static_cast<std::uint8_t>(ch);
        return true;
    }
    const auto& map = fromUnicode();
    auto it = map.find(ch);
    if (it == map.end()) return false;
    *code = it->second;
    return true;
}

// The byte count follows from the value alone. Example: U+00E9 is below 0x800, giving
// 0xC0|(0xE9>>6) = 0xC3 followed by 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string* out, char32_t ch) {
    if (ch < 0x80) {
        out->push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out->push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out->push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

std::string cp437ToUtf8(std::string_view text, bool keepControls) {
    std::string out;
    // This is only an estimate, because any byte whose table entry lies beyond ASCII takes two or
    // three UTF-8 bytes.
    out.reserve(text.size() + text.size() / 2);
    for (unsigned char c : text) {
        // Byte 0 counts as a control here, so with keepControls it passes as a raw NUL rather than
        // the table's blank.
        if (keepControls && (c < 0x20 || c == 0x7F))
            out.push_back(static_cast<char>(c));
        else
            appendUtf8(&out, kToUnicode[c]);
    }
    return out;
}

// Requires *pos < text.size(), because the lead byte is read without a check. A stray continuation
// byte or a lead byte of 0xF8 or above ends up in the else branch.
bool decodeUtf8(std::string_view text, std::size_t* pos, char32_t* ch) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = *pos;
    unsigned char lead = at(i);
    int extra;
    char32_t value;
    if (lead < 0x80) {
        *ch = lead;
        *pos = i + 1;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        *pos = i + 1;
        return false;
    }
    // The sequence's last byte sits at i+extra and must lie inside text. For example, a trailing
    // lone 0xC3 fails here and only that byte is skipped.
    if (i + extra >= text.size()) {
        *pos = i + 1;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = at(i + k);
        if ((c & 0xC0) != 0x80) {
            *pos = i + 1;
            return false;
        }
        value = (value << 6) | (c & 0x3F);
    }
    // These are the smallest values each length may carry. C0 80 decodes to 0, which is below
    // 0x80, and is rejected as overlong.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    *pos = i + 1 + extra;
    // *pos already points past the whole sequence, so an overlong, surrogate or out-of-range value
    // skips every one of its bytes. Structural failures skip only the lead byte.
    if (value < kMin[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    *ch = value;
    return true;
}

// The loop cannot stall, because decodeUtf8 advances pos on every call. Undecodable bytes append
// nothing.
std::string utf8ToCp437(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t ch;
        if (decodeUtf8(text, &pos, &ch)) appendCp437(&out, ch);
    }
    return out;
}

// Works on a copy one byte at a time, so the length never changes. 'q' (0x71) becomes 0x71-32 =
// 0x51, and any byte outside a-z and the listed pairs is kept as it is.
std::string upperCp437(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        else if (c == 0x84) c = 0x8E;  // ä
        else if (c == 0x94) c = 0x99;  // ö
        else if (c == 0x81) c = 0x9A;  // ü
        else if (c == 0x87) c = 0x80;  // ç
        else if (c == 0x82) c = 0x90;  // é
        else if (c == 0x86) c = 0x8F;  // å
        else if (c == 0x91) c = 0x92;  // æ
        else if (c == 0xA4) c = 0xA5;  // ñ
        ch = static_cast<char>(c);
    }
    return out;
}

}  // namespace korvan
