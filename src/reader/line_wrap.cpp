#include "reader/line_wrap.h"

#include <cstddef>
#include <vector>

#include "platform/charset.h"
#include "reader/colour_codes.h"

namespace korvan {
namespace {

// The leading quote marks of a row and the blank after them, in cells, and
// where the text after them starts in `line`; 0 cells when it has none.
std::pair<int, std::size_t> quoteHang(std::string_view line, bool useColours, ColourState* state) {
    int cells = 0;
    std::size_t end = 0;
    bool done = false, marks = false;
    walkLine(line, state, useColours, [&](std::string_view text, int) {
        if (done) return;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '>' && (marks || cells == 0)) {
                marks = true;
            } else if (text[i] == ' ' && marks) {
                ++cells;
                end = static_cast<std::size_t>(text.data() - line.data()) + i + 1;
                done = true;
                return;
            } else {
                done = true;
                cells = 0;
                return;
            }
            ++cells;
        }
    });
    if (!done || !marks) return {0, 0};
    return {cells, end};
}

}  // namespace

void wrapLine(std::string_view line, int width, bool useColours, const std::function<void(std::string_view)>& row,
              WrapStyle style) {
    // Every cell takes at least one byte: most lines fit without a look. A
    // row of a drawn screen is cut at the edge instead, keeping the picture.
    if (width < 1 || line.size() <= static_cast<std::size_t>(width) || line.starts_with(kFixedRowMark)) {
        row(line);
        return;
    }
    if (style.hangQuotes) {
        // The rest of a quoted paragraph is wrapped to the width left of
        // the marks, each of its rows after them.
        ColourState after;
        auto [cells, end] = quoteHang(line, useColours, &after);
        if (cells > 0 && cells * 2 < width) {
            ColourState atEnd;
            advanceState(line.substr(0, end), &atEnd, useColours);
            std::string marks(line.substr(0, end));
            std::string rest = colourPrefix(atEnd);
            rest += line.substr(end);
            std::string out;
            WrapStyle inner = style;
            inner.hangQuotes = false;
            wrapLine(rest, width - cells, useColours, [&](std::string_view part) {
                out.assign(marks);
                out += part;
                row(out);
            }, inner);
            return;
        }
    }
    // Where each drawn cell's character lies in the line (a wide
    // character's two cells both name it, a mark that joins the character
    // before takes none), and the last blank and the last non-blank cell at
    // or before each cell.
    std::vector<std::size_t> at;
    at.reserve(line.size());
    ColourState walk;
    walkLine(line, &walk, useColours, [&](std::string_view text, int) {
        std::size_t from = static_cast<std::size_t>(text.data() - line.data());
        if (!style.unicode) {
            for (std::size_t i = 0; i < text.size(); ++i) at.push_back(from + i);
            return;
        }
        for (std::size_t i = 0; i < text.size();) {
            std::size_t start = i;
            int cells = charCells(nextTextChar(text, &i));
            for (int k = 0; k < cells; ++k) at.push_back(from + start);
        }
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
                // Not between the halves of a wide character: it goes to
                // the next row whole (or stays whole on a row of its own).
                if (at[next] == at[next - 1]) next = next - 1 > first ? next - 1 : next + 1;
                end = next < cells ? startOf(next) : line.size();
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
