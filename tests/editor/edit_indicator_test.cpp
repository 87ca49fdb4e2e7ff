#include "editor/edit_indicator.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace korvan {
namespace {

// The indicator covers columns 2-13 of the window's bottom frame (screen
// row 8): I, M and W in its first three columns, " line:column " with the
// colon on its ninth.
std::string indicatorCells(EditorFixture& f) {
    std::string row;
    for (int x = 2; x < 14; ++x) row += static_cast<char>(f.h.charAt({x, 8}));
    return row;
}

TEST(TEditIndicator, ShowsPositionAndModesWithTheColonInPlace) {
    EditorFixture f;
    EXPECT_EQ(f.h.screenRows(8, 8), "╚═══════ 1:1 ═◄■▒▒▒▒▒▒▒▒▒▒▒►─┘");
    f.type("abc");
    EXPECT_EQ(indicatorCells(f), "\xCDM\xCD\xCD\xCD\xCD 1:4 \xCD");
    f.play("Ctrl-Q i Ctrl-O w");
    EXPECT_EQ(indicatorCells(f), "IMW\xCD\xCD\xCD 1:4 \xCD");
    // A tab moves the column to the next multiple of 8 (shown plus 1).
    f.play("Home");
    f.ed->insertChars("\t", false);
    f.h.runUntilIdle();
    EXPECT_EQ(indicatorCells(f), "IMW\xCD\xCD\xCD 1:9 \xCD");
    // (Indent mode copies the tab to each new line.)
    f.type("\r\r\r\r\r\r\r\r\r");
    EXPECT_EQ(indicatorCells(f), "IMW\xCD\xCD 10:9 \xCD");
    f.play("Ctrl-Q i Ctrl-O w Home");
    EXPECT_EQ(indicatorCells(f), "\xCDM\xCD\xCD\xCD 10:1 \xCD");
}

TEST(TEditIndicator, DrawsASingleLineInItsSecondColourWhileDragged) {
    EditorFixture f;
    f.h.useIdentityPalette();
    f.h.runUntilIdle();
    std::uint8_t normal = f.h.attrAt({2, 8});
    f.w.win->setState(sfDragging, true);
    f.h.runUntilIdle();
    EXPECT_EQ(indicatorCells(f), "\xC4\xC4\xC4\xC4\xC4\xC4 1:1 \xC4");
    EXPECT_NE(f.h.attrAt({2, 8}), normal);
    EXPECT_EQ(f.h.attrAt({2, 8}), f.h.attrAt({8, 8}));
    f.w.win->setState(sfDragging, false);
    f.h.runUntilIdle();
    EXPECT_EQ(indicatorCells(f), "\xCD\xCD\xCD\xCD\xCD\xCD 1:1 \xCD");
    EXPECT_EQ(f.h.attrAt({2, 8}), normal);
}

}  // namespace
}  // namespace korvan
