/*
 * Draws a one-cell-thick bar as arrows at both ends with a page area between them, and places the
 * thumb by scaling value within minVal..maxVal onto the cells between the arrows. Every change
 * goes through setParams, which clamps the value, redraws only when something visible changed, and
 * calls scrollDraw only when the value itself changed. handleEvent turns mouse presses and keys
 * into new values, looping on mouseEvent while the button is held. standardScrollBar places a bar
 * along a window's right or bottom edge and inserts it into the window.
 */
#include "tv/tscrollbar.h"

#include <algorithm>

#include "tv/tgroup.h"
#include "tv/twindow.h"

namespace korvan {

namespace {

// Parts of the bar a click can hit.
enum Part { kArrowLess, kArrowMore, kPageLess, kPageMore, kThumb };

constexpr std::uint8_t kUpArrow = 0x1E, kDownArrow = 0x1F;
constexpr std::uint8_t kLeftArrow = 0x11, kRightArrow = 0x10;
constexpr std::uint8_t kPageChar = 0xB1, kThumbChar = 0xFE;

}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
    // size is already set by the TView constructor here, so vertical() can pick the grow flags: a
    // vertical bar takes both x edges and the bottom, a horizontal bar both y edges and the right
    // edge.
    growMode = vertical() ? static_cast<std::uint8_t>(gfGrowLoX | gfGrowHiX | gfGrowHiY)
                          : static_cast<std::uint8_t>(gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

const TPalette* TScrollBar::getPalette() const {
    // page area, arrows, thumb
    static const TPalette p("\x04\x05\x05", 3);
    return &p;
}

// Both arrows take one cell each, so a bar of length 12 has a track of 10; lengths below 2 give 0.
int TScrollBar::trackLength() const { return std::max(0, (vertical() ? size.y : size.x) - 2); }

int TScrollBar::thumbPos() const {
    int track = trackLength();
    if (track <= 0) return 1;
    int range = maxVal - minVal;
    if (range <= 0) return 1;
    // Adding range / 2 rounds to the nearest cell: with track 10, range 0..100 and value 50, pos =
    // 50 * 9 + 50 = 500, 500 / 100 = 5, so the thumb stands at cell 6; values 0 and 100 land on
    // cells 1 and 10.
    long pos = static_cast<long>(value - minVal) * (track - 1) + range / 2;
    return 1 + static_cast<int>(pos / range);
}

int TScrollBar::valueAt(int pos) const {
    int track = trackLength();
    int range = maxVal - minVal;
    if (track <= 1 || range <= 0) return minVal;
    pos = std::clamp(pos, 1, track);
    // The inverse of thumbPos, rounded the same way: with track 10 and range 100, cell 6 gives (5
    // * 100 + 4) / 9 = 56 and cell 10 gives 100. Positions outside the track are clamped first, so
    // dragging past an arrow yields minVal or maxVal.
    long v = static_cast<long>(pos - 1) * range + (track - 1) / 2;
    return minVal + static_cast<int>(v / (track - 1));
}

void TScrollBar::draw() {
    std::uint8_t cPage = mapColor(1), cArrow = mapColor(2), cThumb = mapColor(3);
    int len = vertical() ? size.y : size.x;
    TDrawBuffer b;
    b.moveChar(0, kPageChar, cPage, len);
    b.moveChar(0, vertical() ? kUpArrow : kLeftArrow, cArrow, 1);
    // A bar of length 1 keeps only the first arrow.
    if (len > 1) b.moveChar(len - 1, vertical() ? kDownArrow : kRightArrow, cArrow, 1);
    if (len > 2) {
        if (maxVal > minVal)
            b.moveChar(thumbPos(), kThumbChar, cThumb, 1);
        else
            b.moveChar(1, kPageChar, cPage, len - 2);
    }
    // A vertical bar is written cell by cell down the column, taking the cell's index in the
    // buffer as its row.
    if (vertical()) {
        for (int y = 0; y < size.y; ++y) {
            TDrawBuffer one;
            one.moveChar(0, b[y].ch, b[y].attr, 1);
            writeLine(0, y, 1, 1, one);
        }
    } else {
        writeLine(0, 0, size.x, 1, b);
    }
}

void TScrollBar::setParams(int v, int min, int max, int pageStep, int arrowStep) {
    // A max below min is raised to min, so a bar with an empty range holds exactly one value.
    max = std::max(max, min);
    v = std::clamp(v, min, max);
    bool changed = v != value;
    bool redraw = changed || min != minVal || max != maxVal;
    value = v;
    minVal = min;
    maxVal = max;
    pgStep = pageStep;
    arStep = arrowStep;
    // value is stored before both calls, so the redraw and anyone answering the broadcast see the
    // new value; changing only the steps neither redraws nor broadcasts.
    if (redraw) drawView();
    if (changed) scrollDraw();
}

void TScrollBar::scrollDraw() {
    if (owner) message(owner, evBroadcast, cmScrollBarChanged, this);
}

int TScrollBar::partAt(TPoint p) const {
    int pos = vertical() ? p.y : p.x;
    int len = vertical() ? size.y : size.x;
    if (pos <= 0) return kArrowLess;
    if (pos >= len - 1) return kArrowMore;
    int thumb = thumbPos();
    if (maxVal > minVal && pos == thumb) return kThumb;
    return pos < thumb ? kPageLess : kPageMore;
}

void TScrollBar::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    switch (event.what) {
        case evMouseDown: {
            if (owner) message(owner, evBroadcast, cmScrollBarClicked, this);
            TPoint p = makeLocal(event.mouse.where);
            int part = partAt(p);
            if (part == kThumb) {
                // Drag the thumb: the value follows the mouse along the bar.
                TEvent e = event;
                // The loop ends when the button is released; the value from the last event is
                // applied once more afterwards, so the release point decides where the thumb ends.
                while (mouseEvent(e, evMouseMove | evMouseAuto)) {
                    TPoint q = makeLocal(e.mouse.where);
                    setValue(valueAt(vertical() ? q.y : q.x));
                }
                TPoint q = makeLocal(e.mouse.where);
                setValue(valueAt(vertical() ? q.y : q.x));
            } else {
                auto stepOf = [&](int pt) {
                    switch (pt) {
                        case kArrowLess: return -arStep;
                        case kArrowMore: return arStep;
                        case kPageLess: return -pgStep;
                        case kPageMore: return pgStep;
                    }
                    return 0;
                };
                setValue(value + stepOf(part));
                // Held down, the click repeats while the mouse stays on the
                // same part (for page clicks, until the thumb reaches it).
                TEvent e = event;
                while (mouseEvent(e, evMouseAuto | evMouseMove)) {
                    // Only auto-repeat ticks repeat the step. partAt is worked out again against
                    // the moved thumb, so a held page click stops once the thumb reaches the
                    // mouse.
                    if (e.what != evMouseAuto || !mouseInView(e.mouse.where)) continue;
                    if (partAt(makeLocal(e.mouse.where)) == part) setValue(value + stepOf(part));
                }
            }
            clearEvent(event);
            break;
        }
        case evKeyDown: {
            if (!(state & sfVisible)) break;
            std::uint16_t k = event.keyDown.keyCode;
            int v = value;
            if (vertical()) {
                switch (k) {
                    case kbUp: v -= arStep; break;
                    case kbDown: v += arStep; break;
                    case kbPgUp: v -= pgStep; break;
                    case kbPgDn: v += pgStep; break;
                    case kbCtrlPgUp: v = minVal; break;
                    case kbCtrlPgDn: v = maxVal; break;
                    // An unknown key returns with the event untouched, leaving it for other views.
                    default: return;
                }
            } else {
                switch (k) {
                    case kbLeft: v -= arStep; break;
                    case kbRight: v += arStep; break;
                    case kbCtrlLeft: v -= pgStep; break;
                    case kbCtrlRight: v += pgStep; break;
                    case kbHome: v = minVal; break;
                    case kbEnd: v = maxVal; break;
                    default: return;
                }
            }
            setValue(v);
            clearEvent(event);
            break;
        }
    }
}

TScrollBar* standardScrollBar(TWindow* window, std::uint16_t options) {
    TRect r = window->getExtent();
    if (options & sbVertical)
        r = TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1);
    else
        r = TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
    auto* bar = new TScrollBar(r);
    if (options & sbHandleKeyboard) bar->options |= ofPostProcess;
    window->insert(bar);
    return bar;
}

}  // namespace korvan
