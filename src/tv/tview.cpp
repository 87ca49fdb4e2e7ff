/*
 * Implements the base view. Geometry is kept in the owner's coordinates. Drawing is clipped
 * through every owner up to the application and sent cell by cell to putCell. Colours are mapped
 * through the palettes of the owner chain. State changes notify the owner, events travel through
 * the owner chain, and drags run their own event loop until a mouse-up, Enter or Esc. One command
 * set, shared by all views, lives in statics with a flag raised on changes, and drawView only
 * marks the application for rebuilding.
 */
#include "tv/tview.h"

#include <climits>

#include "tv/tgroup.h"
#include "tv/tprogram.h"

namespace korvan {

// Shared by every view; the command functions below raise commandSetChanged_, and nothing in this
// file clears it.
TCommandSet TView::curCommandSet_;
bool TView::commandSetChanged_ = false;

TView::TView(const TRect& bounds) { setBounds(bounds); }

TView::~TView() {
    // A view that still has an owner detaches itself, so the owner keeps no pointer to freed
    // memory.
    if (owner) owner->remove(this);
}

TRect TView::getBounds() const { return TRect(origin, origin + size); }
TRect TView::getExtent() const { return TRect(0, 0, size.x, size.y); }

// Sets the fields only, with no redraw; changeBounds adds the redraw.
void TView::setBounds(const TRect& bounds) {
    origin = bounds.a;
    size = bounds.b - bounds.a;
}

void TView::changeBounds(const TRect& bounds) {
    setBounds(bounds);
    drawView();
}

void TView::calcBounds(TRect& bounds, TPoint delta) {
    TPoint ownerSize = owner ? owner->size : TPoint{0, 0};
    TPoint oldOwnerSize = ownerSize - delta;
    GrowMemory& m = grow_;
    // The memory restarts when there is none yet, when the view is no longer where calcBounds put
    // it, or when the owner's size before this change is not the one calcBounds last saw.
    if (!m.valid || getBounds() != m.calculated || m.calculatedOwnerSize != oldOwnerSize) {
        m.placed = m.unclamped = getBounds();
        m.placedOwnerSize = oldOwnerSize;
    }
    if (ownerSize == m.placedOwnerSize) {
        // Rounding on the way must not leave the view off its place.
        m.unclamped = m.placed;
    } else {
        auto grow = [this](int& v, int size, int oldSize, int d) {
            if (growMode & gfGrowRel) {
                // Relative growth scales the edge and rounds to nearest. Example: edge 41 with the
                // owner going from 80 to 100 gives (4100 + 40) / 80 = 51; an old size of 0 leaves
                // the edge alone.
                if (oldSize > 0) v = (v * size + oldSize / 2) / oldSize;
            } else {
                // Edges move on the unclamped rectangle, so a clamped size comes back. Example:
                // width 30 on an 80-wide owner with gfGrowHiX and a minimum of 10. Shrinking the
                // owner by 25 gives width 5, clamped to 10, and growing back restores 30 through
                // placed.
                v += d;
            }
        };
        TRect& r = m.unclamped;
        if (growMode & gfGrowLoX) grow(r.a.x, ownerSize.x, oldOwnerSize.x, delta.x);
        if (growMode & gfGrowHiX) grow(r.b.x, ownerSize.x, oldOwnerSize.x, delta.x);
        if (growMode & gfGrowLoY) grow(r.a.y, ownerSize.y, oldOwnerSize.y, delta.y);
        if (growMode & gfGrowHiY) grow(r.b.y, ownerSize.y, oldOwnerSize.y, delta.y);
    }
    bounds = m.unclamped;
    TPoint minSize, maxSize;
    sizeLimits(minSize, maxSize);
    // Only the size is clamped and the top-left corner stays; std::max keeps the upper bound no
    // lower than the lower one, as std::clamp requires.
    bounds.b.x = bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, minSize.x, std::max(minSize.x, maxSize.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, minSize.y, std::max(minSize.y, maxSize.y));
    m.calculated = bounds;
    m.calculatedOwnerSize = ownerSize;
    m.valid = true;
}

void TView::sizeLimits(TPoint& min, TPoint& max) {
    // By default there is no minimum, and a view is no larger than its owner, or unbounded without
    // one.
    min = {0, 0};
    if (owner)
        max = owner->size;
    else
        max = {INT_MAX, INT_MAX};
}

void TView::locate(TRect bounds) {
    TPoint minSize, maxSize;
    sizeLimits(minSize, maxSize);
    bounds.b.x = bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, minSize.x, std::max(minSize.x, maxSize.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, minSize.y, std::max(minSize.y, maxSize.y));
    // Equal bounds cause no change and no redraw.
    if (bounds != getBounds()) changeBounds(bounds);
}

// Each keeps the other half of the rectangle and passes through locate's clamp.
void TView::moveTo(int x, int y) { locate(TRect(x, y, x + size.x, y + size.y)); }
void TView::growTo(int x, int y) { locate(TRect(origin.x, origin.y, origin.x + x, origin.y + y)); }

TPoint TView::makeGlobal(TPoint p) const {
    // Adds this view's origin and every owner's, turning a point in this view's coordinates into
    // screen coordinates; makeLocal undoes it.
    for (const TView* v = this; v; v = v->owner) p += v->origin;
    return p;
}

TPoint TView::makeLocal(TPoint p) const {
    for (const TView* v = this; v; v = v->owner) p -= v->origin;
    return p;
}

bool TView::mouseInView(TPoint screenPoint) const {
    return getExtent().contains(makeLocal(screenPoint));
}

void TView::draw() {
    TDrawBuffer b;
    b.moveChar(0, ' ', mapColor(1), size.x);
    // writeLine repeats the one blank row on all size.y rows.
    writeLine(0, 0, size.x, size.y, b);
}

void TView::drawView() {
    // Only marks the application for rebuilding; without an application nothing happens.
    if (TProgram::application) TProgram::application->invalidate();
}

bool TView::exposed() const {
    TPoint o;
    TRect clip;
    return screenArea(&o, &clip);
}

bool TView::screenArea(TPoint* org, TRect* clip) const {
    if (!(state & sfVisible)) return false;
    TRect r = getBounds();
    TPoint o = origin;
    const TView* top = this;
    // At each level r is in g's coordinates: it is cut to g's extent and then moved into the
    // coordinates of g's owner, while o collects the origins.
    for (const TGroup* g = owner; g; g = g->owner) {
        if (!(g->state & sfVisible)) return false;
        r.intersect(g->getExtent());
        r.move(g->origin.x, g->origin.y);
        o += g->origin;
        top = g;
    }
    // A chain that does not end at the application is not on screen.
    if (top != TProgram::application || !TProgram::application) return false;
    if (top == this) {
        o = origin;
        r = getBounds();
    }
    *org = o;
    *clip = r;
    // A view clipped away completely also gives false.
    return !r.empty();
}

const TPalette* TView::getPalette() const { return nullptr; }

std::uint8_t TView::mapColor(std::uint8_t index) const {
    // Index 0 is never valid.
    if (index == 0) return kErrorAttr;
    std::uint8_t c = index;
    // Each palette in the chain maps its 1-based index to an entry of the next level, and views
    // without a palette pass it through. Example: a palette {5, 6} maps 2 to 6, and the owner's
    // palette then maps 6 to its sixth entry. An index beyond a palette gives the error attribute.
    for (const TView* v = this; v; v = v->owner) {
        const TPalette* p = v->getPalette();
        if (!p || p->empty()) continue;
        if (c == 0 || c > p->size()) return kErrorAttr;
        c = static_cast<std::uint8_t>((*p)[c - 1]);
    }
    return c;
}

std::uint16_t TView::getColor(std::uint16_t indexes) const {
    std::uint16_t lo = mapColor(static_cast<std::uint8_t>(indexes));
    // A zero high index stays zero instead of becoming the error attribute.
    std::uint16_t hi = (indexes >> 8) ? mapColor(static_cast<std::uint8_t>(indexes >> 8)) : 0;
    return static_cast<std::uint16_t>(hi << 8 | lo);
}

void TView::writeBuf(int x, int y, int w, int h, const TDrawBuffer& b) {
    TPoint o;
    TRect clip;
    if (!screenArea(&o, &clip)) return;
    // b is read as a block of w by h cells, row after row, up to kMaxWidth cells; writeLine below
    // repeats the first w cells on every row.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w && row * w + col < TDrawBuffer::kMaxWidth; ++col) {
            TPoint p{o.x + x + col, o.y + y + row};
            // Cells outside the clip rectangle are skipped one by one.
            if (clip.contains(p)) TProgram::application->putCell(p.x, p.y, b.data()[row * w + col]);
        }
}

