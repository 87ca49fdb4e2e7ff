#include "reader/msg_text_view.h"

#include "settings/config.h"

namespace korvan {

TMsgTextView::TMsgTextView(const TRect& bounds, TScrollBar* vScrollBar, std::size_t bufSize)
    : TTerminal(bounds, nullptr, vScrollBar, bufSize) {
    growMode = gfGrowHiX | gfGrowHiY;
}

void TMsgTextView::clear() {
    TTerminal::clear();
    colour = ColourState{};
}

// Entry 1 follows the colour being drawn; entry 2 is the normal text colour.
const TPalette* TMsgTextView::getPalette() const {
    palette_.assign(2, '\0');
    palette_[0] = static_cast<char>(drawState_.index + 8);
    palette_[1] = 7;
    return &palette_;
}

void TMsgTextView::beginDraw() { drawState_ = ColourState{}; }

void TMsgTextView::drawLine(TDrawBuffer& b, std::string_view line, int indent, int width) {
    // Every stored line starts with its own colour prefix; the rest (the last
    // piece of a text, a "not found" line) is drawn from white.
    drawState_ = ColourState{};
    int x = -indent;
    b.moveChar(0, ' ', mapColor(1), width);
    walkLine(line, &drawState_, runTimeCopies().useColours, [&](std::string_view text, int) {
        std::uint8_t attr = mapColor(1);  // the palette follows drawState_
        for (char c : text) {
            if (x >= 0 && x < width) {
                b.putChar(x, static_cast<std::uint8_t>(c));
                b.putAttribute(x, attr);
            }
            ++x;
        }
    });
    // The rest of the row in the colour the line ended with.
    std::uint8_t attr = mapColor(1);
    for (int fill = x < 0 ? 0 : x; fill < width; ++fill) b.putAttribute(fill, attr);
}

}  // namespace korvan
