#include "tv/drawbuf.h"

#include "platform/cp437.h"

namespace korvan {

void TDrawBuffer::moveChar(int indent, std::uint8_t c, std::uint8_t attr, int count) {
    for (int i = 0; i < count && indent + i < kMaxWidth; ++i) {
        if (indent + i < 0) continue;
        cells_[static_cast<std::size_t>(indent + i)] = ScreenCell{c, attr};
    }
}

int TDrawBuffer::moveStr(int indent, std::string_view text, std::uint8_t attr, int maxWidth) {
    int n = 0;
    for (char ch : text) {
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
    if (indent >= 0 && indent < kMaxWidth) cells_[static_cast<std::size_t>(indent)].ch = c;
}

int cstrlen(std::string_view text) {
    int n = 0;
    for (char c : text)
        if (c != '~') ++n;
    return n;
}

char hotKey(std::string_view text) {
    std::size_t p = text.find('~');
    if (p == std::string_view::npos || p + 1 >= text.size()) return 0;
    return static_cast<char>(upperCp437(text.substr(p + 1, 1))[0]);
}

}  // namespace korvan