void TView::writeLine(int x, int y, int w, int h, const TDrawBuffer& b) {
    TPoint o;
    TRect clip;
    if (!screenArea(&o, &clip)) return;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w && col < TDrawBuffer::kMaxWidth; ++col) {
            TPoint p{o.x + x + col, o.y + y + row};
            if (clip.contains(p)) TProgram::application->putCell(p.x, p.y, b.data()[col]);
        }
}

void TView::writeChar(int x, int y, std::uint8_t c, std::uint8_t colorIndex, int count) {
    TDrawBuffer b;
    b.moveChar(0, c, mapColor(colorIndex), count);
    writeLine(x, y, count, 1, b);
}

void TView::writeStr(int x, int y, std::string_view text, std::uint8_t colorIndex) {
    TDrawBuffer b;
    // Only the cells moveStr filled are written.
    int n = b.moveStr(0, text, mapColor(colorIndex));
    writeLine(x, y, n, 1, b);
}

void TView::setCursor(int x, int y) {
    cursor = {x, y};
    drawView();
}
void TView::showCursor() { setState(sfCursorVis, true); }
void TView::hideCursor() { setState(sfCursorVis, false); }
void TView::normalCursor() { setState(sfCursorIns, false); }
void TView::blockCursor() { setState(sfCursorIns, true); }

