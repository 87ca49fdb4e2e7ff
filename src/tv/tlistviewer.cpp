/*
 * Draws a list of items in columns and moves a focused index in response to keys, mouse drags and
 * scroll-bar broadcasts. Items run down each column and then into the next: item = column × rows +
 * row + topItem. The fields topItem, focused and range are shared by every method. setRange and
 * focusItem keep them consistent, update the vertical scroll bar and redraw. The text comes from
 * the virtual getText and the highlight from isSelected, so a derived class only supplies data.
 * The value of the horizontal bar acts as a left indent into every item's text.
 */
#include "tv/tlistviewer.h"

#include <algorithm>

#include "tv/tgroup.h"
#include "tv/tscrollbar.h"

namespace korvan {

namespace {
constexpr std::uint8_t kDivider = 0xB3;
constexpr char kEmptyText[] = "<empty>";
}  // namespace

TListViewer::TListViewer(const TRect& bounds, int cols, TScrollBar* h, TScrollBar* v)
    : TView(bounds), numCols(std::max(1, cols)), hScrollBar(h), vScrollBar(v) {
    options |= ofFirstClick | ofSelectable;
    eventMask |= evBroadcast;
    // The page step is one less than the number of visible items: 10 rows in 2 columns gives 19,
    // so paging keeps one item in sight. The range is set later by setRange.
    if (vScrollBar) vScrollBar->setParams(0, 0, 0, std::max(1, size.y * numCols - 1), 1);
    // The horizontal step is one column width.
    if (hScrollBar) hScrollBar->setStep(std::max(1, size.x / numCols), 1);
}

const TPalette* TListViewer::getPalette() const {
    // active, inactive, focused, selected, divider
    static const TPalette p("\x1A\x1A\x1B\x1C\x1D", 5);
    return &p;
}

// Every column except the last has this width, and the last takes what is left. A view 30 wide
// with 4 columns gives 7, 7, 7 and 9. The minimum of 1 keeps the width from reaching zero when the
// view is narrower than its column count.
int TListViewer::colWidth() const { return std::max(1, size.x / numCols); }

std::string TListViewer::getText(int, int) { return std::string(); }

void TListViewer::draw() {
    // Both flags must be set. Otherwise the inactive colour is used, and neither the focus
    // highlight nor the cursor is shown.
    bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
    std::uint8_t cNormal = mapColor(active ? 1 : 2);
    std::uint8_t cFocused = mapColor(3);
    std::uint8_t cSelected = mapColor(4);
    std::uint8_t cDivider = mapColor(5);
    int cw = colWidth();
    int indent = hScrollBar ? hScrollBar->value : 0;
    for (int row = 0; row < size.y; ++row) {
        TDrawBuffer b;
        b.moveChar(0, ' ', cNormal, size.x);
        for (int col = 0; col < numCols; ++col) {
            // With 5 rows and topItem 10, column 1 row 2 shows item 17.
            int item = col * size.y + row + topItem;
            int x = col * cw;
            int w = col == numCols - 1 ? size.x - x : cw;
            std::uint8_t c = cNormal;
            if (item < range) {
                if (active && item == focused && range > 0)
                    c = cFocused;
                else if (isSelected(item))
                    c = cSelected;
            }
            // Each cell is cleared in its own colour first, so the highlight spans the whole
            // column and not just the text.
            b.moveChar(x, ' ', c, w);
            if (item < range) {
                std::string text = getText(item, 255);
                // Text no longer than the indent draws nothing. One cell is kept for the leading
                // space, and one more for the divider in every column except the last.
                if (indent < static_cast<int>(text.size()))
                    b.moveStr(x + 1, std::string_view(text).substr(static_cast<std::size_t>(indent)), c,
                              std::max(0, w - (col < numCols - 1 ? 2 : 1)));
            } else if (item == 0 && range == 0) {
                // Only the first cell of an empty list shows the placeholder.
                b.moveStr(x + 1, kEmptyText, mapColor(1), std::max(0, w - 1));
            }
            // The divider takes the last cell of each column, so it sits inside the column width.
            if (col < numCols - 1) b.moveChar(x + cw - 1, kDivider, cDivider, 1);
        }
        writeLine(0, row, size.x, 1, b);
    }
    // The cursor goes to the focused item only while that item is on screen. With 5 rows and a
    // column width of 10, a relative index of 7 puts it at (11, 2), on the item's first text
    // character.
    if (active && range > 0 && focused >= topItem && focused < topItem + size.y * numCols) {
        int rel = focused - topItem;
        cursor = {(rel / std::max(1, size.y)) * cw + 1, rel % std::max(1, size.y)};
    }
}

// Negative counts become 0. The focus is pulled back to the last item, and topItem is kept no
// later than the focus. The bar gets the range 0..range-1 with the focus as its value and keeps
// its own steps.
void TListViewer::setRange(int count) {
    range = std::max(0, count);
    if (focused >= range) focused = range > 0 ? range - 1 : 0;
    if (vScrollBar) vScrollBar->setParams(focused, 0, std::max(0, range - 1), vScrollBar->pgStep, vScrollBar->arStep);
    if (topItem > focused) topItem = focused;
    drawView();
}

// The item is not clamped, so callers pass a valid index (focusItemNum clamps). With several
// columns, topItem stays at the start of a column: with 5 rows and 3 columns, focusing 23 from
// topItem 0 gives 23 - 3 - 10 = 10, so item 23 appears in the last column.
void TListViewer::focusItem(int item) {
    focused = item;
    if (vScrollBar) vScrollBar->setValue(item);
    int visible = size.y * numCols;
    if (item < topItem) {
        // With one column the item becomes the top row. With several columns its column becomes
        // the first one shown.
        topItem = numCols == 1 ? item : item - item % std::max(1, size.y);
    } else if (visible > 0 && item >= topItem + visible) {
        // With one column the item becomes the bottom row.
        topItem = numCols == 1 ? item - size.y + 1 : item - item % std::max(1, size.y) - size.y * (numCols - 1);
    }
    topItem = std::max(0, topItem);
    drawView();
}

void TListViewer::focusItemNum(int item) {
    // An empty list is left alone. Otherwise out-of-range targets land on the nearest end, so PgDn
    // near the end stops on the last item.
    if (range <= 0) return;
    focusItem(std::clamp(item, 0, range - 1));
}

void TListViewer::selectItem(int) {
    // The index is not passed on. Listeners get this viewer as the message info and can read its
    // focus.
    if (owner) message(owner, evBroadcast, cmListItemSelected, this);
}

void TListViewer::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    if (flag & (sfSelected | sfActive | sfVisible)) {
        // The scroll bars are shown only while the viewer is both active and visible.
        bool show = (state & sfActive) && (state & sfVisible);
        for (TScrollBar* bar : {hScrollBar, vScrollBar}) {
            if (!bar) continue;
            if (show)
                bar->show();
            else
                bar->hide();
        }
        drawView();
    }
}

