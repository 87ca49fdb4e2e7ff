#include "tv/palettes.h"

namespace korvan {

namespace {

// Colour application palette, by groups of entries:
//  1      desktop background
//  2-7    menus and status line: normal, disabled, shortcut, selected,
//         selected disabled, selected shortcut
//  8-15   blue windows: frame passive, frame active, frame icons, scroll bar
//         page, scroll bar controls, scroller normal, scroller selected, spare
//  16-23  cyan windows, same layout
//  24-31  gray windows, same layout
//  32-63  gray dialogs: frame passive, frame active, frame icons, scroll bar
//         page and controls, static text, label normal, selected, shortcut,
//         button normal, default, selected, disabled, shortcut, shadow,
//         cluster normal, selected, shortcut, input line normal, selected,
//         arrows, history arrow, history sides, history scroll bar page and
//         controls, list normal, focused, selected, divider, info pane,
//         cluster disabled, spare
const unsigned char kColor[63] = {
    0x71,
    0x70, 0x78, 0x74, 0x20, 0x28, 0x24,
    0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71, 0x1F,
    0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21, 0x3F,
    0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F, 0x7E,
    0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x70, 0x7F, 0x7E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x70, 0x30,
    0x3F, 0x3E, 0x1F, 0x2F, 0x1A, 0x20, 0x72, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13, 0x38, 0x00,
};

// Without colours every attribute becomes one of normal, bright, reverse and
// bright reverse; "disabled" grays keep a dim form so they stay distinct.
unsigned char toMono(unsigned char a, bool underlineBlue) {
    if (a == 0) return 0;
    int fg = a & 0x0F, bg = (a >> 4) & 0x07;
    if (bg != 0) {
        if (fg == 8) return 0x78;
        return (fg & 8) ? 0x7F : 0x70;
    }
    if (underlineBlue && fg == 1) return 0x01;
    return (fg & 8) ? 0x0F : 0x07;
}

TPalette derived(bool underlineBlue) {
    TPalette p;
    for (unsigned char a : kColor) p.push_back(static_cast<char>(toMono(a, underlineBlue)));
    return p;
}

}  // namespace

const TPalette& standardColorPalette() {
    static const TPalette p(reinterpret_cast<const char*>(kColor), sizeof kColor);
    return p;
}

const TPalette& blackWhitePalette() {
    static const TPalette p = derived(false);
    return p;
}

const TPalette& monochromePalette() {
    static const TPalette p = derived(true);
    return p;
}

TPalette identityPalette(int entries) {
    TPalette p;
    for (int i = 1; i <= entries && i <= 255; ++i) p.push_back(static_cast<char>(i));
    return p;
}

}  // namespace korvan
