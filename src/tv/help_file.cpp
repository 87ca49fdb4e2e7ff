/*
 * Reads help text into topics keyed by context number. splitLines cuts the text into lines without
 * CR. parseTopics gathers them under ".topic" lines, and stripLinks turns each "{text:ctx}" into
 * plain text plus a HelpLink. Link targets are checked only after every topic is read, so forward
 * references work. HelpFile::parse runs this on compiled text after the magic line. compileHelp
 * converts UTF-8 source to CP437, parses it with "#" comments allowed, checks line widths and
 * writes the kept lines back with CR LF.
 */
#include "tv/help_file.h"

#include <cstdlib>

#include "platform/cp437.h"
#include "platform/record_io.h"

namespace korvan {
namespace {

std::vector<std::string_view> splitLines(std::string_view data) {
    std::vector<std::string_view> lines;
    // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b"; empty data gives no
    // lines at all.
    while (!data.empty()) {
        auto nl = data.find('\n');
        std::string_view line = data.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        data.remove_prefix(nl == std::string_view::npos ? data.size() : nl + 1);
    }
    return lines;
}

bool parseNumber(std::string_view text, long* value) {
    // Digits only, with no sign and at most five of them, and at most 65535, so the result fits a
    // uint16_t context.
    if (text.empty() || text.size() > 5) return false;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > 65535) return false;
    *value = v;
    return true;
}

// Takes the links out of a line: "{text:ctx}" becomes "text".
bool stripLinks(std::string_view raw, int lineNo, std::string* shown, std::vector<HelpLink>* links,
                std::string* err) {
    shown->clear();
    while (!raw.empty()) {
        auto open = raw.find('{');
        if (open == std::string_view::npos) {
            shown->append(raw);
            break;
        }
        shown->append(raw.substr(0, open));
        // Both searches start at the "{", so a ":" found after the "}" fails the colon > close
        // check.
        auto close = raw.find('}', open);
        auto colon = raw.find(':', open);
        long target;
        if (close == std::string_view::npos || colon == std::string_view::npos || colon > close ||
            !parseNumber(raw.substr(colon + 1, close - colon - 1), &target)) {
            *err = "bad cross-reference";
            return false;
        }
        HelpLink link;
        link.line = lineNo;
        // The column is counted in the shown text after earlier links lost their markup. "see
        // {Keys:12} and {Menu:3}" gives column 4 and then column 13, each with length 4.
        link.column = static_cast<int>(shown->size());
        link.length = static_cast<int>(colon - open - 1);
        link.target = static_cast<std::uint16_t>(target);
        shown->append(raw.substr(open + 1, colon - open - 1));
        links->push_back(link);
        raw.remove_prefix(close + 1);
    }
    return true;
}

// Parses topics from lines (of either form); `first` is the first line to read.
bool parseTopics(const std::vector<std::string_view>& lines, std::size_t first, bool source,
                 std::map<std::uint16_t, HelpTopic>* topics, std::string* err) {
    HelpTopic* current = nullptr;
    for (std::size_t i = first; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        auto fail = [&](const std::string& what) {
            *err = "line " + std::to_string(i + 1) + ": " + what;
            return false;
        };
        // Only source text has "#" comments; in compiled text such a line is ordinary topic text.
        if (source && !line.empty() && line[0] == '#') continue;
        // The context ends at the first blank, and everything after that blank is the title.
        // ".topic 12" has an empty title.
        if (line.substr(0, 7) == ".topic ") {
            std::string_view rest = line.substr(7);
            auto blank = rest.find(' ');
            long context;
            if (!parseNumber(rest.substr(0, blank), &context)) return fail("bad topic line");
            auto ctx = static_cast<std::uint16_t>(context);
            // The duplicate check must come before operator[], which would create the entry.
            if (topics->count(ctx)) return fail("help context " + std::to_string(ctx) + " given twice");
            current = &(*topics)[ctx];
            current->context = ctx;
            current->title = blank == std::string_view::npos ? std::string() : std::string(rest.substr(blank + 1));
            continue;
        }
        // Blank lines before the first topic are allowed; any other text there is an error.
        if (!current) {
            if (line.empty()) continue;
            return fail("text before the first topic");
        }
        // Stripping one dot lets a text line start with ".topic " without opening a topic.
        if (line.substr(0, 2) == "..") line.remove_prefix(1);
        std::string shown, what;
        // The line number given is the index this line is about to take in current->lines.
        if (!stripLinks(line, static_cast<int>(current->lines.size()), &shown, &current->links, &what))
            return fail(what);
        current->lines.push_back(std::move(shown));
    }
    // Trailing blank lines are dropped from each topic only after all lines are read.
    for (auto& [ctx, topic] : *topics) {
        while (!topic.lines.empty() && topic.lines.back().empty()) topic.lines.pop_back();
        for (const auto& link : topic.links)
            if (!topics->count(link.target)) {
                *err = "topic " + std::to_string(ctx) + " refers to help context " + std::to_string(link.target) +
                       ", which has no topic";
                return false;
            }
    }
    return true;
}

}  // namespace

bool HelpFile::parse(std::string_view data, std::string* err) {
    topics_.clear();
    auto lines = splitLines(data);
    // splitLines has already removed the CR, so the magic line matches with CR LF or LF endings.
    if (lines.empty() || lines[0] != kHelpMagic) {
        *err = "not a KORVAN help file";
        return false;
    }
    return parseTopics(lines, 1, false, &topics_, err);
}

bool HelpFile::load(FileSystem& fs, const std::string& path, std::string* err) {
    std::string data;
    if (!readWholeFile(fs, path, &data, err)) return false;
    if (!parse(data, err)) {
        *err = path + ": " + *err;
        return false;
    }
    return true;
}

// A copy is returned. The fallback topic is English whatever language is selected.
HelpTopic HelpFile::topic(std::uint16_t context) const {
    auto it = topics_.find(context);
    if (it != topics_.end()) return it->second;
    HelpTopic none;
    none.context = context;
    none.title = "Help";
    none.lines = {"", "  No help is available in this context."};
    return none;
}

bool compileHelp(std::string_view source, std::string* compiled, std::string* err, int maxWidth) {
    std::map<std::uint16_t, HelpTopic> topics;
    auto lines = splitLines(source);
    std::vector<std::string> cp437;
    cp437.reserve(lines.size());
    // Converting first means the width check below measures the CP437 bytes that will be shown.
    for (auto line : lines) cp437.push_back(utf8ToCp437(line));
    // The views point into cp437, which lives until this function returns.
    std::vector<std::string_view> views(cp437.begin(), cp437.end());
    if (!parseTopics(views, 0, true, &topics, err)) return false;
    for (const auto& [ctx, topic] : topics)
        for (const auto& line : topic.lines)
            if (static_cast<int>(line.size()) > maxWidth) {
                *err = "topic " + std::to_string(ctx) + ": a line is wider than " + std::to_string(maxWidth) +
                       " characters: " + cp437ToUtf8(line);
                return false;
            }
    // The output is the converted source lines, not the parsed topics, so link markup and ".."
    // escapes stay for HelpFile::parse to read. Only "#" lines are dropped.
    compiled->assign(kHelpMagic);
    compiled->append("\r\n");
    for (const auto& line : cp437) {
        if (!line.empty() && line[0] == '#') continue;
        compiled->append(line);
        compiled->append("\r\n");
    }
    return true;
}

}  // namespace korvan