void TView::setState(std::uint16_t flag, bool enable) {
    if (enable)
        state |= flag;
    else
        state &= static_cast<std::uint16_t>(~flag);
    // Hiding the owner's current view makes the owner choose another; a focus change is broadcast
    // to the owner with this view as info.
    if (owner) {
        if (flag == sfVisible && !enable && owner->current == this) owner->resetCurrent();
        if (flag == sfFocused)
            message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
    }
    drawView();
}

void TView::show() {
    if (!(state & sfVisible)) {
        setState(sfVisible, true);
        // A selectable view that becomes visible while the owner has no current view lets the
        // owner choose again.
        if (owner && (options & ofSelectable) && !owner->current) owner->resetCurrent();
    }
}

void TView::hide() {
    if (state & sfVisible) setState(sfVisible, false);
}

void TView::select() {
    if (!(options & ofSelectable)) return;
    // ofTopSelect moves the view to the end of its owner's list before it becomes current.
    if (options & ofTopSelect) makeFirst();
    if (owner) owner->setCurrent(this);
}

void TView::focus() {
    if (owner) {
        // The owner is focused first, so focus runs down the chain to this view.
        owner->focus();
        select();
    }
}

void TView::makeFirst() {
    if (owner) owner->reorder(this, static_cast<int>(owner->subviews().size()));
}

void TView::putInFrontOf(TView* target) {
    if (!owner || target == this) return;
    int at = target ? owner->indexOf(target) : -1;
    int mine = owner->indexOf(this);
    // A target that is null or not in the owner leaves the order as it is.
    if (at < 0) return;
    owner->reorder(this, mine < at ? at : at + 1);
}

bool TView::valid(std::uint16_t) { return true; }

std::uint16_t TView::getHelpCtx() {
    // While dragging, no help context is reported.
    if (state & sfDragging) return hcNoContext;
    return helpCtx;
}

