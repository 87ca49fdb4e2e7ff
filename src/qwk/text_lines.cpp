/*
 * Turns the DOS text files of a packet into lines and supplies the small string helpers the QWK
 * parsers share. Both readers take the whole file's bytes and hand them to splitTextLines.
 * readTextFileIn also finds the name in any case and tells a missing file from an unreadable one.
 */
#include "qwk/text_lines.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan {

std::vector<std::string> splitTextLines(std::string_view data) {
    std::vector<std::string> lines;
    // Everything from the first Ctrl-Z on is dropped: "AB", Ctrl-Z, "CD" gives the one line "AB".
    std::size_t eof = data.find('\x1A');
    if (eof != std::string_view::npos) data = data.substr(0, eof);
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        // A last line without an LF still counts, but a final LF starts no empty line. So "a\r\nb"
        // and "a\r\nb\n" both give "a" and "b", and empty data gives no lines.
        std::size_t next = end == std::string_view::npos ? data.size() : end + 1;
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(pos, end - pos);
        // Only one CR before the LF is removed; a bare-LF line is kept as it is.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line.substr(0, kMaxLineLength));
        pos = next;
    }
    return lines;
}

bool readTextLines(const std::string& path, std::vector<std::string>* lines, FileSystem& fs) {
    // Packets can bring links to devices or pipes, which never end.
    std::string data;
    if (!fileExists(fs, path) || !readWholeFile(fs, path, &data, nullptr)) return false;
    *lines = splitTextLines(data);
    return true;
}

FileRead readTextFileIn(FileSystem& fs, const std::string& dir, std::string_view name,
                        std::vector<std::string>* lines, std::string* err) {
    std::string folder = withTrailingSlash(dir);
    std::string path;
    struct stat st;
    if (!findFileNoCase(fs, folder, name, &path)) {
        // Not found by name: truly missing, or the look itself failed.
        path = joinPath(folder, name);
        // When stat of the exact-case path succeeds, or fails with ENOENT or ENOTDIR, the result
        // is Absent. Any other error is a failure with its reason.
        if (fs.stat(path, &st) || errno == ENOENT || errno == ENOTDIR) return FileRead::Absent;
        *err = ioError("Error reading", path);
        return FileRead::Failed;
    }
    // The file found may be gone by the time of this stat, and ENOENT then still means absent.
    if (!fs.stat(path, &st)) {
        if (errno == ENOENT) return FileRead::Absent;
        *err = ioError("Error reading", path);
        return FileRead::Failed;
    }
    // Packets can bring links to devices or pipes, which never end.
    if (!S_ISREG(st.st_mode)) return FileRead::Absent;
    std::string data;
    if (!readWholeFile(fs, path, &data, err)) return FileRead::Failed;
    *lines = splitTextLines(data);
    return FileRead::Read;
}

bool parseDecimal(std::string_view text, long* value) {
    std::string t = trimBlanks(text);
    if (t.empty()) return false;
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
    }
    // A lone sign is not a number: "-" and "+" give false.
    if (i == t.size()) return false;
    long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        // This is checked before each digit so that v * 10 + 9 stays within long;
        // "99999999999999999999" is refused rather than wrapped.
        if (v > (LONG_MAX - 9) / 10) return false;
        v = v * 10 + (t[i] - '0');
    }
    *value = negative ? -v : v;
    return true;
}

std::string trimRight(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    return std::string(s.substr(0, end));
}

std::string trimBlanks(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size() && s[begin] == ' ') ++begin;
    return trimRight(s.substr(begin));
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace korvan
