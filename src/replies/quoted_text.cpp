#include "replies/quoted_text.h"

#include "editor/text_shaping.h"
#include "platform/charset.h"
#include "reader/ansi_canvas.h"
#include "reader/colour_codes.h"

namespace korvan {
namespace {

constexpr char kLineEnd = '\xE3';
constexpr std::size_t kQuoteWidth = 80;
// The message editor's right margin, at which long quoted lines wrap.
constexpr std::size_t kQuoteMargin = 76;

}  // namespace

std::string stripColourCodes(const std::string& line) {
    std::string plain;
    ColourState state;
    // ANSI sequences become codes first (any other sequence is dropped),
    // so that both go.
    AnsiColourConverter ansi;
    walkLine(ansi.convert(line, state), &state, false, [&](std::string_view text, int) { plain += text; });
    return plain;
}

std::string cp437TextOf(const std::string& text, const ExtendedHeader& header) {
    return messageTextToCp437(text, messageCharset(header.utf8, header.charset, text));
}

std::vector<std::string> messageLines(const std::string& text, const std::string& prefix, bool strip,
                                      bool unicode) {
    std::vector<std::string> lines;
    auto add = [&](const std::string& raw) {
        std::string line = strip ? stripColourCodes(raw) : raw;
        // A paragraph stored as one long line goes in wrapped at the
        // editor's margin, each piece quoted; screen-wide lines stay whole.
        if (prefix.size() + line.size() <= kQuoteWidth || prefix.size() + 10 >= kQuoteMargin) {
            lines.push_back(prefix + line);
            return;
        }
        for (std::string& piece : wrapAtMargin(line, kQuoteMargin - prefix.size(), kQuoteMargin - prefix.size()))
            lines.push_back(prefix + piece);
    };
    std::size_t start = 0;
    for (std::size_t end = 0; (end = text.find(kLineEnd, end)) != std::string::npos; ++end) {
        if (unicode && !isTextLineEnd(text, end)) continue;
        add(text.substr(start, end - start));
        start = end + 1;
    }
    std::string rest = text.substr(start);
    // The blanks that pad the last block are no line of the message.
    if (rest.find_first_not_of(' ') != std::string::npos) add(rest);
    return lines;
}

std::optional<std::string> tagLineOf(const std::string& text) {
    bool tear = false;
    std::string line;
    std::optional<std::string> found;
    auto endLine = [&] {
        std::string plain = stripColourCodes(line);
        line.clear();
        if (tear) return true;
        if (plain.compare(0, 3, "---") == 0) tear = true;
        return false;
    };
    for (char c : text) {
        if (c == kLineEnd || c == '\n') {
            std::string current = line;
            if (endLine()) {
                found = stripColourCodes(current);
                break;
            }
        } else if (static_cast<unsigned char>(c) >= 32) {
            line += c;
        }
    }
    if (!found && tear && !line.empty()) found = stripColourCodes(line);
    if (!found) return std::nullopt;
    std::string tag = found->substr(std::min(found->find_first_not_of(' '), found->size()));
    if (tag.empty()) return std::nullopt;
    char marker = tag[0];
    tag.erase(0, 1);
    // "\xFEProgram\xFE text" gives " text"; without a second marker the
    // rest of the line is the tagline.
    if (std::size_t again = tag.find(marker); again != std::string::npos) tag.erase(0, again + 1);
    return tag;
}

}  // namespace korvan
