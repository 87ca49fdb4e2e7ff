/*
 * Shows the local time as hh:mm:ss in a one-row view. update formats the clock into text_ and
 * redraws only after enough seconds have passed, and draw paints that text.
 */
#include "app/ttimeview.h"

#include <cstdio>

#include "tv/drawbuf.h"

namespace korvan {

std::string clockText(int hour, int minute, int second) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour % 100, minute % 100, second % 100);
    return text;
}

TTimeView::TTimeView(const TRect& bounds) : TView(bounds) {}

void TTimeView::update(const Clock& clock) {
    DateTime now = clock.local();
    auto second = static_cast<std::uint16_t>(now.second);
    // The unsigned 16-bit subtraction wraps, so the minute rolling over still counts as a step: 0
    // after 59 gives 65477, which passes any refresh value.
    if (static_cast<std::uint16_t>(second - lastSecond_) < refresh) return;
    lastSecond_ = second;
    text_ = clockText(now.hour, now.minute, now.second);
    drawView();
}

void TTimeView::draw() {
    TDrawBuffer b;
    std::uint8_t color = static_cast<std::uint8_t>(getColor(2));
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(0, text_, color);
    writeLine(0, 0, size.x, 1, b);
}

}  // namespace korvan
