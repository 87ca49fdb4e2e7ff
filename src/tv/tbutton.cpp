/*
 * Draws a push button with a one-cell shadow and turns mouse clicks, keys and dialog broadcasts
 * into its command. A pressed button is drawn shifted one column right with its shadow hidden.
 * Default status moves between buttons through cmGrabDefault and cmReleaseDefault broadcasts: a
 * non-default button takes it while focused, and the bfDefault button steps aside while another
 * holds it.
 */
#include "tv/tbutton.h"

#include "platform/cp437.h"
#include "tv/tgroup.h"

namespace korvan {

namespace {
constexpr std::uint8_t kShadowBottom = 0xDF;  // upper half block
constexpr std::uint8_t kShadowRight = 0xDC;   // lower half block
constexpr std::uint8_t kShadowFull = 0xDB;    // full block
}  // namespace

TButton::TButton(const TRect& bounds, std::string title, std::uint16_t command, std::uint16_t flags)
    : TView(bounds), title(std::move(title)), command(command), flags(flags), amDefault((flags & bfDefault) != 0) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
    // A command that is already disabled at construction greys the button; cmCommandSetChanged
    // keeps the button in step afterwards.
    if (!commandEnabled(command)) state |= sfDisabled;
}

const TPalette* TButton::getPalette() const {
    // normal, default, selected, disabled text; normal, default, selected
    // shortcut; shadow
    static const TPalette p("\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F", 8);
    return &p;
}

void TButton::draw() { drawState(down_); }

void TButton::drawState(bool down) {
    std::uint16_t c;
    if (state & sfDisabled)
        c = getColor(0x0404);
    else if (state & sfFocused)
        c = getColor(0x0703);
    else if (amDefault)
        c = getColor(0x0602);
    else
        c = getColor(0x0501);
    std::uint8_t shadow = mapColor(8);
    int w = size.x;
    int textWidth = w - 1;  // the last column holds the shadow
    TDrawBuffer b;
    for (int y = 0; y < size.y; ++y) {
        // A one-row button has no shadow row; taller buttons use their last row for the shadow.
        bool last = y == size.y - 1 && size.y > 1;
        if (last) {
            // The bottom row is the shadow under the button.
            b.moveChar(0, ' ', shadow, w);
            if (!down) b.moveChar(1, kShadowBottom, shadow, w - 1);
        } else {
            int shift = down ? 1 : 0;
            b.moveChar(0, ' ', shadow, shift);
            b.moveChar(shift, ' ', static_cast<std::uint8_t>(c), textWidth);
            // The title goes on the middle text row: with 2 or 3 rows that is row 0, and with 4
            // rows it is (4-2)/2 = row 1.
            if (y == (size.y > 1 ? (size.y - 2) / 2 : 0)) {
                int len = cstrlen(title);
                // The title is centred in the text width but never starts before column 1: a
                // cstrlen of 2 in a width-10 button gives textWidth 9 and at = (9-2)/2 = 3.
                int at = (flags & bfLeftJust) ? 1 : std::max(1, (textWidth - len) / 2);
                b.moveCStr(shift + at, title, c, textWidth - at);
            }
            if (!down)
                b.moveChar(textWidth, y == 0 ? kShadowRight : kShadowFull, shadow, 1);
            else
                b.moveChar(textWidth, ' ', static_cast<std::uint8_t>(c), 1);
        }
        writeLine(0, y, w, 1, b);
    }
}

void TButton::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    if (flag & (sfSelected | sfActive)) drawView();
    // Only focus changes move the default, and the bfDefault button never hands its status over
    // this way.
    if (flag == sfFocused && !(flags & bfDefault)) makeDefault(enable);
}

void TButton::makeDefault(bool enable) {
    if (flags & bfDefault) return;
    // The broadcast lets the bfDefault button give up default status (enable) or take it back
    // (disable).
    if (owner) message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
    amDefault = enable;
    drawView();
}

void TButton::press() {
    if (owner) message(owner, evBroadcast, cmRecordHistory, nullptr);
    // With bfBroadcast the command goes straight to the owner's views; otherwise it is queued as a
    // command event.
    if (flags & bfBroadcast)
        message(owner, evBroadcast, command, this);
    else
        putEvent(TEvent::command(evCommand, command, this));
}

void TButton::handleEvent(TEvent& event) {
    if (event.what == evMouseDown && (state & sfDisabled)) {
        clearEvent(event);
        return;
    }
    TView::handleEvent(event);
    switch (event.what) {
        case evMouseDown: {
            bool inside = true;
            TEvent e = event;
            // Tracks the mouse until release, redrawing only when the pointer crosses the button's
            // edge; the command fires only if the release happens inside.
            do {
                inside = mouseInView(e.mouse.where);
                if (inside != down_) {
                    down_ = inside;
                    drawView();
                }
            } while (mouseEvent(e, evMouseMove | evMouseAuto));
            inside = mouseInView(e.mouse.where);
            down_ = false;
            drawView();
            clearEvent(event);
            if (inside) press();
            break;
        }
        case evKeyDown: {
            if (state & sfDisabled) break;
            std::uint16_t k = event.keyDown.keyCode;
            char hot = hotKey(title);
            char alt = altKeyChar(k);
            std::uint8_t ch = event.keyDown.charCode();
            // A bare letter counts only in the post-process phase, after the focused view had its
            // chance, and it is upper-cased before being compared with the hot key.
            bool plainMatch = owner && owner->phase == Phase::postProcess && ch >= 0x20 && hot &&
                              upperCp437(std::string(1, static_cast<char>(ch)))[0] == hot;
            if ((hot && alt == hot) || plainMatch ||
                ((state & sfFocused) && owner && owner->phase == Phase::focused && k == kbSpace)) {
                clearEvent(event);
                press();
            }
            break;
        }
        case evBroadcast:
            switch (event.message.command) {
                case cmDefault:
                    if (amDefault && !(state & sfDisabled)) {
                        clearEvent(event);
                        press();
                    }
                    break;
                case cmGrabDefault:
                case cmReleaseDefault:
                    // The bfDefault button ignores its own broadcasts; it is default exactly while
                    // no other button has grabbed the role.
                    if ((flags & bfDefault) && event.message.infoPtr != this) {
                        amDefault = event.message.command == cmReleaseDefault;
                        drawView();
                    }
                    break;
                case cmCommandSetChanged:
                    // Acts only when the enabled state disagrees with the command, so commands
                    // that have not changed cause no redraw.
                    if (commandEnabled(command) == ((state & sfDisabled) != 0)) {
                        setState(sfDisabled, !commandEnabled(command));
                    }
                    break;
            }
            break;
    }
}

}  // namespace korvan
