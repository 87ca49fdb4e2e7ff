/*
 * Draws a window's border and turns clicks on it into window commands, while the window handles
 * those commands, its keys and number broadcasts. TWindow's constructor creates a TFrame covering
 * its whole extent, and the frame reads the owning window's flags, number, title and zoom state
 * each time it draws. Clicks on the icons post cmClose or cmZoom aimed at the window, which
 * TWindow::handleEvent later acts on; drags on the top line or grow corner go straight to
 * dragView. Selecting the window sets the active state on it and its frame, which redraws the
 * frame and enables the window commands its flags allow.
 */
#include "tv/twindow.h"

#include <cstdint>

#include "tv/tprogram.h"

namespace korvan {

namespace {

// Frame characters: corners and lines, single (passive, dragged) or double.
struct FrameChars {
    std::uint8_t tl, tr, bl, br, h, v;
};
constexpr FrameChars kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr FrameChars kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// draw puts the close icon at columns 2-4 and the zoom icon at w-5..w-3, the same ranges
// handleEvent tests for clicks.
constexpr char kCloseIcon[] = "[\xFE]";
constexpr char kZoomIcon[] = "[\x18]";
constexpr char kUnzoomIcon[] = "[\x12]";

}  // namespace

// Growing with the owner's right and bottom edges keeps the frame covering the whole window when
// it is resized.
TFrame::TFrame(const TRect& bounds) : TView(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    eventMask |= evBroadcast;
}

const TPalette* TFrame::getPalette() const {
    // passive frame, passive title, active frame, active title, icons
    static const TPalette p("\x01\x01\x02\x02\x03", 5);
    return &p;
}

void TFrame::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    // Only these two states change the frame's look, so only they trigger a redraw.
    if (flag & (sfActive | sfDragging)) drawView();
}

void TFrame::draw() {
    // Without a TWindow owner, only the bare border is drawn: no title, number or icons.
    auto* win = dynamic_cast<TWindow*>(owner);
    bool active = (state & sfActive) != 0;
    bool dragging = (state & sfDragging) != 0;
    // An active window switches to single lines while dragged; setState redraws on sfDragging for
    // this.
    const FrameChars& fc = active && !dragging ? kDouble : kSingle;
    // Palette slots 1 and 2 are used when passive, 3 and 4 when active, and 5 for every icon.
    std::uint8_t cFrame = mapColor(active ? 3 : 1);
    std::uint8_t cTitle = mapColor(active ? 4 : 2);
    std::uint8_t cIcon = mapColor(5);
    int w = size.x, h = size.y;
    // Also keeps the w - 1 and h - 1 writes below inside the view.
    if (w <= 0 || h <= 0) return;
    TDrawBuffer b;

    // Top line: corners, title, number and icons.
    b.moveChar(0, fc.h, cFrame, w);
    b.putChar(0, fc.tl);
    b.putChar(w - 1, fc.tr);
    if (win) {
        // Cutting the title to w - 10 leaves room for the corners and icons; getTitle turns a
        // negative length into an empty title.
        std::string title = win->getTitle(w - 10);
        if (!title.empty() && w > 10) {
            // One blank on each side, unless the title brings its own.
            if (title.front() != ' ') title.insert(title.begin(), ' ');
            if (title.back() != ' ') title.push_back(' ');
            int len = static_cast<int>(title.size());
            // Centred: with w = 30, "Mail" becomes " Mail " (length 6) and starts at column 12.
            b.moveStr((w - len) / 2, title, cTitle, len);
        }
        // The number sits at w - 3 and moves to w - 7 when the zoom icon is shown; with w = 20 the
        // icon covers 15-17 and the number lands at 13.
        int right = w - 3;
        if (active && (win->flags & wfZoom) && w >= 8) {
            b.moveStr(w - 5, win->isZoomed() ? kUnzoomIcon : kZoomIcon, cIcon);
            right = w - 7;
        }
        // Only numbers 1 to 9 are drawn, and right > 4 keeps the digit clear of the close icon's
        // columns.
        if (win->number >= 1 && win->number <= 9 && right > 4)
            b.moveChar(right, static_cast<std::uint8_t>('0' + win->number), cFrame, 1);
        if (active && (win->flags & wfClose) && w >= 8) b.moveStr(2, kCloseIcon, cIcon);
    }
    writeLine(0, 0, w, 1, b);

    // Sides with the inside blank.
    if (h > 2) {
        // A single writeLine with height h - 2 repeats this buffer on every inside row.
        b.moveChar(0, ' ', cFrame, w);
        b.putChar(0, fc.v);
        b.putChar(w - 1, fc.v);
        writeLine(0, 1, w, h - 2, b);
    }
    // A one-row frame has only its top line.
    if (h > 1) {
        b.moveChar(0, fc.h, cFrame, w);
        b.putChar(0, fc.bl);
        b.putChar(w - 1, fc.br);
        // The grow corner covers the last two cells, the same area handleEvent treats as the grow
        // handle.
        if (active && win && (win->flags & wfGrow) && w >= 2) {
            b.moveChar(w - 2, 0xC4, cIcon, 1);
            b.moveChar(w - 1, 0xD9, cIcon, 1);
        }
        writeLine(0, h - 1, w, 1, b);
    }
}

