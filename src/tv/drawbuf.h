#pragma once
/// One line of cells that a view fills before writing it to the screen.
/// Texts with "~" pairs mark hot-key letters: moveCStr draws them in the
/// second attribute.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_backend.h"

namespace korvan {

class TDrawBuffer {
public:
    static constexpr int kMaxWidth = 1024;
    TDrawBuffer() : cells_(kMaxWidth) {}

    void moveChar(int indent, std::uint8_t c, std::uint8_t attr, int count);
    /// Writes `text` from `indent`; returns the number of cells written.
    int moveStr(int indent, std::string_view text, std::uint8_t attr, int maxWidth = kMaxWidth);
    /// Writes `text` without its "~"s; characters between a pair get the
    /// high byte of `attrs`, the others the low byte. Returns cells written.
    int moveCStr(int indent, std::string_view text, std::uint16_t attrs, int maxWidth = kMaxWidth);
    void putAttribute(int indent, std::uint8_t attr);
    void putChar(int indent, std::uint8_t c);
    /// Puts Unicode character `ch` at `indent`: as its CP437 byte where the
    /// code page has it, else as a Unicode cell; a double-width character
    /// takes a tail cell too, a zero-width one nothing. Returns the cells it
    /// takes (written only when all of them lie below `limit`).
    int putUnicode(int indent, char32_t ch, std::uint8_t attr, int limit = kMaxWidth);
    const ScreenCell* data() const { return cells_.data(); }
    ScreenCell& operator[](int i) { return cells_[static_cast<std::size_t>(i)]; }

private:
    std::vector<ScreenCell> cells_;
};

/// The length of a text without its "~" characters.
int cstrlen(std::string_view text);

/// The hot-key letter of a text: the first character after a "~", upper-cased
/// (0 when there is none).
char hotKey(std::string_view text);

}  // namespace korvan
