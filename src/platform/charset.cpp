/*
 * Works out which set a message's text is in and converts it between stored bytes, Unicode message
 * text and CP437, and gives screen widths. messageCharset picks the set from the UTF-8 flag,
 * X-FTN-CHRS or a CHRS kludge by way of charsetNamed; messageTextToUtf8 decodes by that set, and
 * unicodeTextToCp437 turns the result back. Both directions use isTextLineEnd and nextTextChar to
 * tell the 0xE3 line end from a UTF-8 lead byte.
 */
#include "platform/charset.h"

#include <algorithm>
#include <iterator>

#include "platform/cp437.h"

namespace korvan {
namespace {

// The QWK line end; it is copied through in every set and never converted.
constexpr unsigned char kLineEnd = 0xE3;
constexpr char32_t kReplacement = 0xFFFD;

// Continuation bytes have the form 10xxxxxx.
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Windows-1252's letters and signs where Latin-1 has C1 controls; 0 where
// it has none either.
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Inclusive bounds; each table below is sorted and free of overlaps, which the binary search in
// inRanges needs.
struct Range {
    char32_t first, last;
};

// Characters that take no cell of their own: combining marks, zero-width
// and direction controls, variation selectors.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2069},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0000, 0xE0FFF},
};

// The East Asian wide and full-width characters, and the emoji terminals
// draw two cells wide.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// lower_bound finds the first range whose last is not below ch, and ch is inside only if that
// range also starts at or before it. For 0x3040 in kWide that range is {0x3041, 0x33FF}, which
// starts later, so the result is false.
template <std::size_t N>
bool inRanges(const Range (&ranges)[N], char32_t ch) {
    const Range* it = std::lower_bound(std::begin(ranges), std::end(ranges), ch,
                                       [](const Range& r, char32_t c) { return r.last < c; });
    return it != std::end(ranges) && it->first <= ch;
}

// Skips leading blanks and tabs, takes the word up to the next blank, tab or CR, and uppercases
// ASCII letters only: "  utf-8 4" gives "UTF-8". Blank input gives an empty string.
std::string upperWord(std::string_view name) {
    std::size_t start = name.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    name.remove_prefix(start);
    std::string word(name.substr(0, name.find_first_of(" \t\r")));
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return word;
}

}  // namespace

TextCharset charsetNamed(std::string_view name) {
    const std::string word = upperWord(name);
    if (word == "UTF-8" || word == "UTF8") return TextCharset::Utf8;
    if (word == "ASCII" || word == "US-ASCII") return TextCharset::Ascii;
    if (word == "LATIN-1" || word == "LATIN1" || word == "ISO-8859-1" || word == "ISO8859-1")
        return TextCharset::Latin1;
    // CP437, IBMPC and whatever else: the set QWK is written in.
    return TextCharset::Cp437;
}

std::optional<std::string_view> chrsKludge(std::string_view text) {
    constexpr std::string_view kKey = "CHRS:";
    // A line starts at the text's start, or after 0xE3 or LF.
    auto isLineStart = [&](std::size_t at) {
        return at == 0 || static_cast<unsigned char>(text[at - 1]) == kLineEnd || text[at - 1] == '\n';
    };
    // Searched for as a whole, not line by line: a scan runs this on every
    // message.
    for (std::size_t at = text.find(kKey); at != std::string_view::npos; at = text.find(kKey, at + 1)) {
        // A match counts only at a line start, or right after a ^A that is itself at a line start;
        // other matches are skipped and the search goes on one byte later.
        if (!isLineStart(at) && !(text[at - 1] == '\x01' && isLineStart(at - 1))) continue;
        std::string_view value = text.substr(at + kKey.size());
        // The value runs to the next line end, with leading blanks and trailing blanks or CR
        // trimmed; an empty value still counts as found, and charsetNamed reads it as CP437.
        std::size_t end = 0;
        while (end < value.size() && static_cast<unsigned char>(value[end]) != kLineEnd && value[end] != '\n') ++end;
        value = value.substr(0, end);
        std::size_t first = value.find_first_not_of(' ');
        value.remove_prefix(first == std::string_view::npos ? value.size() : first);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
        return value;
    }
    return std::nullopt;
}

