/*
 * Builds the text a reply starts from: its subject and area, the quote prefix initials, a quote
 * header expanded from a template, and the quoted message lines, which may be stripped of colour
 * and wrapped at the editor's margin. Stored message text is split at 0xE3 throughout. The lines
 * can then be appended to a file as CR LF text, either raw or in the form an existing user file
 * already has. A tagline is taken from the line after the first tear line ("---").
 */
#include "replies/compose.h"

#include <fcntl.h>
#include <unistd.h>

#include "editor/text_editor.h"
#include "platform/disk.h"
#include "platform/record_io.h"
#include "platform/text_file.h"
#include "platform/unique_fd.h"
#include "qwk/text_lines.h"
#include "reader/ansi_canvas.h"
#include "reader/colour_codes.h"

namespace korvan {
namespace {

constexpr char kLineEnd = '\xE3';
// Header lines are broken before a field that would pass this width, and quoted lines up to it
// stay whole.
constexpr std::size_t kQuoteHeaderWidth = 80;
// The message editor's right margin, at which long quoted lines wrap.
constexpr std::size_t kQuoteMargin = 76;

}  // namespace

// An already prefixed subject is kept as is. Otherwise the result is cut to 25 characters, so
// "Meeting notes for the spring fair" gives "Re: Meeting notes for the".
std::string replySubject(const std::string& subject) {
    std::string s = trimBlanks(subject);
    if (s.compare(0, 2, "Re") == 0) return s;
    return ("Re: " + s).substr(0, 25);
}

// In the scan area the reply goes to the quoted message's own area, and -1 when that is the scan
// area too.
int replyArea(int currentArea, const TMsgHdrRec& quoted) {
    if (currentArea != kScanArea) return currentArea;
    return quoted.AreaNum == kScanArea ? -1 : quoted.AreaNum;
}

// Takes the first character of each blank-separated word: "Ann Lee Ross" gives "ALR", and a name
// of only blanks gives "".
std::string quoteInitials(const std::string& name) {
    std::string initials;
    bool wordStart = true;
    for (char c : name) {
        if (c == ' ') {
            wordStart = true;
        } else if (wordStart) {
            initials += c;
            wordStart = false;
        }
    }
    return initials;
}

// %D, %F, %T and %S (in either case) become the quoted date, sender, recipient and subject. Any
// other "%x" stays as written, as does a lone "%" at the end. With 70 characters built, a
// 15-character name would make 85, so the 70 go out as a line and the name starts the next.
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
            if (rest.empty()) {
                built += '%';
                break;
            }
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
                built += '%';
                built += rest[0];
            }
            rest.remove_prefix(1);
        }
        built += rest;
        out.push_back(built);
    }
    return out;
}

std::string stripColourCodes(const std::string& line) {
    std::string plain;
    ColourState state;
    // ANSI sequences become codes first (any other sequence is dropped),
    // so that both go.
    AnsiColourConverter ansi;
    // The walk hands over only the text between the codes, which is gathered into the plain line.
    walkLine(ansi.convert(line, state), &state, false, [&](std::string_view text, int) { plain += text; });
    return plain;
}

std::vector<std::string> messageLines(const std::string& text, const std::string& prefix, bool strip) {
    std::vector<std::string> lines;
    auto add = [&](const std::string& raw) {
        std::string line = strip ? stripColourCodes(raw) : raw;
        // A paragraph stored as one long line goes in wrapped at the
        // editor's margin, each piece quoted; screen-wide lines stay whole.
        if (prefix.size() + line.size() <= kQuoteHeaderWidth || prefix.size() + 10 >= kQuoteMargin) {
            lines.push_back(prefix + line);
            return;
        }
        // With a 5-character prefix, a 120-character line makes 125, which passes 80, so it is
        // wrapped to 71 and each piece is prefixed. A prefix of 66 or more leaves under 10
        // columns, so lines stay whole instead.
        for (std::string& piece : wrapAtMargin(line, kQuoteMargin - prefix.size(), kQuoteMargin - prefix.size()))
            lines.push_back(prefix + piece);
    };
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(kLineEnd, start)) != std::string::npos; start = end + 1)
        add(text.substr(start, end - start));
    // Text after the last 0xE3 is the rest of the final block.
    std::string rest = text.substr(start);
    // The blanks that pad the last block are no line of the message.
    if (rest.find_first_not_of(' ') != std::string::npos) add(rest);
    return lines;
}

namespace {

// Appends at the file's end, creating it if needed, and refuses to follow a link. A failed seek or
// close counts as a write error.
bool appendBytes(const std::string& path, const std::string& data, bool endLastLine, const std::string& lineEnd,
                 std::string* err) {
    FileSystem& fs = realFileSystem();
    UniqueFd fd = fs.open(path, O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (!fd) {
        if (err) *err = ioError("Error creating", path);
        return false;
    }
    off_t end = ::lseek(fd.get(), 0, SEEK_END);
    std::string bytes = data;
    char last = 0;
    // When the file's last byte is no line end, the line end goes first, so the new lines do not
    // join the file's last line.
    if (endLastLine && end > 0 && fs.read(fd.get(), &last, 1, end - 1) == 1 && last != '\n' && last != '\r')
        bytes.insert(0, lineEnd);
    if (end < 0 || !writeAllAt(fs, fd.get(), bytes.data(), bytes.size(), end) || !fd.close()) {
        if (err) *err = ioError("Error writing", path);
        return false;
    }
    return true;
}

}  // namespace

// Writes the lines as raw CR LF bytes, with no look at how the file ends.
bool appendLines(const std::string& path, const std::vector<std::string>& lines, std::string* err) {
    std::string data;
    for (const std::string& line : lines) data += line + "\r\n";
    return appendBytes(path, data, false, "\r\n", err);
}

bool appendUserLines(const std::string& path, const std::vector<std::string>& lines, std::string* err) {
    TextFileForm form;
    std::vector<std::string> existing;
    // A missing or unreadable file gives the default form.
    if (!readUserTextLines(path, &existing, &form)) form = TextFileForm{};
    // A file of plain ASCII gives no sign of its encoding; it stays CP437.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // The data and the joining line end are both converted to the file's form.
    return appendBytes(path, textToFile(text, form), true, textToFile("\r\n", form), err);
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
    // Lines end at 0xE3 or LF, and bytes below 32 are dropped. The line after the first one whose
    // plain text starts with "---" is the one found.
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
    // Text that ends without a line end after the tear line gives its unfinished line.
    if (!found && tear && !line.empty()) found = stripColourCodes(line);
    if (!found) return std::nullopt;
    // A line of only blanks leaves the tag empty and gives no tagline.
    std::string tag = found->substr(std::min(found->find_first_not_of(' '), found->size()));
    if (tag.empty()) return std::nullopt;
    // The first character after the blanks is taken as the marker, and it is dropped.
    char marker = tag[0];
    tag.erase(0, 1);
    // "\xFEProgram\xFE text" gives " text"; without a second marker the
    // rest of the line is the tagline.
    if (std::size_t again = tag.find(marker); again != std::string::npos) tag.erase(0, again + 1);
    return tag;
}

}  // namespace korvan
