#include "platform/terminal_filter.h"

namespace korvan {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';

bool keptControl(char c) { return c == '\r' || c == '\n' || c == '\t' || c == '\b' || c == kBel; }

// Finals of the CSI sequences that only draw: cursor movement and
// position, erase, SGR, cursor save and restore.
bool drawingFinal(char c) {
    return (c >= 'A' && c <= 'H') || c == 'f' || c == 'J' || c == 'K' || c == 'm' || c == 's' || c == 'u';
}

// Skips a string command (OSC, DCS, SOS, PM, APC) from just after its
// introducer: it ends with BEL or ST (ESC "\"); unterminated, it runs to
// the end of the text.
std::size_t skipString(std::string_view text, std::size_t at) {
    for (; at < text.size(); ++at) {
        if (text[at] == kBel) return at + 1;
        if (text[at] == kEsc && at + 1 < text.size() && text[at + 1] == '\\') return at + 2;
    }
    return text.size();
}

}  // namespace

std::string filterTerminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        char c = text[at];
        auto u = static_cast<unsigned char>(c);
        if (c != kEsc) {
            if (u >= 0x20 && u != 0x7F) out.push_back(c);
            else if (keptControl(c)) out.push_back(c);
            ++at;
            continue;
        }
        if (at + 1 >= text.size()) break;  // a lone ESC at the end
        char kind = text[at + 1];
        if (kind == '[') {
            // CSI: parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, one final 0x40-0x7E.
            std::size_t end = at + 2;
            bool plain = true;  // digits and ";" only: no private or intermediate bytes
            while (end < text.size() && text[end] >= 0x30 && text[end] <= 0x3F) {
                if (!(text[end] >= '0' && text[end] <= '9') && text[end] != ';') plain = false;
                ++end;
            }
            while (end < text.size() && text[end] >= 0x20 && text[end] <= 0x2F) {
                plain = false;
                ++end;
            }
            if (end >= text.size()) break;  // cut off
            char final = text[end];
            if (final < 0x40 || final > 0x7E) {
                // Not a sequence after all: drop what was read of it, keep the byte.
                at = end;
                continue;
            }
            if (plain && drawingFinal(final)) out.append(text.substr(at, end + 1 - at));
            at = end + 1;
        } else if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
            at = skipString(text, at + 2);
        } else if (kind == '7' || kind == '8') {
            out.append(text.substr(at, 2));
            at += 2;
        } else if (kind >= 0x20 && kind <= 0x2F) {
            // ESC, intermediates, final (character set selections and the like).
            std::size_t end = at + 1;
            while (end < text.size() && text[end] >= 0x20 && text[end] <= 0x2F) ++end;
            at = end < text.size() ? end + 1 : text.size();
        } else {
            at += 2;  // any other two-byte sequence (ESC c resets the terminal)
        }
    }
    return out;
}

}  // namespace korvan
