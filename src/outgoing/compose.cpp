/*
 * Prepares what a reply starts from (its subject, target area, answered number, sender initials
 * and expanded quote header) and appends lines to text files. Both appenders build their bytes in
 * memory and pass them to appendBytes, which opens the file for appending, can first end a last
 * line left without a line end, and writes at the file's end offset.
 */
#include "outgoing/compose.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/disk.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/text_file.h"
#include "platform/unique_fd.h"
#include "qwk/text_lines.h"

namespace korvan {
namespace {

constexpr std::size_t kQuoteHeaderWidth = 80;

}  // namespace

std::string replySubject(const std::string& subject, std::size_t width) {
    std::string s = trimBlanks(subject);
    // The check is case-sensitive, so "RE: x" becomes "Re: RE: x".
    if (s.compare(0, 2, "Re") == 0) return s;
    // Example: "  Hello " becomes "Re: Hello"; a longer result is cut to `width` characters.
    return ("Re: " + s).substr(0, width);
}

int replyArea(int currentArea, const TMsgHdrRec& quoted) {
    if (currentArea != kScanArea) return currentArea;
    // A scan-result header that names the scan area again has no real conference, which gives -1.
    return quoted.AreaNum == kScanArea ? -1 : quoted.AreaNum;
}

std::uint32_t answeredNumber(const TMsgHdrRec& quoted, const ExtendedHeader& extended) {
    // The base keeps only the low 16 bits.
    auto stored = static_cast<std::uint16_t>(quoted.QwkNumber);
    for (const auto& [key, value] : extended.fields) {
        if (!equalsNoCase(key, "ExportedFrom")) continue;
        std::string v = trimRight(value);
        std::size_t blank = v.find_last_of(' ');
        long whole = 0;
        // Example: "ExportedFrom: X 3 70000" against a stored 4464 (70000 mod 65536) returns
        // 70000. The last blank-separated word must be 1 to 9999999.
        if (blank != std::string::npos && parseDecimal(v.substr(blank + 1), &whole) && whole > 0 &&
            whole <= 9999999 && static_cast<std::uint16_t>(whole) == stored)
            return static_cast<std::uint32_t>(whole);
    }
    // No ExportedFrom field agrees, so the stored 16-bit number is returned.
    return stored;
}

std::string quoteInitials(const std::string& name) {
    std::string initials;
    bool wordStart = true;
    for (char c : name) {
        // Only a space separates words, so "Mary-Ann Lee" gives "ML"; repeated spaces add nothing.
        if (c == ' ') {
            wordStart = true;
        } else if (wordStart) {
            initials += c;
            wordStart = false;
        }
    }
    return initials;
}

std::vector<std::string> expandQuoteHeader(const std::vector<std::string>& templ, const TMsgHdrRec& quoted) {
    std::vector<std::string> out;
    for (const std::string& line : templ) {
        if (line.find('%') == std::string::npos) {
            out.push_back(line);
            continue;
        }
        std::string built;
        std::string_view rest = line;
        for (std::size_t at; (at = rest.find('%')) != std::string_view::npos;) {
            built += rest.substr(0, at);
            rest.remove_prefix(at + 1);
            // A '%' at the end of a line is kept as written.
            if (rest.empty()) {
                built += '%';
                break;
            }
            // The macro letter is matched in either case.
            char macro = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
            const std::string* field = macro == 'D'   ? &quoted.MsgDate
                                       : macro == 'F' ? &quoted.FromName
                                       : macro == 'T' ? &quoted.ToName
                                       : macro == 'S' ? &quoted.Subject
                                                      : nullptr;
            if (field) {
                // Literal text is never split: only a field moves to the next line.
                if (built.size() + field->size() > kQuoteHeaderWidth) {
                    out.push_back(built);
                    built.clear();
                }
                built += *field;
            } else {
                // An unknown macro such as "%x" is copied unchanged.
                built += '%';
                built += rest[0];
            }
            rest.remove_prefix(1);
        }
        // Text after the last '%' is added to the line.
        built += rest;
        out.push_back(built);
    }
    return out;
}

namespace {

bool appendBytes(FileSystem& fs, const std::string& path, const std::string& data, bool endLastLine,
                 const std::string& lineEnd, std::string* err) {
    UniqueFd fd = fs.open(path, O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (!fd) {
        if (err) *err = ioError("Error creating", path);
        return false;
    }
    off_t end = ::lseek(fd.get(), 0, SEEK_END);
    std::string bytes = data;
    char last = 0;
    // If the file's last byte is neither LF nor CR, `lineEnd` is put in front so the new lines
    // start on a line of their own.
    if (endLastLine && end > 0 && fs.read(fd.get(), &last, 1, end - 1) == 1 && last != '\n' && last != '\r')
        bytes.insert(0, lineEnd);
    if (end < 0 || !writeAllAt(fs, fd.get(), bytes.data(), bytes.size(), end) || !fd.close()) {
        if (err) *err = ioError("Error writing", path);
        return false;
    }
    return true;
}

}  // namespace

bool appendLines(FileSystem& fs, const std::string& path, const std::vector<std::string>& lines, std::string* err) {
    std::string data;
    for (const std::string& line : lines) data += line + "\r\n";
    return appendBytes(fs, path, data, false, "\r\n", err);
}

bool appendUserLines(FileSystem& fs, const std::string& path, const std::vector<std::string>& lines,
                     std::string* err) {
    TextFileForm form;
    std::vector<std::string> existing;
    // A missing or unreadable file falls back to the default form.
    if (!readUserTextLines(path, &existing, &form, fs)) form = TextFileForm{};
    // A file of plain ASCII gives no sign of its encoding; it stays CP437.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // The line end is converted as well, so it matches the file's existing line ends.
    return appendBytes(fs, path, textToFile(text, form), true, textToFile("\r\n", form), err);
}

}  // namespace korvan
