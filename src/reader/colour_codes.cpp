/*
 * Translates between the text's backslash colour codes, the boards' ANSI colour sequences, and
 * two-byte background marks. Index i in kPlain, kHash, kAnsi and kAnsiIn refers to the same
 * colour, so one index links a code to its ANSI forms. The 16 colours take indexes 0-15, and
 * kPlain adds three special codes after them. parseCode and parseMark update a ColourState as text
 * is read. convertAnsi turns incoming sequences into codes, and codesToAnsi turns codes back into
 * sequences. Code matching ignores the case of the text's letters.
 */
#include "reader/colour_codes.h"

#include <cctype>

namespace korvan {
namespace {

constexpr std::string_view kPlain[19] = {"\\BK", "\\BL", "\\GR", "\\CY", "\\RD", "\\MG", "\\BR",
                                         "\\GY", "\\DG", "\\LB", "\\LG", "\\LC", "\\LR", "\\LM",
                                         "\\YE", "\\WH", "\\IV", "\\NO", "\\BI"};
constexpr std::string_view kHash[16] = {"\\#BK", "\\#BU", "\\#GR", "\\#CY", "\\#RD", "\\#MA",
                                        "\\#BR", "\\#GY", "\\#DG", "\\#LB", "\\#LG", "\\#LC",
                                        "\\#LR", "\\#LM", "\\#YE", "\\#WH"};
// The ANSI form of codes 0-15 and of "\NO" (17), without the ESC.
constexpr std::string_view kAnsi[18] = {"[30m",   "[34m",   "[32m",   "[36m",   "[31m",   "[35m",
                                        "[33m",   "[37m",   "[1;30m", "[1;34m", "[1;32m", "[1;36m",
                                        "[1;31m", "[1;35m", "[1;33m", "[1;37m", "",       "[0m"};
// The sequences recognised from boards, after the ESC, in table order.
constexpr std::string_view kAnsiIn[16] = {"[0;30m", "[0;34m", "[0;32m", "[0;36m", "[0;31m", "[0;35m",
                                          "[0;33m", "[0;37m", "[1;30m", "[1;34m", "[1;32m", "[1;36m",
                                          "[1;31m", "[1;35m", "[1;33m", "[1;37m"};
constexpr char kEsc = 27;

// Only the text is upper-cased, because every code in the tables is already upper case.
bool startsWithNoCase(std::string_view text, std::string_view code) {
    if (text.size() < code.size()) return false;
    for (std::size_t i = 0; i < code.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != code[i]) return false;
    return true;
}

}  // namespace

// The index is not checked, so it must be 0-18.
std::string_view plainCode(int index) { return kPlain[index]; }

// The blink or normal code comes first, then the colour code for index % 16. For example, index 20
// while blinking gives the blink code followed by "\RD".
std::string colourPrefix(const ColourState& state) {
    std::string prefix(state.blinking ? kPlain[kCodeBlink] : kPlain[kCodeNormal]);
    prefix += kPlain[state.index % 16];
    if (state.background != kOwnBackground) prefix += backgroundMark(state.background);
    return prefix;
}

// For example, background 4 gives kMarkEsc then '4'. parseMark reads back only digits 0-7 and '-'.
std::string backgroundMark(int background) {
    std::string mark(1, kMarkEsc);
    mark.push_back(background == kOwnBackground ? '-' : static_cast<char>('0' + background));
    return mark;
}

// Returns the bytes used: 2 for a mark, 0 otherwise. The fixed-row mark is accepted but leaves the
// state unchanged.
std::size_t parseMark(std::string_view text, ColourState* state) {
    if (text.size() < 2 || text[0] != kMarkEsc) return 0;
    char c = text[1];
    if (c >= '0' && c <= '7') {
        state->background = c - '0';
    } else if (c == '-') {
        state->background = kOwnBackground;
    } else if (c != kFixedRowMark[1]) {
        return 0;
    }
    return 2;
}

// The first match in table order wins.
int matchPlainCode(std::string_view text) {
    for (int i = 0; i < 19; ++i)
        if (startsWithNoCase(text, kPlain[i])) return i;
    return -1;
}

int matchHashCode(std::string_view text) {
    for (int i = 0; i < 16; ++i)
        if (startsWithNoCase(text, kHash[i])) return i;
    return -1;
}

// Returns the bytes consumed, or 0 when the text does not start with a code. A code needs at least
// 3 bytes. After an escaping "\", the next call on the code returns 0 and clears the flag, so the
// code's letters are drawn as text.
std::size_t parseCode(std::string_view text, ColourState* st, bool useColours) {
    if (text.size() <= 2) return 0;
    // "\\" in front of a code: the escape itself is not drawn, the code is.
    if (text[1] == '\\' && (matchPlainCode(text.substr(1)) >= 0 || matchHashCode(text.substr(1)) >= 0)) {
        st->escaped = true;
        return 1;
    }
    int plain = matchPlainCode(text);
    if (plain >= 0) {
        if (st->escaped) {
            st->escaped = false;
            return 0;
        }
        int colour = plain;
        // Normal resets to grey without blinking. Blink keeps the current colour and adds 16. For
        // example, index 4 followed by the blink code gives 20.
        if (plain == kCodeNormal) {
            colour = kGrey;
            st->blinking = false;
        } else if (plain == kCodeBlink) {
            colour = st->index % 16;
            st->blinking = true;
        }
        // With colours off, the code is still consumed, but the index stays as it is.
        if (useColours && plain != kCodeKeep) st->index = colour + (st->blinking ? 16 : 0);
        return 3;
    }
    // A "\#" code sets the index directly, with no blink offset and no change to the blinking
    // flag.
    if (text.size() > 3 && text[1] == '#') {
        int hash = matchHashCode(text);
        if (hash >= 0) {
            if (st->escaped) {
                st->escaped = false;
                return 0;
            }
            if (useColours) st->index = hash;
            return 4;
        }
    }
    return 0;
}

// Each ESC is removed. A recognised sequence becomes its plain code. Any other sequence loses only
// its ESC, and its remaining bytes stay in the text.
std::string convertAnsi(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (auto at = line.find(kEsc); at != std::string_view::npos; at = line.find(kEsc)) {
        out.append(line.substr(0, at));
        line.remove_prefix(at + 1);
        if (line.substr(0, 3) == "[0m") {
            line.remove_prefix(3);
            out += kPlain[kCodeNormal];
            continue;
        }
        // "[37m" is read as "[0;37m". Only the sequence's first bytes are
        // looked at: copying the rest of the line for each ESC made a long
        // line of them quadratic.
        std::string normal(line.substr(0, kAnsiIn[0].size()));
        bool inserted = false;
        // For example, ESC "[37m" becomes "[0;37m", which matches entry 7. Only 6 - 2 = 4 bytes
        // are removed, and "\GY" is written.
        if (normal.size() < 3 || normal[2] != ';') {
            if (!normal.empty() && normal[0] == '[') {
                normal.insert(1, "0;");
                inserted = true;
            }
        }
        for (int i = 0; i < 16; ++i) {
            if (std::string_view(normal).substr(0, kAnsiIn[i].size()) == kAnsiIn[i]) {
                line.remove_prefix(kAnsiIn[i].size() - (inserted ? 2 : 0));
                out += kPlain[i];
                break;
            }
        }
    }
    out.append(line);
    return out;
}

// A line with no backslash is returned unchanged.
std::string codesToAnsi(std::string_view line) {
    if (line.find('\\') == std::string_view::npos) return std::string(line);
    std::string out;
    out.reserve(line.size() + 16);
    while (!line.empty()) {
        if (line[0] != '\\') {
            out.push_back(line[0]);
            line.remove_prefix(1);
            continue;
        }
        int plain = matchPlainCode(line);
        // The blink code has no conversion here. It falls through to the last branch, so it stays
        // in the output as literal text.
        if (plain >= 0 && plain != kCodeBlink) {
            if (plain == kCodeKeep) {
                out.push_back('\\');  // no ANSI form: a lone "\" stands for it
            } else {
                out.push_back(kEsc);
                out += kAnsi[plain];
            }
            line.remove_prefix(3);
            continue;
        }
        int hash = matchHashCode(line);
        // A "\#" code gets the same sequence as the plain code with its index, so "\#RD" and "\RD"
        // both become ESC "[31m".
        if (hash >= 0) {
            out.push_back(kEsc);
            out += kAnsi[hash];
            line.remove_prefix(4);
            continue;
        }
        // A backslash that starts no code is copied as it is, one byte at a time.
        out.push_back('\\');
        line.remove_prefix(1);
    }
    return out;
}

}  // namespace korvan