void TListViewer::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    // The steps follow the new size, as in the constructor, while each bar keeps its arrow step.
    if (hScrollBar) hScrollBar->setStep(std::max(1, size.x / numCols), hScrollBar->arStep);
    if (vScrollBar) vScrollBar->setStep(std::max(1, size.y * numCols - 1), vScrollBar->arStep);
}

int TListViewer::itemAt(TPoint p) const {
    // The result can be at or past range for cells below the last item, so callers compare it with
    // range. The column is clamped because the last column is wider than colWidth.
    if (!getExtent().contains(p)) return -1;
    int col = std::min(numCols - 1, p.x / colWidth());
    return topItem + col * size.y + p.y;
}

void TListViewer::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        bool dbl = event.mouse.doubleClick;
        int item = itemAt(makeLocal(event.mouse.where));
        if (item >= 0 && item < range) focusItem(item);
        TEvent e = event;
        // Dragging moves the focus along; above or below the list it scrolls.
        while (mouseEvent(e, evMouseMove | evMouseAuto)) {
            TPoint p = makeLocal(e.mouse.where);
            if (p.y < 0 && e.what == evMouseAuto)
                focusItemNum(focused - 1);
            else if (p.y >= size.y && e.what == evMouseAuto)
                focusItemNum(focused + 1);
            else {
                p.y = std::clamp(p.y, 0, size.y - 1);
                p.x = std::clamp(p.x, 0, size.x - 1);
                int it = itemAt(p);
                if (it >= 0 && it < range) focusItem(it);
            }
        }
        // The action fires only if the focus still sits on the item first clicked, so a double
        // click that ends in a drag to another item does nothing.
        if (dbl && range > 0 && item == focused) {
            selectItem(focused);
            if (doubleClickCommand) putEvent(TEvent::command(evCommand, doubleClickCommand, this));
        }
        clearEvent(event);
    } else if (event.what == evKeyDown) {
        // Space is consumed only when there is something to select.
        if (event.keyDown.keyCode == kbSpace && range > 0) {
            selectItem(focused);
            clearEvent(event);
            return;
        }
        int h = std::max(1, size.y);
        int n = focused;
        switch (event.keyDown.keyCode) {
            case kbUp: n = focused - 1; break;
            case kbDown: n = focused + 1; break;
            // In a single column, Left and Right return without clearing the event, so another
            // view can use them.
            case kbRight: if (numCols > 1) n = focused + h; else return; break;
            case kbLeft: if (numCols > 1) n = focused - h; else return; break;
            case kbPgDn: n = focused + h * numCols; break;
            case kbPgUp: n = focused - h * numCols; break;
            // Home and End go to the first and last visible positions, not to the ends of the
            // list. Ctrl-PgUp and Ctrl-PgDn go to the ends. End can point past range, and
            // focusItemNum clamps it.
            case kbHome: n = topItem; break;
            case kbEnd: n = topItem + h * numCols - 1; break;
            case kbCtrlPgDn: n = range - 1; break;
            case kbCtrlPgUp: n = 0; break;
            default: return;
        }
        focusItemNum(n);
        clearEvent(event);
    } else if (event.what == evBroadcast) {
        // A viewer that is not selectable ignores the clicks and changes of its scroll bars.
        if (!(options & ofSelectable)) return;
        if (event.message.command == cmScrollBarClicked &&
            (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar)) {
            focus();
        } else if (event.message.command == cmScrollBarChanged) {
            if (vScrollBar && event.message.infoPtr == vScrollBar) {
                // Nothing is done when the bar already shows the focused item.
                if (range > 0 && vScrollBar->value != focused) focusItemNum(vScrollBar->value);
            } else if (hScrollBar && event.message.infoPtr == hScrollBar) {
                // A horizontal change only moves the text indent, so a redraw is enough.
                drawView();
            }
        }
    }
}

}  // namespace korvan
