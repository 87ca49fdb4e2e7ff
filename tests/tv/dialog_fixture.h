#pragma once
// A dialog on the desktop of a small headless screen, for driving controls.

#include <string>

#include "platform/cp437.h"
#include "support/tv/headless_app.h"
#include "tv/tdialog.h"

namespace korvan::testing {

struct DialogFixture {
    explicit DialogFixture(TPoint screen = {60, 14}, TRect bounds = TRect(0, 0, 50, 12))
        : h(screen), dlg(new TDialog(bounds, "Test")) {}
    /// Puts the dialog on the desktop (after its controls were inserted).
    void show() { h.desktopInsert(dlg); }
    /// The screen point of a point inside the dialog (the menu bar is row 0).
    TPoint at(int x, int y) const { return {dlg->origin.x + x, dlg->origin.y + y + 1}; }
    /// Row `y` of the dialog as text from column `x`, `width` cells (to the
    /// dialog's right edge when negative), trailing blanks trimmed.
    std::string row(int y, int x = 0, int width = -1) {
        TPoint p = at(x, y);
        const HeadlessBackend& be = h.backend();
        int end = width < 0 ? dlg->origin.x + dlg->size.x : p.x + width;
        std::string s;
        for (int i = p.x; i < end && i < be.width(); ++i) s += static_cast<char>(be.cell(i, p.y).ch);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return cp437ToUtf8(s);
    }
    /// The palette entry a cell inside the dialog was drawn with (needs
    /// h.useIdentityPalette()).
    int colourAt(int x, int y) { return h.paletteIndexAt(at(x, y)); }

    HeadlessApp h;
    TDialog* dlg;
};

}  // namespace korvan::testing
