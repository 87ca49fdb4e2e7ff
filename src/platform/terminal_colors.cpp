#include "platform/terminal_colors.h"

namespace korvan {

namespace {
// PC colour numbers (blue is 1, red is 4) to the ANSI order (red is 1, blue is 4).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

TerminalLook terminalLook(std::uint8_t attr, ColorDepth depth) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    TerminalLook l;
    l.blink = (attr & 0x80) != 0;
    switch (depth) {
        case ColorDepth::Sixteen:
            l.fg = kPcToAnsi[fg & 7] + (fg & 8);
            l.bg = kPcToAnsi[bg];
            break;
        case ColorDepth::Eight:
            l.fg = kPcToAnsi[fg & 7];
            l.bg = kPcToAnsi[bg];
            l.bold = (fg & 8) != 0;
            break;
        case ColorDepth::None:
            l.fg = 7;
            l.bg = 0;
            l.reverse = bg != 0;
            l.bold = (fg & 8) != 0;
            break;
    }
    return l;
}

}  // namespace korvan
