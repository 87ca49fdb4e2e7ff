/*
 * Draws a control's caption and hands the focus to the linked view. The label takes part in both
 * pre- and post-processing, and listens to focus broadcasts to keep light in step with the link.
 */
#include "tv/tlabel.h"

#include "platform/cp437.h"
#include "tv/tgroup.h"

namespace korvan {

TLabel::TLabel(const TRect& bounds, std::string text, TView* link)
    : TStaticText(bounds, std::move(text)), link(link) {
    options |= ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
}

const TPalette* TLabel::getPalette() const {
    // normal, lit, shortcut, lit shortcut
    static const TPalette p("\x07\x08\x09\x09", 4);
    return &p;
}

void TLabel::draw() {
    // light selects the lit pair of palette entries, otherwise the normal pair is used.
    std::uint16_t c = light ? getColor(0x0402) : getColor(0x0301);
    TDrawBuffer b;
    b.moveChar(0, ' ', static_cast<std::uint8_t>(c), size.x);
    b.moveCStr(1, text, c, size.x - 1);
    writeLine(0, 0, size.x, 1, b);
}

void TLabel::focusLink(TEvent& event) {
    // Only a selectable, enabled link is focused, but the event is consumed either way.
    if (link && (link->options & ofSelectable) && !(link->state & sfDisabled)) link->focus();
    clearEvent(event);
}

void TLabel::handleEvent(TEvent& event) {
    TStaticText::handleEvent(event);
    if (event.what == evMouseDown) {
        focusLink(event);
    } else if (event.what == evKeyDown) {
        char hot = hotKey(text);
        if (!hot) return;
        char alt = altKeyChar(event.keyDown.keyCode);
        std::uint8_t ch = event.keyDown.charCode();
        // A bare letter counts only in post-processing, after the focused view has passed on it,
        // so typing in an input line is not taken. Alt with the letter works in either phase.
        bool plain = owner && owner->phase == Phase::postProcess && ch >= 0x20 &&
                     upperCp437(std::string(1, static_cast<char>(ch)))[0] == hot;
        if (alt == hot || plain) focusLink(event);
    } else if (event.what == evBroadcast && link &&
               (event.message.command == cmReceivedFocus || event.message.command == cmReleasedFocus)) {
        light = (link->state & sfFocused) != 0;
        drawView();
    }
}

}  // namespace korvan
