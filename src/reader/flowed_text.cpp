/*
 * Rebuilds flowed paragraphs in one pass, line by line. Soft-broken lines of one quote depth
 * collect in `paragraph` until a hard break or a change of depth flushes it to `out`. close()
 * writes the open paragraph with its marks and one 0xE3 line end.
 */
#include "reader/flowed_text.h"

#include "platform/charset.h"

namespace korvan {
namespace {

constexpr char kLineEnd = '\xE3';

}  // namespace

std::string joinFlowedLines(std::string_view text, bool unicode, bool delSp) {
    std::string out;
    out.reserve(text.size());
    std::string paragraph;
    int depth = -1;  // the open paragraph's, -1 when none is open
    auto close = [&] {
        if (depth < 0) return;
        if (depth > 0) {
            out.append(static_cast<std::size_t>(depth), '>');
            out.push_back(' ');
        }
        out += paragraph;
        out.push_back(kLineEnd);
        paragraph.clear();
        depth = -1;
    };
    std::size_t start = 0;
    // i runs one past the end, so the text after the last line end is handled as a final line; in
    // Unicode text only the 0xE3 bytes that isTextLineEnd accepts split lines.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && (text[i] != kLineEnd || (unicode && !isTextLineEnd(text, i)))) continue;
        std::string_view line = text.substr(start, i - start);
        start = i + 1;
        if (end) {
            // The rest of the last block: blanks that pad it are no line.
            if (line.find_first_not_of(' ') == std::string_view::npos) {
                close();
                out += line;
                break;
            }
        }
        int quotes = 0;
        while (static_cast<std::size_t>(quotes) < line.size() && line[static_cast<std::size_t>(quotes)] == '>') ++quotes;
        line.remove_prefix(static_cast<std::size_t>(quotes));
        if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        const bool soft = !line.empty() && line.back() == ' ' && line != "-- ";
        if (depth >= 0 && quotes != depth) close();
        depth = quotes;
        if (soft && delSp) line.remove_suffix(1);
        paragraph += line;
        if (!soft) close();
        // E.g. "> a \xE3> b" ends as "> a b" with no line end: the last close() appended one, and
        // pop_back removes it.
        if (end) {
            // A last line without its line end stays without one.
            close();
            out.pop_back();
        }
    }
    return out;
}

}  // namespace korvan
