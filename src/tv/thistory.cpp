/*
 * Keeps the history lists in one process-wide map and builds the drop-down list that shows them.
 * On a click or Down, THistory records its input line's text and opens a THistoryWindow under the
 * line through the owner's execView. On cmOK it copies the focused entry back into the line.
 * THistoryViewer reads its entries straight from the map by index.
 */
#include "tv/thistory.h"

#include <algorithm>
#include <deque>
#include <map>

#include "tv/tgroup.h"
#include "tv/tinputline.h"
#include "tv/tscrollbar.h"

namespace korvan {

namespace {

// The map is created on first use. Each id gets its own list, with index 0 the newest.
std::map<std::uint8_t, std::deque<std::string>>& lists() {
    static std::map<std::uint8_t, std::deque<std::string>> l;
    return l;
}

}  // namespace

void historyAdd(std::uint8_t id, std::string_view text) {
    if (text.empty()) return;
    auto& l = lists()[id];
    // Equal entries are removed before the text goes to the front. For example, adding "a" to
    // ["b", "a"] gives ["a", "b"]. Beyond kHistoryMax, the oldest entries fall off the back.
    l.erase(std::remove(l.begin(), l.end(), text), l.end());
    l.emplace_front(text);
    while (static_cast<int>(l.size()) > kHistoryMax) l.pop_back();
}

int historyCount(std::uint8_t id) {
    // find is used rather than operator[] so that asking about an unknown id creates no empty
    // list.
    auto it = lists().find(id);
    return it == lists().end() ? 0 : static_cast<int>(it->second.size());
}

std::string historyStr(std::uint8_t id, int index) {
    auto it = lists().find(id);
    if (it == lists().end() || index < 0 || index >= static_cast<int>(it->second.size())) return std::string();
    return it->second[static_cast<std::size_t>(index)];
}

void clearHistory() { lists().clear(); }

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* h, TScrollBar* v, std::uint8_t id)
    : TListViewer(bounds, 1, h, v), historyId(id) {
    setRange(historyCount(id));
    // openList records the line's text just before opening, so entry 0 is normally that text.
    if (range > 1) focusItem(1);  // the newest is in the line already
    int widest = 0;
    for (int i = 0; i < range; ++i) widest = std::max(widest, static_cast<int>(historyStr(id, i).size()));
    // The horizontal range stays 0 while every entry fits.
    if (hScrollBar) hScrollBar->setRange(0, std::max(0, widest - size.x + 3));
}

std::string THistoryViewer::getText(int item, int maxLen) {
    return historyStr(historyId, item).substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void THistoryViewer::handleEvent(TEvent& event) {
    // Double click and Enter end the modal run with cmOK. Esc and Cancel end it with cmCancel.
    // Everything else goes to the list.
    if ((event.what == evMouseDown && event.mouse.doubleClick) ||
        (event.what == evKeyDown && event.keyDown.keyCode == kbEnter)) {
        endModal(cmOK);
        clearEvent(event);
        return;
    }
    if ((event.what == evKeyDown && event.keyDown.keyCode == kbEsc) ||
        (event.what == evCommand && event.message.command == cmCancel)) {
        endModal(cmCancel);
        clearEvent(event);
        return;
    }
    TListViewer::handleEvent(event);
}

THistoryWindow::THistoryWindow(const TRect& bounds, std::uint8_t id) : TWindow(bounds, "", wnNoNumber) {
    flags = wfClose;
    TScrollBar* h = standardScrollBar(this, sbHorizontal | sbHandleKeyboard);
    TScrollBar* v = standardScrollBar(this, sbVertical | sbHandleKeyboard);
    TRect r = getExtent();
    r.grow(-1, -1);
    viewer = new THistoryViewer(r, h, v, id);
    insert(viewer);
}

const TPalette* THistoryWindow::getPalette() const {
    // Frames and scroll bar in the history colours of the dialog; the list
    // takes its entries 26-29 from the dialog as usual.
    static const TPalette p = [] {
        TPalette t;
        // The table starts with seven fixed entries. It is padded to 25 with copies of the first
        // value and ends with entries holding 26 through 32.
        const char head[] = "\x13\x13\x15\x18\x19\x13\x14";
        t.assign(head, 7);
        while (t.size() < 25) t.push_back('\x13');
        for (char c = 26; c <= 32; ++c) t.push_back(c);
        return t;
    }();
    return &p;
}

std::string THistoryWindow::getSelection() {
    // The focused entry, at most 255 bytes, or empty when the list is empty.
    return viewer->range > 0 ? viewer->getText(viewer->focused, 255) : std::string();
}

THistory::THistory(const TRect& bounds, TInputLine* link, std::uint8_t id)
    : TView(bounds), link(link), historyId(id) {
    // Post-processing lets the button see Down after the focused input line has had it. Broadcasts
    // carry the focus release and cmRecordHistory.
    options |= ofPostProcess;
    eventMask |= evBroadcast;
}

const TPalette* THistory::getPalette() const {
    // arrow, sides
    static const TPalette p("\x16\x17", 2);
    return &p;
}

void THistory::draw() {
    TDrawBuffer b;
    b.moveCStr(0, "\xDE~\x19~\xDD", getColor(0x0102), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

void THistory::recordHistory() {
    if (link) historyAdd(historyId, link->getData());
}

void THistory::openList() {
    if (!link || !owner) return;
    link->focus();
    recordHistory();
    // Under the input line, as wide as it and the button, inside the owner.
    TRect r = link->getBounds();
    // Example: line bounds (10,3)-(30,4) and a 3-wide button give (9,4)-(33,12). In an owner
    // extent of (0,0)-(40,10), the rectangle is moved by max(-4, -2) = -2 to (9,2)-(33,10).
    r.b.x += size.x;
    r.a.x -= 1;
    r.a.y = r.b.y;
    r.b.y = r.a.y + 8;
    TRect lim = owner->getExtent();
    // Where it does not fit below, it moves up, but not past the top.
    if (r.b.y > lim.b.y) r.move(0, std::max(lim.a.y - r.a.y, lim.b.y - r.b.y));
    r.intersect(lim);
    // The window is not opened at all when fewer than three rows are left.
    if (r.height() < 3) return;
    auto* win = new THistoryWindow(r, historyId);
    // The window is run inside the owner and deleted here once execView returns.
    std::uint16_t c = owner->execView(win);
    if (c == cmOK) {
        std::string s = win->getSelection();
        link->setData(s);
        link->drawView();
    }
    delete win;
}

void THistory::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (!link) return;
    // Any mouse press on the button opens the list. Down opens it only while the linked line has
    // the focus.
    if (event.what == evMouseDown ||
        (event.what == evKeyDown && event.keyDown.keyCode == kbDown && (link->state & sfFocused))) {
        clearEvent(event);
        openList();
    } else if (event.what == evBroadcast) {
        if ((event.message.command == cmReleasedFocus && event.message.infoPtr == link) ||
            event.message.command == cmRecordHistory)
            recordHistory();
    }
}

}  // namespace korvan