void TFrame::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    auto* win = dynamic_cast<TWindow*>(owner);
    // Only mouse-down events on a frame owned by a window are handled.
    if (!win || event.what != evMouseDown) return;
    TPoint m = makeLocal(event.mouse.where);
    bool active = (state & sfActive) != 0;
    if (m.y == 0) {
        // Icons react only while active, matching draw, which shows them only then.
        auto clickOn = [&](int from, int to) { return active && m.x >= from && m.x <= to; };
        if ((win->flags & wfClose) && clickOn(2, 4)) {
            // The close icon acts when the button is let go over it.
            while (mouseEvent(event, evMouseMove | evMouseAuto)) {}
            TPoint up = makeLocal(event.mouse.where);
            // Giving the window as infoPtr makes only that window's handleEvent treat the command
            // as its own.
            if (up.y == 0 && up.x >= 2 && up.x <= 4) putEvent(TEvent::command(evCommand, cmClose, win));
            clearEvent(event);
            return;
        }
        // A double click anywhere on the top line zooms, even while the frame is inactive.
        if ((win->flags & wfZoom) &&
            (clickOn(size.x - 5, size.x - 3) || event.mouse.doubleClick)) {
            putEvent(TEvent::command(evCommand, cmZoom, win));
            clearEvent(event);
            return;
        }
        if (win->flags & wfMove) {
            // Without an owner the limits are an empty rectangle.
            TRect limits = win->owner ? win->owner->getExtent() : TRect(0, 0, 0, 0);
            TPoint min, max;
            win->sizeLimits(min, max);
            win->dragView(event, win->dragMode | dmDragMove, limits, min, max);
            clearEvent(event);
        }
        // Every top-line click returns here, so it never reaches the grow-corner test.
        return;
    }
    // Bottom row, last two columns: the grow corner.
    if (m.y == size.y - 1 && m.x >= size.x - 2 && (win->flags & wfGrow)) {
        TRect limits = win->owner ? win->owner->getExtent() : TRect(0, 0, 0, 0);
        TPoint min, max;
        win->sizeLimits(min, max);
        win->dragView(event, dmDragGrow, limits, min, max);
        clearEvent(event);
    }
}

TWindow::TWindow(const TRect& bounds, std::string title, int number)
    : TGroup(bounds), zoomRect(getBounds()), number(number), title(std::move(title)) {
    state |= sfShadow;
    options |= ofSelectable | ofTopSelect;
    growMode = gfGrowAll | gfGrowRel;
    // The frame spans the window's full extent and is inserted first.
    frame = new TFrame(getExtent());
    insert(frame);
}

std::string TWindow::getTitle(int maxSize) {
    if (maxSize < 0) maxSize = 0;
    // substr stops at the title's end, so a maxSize beyond its length returns the whole title.
    return title.substr(0, static_cast<std::size_t>(maxSize));
}