void TView::handleEvent(TEvent& event) {
    if (event.what == evMouseDown) {
        // A click on a selectable, enabled view that is not yet selected focuses it. The click is
        // used up unless ofFirstClick lets the view act on it too.
        if (!(state & (sfSelected | sfDisabled)) && (options & ofSelectable)) {
            focus();
            if (!(options & ofFirstClick)) clearEvent(event);
        }
    }
}

void TView::getEvent(TEvent& event) {
    // Events come through the owner chain; a view without an owner reads nothing.
    if (owner)
        owner->getEvent(event);
    else
        event.what = evNothing;
}

void TView::putEvent(const TEvent& event) {
    if (owner) owner->putEvent(event);
}

void TView::clearEvent(TEvent& event) {
    event.what = evNothing;
    // infoPtr names the view that handled the event, which message then returns.
    event.message.infoPtr = this;
}

bool TView::mouseEvent(TEvent& event, std::uint16_t mask) {
    do {
        getEvent(event);
    } while (!(event.what & (mask | evMouseUp)));
    return event.what != evMouseUp;
}

TView* TView::topView() {
    for (TView* v = this; v; v = v->owner)
        if (v->state & sfModal) return v;
    return TProgram::application;
}

void TView::endModal(std::uint16_t command) {
    TView* top = topView();
    // Forwarded to the modal view; the modal view itself ends nothing here.
    if (top && top != this) top->endModal(command);
}

std::uint16_t TView::execute() { return cmCancel; }

namespace {

void moveGrow(TView* v, TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize) {
    s.x = std::clamp(s.x, minSize.x, std::max(minSize.x, maxSize.x));
    s.y = std::clamp(s.y, minSize.y, std::max(minSize.y, maxSize.y));
    // Keep a part of the view (its top line) inside the limits, so it can
    // always be reached again.
    p.x = std::clamp(p.x, limits.a.x - s.x + 2, std::max(limits.a.x - s.x + 2, limits.b.x - 2));
    // Example: limits 0 to 80 and width 20 allow x from -18 to 78, keeping at least two columns
    // inside; y keeps the top line between the top and bottom of the limits.
    p.y = std::clamp(p.y, limits.a.y, std::max(limits.a.y, limits.b.y - 1));
    v->locate(TRect(p, p + s));
}

}  // namespace

void TView::dragView(TEvent& event, std::uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize) {
    // sfDragging stays set for the whole drag, so getHelpCtx reports no context meanwhile.
    setState(sfDragging, true);
    if (event.what == evMouseDown) {
        // Mouse positions are taken in the owner's coordinates and measured from the starting
        // point, so moving adds to the start origin and resizing adds to the start size.
        TPoint start = owner ? owner->makeLocal(event.mouse.where) : event.mouse.where;
        TPoint startOrigin = origin, startSize = size;
        while (mouseEvent(event, evMouseMove | evMouseAuto)) {
            TPoint now = owner ? owner->makeLocal(event.mouse.where) : event.mouse.where;
            TPoint d = now - start;
            if (mode & dmDragMove)
                moveGrow(this, startOrigin + d, size, limits, minSize, maxSize);
            else
                moveGrow(this, origin, startSize + d, limits, minSize, maxSize);
        }
    } else {
        // Kept for Esc.
        TRect saved = getBounds();
        for (;;) {
            getEvent(event);
            // Other events are read and dropped.
            if (event.what != evKeyDown) continue;
            TPoint p = origin, s = size;
            bool grow = (event.keyDown.shiftState & kbShift) && (mode & dmDragGrow);
            // Without dmDragMove every key resizes.
            if (!(mode & dmDragMove)) grow = true;
            std::uint16_t k = event.keyDown.keyCode;
            if (k == kbEnter) break;
            if (k == kbEsc) {
                locate(saved);
                break;
            }
            TPoint d;
            switch (k) {
                case kbLeft: d = {-1, 0}; break;
                case kbRight: d = {1, 0}; break;
                case kbUp: d = {0, -1}; break;
                case kbDown: d = {0, 1}; break;
                case kbCtrlLeft: d = {-8, 0}; break;
                case kbCtrlRight: d = {8, 0}; break;
                // Home, End, PgUp and PgDn jump to the edges of the limits only when moving; when
                // resizing they give a zero step.
                case kbHome: if (!grow) d = {limits.a.x - p.x, 0}; break;
                case kbEnd: if (!grow) d = {limits.b.x - p.x - s.x, 0}; break;
                case kbPgUp: if (!grow) d = {0, limits.a.y - p.y}; break;
                case kbPgDn: if (!grow) d = {0, limits.b.y - p.y - s.y}; break;
                // Other keys are skipped: continue goes on with the for loop, not the switch.
                default: continue;
            }
            if (grow)
                moveGrow(this, p, s + d, limits, minSize, maxSize);
            else
                moveGrow(this, p + d, s, limits, minSize, maxSize);
        }
    }
    setState(sfDragging, false);
}

