/*
 * Reads text files whole and converts between their on-disk bytes and CP437 text with CR LF line
 * ends. Both line readers go through readRegularFile and splitLines; only the user-file path
 * decodes with textFromFile, whose TextFileForm lets textToFile write the same encoding and line
 * ends back.
 */
#include "platform/text_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/unique_fd.h"

namespace korvan {

namespace {

// True only when every byte decodes as UTF-8 and at least one is 0x80 or above; pure ASCII gives
// false, so such a file stays CP437.
bool isUtf8WithHighBytes(std::string_view bytes) {
    bool high = false;
    std::size_t pos = 0;
    char32_t ch = 0;
    while (pos < bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) >= 0x80) high = true;
        if (!decodeUtf8(bytes, &pos, &ch)) return false;
    }
    return high;
}

bool readRegularFile(FileSystem& fs, const std::string& path, std::string* bytes) {
    // Non-blocking: a FIFO or device under the name never hangs the program.
    UniqueFd fd = fs.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st{};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    bytes->clear();
    if (st.st_size > 0) bytes->reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        // Reads until a zero-length read; st_size only sizes the reservation, so the bytes kept
        // are what the reads gave.
        long long n = fs.read(fd.get(), buf, sizeof buf, -1);
        if (n < 0) return false;
        if (n == 0) return true;
        bytes->append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        // Each end closes one line, empty or not: "a\r\nb\n" gives "a" and "b", while "a\n\nb"
        // gives "a", "", "b".
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

bool readUserTextLines(const std::string& path, std::vector<std::string>* lines, TextFileForm* form,
                       FileSystem& fs) {
    std::string bytes;
    if (!readRegularFile(fs, path, &bytes)) return false;
    // Everything from the first Ctrl-Z on is cut before decoding, so bytes after it never reach
    // the lines.
    if (std::size_t eof = bytes.find('\x1A'); eof != std::string::npos) bytes.resize(eof);
    *lines = splitLines(textFromFile(bytes, form));
    return true;
}

bool readStoredTextLines(const std::string& path, std::vector<std::string>* lines, FileSystem& fs) {
    std::string bytes;
    if (!readRegularFile(fs, path, &bytes)) return false;
    *lines = splitLines(bytes);
    return true;
}

std::string textFromFile(std::string_view bytes, TextFileForm* form, std::size_t* replaced) {
    if (replaced) *replaced = 0;
    TextFileForm found;
    std::string text;
    if (isUtf8WithHighBytes(bytes)) {
        found.encoding = TextEncoding::Utf8;
        std::size_t pos = 0;
        char32_t ch = 0;
        while (pos < bytes.size()) {
            // The result is not checked because isUtf8WithHighBytes has already accepted every
            // sequence.
            decodeUtf8(bytes, &pos, &ch);
            if (ch < 0x80)
                text.push_back(static_cast<char>(ch));
            else if (!appendCp437(&text, ch) && replaced)
                ++*replaced;
        }
    } else {
        text.assign(bytes);
    }
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    bool styleKnown = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            out.push_back(c);
            continue;
        }
        LineEnds style = LineEnds::Lf;
        if (c == '\r') {
            // A CR followed by LF is one CrLf end and the LF is skipped; a CR that is the last
            // byte counts as a lone Cr.
            style = i + 1 < text.size() && text[i + 1] == '\n' ? LineEnds::CrLf : LineEnds::Cr;
            if (style == LineEnds::CrLf) ++i;
        }
        // Only the first end sets the style, so a file with mixed ends is saved back in that first
        // style.
        if (!styleKnown) found.lineEnds = style;
        styleKnown = true;
        out += "\r\n";
    }
    if (form) *form = found;
    return out;
}

std::string textToFile(std::string_view text, const TextFileForm& form) {
    std::string ends;
    if (form.lineEnds == LineEnds::CrLf) {
        ends.assign(text);
    } else {
        const char eol = form.lineEnds == LineEnds::Lf ? '\n' : '\r';
        ends.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Only CR LF pairs become the form's end; a lone CR or LF in the text passes through
            // unchanged.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ends.push_back(eol);
                ++i;
            } else {
                ends.push_back(text[i]);
            }
        }
    }
    return form.encoding == TextEncoding::Utf8 ? cp437ToUtf8(ends, true) : ends;
}

}  // namespace korvan