TextCharset messageCharset(std::optional<bool> utf8, std::string_view xFtnChrs, std::string_view text) {
    if (utf8.value_or(false)) return TextCharset::Utf8;
    // A blank header counts as absent and the kludge is tried next; a present but unknown name
    // ends the search as CP437.
    if (!upperWord(xFtnChrs).empty()) return charsetNamed(xFtnChrs);
    if (auto kludge = chrsKludge(text)) return charsetNamed(*kludge);
    return TextCharset::Cp437;
}

bool isTextLineEnd(std::string_view text, std::size_t i) {
    // Precondition i < text.size(). An 0xE3 with fewer than two bytes after it is also a line end,
    // because no three-byte character fits there.
    if (static_cast<unsigned char>(text[i]) != kLineEnd) return false;
    return !(i + 2 < text.size() && isContinuation(static_cast<unsigned char>(text[i + 1])) &&
             isContinuation(static_cast<unsigned char>(text[i + 2])));
}

char32_t nextTextChar(std::string_view text, std::size_t* pos) {
    // Precondition *pos < text.size(). The decoder works on a copy of the position, which is kept
    // only when decoding succeeds; otherwise exactly one byte is consumed and read as CP437.
    auto b = static_cast<unsigned char>(text[*pos]);
    if (b < 0x80) {
        ++*pos;
        return b;
    }
    std::size_t at = *pos;
    char32_t ch;
    if (decodeUtf8(text, &at, &ch)) {
        *pos = at;
        return ch;
    }
    ++*pos;
    return cp437ToUnicode(b);
}

std::string messageTextToUtf8(std::string_view text, TextCharset cs) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        char32_t ch;
        if (cs == TextCharset::Utf8) {
            // Must come before decoding, because 0xE3 is also a valid lead byte.
            if (isTextLineEnd(text, i)) {
                out.push_back(static_cast<char>(kLineEnd));
                ++i;
                continue;
            }
            ch = nextTextChar(text, &i);
            // Decoded C1 controls become U+FFFD so the terminal never acts on them.
            if (ch >= 0x80 && ch < 0xA0) ch = kReplacement;
        } else {
            ++i;
            // In Latin-1 and CP437 alike, 0xE3 is taken as the line end before any table lookup.
            if (b == kLineEnd) {
                out.push_back(static_cast<char>(kLineEnd));
                continue;
            }
            if (cs == TextCharset::Latin1) {
                // Bytes 0x80-0x9F index the table from 0, so 0x85 reads entry 5; a 0 entry becomes
                // U+FFFD, and 0xA0 and up are their own code points.
                ch = b < 0xA0 ? kWindows1252[b - 0x80] : b;
                if (ch == 0) ch = kReplacement;
            } else {
                ch = cp437ToUnicode(b);
            }
        }
        appendUtf8(&out, ch);
    }
    return out;
}

std::string unicodeTextToCp437(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (isTextLineEnd(text, i)) {
            out.push_back(static_cast<char>(kLineEnd));
            ++i;
            continue;
        }
        char32_t ch = nextTextChar(text, &i);
        if (ch < 0x80) out.push_back(static_cast<char>(ch));
        else if (ch == 0x03C0) out += "pi";  // its CP437 byte ends a QWK line
        else (void)appendCp437(&out, ch);
    }
    return out;
}

std::string messageTextToCp437(std::string_view text, TextCharset cs) {
    // CP437 and ASCII text comes back as an unchanged copy.
    if (!isUnicodeCharset(cs)) return std::string(text);
    return unicodeTextToCp437(messageTextToUtf8(text, cs));
}

int charCells(char32_t ch) {
    // Below U+0300 nothing is wide or zero-width, so both table searches are skipped.
    if (ch < 0x300) return 1;
    if (inRanges(kZeroWidth, ch)) return 0;
    return inRanges(kWide, ch) ? 2 : 1;
}

}  // namespace korvan
