/*
 * Writes characters and attributes into a fixed row of kMaxWidth cells and clips every write to
 * that row. Writes left of cell 0 are skipped but still move the position, so callers can scroll
 * text off the left edge. The "~" helpers cstrlen and hotKey follow the same rule as moveCStr: a
 * "~" takes no cell.
 */
#include "tv/drawbuf.h"

#include <algorithm>

#include "platform/charset.h"
#include "platform/cp437.h"

namespace korvan {

void TDrawBuffer::moveChar(int indent, std::uint8_t c, std::uint8_t attr, int count) {
    // Cells before 0 still use up `count`: indent -2 with count 5 writes only cells 0 to 2.
    for (int i = 0; i < count && indent + i < kMaxWidth; ++i) {
        if (indent + i < 0) continue;
        cells_[static_cast<std::size_t>(indent + i)] = ScreenCell{c, attr};
    }
}

int TDrawBuffer::moveStr(int indent, std::string_view text, std::uint8_t attr, int maxWidth) {
    int n = 0;
    for (char ch : text) {
        // The result also counts characters that fell left of cell 0: "abcde" at indent -3 puts
        // "d" and "e" in cells 0 and 1 and returns 5.
        if (n >= maxWidth || indent + n >= kMaxWidth) break;
        if (indent + n >= 0)
            cells_[static_cast<std::size_t>(indent + n)] = ScreenCell{static_cast<std::uint8_t>(ch), attr};
        ++n;
    }
    return n;
}

int TDrawBuffer::moveCStr(int indent, std::string_view text, std::uint16_t attrs, int maxWidth) {
    int n = 0;
    bool high = false;
    for (char ch : text) {
        // The "~" is handled before the width check, so it takes no cell and does not count toward
        // maxWidth. With "~F~ile" and attrs 0x1F70, "F" gets 0x1F and "ile" gets 0x70.
        if (ch == '~') {
            high = !high;
            continue;
        }
        if (n >= maxWidth || indent + n >= kMaxWidth) break;
        std::uint8_t attr = high ? static_cast<std::uint8_t>(attrs >> 8) : static_cast<std::uint8_t>(attrs);
        if (indent + n >= 0)
            cells_[static_cast<std::size_t>(indent + n)] = ScreenCell{static_cast<std::uint8_t>(ch), attr};
        ++n;
    }
    return n;
}

void TDrawBuffer::putAttribute(int indent, std::uint8_t attr) {
    if (indent >= 0 && indent < kMaxWidth) cells_[static_cast<std::size_t>(indent)].attr = attr;
}

void TDrawBuffer::putChar(int indent, std::uint8_t c) {
    if (indent < 0 || indent >= kMaxWidth) return;
    ScreenCell& cell = cells_[static_cast<std::size_t>(indent)];
    cell.ch = c;
    // The attribute stays; only the character and the high field change.
    cell.high = 0;
}

int TDrawBuffer::putUnicode(int indent, char32_t ch, std::uint8_t attr, int limit) {
    const int taken = charCells(ch);
    // Clamping limit to kMaxWidth keeps the tail write at indent + 1 inside the row.
    limit = std::min(limit, kMaxWidth);
    // The width is returned even when nothing is written, so callers still advance. With limit 80,
    // a double-width character at 79 needs 81 cells, so nothing is written and the call returns 2.
    if (taken == 0 || indent < 0 || indent + taken > limit) return taken;
    std::uint8_t code;
    // Only where the byte is drawn as this very character (not beta as
    // sharp s).
    if (taken == 1 && unicodeToCp437(ch, &code) && cp437ToUnicode(code) == ch) {
        cells_[static_cast<std::size_t>(indent)] = ScreenCell{code, attr};
        return 1;
    }
    cells_[static_cast<std::size_t>(indent)] = ScreenCell::unicode(ch, attr, taken == 2);
    // The tail cell holds the right half of the wide character, so the next write starts at indent
    // + 2.
    if (taken == 2) cells_[static_cast<std::size_t>(indent + 1)] = ScreenCell::wideTail(attr);
    return taken;
}

int cstrlen(std::string_view text) {
    int n = 0;
    // Every other character counts as one cell, the same rule moveCStr uses when it draws.
    for (char c : text)
        if (c != '~') ++n;
    return n;
}

char hotKey(std::string_view text) {
    std::size_t p = text.find('~');
    // A "~" as the last character gives no hot key.
    if (p == std::string_view::npos || p + 1 >= text.size()) return 0;
    return static_cast<char>(upperCp437(text.substr(p + 1, 1))[0]);
}

}  // namespace korvan
