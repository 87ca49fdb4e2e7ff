/*
 * Shows fixed text by splitting it into lines with layout at the view's current width and drawing
 * one line per row. Each line may be centred, and rows after the last line are left blank. draw
 * reads the text through the virtual getText, so an override changes what is shown.
 */
#include "tv/tstatictext.h"

namespace korvan {

TStaticText::TStaticText(const TRect& bounds, std::string text) : TView(bounds), text(std::move(text)) {
    growMode |= gfGrowHiX;
}

const TPalette* TStaticText::getPalette() const {
    static const TPalette p("\x06", 1);
    return &p;
}

std::vector<std::pair<std::string, bool>> TStaticText::layout(const std::string& s, int width) {
    std::vector<std::pair<std::string, bool>> lines;
    if (width <= 0) return lines;
    bool center = false;
    std::size_t p = 0, n = s.size();
    while (p < n) {
        // Character 3 is not printed; it turns on centring for every line that follows.
        if (s[p] == '\x03') {
            center = true;
            ++p;
            continue;
        }
        // One line: up to the next line break, wrapped at the last blank
        // that fits, or cut hard when a word is longer than the line.
        std::size_t end = p;
        while (end < n && s[end] != '\r' && s[end] != '\n') ++end;
        std::size_t take = end - p;
        bool wrapped = false;
        if (take > static_cast<std::size_t>(width)) {
            take = static_cast<std::size_t>(width);
            // The search starts at p + take, so a blank just past the width still counts. With
            // width 5, "hello world" splits into "hello" and "world".
            std::size_t blank = s.rfind(' ', p + take);
            if (blank != std::string::npos && blank >= p && blank > p) {
                take = blank - p;
            }
            wrapped = true;
        }
        lines.emplace_back(s.substr(p, take), center);
        p += take;
        if (wrapped) {
            while (p < n && s[p] == ' ') ++p;
        } else if (p < n) {
            // A CR LF pair counts as one break.
            if (s[p] == '\r' && p + 1 < n && s[p + 1] == '\n') ++p;
            ++p;
            // Text ending in a line break gets a trailing empty line.
            if (p == n) lines.emplace_back(std::string(), center);
        }
    }
    return lines;
}

void TStaticText::draw() {
    std::uint8_t color = mapColor(1);
    auto lines = layout(getText(), size.x);
    TDrawBuffer b;
    for (int y = 0; y < size.y; ++y) {
        b.moveChar(0, ' ', color, size.x);
        if (y < static_cast<int>(lines.size())) {
            const auto& [line, centred] = lines[static_cast<std::size_t>(y)];
            int len = static_cast<int>(line.size());
            // With width 20 and a line of 7 characters, x = 6; a line longer than the view is
            // clamped to start at 0 and cut at the width.
            int x = centred ? (size.x - len) / 2 : 0;
            b.moveStr(std::max(0, x), line, color, size.x);
        }
        writeLine(0, y, size.x, 1, b);
    }
}

}  // namespace korvan
