/*
 * Draws a patterned background and moves windows within the desktop's child list, which runs from
 * back to front. The background is inserted first and so stays at the bottom. cmNext and cmPrev
 * change the order or the selection only when the current view agrees to give up the focus.
 */
#include "tv/tdesktop.h"

namespace korvan {

TBackground::TBackground(const TRect& bounds, std::uint8_t pattern) : TView(bounds), pattern(pattern) {
    growMode = gfGrowHiX | gfGrowHiY;
}

const TPalette* TBackground::getPalette() const {
    static const TPalette p("\x01", 1);
    return &p;
}

void TBackground::draw() {
    TDrawBuffer b;
    // One row of the pattern is built once and written to every row of the view.
    b.moveChar(0, pattern, mapColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    background = new TBackground(getExtent(), kDefaultPattern);
    insert(background);
}

TView* TDeskTop::frontWindow() const {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (((*it)->options & ofSelectable) && ((*it)->state & sfVisible)) return *it;
    return nullptr;
}

void TDeskTop::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    if (event.what != evCommand) return;
    switch (event.message.command) {
        case cmNext: {
            // The back-most selectable window comes to the front.
            for (TView* v : children_) {
                // The list runs back to front, so the first match is the back-most window; the
                // current one is skipped.
                if (v != current && (v->options & ofSelectable) && (v->state & sfVisible) &&
                    !(v->state & sfDisabled)) {
                    if (valid(cmReleasedFocus)) v->select();
                    break;
                }
            }
            clearEvent(event);
            break;
        }
        case cmPrev:
            if (current && valid(cmReleasedFocus)) {
                // The front window goes behind all others, above the background.
                TView* old = current;
                reorder(old, background ? indexOf(background) + 1 : 0);
                // Current still points at the moved window; resetCurrent picks the front-most
                // eligible child, which is that same window only when no other qualifies.
                resetCurrent();
            }
            clearEvent(event);
            break;
    }
}

}  // namespace korvan