bool TView::commandEnabled(std::uint16_t command) { return curCommandSet_.has(command); }

void TView::enableCommand(std::uint16_t command) {
    // The flag is raised only when the command was not already enabled.
    if (!curCommandSet_.has(command)) commandSetChanged_ = true;
    curCommandSet_.enable(command);
}

void TView::disableCommand(std::uint16_t command) {
    // The flag is raised only for an enabled command numbered 255 or less.
    if (curCommandSet_.has(command) && command <= 255) commandSetChanged_ = true;
    curCommandSet_.disable(command);
}

void TView::enableCommands(const TCommandSet& commands) {
    TCommandSet before = curCommandSet_;
    curCommandSet_.enable(commands);
    // Comparing before and after raises the flag only on a real change.
    if (!(before == curCommandSet_)) commandSetChanged_ = true;
}

void TView::disableCommands(const TCommandSet& commands) {
    TCommandSet before = curCommandSet_;
    curCommandSet_.disable(commands);
    if (!(before == curCommandSet_)) commandSetChanged_ = true;
}

void TView::getCommands(TCommandSet& commands) { commands = curCommandSet_; }

void TView::setCommands(const TCommandSet& commands) {
    if (!(commands == curCommandSet_)) commandSetChanged_ = true;
    curCommandSet_ = commands;
}

void TView::resetCommands() {
    curCommandSet_ = TCommandSet();
    curCommandSet_.enableAll();
    // Window commands are enabled by the window that is selected.
    curCommandSet_.disable(TCommandSet{cmZoom, cmClose, cmResize, cmNext, cmPrev});
    // Raised every time, whatever the set was before.
    commandSetChanged_ = true;
}

void TView::destroy(TView* view) {
    if (!view) return;
    if (view->owner) view->owner->remove(view);
    // Deletion is deferred through the application; the application itself, or any view when there
    // is no application, is deleted at once.
    if (TProgram::application && view != TProgram::application)
        TProgram::application->scheduleDelete(view);
    else
        delete view;
}

TView* TView::nextView() const {
    if (!owner) return nullptr;
    int i = owner->indexOf(this);
    const auto& v = owner->subviews();
    // Returns the neighbour in the owner's list, or null at either end or without an owner.
    return i >= 0 && i + 1 < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i + 1)] : nullptr;
}

TView* TView::prevView() const {
    if (!owner) return nullptr;
    int i = owner->indexOf(this);
    return i > 0 ? owner->subviews()[static_cast<std::size_t>(i - 1)] : nullptr;
}

void* message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr) {
    if (!receiver) return nullptr;
    TEvent e = TEvent::command(what, command, infoPtr);
    receiver->handleEvent(e);
    // A handled event comes back as evNothing, with the handling view placed in infoPtr by
    // clearEvent. A handler that sets evNothing by hand returns whatever infoPtr then holds.
    return e.what == evNothing ? e.message.infoPtr : nullptr;
}

}  // namespace korvan