const TPalette* TWindow::getPalette() const {
    static const TPalette blue("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 8);
    static const TPalette cyan("\x10\x11\x12\x13\x14\x15\x16\x17", 8);
    static const TPalette gray("\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 8);
    // Any palette value other than cyan or gray gives blue.
    return palette == wpCyanWindow ? &cyan : palette == wpGrayWindow ? &gray : &blue;
}

void TWindow::close() {
    // valid() may refuse, leaving the window open.
    if (valid(cmClose)) destroy(this);
}

bool TWindow::isZoomed() const {
    // Zoomed means filling the owner exactly from its top-left corner.
    return owner && size == owner->size && origin == TPoint{0, 0};
}

void TWindow::zoom() {
    if (!owner) return;
    TPoint min, max;
    sizeLimits(min, max);
    // A toggle: any size other than the maximum saves the current bounds and fills 0,0 to max; at
    // the maximum the saved bounds return.
    if (size != max) {
        zoomRect = getBounds();
        locate(TRect(0, 0, max.x, max.y));
    } else {
        locate(zoomRect);
    }
}

void TWindow::sizeLimits(TPoint& min, TPoint& max) {
    TView::sizeLimits(min, max);
    // The maximum from TView is kept; only the minimum is raised to kMinWinSize.
    min = kMinWinSize;
}

void TWindow::updateCommands(bool enable) {
    // cmNext and cmPrev are always in the set; either wfGrow or wfMove is enough for cmResize.
    TCommandSet cmds{cmNext, cmPrev};
    if (flags & (wfGrow | wfMove)) cmds.enable(cmResize);
    if (flags & wfClose) cmds.enable(cmClose);
    if (flags & wfZoom) cmds.enable(cmZoom);
    if (enable)
        enableCommands(cmds);
    else
        disableCommands(cmds);
}

void TWindow::setState(std::uint16_t flag, bool enable) {
    TGroup::setState(flag, enable);
    // Only a call for sfSelected alone reaches this block; the nested setState(sfActive) does not
    // re-enter it.
    if (flag == sfSelected) {
        setState(sfActive, enable);
        if (frame) frame->setState(sfActive, enable);
        updateCommands(enable);
    }
}

void TWindow::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    if (event.what == evCommand) {
        // A null infoPtr addresses any window that sees the command; otherwise only the window it
        // names.
        bool forMe = !event.message.infoPtr || event.message.infoPtr == this;
        switch (event.message.command) {
            case cmResize:
                if ((flags & (wfMove | wfGrow)) && forMe && owner) {
                    TRect limits = owner->getExtent();
                    TPoint min, max;
                    sizeLimits(min, max);
                    TEvent drag;
                    std::uint8_t mode = 0;
                    if (flags & wfMove) mode |= dmDragMove;
                    if (flags & wfGrow) mode |= dmDragGrow;
                    // No mouse event started this drag, so dragView gets a default-constructed
                    // one.
                    dragView(drag, mode, limits, min, max);
                    clearEvent(event);
                }
                break;
            case cmClose:
                if ((flags & wfClose) && forMe) {
                    // Cleared before close(), which may destroy this window.
                    clearEvent(event);
                    // A modal window is not destroyed here; it posts cmCancel aimed at itself
                    // instead.
                    if (state & sfModal)
                        putEvent(TEvent::command(evCommand, cmCancel, this));
                    else
                        close();
                }
                break;
            case cmZoom:
                if ((flags & wfZoom) && forMe) {
                    clearEvent(event);
                    zoom();
                }
                break;
        }
    } else if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbTab) {
            focusNext(false);
            clearEvent(event);
        } else if (event.keyDown.keyCode == kbShiftTab) {
            focusNext(true);
            clearEvent(event);
        }
    } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum) {
        // The broadcast carries the wanted number in infoPtr as an integer; only a selectable
        // window with that number responds.
        if (reinterpret_cast<std::intptr_t>(event.message.infoPtr) == number &&
            (options & ofSelectable)) {
            select();
            clearEvent(event);
        }
    }
}

}  // namespace korvan
