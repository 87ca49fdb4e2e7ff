#include "tv/tinputline.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "tv/thistory.h"
#include "tv/tbutton.h"

namespace korvan {
namespace {

using testing::DialogFixture;

// A dialog with a ten-cell input line (eight characters show) at (2,2) and
// a second line below it, which the first one leaves the focus to.
struct InputFixture : DialogFixture {
    explicit InputFixture(int maxLen = 20) {
        other = new TInputLine(TRect(2, 4, 22, 5), 20);
        line = new TInputLine(TRect(2, 2, 12, 3), maxLen);
        dlg->insert(other);
        dlg->insert(line);
        show();
    }
    TInputLine* line;
    TInputLine* other;
};

TEST(TInputLine, EditingKeys) {
    struct Case {
        const char* keys;
        const char* expected;
    };
    const Case cases[] = {
        {"Home Del", "bcdef"},
        {"End Backspace Backspace", "abcd"},
        {"Home Right Right Ins x", "abxdef"},          // overwrite
        {"Home Right Right x", "abxcdef"},              // insert
        {"Home Shift-Right Shift-Right x", "xcdef"},    // typing replaces the selection
        {"End Shift-Left Shift-Left Shift-Home Del", ""},
        {"Home Right Shift-End Backspace", "a"},
        {"Ctrl-Y", ""},
        {"z", "z"},                                     // the whole text is selected at first
        {"End Left Left Left Left Left Left Left Backspace", "abcdef"},
        {"Home Ctrl-Right Ctrl-Right x", "abcdefx"},
    };
    for (const Case& c : cases) {
        InputFixture f;
        f.line->setData("abcdef");
        f.h.play(c.keys);
        EXPECT_EQ(f.line->getData(), c.expected) << c.keys;
    }
}

TEST(TInputLine, LongTextScrollsWithinTheField) {
    InputFixture f;
    f.h.type("Hello wonderful world");  // 21 characters, 20 fit
    f.h.runUntilIdle();
    EXPECT_EQ(f.line->getData(), "Hello wonderful worl");
    // The field shows the text's end, with an arrow saying more is left of it.
    EXPECT_EQ(f.row(2, 2, 10), "◄ul worl");
    EXPECT_EQ(f.h.backend().cursorX(), f.at(10, 2).x);
    f.h.play("Home");
    EXPECT_EQ(f.row(2, 2, 10), " Hello wo►");
    EXPECT_EQ(f.h.backend().cursorX(), f.at(3, 2).x);
}

TEST(TInputLine, MaximumLengthCountsCp437Bytes) {
    InputFixture f(5);
    f.h.type("äöüßéx");  // six characters of one byte each in CP437
    f.h.runUntilIdle();
    EXPECT_EQ(f.line->getData(), "\x84\x94\x81\xE1\x82");
    EXPECT_EQ(f.row(2, 2, 10), " äöüßé");
}

TEST(TInputLine, APasteFromTheTerminalGoesInAsOneLineAtTheCursor) {
    struct Case {
        const char* keys;
        const char* paste;
        const char* expected;
    };
    const Case cases[] = {
        {"End", "gr\xC3\xBC\xC3\x9F\r\nsecond line", "abcdefgr\x81\xE1"},  // UTF-8, the first line only
        {"Home Right", "\t\x1B[31mX", "a [31mXbcdef"},                 // a tab a blank, controls left out
        {"", "new", "new"},                                           // over the selection
        {"Home Ins", "XY", "XYcdef"},                                 // overwriting
        {"End", "0123456789012345678901234", "abcdef01234567890123"},  // as much as fits
        {"Home", "\x84", "\x84" "abcdef"},                              // not UTF-8: CP437 as it is
    };
    for (const Case& c : cases) {
        InputFixture f;
        f.line->setData("abcdef");
        f.h.keys(c.keys);
        InputEvent paste;
        paste.kind = InputKind::Paste;
        paste.text = c.paste;
        f.h.backend().push(paste);
        f.h.runUntilIdle();
        EXPECT_EQ(f.line->getData(), c.expected) << c.keys;
    }
}

TEST(TInputLine, UmlautsTypedAsUtf8LandAsCp437) {
    InputFixture f;
    f.h.type("Grüße");
    f.h.runUntilIdle();
    EXPECT_EQ(f.line->getData(), "Gr\x81\xE1" "e");
    EXPECT_EQ(f.row(2, 2, 10), " Grüße");
}

TEST(TInputLine, MouseSelectsAndPlacesTheCursor) {
    InputFixture f;
    f.line->setData("abcdef");
    // Drag from "b" to "d": b and c are selected; typing replaces them.
    f.h.drag(f.at(4, 2), f.at(6, 2));
    f.h.type("X");
    f.h.runUntilIdle();
    EXPECT_EQ(f.line->getData(), "aXdef");
    // A click puts the cursor before the character under the mouse.
    f.h.click(f.at(3, 2));
    f.h.type("Y");
    f.h.runUntilIdle();
    EXPECT_EQ(f.line->getData(), "YaXdef");
    // A double click selects everything.
    f.h.click(f.at(5, 2), true);
    f.h.type("Z");
    f.h.runUntilIdle();
    EXPECT_EQ(f.line->getData(), "Z");
}

TEST(TInputLine, SelectedTextIsDrawnInItsOwnColour) {
    InputFixture f;
    f.h.useIdentityPalette();
    f.line->setData("abc");
    f.h.runUntilIdle();
    // Dialog entries 51 (selected text) and 50 (the field).
    EXPECT_EQ(f.colourAt(3, 2), 51);
    f.h.play("End");
    EXPECT_EQ(f.colourAt(3, 2), 50);
    EXPECT_EQ(f.colourAt(6, 2), 50);
}

TEST(TInputLine, FocusLeavesAndComesBackWithEverythingSelected) {
    InputFixture f;
    f.line->setData("abc");
    f.h.play("End Tab");
    EXPECT_TRUE(f.other->state & sfFocused);
    f.h.play("Shift-Tab x");
    EXPECT_EQ(f.line->getData(), "x");
}

// History lists.
struct HistoryGuard {
    HistoryGuard() { clearHistory(); }
    ~HistoryGuard() { clearHistory(); }
};

TEST(THistory, ListsKeepTheNewestFirstEachTextOnce) {
    HistoryGuard g;
    historyAdd(1, "a.qwk");
    historyAdd(1, "b.qwk");
    historyAdd(2, "other");
    historyAdd(1, "a.qwk");
    historyAdd(1, "");
    ASSERT_EQ(historyCount(1), 2);
    EXPECT_EQ(historyStr(1, 0), "a.qwk");
    EXPECT_EQ(historyStr(1, 1), "b.qwk");
    EXPECT_EQ(historyStr(1, 2), "");
    EXPECT_EQ(historyCount(2), 1);
    EXPECT_EQ(historyCount(3), 0);
    for (int i = 0; i < kHistoryMax + 5; ++i) historyAdd(4, std::to_string(i));
    EXPECT_EQ(historyCount(4), kHistoryMax);
    EXPECT_EQ(historyStr(4, 0), std::to_string(kHistoryMax + 4));
}

TEST(THistory, ButtonRecordsTheLineAndTheListFillsItIn) {
    HistoryGuard g;
    DialogFixture f;
    auto* line = new TInputLine(TRect(2, 2, 20, 3), 40);
    auto* hist = new THistory(TRect(20, 2, 23, 3), line, 7);
    f.dlg->insert(new TButton(TRect(2, 8, 12, 10), "~O~K", 300, bfNormal));
    f.dlg->insert(hist);
    f.dlg->insert(line);
    f.show();
    EXPECT_EQ(f.row(2, 20, 3), "▐↓▌");
    // Pressing a button records what the line holds.
    f.h.type("first");
    f.h.play("Alt-O");
    f.h.play("Ctrl-Y");
    f.h.type("second");
    f.h.play("Alt-O");
    ASSERT_EQ(historyCount(7), 2);
    EXPECT_EQ(historyStr(7, 0), "second");
    // Down opens the list under the line with the older text focused;
    // Enter puts it into the line.
    std::string shown;
    f.h.keys("Down");
    f.h.then([&] { shown = f.row(3, 1, 24) + "|" + f.row(4, 1, 24) + "|" + f.row(5, 1, 24) + "|" + f.row(6, 1, 24); });
    f.h.play("Enter");
    EXPECT_EQ(shown,
              "╔═[■]════════════════╗|"
              "║ second             ▲|"
              "║ first              ▒|"
              "║                    ▒");
    EXPECT_EQ(line->getData(), "first");
    // A click on the button and a double click on an entry do the same;
    // opening the list recorded "first" as the newest.
    f.h.click(f.at(21, 2));
    f.h.then([&] { f.h.click(f.at(3, 5), true); });
    f.h.runUntilIdle();
    EXPECT_EQ(line->getData(), "second");
    // Esc leaves the line as it was.
    f.h.play("Down Esc");
    EXPECT_EQ(line->getData(), "second");
}

TEST(THistory, ListNearTheDialogsBottomMovesUpToFit) {
    HistoryGuard g;
    historyAdd(6, "older");
    historyAdd(6, "newer");
    // The line is on the dialog's last inner row: the list does not fit
    // under it and opens higher up, whole.
    DialogFixture f;
    auto* line = new TInputLine(TRect(2, 10, 20, 11), 40);
    f.dlg->insert(new THistory(TRect(20, 10, 23, 11), line, 6));
    f.dlg->insert(line);
    f.show();
    std::string shown;
    f.h.keys("Down");
    f.h.then([&] { shown = f.row(4, 1, 22) + "|" + f.row(5, 1, 22) + "|" + f.row(11, 1, 22); });
    f.h.play("Enter");
    EXPECT_EQ(shown,
              "╔═[■]════════════════╗|"
              "║ newer              ▲|"
              "╚═◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►═╝");
    EXPECT_EQ(line->getData(), "older");
}

TEST(THistory, LeavingTheLineRecordsItsText) {
    HistoryGuard g;
    DialogFixture f;
    auto* other = new TInputLine(TRect(2, 5, 20, 6), 40);
    auto* line = new TInputLine(TRect(2, 2, 20, 3), 40);
    f.dlg->insert(other);
    f.dlg->insert(new THistory(TRect(20, 2, 23, 3), line, 9));
    f.dlg->insert(line);
    f.show();
    f.h.type("M\xc3\xbcnchen");
    f.h.play("Tab");
    ASSERT_EQ(historyCount(9), 1);
    EXPECT_EQ(historyStr(9, 0), "M\x81nchen");
    // An empty line leaves nothing behind.
    f.h.play("Shift-Tab Ctrl-Y Tab");
    EXPECT_EQ(historyCount(9), 1);
}

}  // namespace
}  // namespace korvan
