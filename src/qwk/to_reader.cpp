#include "qwk/to_reader.h"

#include "platform/file_system.h"
#include "platform/record_io.h"
#include "qwk/text_lines.h"

namespace korvan {
namespace {

// The file is a few lines per conference; more than this is not a
// TOREADER.EXT and is read no further.
constexpr std::size_t kReadLimit = 1 << 20;
// An alias and a flag word longer than these are cut.
constexpr std::size_t kAliasLimit = 255;
constexpr std::size_t kFlagsLimit = 64;

// An area that is not listed has no flags. Letters match by case, so "A" does not mean subscribed.
bool hasFlag(const std::map<std::uint16_t, std::string>& flags, std::uint16_t area, std::string_view letters) {
    auto found = flags.find(area);
    return found != flags.end() && found->second.find_first_of(letters) != std::string::npos;
}

// The next blank-separated word of `line` from `*at`.
std::string_view nextWord(std::string_view line, std::size_t* at) {
    // Blanks and tabs both separate words. When none is left, the word is empty and `*at` goes to
    // the line's end.
    std::size_t start = line.find_first_not_of(" \t", *at);
    if (start == std::string_view::npos) {
        *at = line.size();
        return {};
    }
    std::size_t end = line.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = line.size();
    *at = end;
    return line.substr(start, end - start);
}

}  // namespace

bool ToReaderInfo::subscribed(std::uint16_t area) const { return hasFlag(areaFlags, area, "apg"); }
bool ToReaderInfo::forced(std::uint16_t area) const { return hasFlag(areaFlags, area, "F"); }

ToReaderInfo parseToReader(std::string_view text) {
    ToReaderInfo info;
    // This is set even for empty text: a file that was read at all means QWKE.
    info.present = true;
    text = text.substr(0, kReadLimit);
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        // CR LF leaves an empty line between the two, which has no first word and so matches
        // nothing.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::size_t at = 0;
        std::string word(nextWord(line, &at));
        if (equalsNoCase(word, "ALIAS")) {
            std::string alias;
            // Printable characters only: the alias is shown and compared.
            for (char c : trimBlanks(std::string(line.substr(at))))
                if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) alias += c;
            if (!alias.empty()) info.alias = alias.substr(0, kAliasLimit);
        } else if (equalsNoCase(word, "AREA")) {
            long number = 0;
            // A missing number, or one outside 0 to 65535, skips the line: "AREA 70000 a" keeps
            // nothing.
            if (!parseDecimal(nextWord(line, &at), &number) || number < 0 || number > 0xFFFF) continue;
            std::string flags;
            for (char c : nextWord(line, &at))
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '&') flags += c;
            // A repeated AREA replaces the earlier flags. A line without a flag word lists the
            // area with no flags, so it is not subscribed.
            info.areaFlags[static_cast<std::uint16_t>(number)] = flags.substr(0, kFlagsLimit);
        }
    }
    return info;
}

ToReaderInfo readToReader(const std::string& boardDir, FileSystem& fs) {
    std::string path, bytes;
    if (!findFileNoCase(fs, withTrailingSlash(boardDir), kToReaderExt, &path) ||
        !readWholeFile(fs, path, &bytes, nullptr))
        return {};
    return parseToReader(bytes);
}

std::string toDoorAreaLine(std::uint16_t area, bool subscribe) {
    // Area 12 gives "AREA 12 a" to subscribe and "AREA 12 D" to drop.
    return "AREA " + std::to_string(area) + (subscribe ? " a" : " D");
}

}  // namespace korvan
