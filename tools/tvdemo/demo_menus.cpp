/*
 * Builds the tvdemo menu bar and status line from the screen rectangle the application passes in,
 * and names the command numbers tied to message viewing. Most labels come from lang(), so they
 * follow whatever language is set before these builders run, while a few are fixed English
 * strings. Each menu entry pairs a label with a command number and, for many, a hot key and its
 * printed name. The status line binds some of the same commands (1, 110, 111, 112) so they work
 * without opening a menu.
 */
#include "demo_menus.h"

#include "app/core/language.h"

namespace korvan {

// Holds 25 command numbers. Most also appear in the menu bar below, for example 108 on Session and
// 110 and 111 on the + and - keys, while 130 appears only on the status line.
TCommandSet messageCommands() {
    return TCommandSet{108, 110, 111, 112, 114, 115, 117, 118, 119, 121, 125, 127, 128,
                       130, 133, 134, 136, 137, 143, 152, 156, 162, 164, 165, 170};
}

TMenuBar* buildMenuBar(TRect r) {
    // One row high: for a screen from y 0 to 25 this leaves b.y at 1.
    r.b.y = r.a.y + 1;
    // On an 80-column screen the bar ends at x 71.
    r.b.x -= 9;
    auto m = std::make_unique<TMenu>();
    // A menuItem at the top level, such as the one for command 128, is a bar entry that runs
    // directly instead of opening a list.
    m->items = {
        subMenu("~\xF0~", {
            menuItem(lang(20), 100, kbAltF1, 0, "ALT-F1"),
            menuItem("~D~OS Shell", 146),
            menuLine(),
            menuItem(lang(156), 9, kbF1, 0, "F1"),
            menuItem(lang(21), 1, kbAltX, 0, "ALT-X"),
        }),
        subMenu(lang(22), {
            menuItem(lang(23), 107, kbCtrlO, 0, "CTRL-O"),
            menuItem(lang(24), 4, kbEsc, 0, "ESC"),
            menuLine(),
            menuItem("B~u~lletins", 136, kbF5, 9, "F5"),
            menuItem("~F~ile List", 137, kbF6, 5, "F6"),
            menuItem("~S~ession", 108),
        }),
        subMenu(lang(26), {
            menuItem(lang(27), 110, kbGrayPlus, 0, "+"),
            menuItem(lang(28), 111, kbGrayMinus, 0, "-"),
            menuItem(lang(188), 156, kbCtrlG, 0, "CTRL-G"),
            menuItem(lang(239), 164, kbAltF5, 0, "ALT-F5"),
            menuItem("Next personal msg.", 170, kbCtrlEnter, 0, "CTRL-ENTER"),
            menuLine(),
            menuItem(lang(29), 112, kbCtrlR, 8, "CTRL-R"),
            menuItem(lang(32), 114, 0x1117, 0, "CTRL-W"),
            menuItem(lang(33), 121, 0x1910, 0, "CTRL-P"),
            menuItem(lang(34), 119, 0x1414, 0, "CTRL-T"),
            menuItem(lang(157), 127, 0x1F13, 0, "CTRL-S"),
            menuItem("~F~orward", 165, 0x2106, 0, "CTRL-F"),
            menuItem("~K~eep Msg.", 162, 0x250B, 0, "CTRL-K"),
            menuLine(),
            menuItem(lang(35), 115, kbIns, 10, "INS"),
            menuLine(),
            menuItem(lang(122), 143, kbF9, 0, "F9"),
        }),
        menuItem(lang(91), 128, kbAltC),
        subMenu(lang(36), {
            menuItem(lang(37), 117, kbCtrlA, 0, "CTRL-A"),
            menuItem(lang(38), 118, 0x260C, 0, "CTRL-L"),
            menuLine(),
            menuItem(lang(158), 133, 0, 0, "HOME"),
            menuItem(lang(159), 134, 0, 0, "END"),
        }),
        subMenu(lang(105), {
            menuItem(lang(160), 152),
            menuItem(lang(161), 135),
            menuItem("~I~nfo", 125),
        }),
        subMenu(lang(39), {
            menuItem(lang(40), 102),
            subMenu("~F~iles", {
                menuItem("~Q~uote-Header", 168),
                menuItem("~F~ooter", 169),
            }),
            menuItem(lang(223), 113),
            menuItem(lang(124), 147),
            menuItem(lang(123), 141),
            subMenu(lang(41), {
                menuItem(lang(42), 103),
                menuItem(lang(43), 104),
            }),
        }),
        subMenu(lang(234), {
            menuItem("~Z~oom", 5),
            menuItem("~R~esize", 6),
            menuItem(lang(235), 7),
            menuItem(lang(236), 8),
        }),
    };
    // The moved unique_ptr hands the whole menu tree to the bar, and the new bar is returned to
    // the caller.
    return new TMenuBar(r, std::move(m));
}

TStatusLine* buildStatusLine(TRect r) {
    // Only the last row: with b.y 25, a.y becomes 24.
    r.a.y = r.b.y - 1;
    TStatusDef def;
    def.min = 0;
    // 0 to 0xFFFF spans every 16-bit help context value.
    def.max = 0xFFFF;
    // Items with key 0 and command 0 only draw a separator; Next has command 130 but no key.
    def.items = {
        {"~ALT-X~ : Exit", kbAltX, 1},
        {"\xB3", 0, 0},
        {"<--", kbGrayMinus, 111},
        {"\xB3", 0, 0},
        {"-->", kbGrayPlus, 110},
        {"\xB3", 0, 0},
        {"Next", 0, 130},
        {"\xB3", 0, 0},
        {"Reply", kbAltR, 112},
    };
    return new TStatusLine(r, {def});
}

}  // namespace korvan
