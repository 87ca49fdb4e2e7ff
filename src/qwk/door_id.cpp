/*
 * Looks up keys and features in DOOR.ID's lines, matching without regard to case by upper-casing
 * both sides; readDoorId supplies the lines and the other functions only search them.
 */
#include "qwk/door_id.h"

#include "platform/file_system.h"
#include "qwk/text_lines.h"

namespace korvan {

std::string doorIdValue(const std::vector<std::string>& lines, const std::string& key) {
    std::string k = upperAscii(key);
    if (k.empty()) return {};
    for (const std::string& raw : lines) {
        std::string line = upperAscii(trimRight(raw));
        std::size_t pos = line.find(k);
        if (pos == std::string::npos) continue;
        // Skips the key and one character after it: "CONTROLNAME=MAILDOOR" gives "MAILDOOR". The
        // key may sit anywhere in the line, and a line with no value is passed over for a later
        // one.
        std::string value = line.substr(std::min(line.size(), pos + k.size() + 1));
        value = trimRight(value);
        if (!value.empty() && value[0] == '=') value.erase(0, 1);
        value = trimRight(value);
        if (!value.empty()) return value;
    }
    return {};
}

bool doorIdHasFeature(const std::vector<std::string>& lines, const std::string& word) {
    std::string w = upperAscii(word);
    for (const std::string& raw : lines) {
        std::string line = upperAscii(raw);
        if (line.find("CONTROLTYPE") != std::string::npos && line.find(w) != std::string::npos)
            return true;
    }
    return false;
}

std::vector<std::string> readDoorId(const std::string& boardDir, FileSystem& fs) {
    std::string path;
    std::vector<std::string> lines;
    // Lines are cleared on a failed read too, so a partly read file gives none.
    if (!findFileNoCase(fs, withTrailingSlash(boardDir), kDoorId, &path) || !readTextLines(path, &lines, fs)) lines.clear();
    return lines;
}

std::string controlName(const std::vector<std::string>& lines) { return trimBlanks(doorIdValue(lines, "CONTROLNAME")); }

}  // namespace korvan
