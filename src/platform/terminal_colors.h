#pragma once
/// How an attribute byte (low nibble foreground, bits 4-6 background, bit 7
/// blink) is shown on a terminal with 16 or more colours, with 8 colours
/// (bright foregrounds become bold) or without colours (any background
/// becomes reverse video).

#include <cstdint>
#include <ostream>

namespace korvan {

enum class ColorDepth { None, Eight, Sixteen };

/// Terminal colour numbers in the ANSI order: black, red, green, yellow,
/// blue, magenta, cyan, white; 8-15 their bright forms.
struct TerminalLook {
    int fg = 7;
    int bg = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const TerminalLook&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TerminalLook& l) {
    return os << "{fg " << l.fg << " bg " << l.bg << (l.bold ? " bold" : "") << (l.blink ? " blink" : "")
              << (l.reverse ? " reverse" : "") << "}";
}

TerminalLook terminalLook(std::uint8_t attr, ColorDepth depth);

}  // namespace korvan
