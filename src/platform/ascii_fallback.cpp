/*
 * Maps each CP437 byte to an ASCII look-alike in two forms: one character for a screen cell, and a
 * short string for running text. Control and high bytes are found in two tables through entry,
 * printable ASCII maps to itself, and cp437ToAscii joins the text forms of a whole string.
 */
#include "platform/ascii_fallback.h"

#include <array>

namespace korvan {
namespace {

// cell is always one char so it fills exactly one column; text may run to several characters.
struct LookAlike {
    char cell;         // in one screen cell
    const char* text;  // in running text
};

// The glyphs of 0x00-0x1F and 0x7F-0xFF; printable ASCII stands for itself.
constexpr std::array<LookAlike, 32> kLow = {{
    {' ', " "},   {'o', ":)"}, {'o', ":)"}, {'*', "*"},  {'*', "*"},  {'*', "*"},   {'*', "*"},  {'*', "*"},
    {'#', "#"},   {'o', "o"},  {'o', "o"},  {'m', "m"},  {'f', "f"},  {'d', "d"},   {'d', "d"},  {'*', "*"},
    {'>', ">"},   {'<', "<"},  {'|', "|"},  {'!', "!!"}, {'P', "P"},  {'S', "S"},   {'-', "-"},  {'|', "|"},
    {'^', "^"},   {'v', "v"},  {'>', "->"}, {'<', "<-"}, {'L', "L"},  {'-', "<->"}, {'^', "^"},  {'v', "v"},
}};

// Index 0 is byte 0x7F and index 1 is 0x80, so 0xFF lands on index 128, the last of the 129.
constexpr std::array<LookAlike, 129> kHigh = {{
    {'^', "^"},  // 0x7F house
    // 0x80
    {'C', "C"}, {'u', "u"}, {'e', "e"}, {'a', "a"}, {'a', "a"}, {'a', "a"}, {'a', "a"}, {'c', "c"},
    {'e', "e"}, {'e', "e"}, {'e', "e"}, {'i', "i"}, {'i', "i"}, {'i', "i"}, {'A', "A"}, {'A', "A"},
    // 0x90
    {'E', "E"}, {'a', "ae"}, {'A', "AE"}, {'o', "o"}, {'o', "o"}, {'o', "o"}, {'u', "u"}, {'u', "u"},
    {'y', "y"}, {'O', "O"}, {'U', "U"}, {'c', "c"}, {'L', "L"}, {'Y', "Y"}, {'P', "Pt"}, {'f', "f"},
    // 0xA0
    {'a', "a"}, {'i', "i"}, {'o', "o"}, {'u', "u"}, {'n', "n"}, {'N', "N"}, {'a', "a"}, {'o', "o"},
    {'?', "?"}, {'-', "-"}, {'-', "-"}, {'%', "1/2"}, {'%', "1/4"}, {'!', "!"}, {'<', "<<"}, {'>', ">>"},
    // 0xB0 shades and frames
    {'#', "#"}, {'#', "#"}, {'#', "#"}, {'|', "|"}, {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"},
    {'+', "+"}, {'+', "+"}, {'|', "|"}, {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"},
    // 0xC0
    {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"}, {'-', "-"}, {'+', "+"}, {'+', "+"}, {'+', "+"},
    {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"}, {'=', "="}, {'+', "+"}, {'+', "+"},
    // 0xD0
    {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"}, {'+', "+"},
    {'+', "+"}, {'+', "+"}, {'+', "+"}, {'#', "#"}, {'#', "#"}, {'#', "#"}, {'#', "#"}, {'#', "#"},
    // 0xE0 Greek and mathematics
    {'a', "a"}, {'s', "ss"}, {'G', "G"}, {'p', "pi"}, {'S', "S"}, {'s', "s"}, {'u', "u"}, {'t', "t"},
    {'F', "F"}, {'O', "O"}, {'O', "O"}, {'d', "d"}, {'o', "oo"}, {'f', "f"}, {'e', "e"}, {'n', "n"},
    // 0xF0
    {'=', "="}, {'+', "+/-"}, {'>', ">="}, {'<', "<="}, {'(', "("}, {')', ")"}, {'/', "/"}, {'~', "~"},
    {'o', "o"}, {'.', "."}, {'.', "."}, {'v', "v"}, {'n', "n"}, {'2', "2"}, {'#', "#"}, {' ', " "},
}};

// Null only for 0x20-0x7E, which stand for themselves; 0x9A, for example, gives kHigh[0x9A -
// 0x7F], that is kHigh[27].
const LookAlike* entry(std::uint8_t code) {
    if (code < 0x20) return &kLow[code];
    if (code >= 0x7F) return &kHigh[code - 0x7F];
    return nullptr;
}

}  // namespace

std::string_view asciiLookAlike(std::uint8_t code) {
    // A static table of one char per byte, so each printable byte gets a one-character view that
    // outlives the call; only 0x20-0x7E reach it.
    static const auto printable = [] {
        std::array<char, 0x7F> a{};
        for (int i = 0; i < 0x7F; ++i) a[i] = static_cast<char>(i);
        return a;
    }();
    if (const LookAlike* e = entry(code)) return e->text;
    return std::string_view(&printable[code], 1);
}

char asciiCellLookAlike(std::uint8_t code) {
    if (const LookAlike* e = entry(code)) return e->cell;
    // Only 0x20-0x7E get here, so the byte is already printable ASCII.
    return static_cast<char>(code);
}

std::string cp437ToAscii(std::string_view text, bool keepControls) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto b = static_cast<std::uint8_t>(c);
        // With keepControls only 0x00-0x1F and 0x7F stay raw, so escape sequences and line ends
        // survive; every other byte, printable ones included, goes through asciiLookAlike.
        if (keepControls && (b < 0x20 || b == 0x7F))
            out += c;
        else
            out += asciiLookAlike(b);
    }
    return out;
}

}  // namespace korvan
