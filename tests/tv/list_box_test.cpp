/*
 * Checks TListBox and TScrollBar in a dialog. The fixture ties a list to its vertical bar, so
 * moving the focus moves the bar's value and moving the bar moves the focus. The tests cover
 * drawing an empty, cut or multi-column list, and moving by keys and by mouse. They also check how
 * a change of range clamps the focus, and how standardScrollBar places window bars that may take
 * the keyboard.
 */
#include "tv/tlistbox.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "tv/tscrollbar.h"
#include "tv/twindow.h"

namespace korvan {
namespace {

using testing::DialogFixture;

// Unsorted, so items keep the order given; the list takes the unique_ptr through newList.
std::unique_ptr<TStringCollection> collection(std::initializer_list<const char*> items) {
    auto c = std::make_unique<TStringCollection>(TStringCollection::unsorted());
    for (const char* s : items) c->insert(s);
    return c;
}

// A list box of `cols` columns at (2,2)-(22,6) with its scroll bar at
// column 22, and a button-less dialog around it.
struct ListFixture : DialogFixture {
    // The list is 20 cells wide and four rows high (rows 2 to 5); each drawn row starts with one
    // blank cell.
    explicit ListFixture(int cols = 1) {
        bar = new TScrollBar(TRect(22, 2, 23, 6));
        list = new TListBox(TRect(2, 2, 22, 6), cols, bar);
        dlg->insert(bar);
        dlg->insert(list);
    }
    TScrollBar* bar;
    TListBox* list;
};

TEST(TListBox, AnEmptyListSaysSo) {
    ListFixture f;
    f.show();
    EXPECT_EQ(f.row(2, 2, 20), " <empty>");
    EXPECT_EQ(f.list->focusedText(), "");
    // With no items every key leaves the focus at 0, and newList(nullptr) leaves a range of 0.
    f.h.play("Down PgDn End Space");  // nothing to move to or select
    EXPECT_EQ(f.list->focused, 0);
    f.list->newList(nullptr);
    EXPECT_EQ(f.list->range, 0);
}

TEST(TListBox, MovingPastTheLastVisibleRowScrollsByOne) {
    ListFixture f;
    f.list->newList(collection({"one", "two", "three", "four", "five", "six", "seven"}));
    f.show();
    // Four Downs focus index 4 ("five"), one past the bottom row, so the view scrolls by one and
    // "two" is on top; the bar's value is that same index.
    f.h.play("Down Down Down Down");
    EXPECT_EQ(f.row(2, 2, 20) + "|" + f.row(5, 2, 20), " two| five");
    EXPECT_EQ(f.list->focusedText(), "five");
    EXPECT_EQ(f.bar->value, 4);
    // Ctrl-PgDn focuses the last of seven items; with four rows the top is index 3 ("four").
    f.h.play("Ctrl-PgDn");
    EXPECT_EQ(f.list->focusedText(), "seven");
    EXPECT_EQ(f.row(2, 2, 20), " four");
    // PgUp moves back one page of four rows: from index 6 to index 2, "three".
    f.h.play("PgUp");
    EXPECT_EQ(f.list->focusedText(), "three");
    f.h.play("Ctrl-PgUp");
    EXPECT_EQ(f.list->focusedText(), "one");
    // The focused line is drawn in the focused colour (entry 58).
    f.h.useIdentityPalette();
    f.h.runUntilIdle();
    EXPECT_EQ(f.colourAt(3, 2), 58);
    EXPECT_EQ(f.colourAt(3, 3), 57);
}

TEST(TListBox, SeveralColumnsRunDownThenAcross) {
    ListFixture f(2);
    // Two columns of 20 / 2 = 10 cells show 2 x 4 = 8 items; c1 and c2 are out of view.
    f.list->newList(collection({"a1", "a2", "a3", "a4", "b1", "b2", "b3", "b4", "c1", "c2"}));
    f.show();
    // Two columns of ten cells, a divider between them.
    EXPECT_EQ(f.row(2, 2, 20), " a1      │ b1");
    EXPECT_EQ(f.row(5, 2, 20), " a4      │ b4");
    f.h.play("Right");
    EXPECT_EQ(f.list->focusedText(), "b1");
    // Right moves by a column of four (index 4 to 8), and Down reaches index 9. The view shifts
    // one column, so b1 is top-left.
    f.h.play("Right Down");  // past the second column: the view moves on a column
    EXPECT_EQ(f.list->focusedText(), "c2");
    EXPECT_EQ(f.row(2, 2, 20), " b1      │ c1");
    // Left twice goes 9 to 5 to 1 ("a2") and brings the first column back into view.
    f.h.play("Left Left");
    EXPECT_EQ(f.list->focusedText(), "a2");
    EXPECT_EQ(f.row(2, 2, 20), " a1      │ b1");
}

TEST(TListBox, MouseFocusesAndADoubleClickGivesTheCommand) {
    ListFixture f(2);
    f.list->newList(collection({"a1", "a2", "a3", "a4", "b1", "b2"}));
    f.list->doubleClickCommand = 300;
    std::uint16_t got = 0;
    // ofPostProcess lets the catcher see the command after the focused view has passed it on.
    struct Catcher : TView {
        std::uint16_t* got;
        Catcher(std::uint16_t* g) : TView(TRect(0, 0, 0, 0)), got(g) { options |= ofPostProcess; }
        void handleEvent(TEvent& e) override {
            if (e.what == evCommand && e.message.command == 300) {
                *got = 300;
                clearEvent(e);
            }
        }
    };
    f.dlg->insert(new Catcher(&got));
    f.show();
    // The second column begins at x = 2 + 10 = 12, and row 3 is its second row, giving index 4 + 1
    // = 5 ("b2").
    f.h.click(f.at(14, 3));  // b2
    f.h.runUntilIdle();
    EXPECT_EQ(f.list->focusedText(), "b2");
    EXPECT_EQ(got, 0);
    f.h.play("Space");  // selects, but is no double click
    EXPECT_EQ(got, 0);
    f.h.click(f.at(4, 4), true);  // a3, twice
    f.h.runUntilIdle();
    EXPECT_EQ(f.list->focusedText(), "a3");
    EXPECT_EQ(got, 300);
    // A click below the items changes nothing.
    f.h.click(f.at(14, 5));
    f.h.runUntilIdle();
    EXPECT_EQ(f.list->focusedText(), "a3");
}

TEST(TListBox, ChangingTheRangeKeepsTheFocusInside) {
    ListFixture f;
    f.list->newList(collection({"one", "two", "three", "four", "five", "six"}));
    f.show();
    f.h.play("Ctrl-PgDn");
    // Shrinking to three items clamps the focus from 5 to 2 and the bar's maximum to 2.
    f.list->setRange(3);
    EXPECT_EQ(f.list->focused, 2);
    EXPECT_EQ(f.bar->maxVal, 2);
    f.list->newList(collection({"x"}));
    EXPECT_EQ(f.list->focused, 0);
    EXPECT_EQ(f.list->focusedText(), "x");
}

TEST(TListBox, LongItemsAreCutAtTheColumn) {
    ListFixture f;
    f.list->newList(collection({"a very long line that does not fit at all"}));
    f.show();
    // One blank plus 19 characters fill the 20 cells; the bar's arrow follows.
    EXPECT_EQ(f.row(2, 2, 21), " a very long line th▲");
}

TEST(TScrollBar, ArrowsPagesAndTheThumbMoveTheValue) {
    ListFixture f;
    // Twelve items on a four-row bar: arrows on rows 2 and 5, a two-cell track between them.
    f.list->newList(collection({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    f.show();
    auto barColumn = [&] {
        std::string s;
        for (int y = 2; y < 6; ++y) s += f.row(y, 22, 1);
        return s;
    };
    EXPECT_EQ(barColumn(), "▲■▒▼");
    f.h.click(f.at(22, 5));  // the down arrow
    f.h.runUntilIdle();
    EXPECT_EQ(f.bar->value, 1);
    EXPECT_EQ(f.list->focusedText(), "2");  // the list follows the bar
    f.h.click(f.at(22, 4));  // the page area under the thumb
    f.h.runUntilIdle();
    // A click in the page area moves the value from 1 to 4.
    EXPECT_EQ(f.bar->value, 4);
    f.h.drag(f.at(22, 3), f.at(22, 4));  // the thumb to the end of the track
    f.h.runUntilIdle();
    // The thumb on the last track cell gives the maximum, 12 - 1 = 11.
    EXPECT_EQ(f.bar->value, 11);
    EXPECT_EQ(barColumn(), "▲▒■▼");
    f.h.click(f.at(22, 2));
    f.h.runUntilIdle();
    EXPECT_EQ(f.bar->value, 10);
    EXPECT_EQ(f.list->focusedText(), "11");
}

TEST(TScrollBar, KeyboardWhenAsked) {
    testing::HeadlessApp h({30, 10});
    auto* win = new TWindow(TRect(0, 0, 20, 8), "W", 1);
    TScrollBar* v = standardScrollBar(win, sbVertical | sbHandleKeyboard);
    TScrollBar* hbar = standardScrollBar(win, sbHorizontal);
    v->setParams(0, 0, 50, 5, 1);
    hbar->setParams(0, 0, 50, 5, 1);
    h.desktopInsert(win);
    // standardScrollBar puts the bars on the window frame: the vertical one on the right column
    // inside the corners, the horizontal one along the bottom.
    EXPECT_EQ(v->getBounds(), TRect(19, 1, 20, 7));
    EXPECT_EQ(hbar->getBounds(), TRect(2, 7, 18, 8));
    // Two Downs give 2 and PgDn adds the page of 5, so the value is 7; Right is left to the
    // horizontal bar, which ignores keys.
    h.play("Down Down PgDn Right");
    EXPECT_EQ(v->value, 7);
    EXPECT_EQ(hbar->value, 0);  // this one does not take the keyboard
    h.play("Ctrl-PgDn");
    EXPECT_EQ(v->value, 50);
    // Ctrl-PgUp reaches 0, and Up then stays at the minimum.
    h.play("Ctrl-PgUp Up");
    EXPECT_EQ(v->value, 0);
}

}  // namespace
}  // namespace korvan
