/*
 * Paints the status field on an editor frame. The row is filled with a frame line, the I, M and W
 * marks sit in columns 0 to 2, then come the cursor position and an optional notice. setValue and
 * setNotice store their state and redraw only when something changed. setNotice also resizes the
 * view, and draw picks the colour and the line character from the dragging state.
 */
#include "editor/edit_indicator.h"

#include <algorithm>
#include <string>

#include "tv/tgroup.h"

namespace korvan {

namespace {

constexpr std::uint8_t kDoubleLine = 0xCD;  // '═'
constexpr std::uint8_t kSingleLine = 0xC4;  // '─'

}  // namespace

// plainWidth_ keeps the width given at construction, and setNotice never shrinks the field below
// it.
TEditIndicator::TEditIndicator(const TRect& bounds) : TView(bounds), plainWidth_(size.x) {
    growMode = gfGrowLoY | gfGrowHiY;
}

const TPalette* TEditIndicator::getPalette() const {
    // normal, while the window is dragged
    static const TPalette p("\x02\x03", 2);
    return &p;
}

void TEditIndicator::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    // Only a change of the dragging flag redraws, because the colour and the frame character
    // depend on it.
    if (flag == sfDragging) drawView();
}

void TEditIndicator::draw() {
    bool dragging = (state & sfDragging) != 0;
    std::uint8_t color = mapColor(dragging ? 2 : 1);
    std::uint8_t frame = dragging ? kSingleLine : kDoubleLine;
    TDrawBuffer b;
    b.moveChar(0, frame, color, size.x);
    if (IndentMode) b.putChar(0, 'I');
    if (TextChanged) b.putChar(1, 'M');
    if (WordWrap) b.putChar(2, 'W');
    std::string line = std::to_string(CaretAt.y + 1);
    std::string text = " " + line + ":" + std::to_string(CaretAt.x + 1) + " ";
    // The colon stands on the ninth column whatever the line number's width.
    int x = 8 - static_cast<int>(1 + line.size());
    b.moveStr(x, text, color, size.x - x);
    if (!Notice.empty()) {
        // The notice starts after the position text or at the plain width, whichever lies further
        // right.
        int at = std::max(x + static_cast<int>(text.size()), plainWidth_);
        b.moveStr(at, " " + Notice + " ", color, size.x - at);
    }
    writeLine(0, 0, size.x, 1, b);
}

void TEditIndicator::setNotice(const std::string& text) {
    if (text == Notice) return;
    Notice = text;
    int width = plainWidth_;
    if (!Notice.empty()) {
        width += static_cast<int>(Notice.size()) + 2;
        // Within the frame line, short of the corner.
        if (owner) width = std::max(plainWidth_, std::min(width, owner->size.x - 1 - origin.x));
    }
    if (width != size.x) {
        // When the width changes, the owner redraws everything, so the frame under the old extent
        // is repainted.
        growTo(width, size.y);
        // The frame under the wider field shows again.
        if (owner) owner->drawView();
    } else {
        drawView();
    }
}

void TEditIndicator::setValue(TPoint caretAt, bool textChanged, bool indentMode, bool wordWrap) {
    // Redrawing is skipped when nothing changed; the editor calls this after every screen update.
    if (caretAt == CaretAt && textChanged == TextChanged && indentMode == IndentMode &&
        wordWrap == WordWrap)
        return;
    CaretAt = caretAt;
    TextChanged = textChanged;
    IndentMode = indentMode;
    WordWrap = wordWrap;
    drawView();
}

}  // namespace korvan
