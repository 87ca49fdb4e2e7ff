#include "reader/line_wrap.h"

#include <cstddef>
#include <vector>

#include "reader/colour_codes.h"

namespace korvan {
void wrapLine(std::string_view line, int width, bool useColours, const std::function<void(std::string_view)>& row) {
    // Every cell takes at least one byte: most lines fit without a look. A
    // row of a drawn screen is cut at the edge instead, keeping the picture.
    if (width < 1 || line.size() <= static_cast<std::size_t>(width) || line.starts_with(kFixedRowMark)) {
        row(line);
        return;
    }
    // Where each drawn cell's character lies in the line, and the last blank
    // and the last non-blank cell at or before each cell.
    std::vector<std::size_t> at;
    at.reserve(line.size());
    ColourState walk;
    walkLine(line, &walk, useColours, [&](std::string_view text, int) {
        std::size_t from = static_cast<std::size_t>(text.data() - line.data());
        for (std::size_t i = 0; i < text.size(); ++i) at.push_back(from + i);
    });
    const std::size_t cells = at.size();
    const std::size_t w = static_cast<std::size_t>(width);
    if (cells <= w) {
        row(line);
        return;
    }
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    auto isBlank = [&](std::size_t c) { return line[at[c]] == ' '; };
    std::vector<std::size_t> lastBlank(cells), lastWord(cells);
    for (std::size_t c = 0; c < cells; ++c) {
        std::size_t before = c ? lastBlank[c - 1] : kNone;
        std::size_t wordBefore = c ? lastWord[c - 1] : kNone;
        lastBlank[c] = isBlank(c) ? c : before;
        lastWord[c] = isBlank(c) ? wordBefore : c;
    }
    // A row starts at its first cell's character, or at the "\" in front
    // of it when that escapes a code drawn as text: split from it, the code
    // would turn into a colour.
    auto startOf = [&](std::size_t c) {
        std::size_t p = at[c];
        bool escaped = p > 0 && line[p] == '\\' && line[p - 1] == '\\' && (c == 0 || at[c - 1] != p - 1);
        return escaped ? p - 1 : p;
    };

    ColourState st;
    std::string continued;
    std::size_t first = 0;    // the row's first cell
    std::size_t from = 0;     // where its bytes start in `line`
    bool prefixed = false;    // a continuation row, drawn after a prefix
    for (;;) {
        std::size_t end = line.size();  // the row's bytes end here
        std::size_t next = cells;       // the next row's first cell
        if (cells - first > w) {
            std::size_t blank = lastBlank[first + w];
            if (blank != kNone && blank > first && lastWord[blank - 1] != kNone && lastWord[blank - 1] >= first) {
                end = at[blank];
                next = blank;
                while (next < cells && isBlank(next)) ++next;
            } else {
                next = first + w;
                end = startOf(next);
            }
        }
        std::string_view bytes = line.substr(from, end - from);
        if (prefixed) {
            continued.assign(colourPrefix(st));
            continued += bytes;
            row(continued);
        } else {
            row(bytes);
        }
        if (next >= cells) return;
        std::size_t nextFrom = startOf(next);
        // The state runs over everything up to the next row, codes among
        // the dropped blanks included.
        advanceState(line.substr(from, nextFrom - from), &st, useColours);
        first = next;
        from = nextFrom;
        prefixed = true;
    }
}

}  // namespace korvan
