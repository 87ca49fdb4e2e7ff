/*
 * Gives the packet and system manager windows their shared palette, their placement, their window
 * flags and the palette of the menu bar inside them.
 */
#include "managers/manager_window.h"

#include <algorithm>

#include "tv/tdesktop.h"
#include "tv/tprogram.h"

namespace korvan {

const TPalette& managerPalette() {
    // Built once, on the first call, and reused: eight leading entries followed by appended runs,
    // 38 entries in all.
    static const TPalette p = [] {
        TPalette t("\x08\x09\x0A\x0C\x0C\x0D\x0E\x0F", 8);
        for (int i = 40; i <= 45; ++i) t.push_back(static_cast<char>(i));
        t.push_back('\x08');
        for (int i = 47; i <= 63; ++i) t.push_back(static_cast<char>(i));
        for (int i = 2; i <= 7; ++i) t.push_back(static_cast<char>(i));
        return t;
    }();
    return p;
}

TRect managerBounds(const TRect& desktop, int left, int right) {
    return TRect(left, std::max(desktop.a.y, desktop.b.y - 16), right, desktop.b.y);
}

void setUpManagerWindow(TWindow& window) {
    // Assigning flags replaces every other window flag, leaving wfMove alone.
    window.flags = wfMove;
    // Only the shadow bit is cleared; the other state bits stay as they were.
    window.state &= static_cast<std::uint16_t>(~sfShadow);
    window.growMode = gfGrowAll;
}

const TPalette* TWindowMenuBar::getPalette() const {
    static const TPalette p("\x21\x22\x23\x24\x25\x26", 6);
    return &p;
}

}  // namespace korvan
