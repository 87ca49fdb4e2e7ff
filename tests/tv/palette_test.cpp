// Colours: each view's palette maps up the owner chain to the application
// palette. With an identity application palette installed, the attribute
// of a cell names the application palette entry it was drawn with.

#include <gtest/gtest.h>

#include "support/tv/headless_app.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tstatictext.h"
#include "tv/twindow.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

TEST(Palette, StandardColourTable) {
    const TPalette& p = standardColorPalette();
    ASSERT_EQ(p.size(), 63u);
    const struct {
        int entry;
        unsigned char attr;
    } cases[] = {
        {1, 0x71},   // desktop: blue on light gray
        {2, 0x70},   // menu normal
        {3, 0x78},   // menu disabled
        {4, 0x74},   // menu shortcut
        {5, 0x20},   // menu selected
        {8, 0x17},   // blue window frame passive
        {9, 0x1F},   // blue window frame active
        {32, 0x70},  // dialog frame passive
        {33, 0x7F},  // dialog frame active
        {37, 0x70},  // dialog static text
        {41, 0x20},  // button normal
        {42, 0x2B},  // button default
        {43, 0x2F},  // button selected
        {44, 0x78},  // button disabled
        {45, 0x2E},  // button shortcut
        {46, 0x70},  // button shadow
        {63, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<unsigned char>(p[static_cast<std::size_t>(c.entry - 1)]), c.attr) << c.entry;
    // Without colours, every entry is one of a few plain attributes.
    for (const TPalette* mono : {&blackWhitePalette(), &monochromePalette()}) {
        ASSERT_EQ(mono->size(), 63u);
        for (char c : *mono) {
            unsigned char a = static_cast<unsigned char>(c);
            EXPECT_TRUE(a == 0 || a == 0x01 || a == 0x07 || a == 0x0F || a == 0x70 || a == 0x78 || a == 0x7F)
                << std::hex << int(a);
        }
    }
}

TEST(Palette, ViewsMapToTheApplicationPalette) {
    HeadlessApp h({60, 20});
    h.useIdentityPalette();
    auto* win = new TWindow(TRect(0, 0, 20, 6), "Blue", 1);
    win->insert(new TStaticText(TRect(1, 1, 19, 2), "blue text"));
    h.desktopInsert(win);
    auto* gray = new TWindow(TRect(30, 0, 50, 6), "Gray", 2);
    gray->palette = wpGrayWindow;
    h.desktopInsert(gray);
    auto* d = new TDialog(TRect(0, 8, 40, 16), "Dialog");
    d->insert(new TStaticText(TRect(2, 1, 30, 2), "static"));
    d->insert(new TButton(TRect(2, 3, 12, 5), "~N~ormal", 150, bfNormal));
    d->insert(new TButton(TRect(14, 3, 24, 5), "~D~efault", 151, bfDefault));
    d->insert(new TButton(TRect(26, 3, 36, 5), "~G~one", 152, bfNormal));
    TView::disableCommand(152);
    h.desktopInsert(d);
    d->focusNext(false);  // the normal button gets the focus
    h.runUntilIdle();

    const struct {
        const char* what;
        TPoint at;
        int entry;
    } cases[] = {
        {"background", {55, 15}, kPalBackground},
        {"menu bar", {10, 0}, kPalMenuNormal},
        {"status line", {20, 19}, kPalMenuNormal},
        {"status line shortcut", {1, 19}, kPalMenuShortcut},
        {"passive blue frame", {0, 1}, kPalBlueWindow},
        {"blue window text", {2, 2}, kPalBlueWindow + 5},
        {"passive gray frame", {30, 1}, kPalGrayWindow},
        {"active dialog frame", {0, 9}, kPalGrayDialog + 1},
        {"dialog close icon", {3, 9}, kPalGrayDialog + 2},
        {"dialog static text", {2, 10}, kPalDialogStaticText},
        {"focused button", {5, 12}, kPalButtonSelected},
        {"focused button shortcut", {4, 12}, kPalButtonSelected},
        {"default button gives way", {17, 12}, kPalButtonNormal},
        {"its shortcut", {15, 12}, kPalButtonShortcut},
        {"disabled button", {30, 12}, kPalButtonDisabled},
        {"button shadow", {11, 12}, kPalButtonShadow},
        {"button shadow row", {5, 13}, kPalButtonShadow},
    };
    for (const auto& c : cases) EXPECT_EQ(h.paletteIndexAt(c.at), c.entry) << c.what;
    // The window's shadow darkens what lies under it.
    EXPECT_EQ(h.attrAt({40, 15}), 0x08);
}

TEST(Palette, ActiveWindowFrameAndDefaultButton) {
    HeadlessApp h({60, 20});
    h.useIdentityPalette();
    auto* win = new TWindow(TRect(0, 0, 20, 6), "Blue", 1);
    h.desktopInsert(win);
    EXPECT_EQ(h.paletteIndexAt({0, 1}), kPalBlueWindow + 1);  // active frame
    EXPECT_EQ(h.paletteIndexAt({3, 1}), kPalBlueWindow + 2);  // close icon
    // A default button without the focus (its dialog is not the active
    // window) shows as default.
    auto* d = new TDialog(TRect(0, 8, 40, 16), "Dialog");
    d->insert(new TButton(TRect(14, 3, 24, 5), "~D~efault", 151, bfDefault));
    h.desktopInsert(d);
    EXPECT_EQ(h.paletteIndexAt({17, 12}), kPalButtonSelected);
    h.desktopInsert(new TWindow(TRect(45, 0, 60, 6), "Other", 2));
    EXPECT_EQ(h.paletteIndexAt({17, 12}), kPalButtonDefault);
}

TEST(Palette, UnmappableIndexesShowTheErrorAttribute) {
    HeadlessApp h({60, 20});
    TStaticText t(TRect(0, 0, 5, 1), "x");
    EXPECT_EQ(t.mapColor(0), kErrorAttr);
    auto* win = new TWindow(TRect(0, 0, 20, 6), "W", 1);
    h.desktopInsert(win);
    EXPECT_EQ(win->mapColor(9), kErrorAttr);   // a window palette has 8 entries
    EXPECT_EQ(win->mapColor(2), 0x1F);          // active frame in colour
}

}  // namespace
}  // namespace korvan
