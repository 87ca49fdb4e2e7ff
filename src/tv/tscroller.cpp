/*
 * Scrolls a view by keeping delta within 0..limit - size and syncing it with optional scroll bars
 * in both directions. scrollTo and setLimit clamp delta and then push the new ranges and values
 * into the bars through updateBars. When a bar moves, it broadcasts cmScrollBarChanged to the
 * owner. handleEvent passes only its own bars' broadcasts to scrollDraw, which copies the bar
 * values back into delta. The updatingBars_ flag stops that path from running while updateBars is
 * setting the bars.
 */
#include "tv/tscroller.h"

#include <algorithm>

#include "tv/tscrollbar.h"

namespace korvan {

TScroller::TScroller(const TRect& bounds, TScrollBar* h, TScrollBar* v)
    : TView(bounds), hScrollBar(h), vScrollBar(v) {
    options |= ofSelectable;
    eventMask |= evBroadcast;
}

const TPalette* TScroller::getPalette() const {
    // normal, selected
    static const TPalette p("\x06\x07", 2);
    return &p;
}

void TScroller::updateBars() {
    // The bars announce their changes; while both are being set, the first
    // one's news must not undo the delta the second one is about to get.
    TPoint d = delta;
    updatingBars_ = true;
    // The range runs from 0 to limit - size and the page step is one less than the visible size.
    // For limit.y 100 and size.y 20, the vertical bar covers 0..80 and pages by 19.
    if (hScrollBar) hScrollBar->setParams(d.x, 0, std::max(0, limit.x - size.x), std::max(1, size.x - 1), 1);
    if (vScrollBar) vScrollBar->setParams(d.y, 0, std::max(0, limit.y - size.y), std::max(1, size.y - 1), 1);
    updatingBars_ = false;
}

void TScroller::scrollTo(int x, int y) {
    x = std::clamp(x, 0, std::max(0, limit.x - size.x));
    y = std::clamp(y, 0, std::max(0, limit.y - size.y));
    if (TPoint{x, y} != delta) {
        delta = {x, y};
        drawView();
    }
    // The bars are updated even when delta did not change, because a new limit or size still
    // changes their range.
    updateBars();
}

void TScroller::setLimit(int x, int y) {
    limit = {std::max(0, x), std::max(0, y)};
    scrollTo(delta.x, delta.y);
}

void TScroller::scrollDraw() {
    if (updatingBars_) return;
    // An axis with no bar keeps its current delta.
    TPoint d{hScrollBar ? hScrollBar->value : delta.x, vScrollBar ? vScrollBar->value : delta.y};
    if (d != delta) {
        delta = d;
        drawView();
    }
}

void TScroller::changeBounds(const TRect& bounds) {
    setBounds(bounds);
    // Re-clamps delta to the new size and resets the bars' ranges to match it.
    scrollTo(delta.x, delta.y);
    drawView();
}

void TScroller::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    if (flag & (sfActive | sfSelected)) {
        // The bars show while the scroller can be worked with.
        bool show = (state & sfActive) && (state & sfSelected);
        for (TScrollBar* bar : {hScrollBar, vScrollBar}) {
            if (!bar) continue;
            if (show)
                bar->show();
            else
                bar->hide();
        }
    }
}

void TScroller::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // The null check stops a message without a sender from matching a scroller that has no bar on
    // one axis.
    if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
        event.message.infoPtr &&
        (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar))
        scrollDraw();
}

}  // namespace korvan
