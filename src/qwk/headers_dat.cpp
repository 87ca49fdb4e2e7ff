#include "qwk/headers_dat.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan {
namespace {

constexpr std::size_t kMaxKey = 128;
// A section line longer than this is no section line ("[" + 16 hex digits
// + "]" and blanks fit well).
constexpr std::size_t kMaxSectionLine = 64;
constexpr std::size_t kScanChunk = 256 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Appends `text` to `out` up to `cap` bytes, control bytes made harmless:
// nothing a board sends may reach the terminal as a command.
void appendClean(std::string* out, std::string_view text, std::size_t cap) {
    for (char c : text) {
        if (out->size() >= cap) return;
        auto b = static_cast<unsigned char>(c);
        if (b == '\t') out->push_back(' ');
        else if (b < 0x20 || b == 0x7F) out->push_back('?');
        else out->push_back(c);
    }
}

}  // namespace

bool parseSectionLine(std::string_view line, std::uint64_t* offset) {
    line = trimmed(line);
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
    std::string_view hex = trimmed(line.substr(1, line.size() - 2));
    if (hex.empty() || hex.size() > 16) return false;
    std::uint64_t value = 0;
    for (char c : hex) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    *offset = value;
    return true;
}

SectionFields parseHeaderSection(std::string_view body) {
    SectionFields fields;
    // Whether a continuation line may extend the last field: not after a
    // line that was dropped.
    bool continues = false;
    while (!body.empty()) {
        std::size_t nl = body.find('\n');
        std::string_view line = body.substr(0, nl);
        body.remove_prefix(nl == std::string_view::npos ? body.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (trimmed(line).empty()) {
            continues = false;
            continue;
        }
        if (isBlank(line.front())) {
            if (continues) {
                std::string& value = fields.back().second;
                if (!value.empty()) appendClean(&value, " ", kMaxHeaderValue);
                appendClean(&value, trimmed(line), kMaxHeaderValue);
            }
            continue;
        }
        continues = false;
        // The key ends at the first ":" or "=", whichever comes first: a
        // mail value may hold "=" and an INI value ":".
        std::size_t sep = line.find_first_of(":=");
        if (sep == std::string_view::npos) continue;
        std::string_view key = trimmed(line.substr(0, sep));
        if (key.empty() || key.size() > kMaxKey || fields.size() >= kMaxHeaderFields) continue;
        std::string cleanKey, value;
        appendClean(&cleanKey, key, kMaxKey);
        appendClean(&value, trimmed(line.substr(sep + 1)), kMaxHeaderValue);
        fields.emplace_back(std::move(cleanKey), std::move(value));
        continues = true;
    }
    return fields;
}

const std::string* headerField(const SectionFields& fields, std::string_view key) {
    for (const auto& [k, v] : fields)
        if (equalsNoCase(k, key)) return &v;
    return nullptr;
}

bool HeadersDat::load(const std::string& path, std::string* err) {
    sections_.clear();
    indexed_ = false;
    streaming_ = true;
    streamAt_ = 0;
    asked_ = haveNext_ = false;
    windowSize_ = 0;
    fd_ = fs_.open(path, O_RDONLY | O_CLOEXEC);
    if (!fd_) {
        if (err) *err = ioError("Error opening", path);
        return false;
    }
    return true;
}

std::size_t HeadersDat::sectionCount() const {
    (void)buildIndex();
    return sections_.size();
}

bool HeadersDat::buildIndex() const {
    if (indexed_) return true;
    indexed_ = true;
    streaming_ = false;
    if (!fd_) return false;
    // One pass that looks only at the "[" in the file: one that begins a
    // line starts a line that is collected (up to kMaxSectionLine bytes);
    // the text between is not looked at. After blanks a "[" continues a
    // value (a folded mail header's "[192.0.2.1]"), and begins nothing.
    std::vector<Section> found;
    std::vector<char> buf(kScanChunk);
    std::uint64_t at = 0;  // file position of buf[0]
    bool collecting = false;
    // Whether the piece of the file read begins a line.
    bool pieceBeginsLine = true;
    std::string line;
    std::uint64_t lineBegin = 0;
    auto endLine = [&](std::uint64_t next) {
        collecting = false;
        // Any line in brackets ends the section before it ("[poll:...]"
        // too); only "[hex]" begins one of ours.
        std::string_view t = trimmed(line);
        if (line.size() > kMaxSectionLine || t.size() < 2 || t.front() != '[' || t.back() != ']') return;
        if (!found.empty() && found.back().end == UINT64_MAX) found.back().end = lineBegin;
        std::uint64_t offset;
        if (parseSectionLine(line, &offset)) found.push_back({offset, next, UINT64_MAX});
    };
    for (;;) {
        long long n = fs_.read(fd_.get(), buf.data(), buf.size(), static_cast<long long>(at));
        if (n < 0) {
            sections_.clear();
            return false;
        }
        if (n == 0) break;
        const char* data = buf.data();
        std::size_t size = static_cast<std::size_t>(n), i = 0;
        for (;;) {
            if (collecting) {
                const char* nl = static_cast<const char*>(std::memchr(data + i, '\n', size - i));
                std::size_t stop = nl ? static_cast<std::size_t>(nl - data) : size;
                if (line.size() <= kMaxSectionLine)
                    line.append(data + i, std::min(stop - i, kMaxSectionLine + 1 - line.size()));
                if (!nl) break;
                endLine(at + stop + 1);
                i = stop + 1;
            }
            const char* open = i < size ? static_cast<const char*>(std::memchr(data + i, '[', size - i)) : nullptr;
            if (!open) break;
            std::size_t k = static_cast<std::size_t>(open - data), j = k;
            bool atLineStart = j == 0 ? pieceBeginsLine : data[j - 1] == '\n';
            if (!atLineStart) {
                i = k + 1;
                continue;
            }
            collecting = true;
            line.clear();
            lineBegin = at + j;
            i = k;
        }
        pieceBeginsLine = data[size - 1] == '\n';
        at += size;
    }
    if (collecting) endLine(at);
    for (Section& s : found)
        if (s.end == UINT64_MAX) s.end = at;
    // The first of sections with one offset counts.
    std::stable_sort(found.begin(), found.end(),
                     [](const Section& a, const Section& b) { return a.offset < b.offset; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Section& a, const Section& b) { return a.offset == b.offset; }),
                found.end());
    found.shrink_to_fit();
    sections_ = std::move(found);
    return true;
}

const char* HeadersDat::bytesAt(std::uint64_t at, std::size_t* available) const {
    if (at < windowAt_ || at >= windowAt_ + windowSize_) {
        if (window_.size() < kScanChunk) window_.resize(kScanChunk);
        long long n = fs_.read(fd_.get(), window_.data(), window_.size(), static_cast<long long>(at));
        windowSize_ = n > 0 ? static_cast<std::size_t>(n) : 0;
        windowAt_ = at;
        if (windowSize_ == 0) {
            *available = 0;
            return nullptr;
        }
    }
    *available = static_cast<std::size_t>(windowAt_ + windowSize_ - at);
    return window_.data() + (at - windowAt_);
}

// The first line from `from` on that begins with "[" and is a bracket line
// by the rules of the index above: where it begins, where the line after
// it begins, and whether it opens a section (and for which offset).
bool HeadersDat::bracketLineFrom(std::uint64_t from, std::uint64_t* lineBegin, std::uint64_t* next,
                                 std::uint64_t* offset, bool* isSection) const {
    std::uint64_t at = from;
    for (;;) {
        std::size_t n;
        const char* p = bytesAt(at, &n);
        if (!p) return false;
        const char* open = static_cast<const char*>(std::memchr(p, '[', n));
        if (!open) {
            at += n;
            continue;
        }
        std::uint64_t pos = at + static_cast<std::uint64_t>(open - p);
        at = pos + 1;
        bool lineStart = pos == 0;
        if (!lineStart) {
            if (pos > windowAt_) lineStart = window_[static_cast<std::size_t>(pos - 1 - windowAt_)] == '\n';
            else {
                std::size_t m;
                const char* q = bytesAt(pos - 1, &m);
                lineStart = q && *q == '\n';
            }
        }
        if (!lineStart) continue;
        // The line, up to one byte more than a section line may have.
        std::string line;
        std::uint64_t end = pos;
        bool ended = false;
        for (;;) {
            std::size_t m;
            const char* q = bytesAt(end, &m);
            if (!q) break;
            const char* nl = static_cast<const char*>(std::memchr(q, '\n', m));
            std::size_t take = nl ? static_cast<std::size_t>(nl - q) : m;
            if (line.size() <= kMaxSectionLine)
                line.append(q, std::min(take, kMaxSectionLine + 1 - line.size()));
            end += take;
            if (nl) {
                ended = true;
                break;
            }
        }
        std::string_view t = trimmed(line);
        if (line.size() > kMaxSectionLine || t.size() < 2 || t.front() != '[' || t.back() != ']') {
            at = ended ? end + 1 : end;
            continue;
        }
        *lineBegin = pos;
        *next = ended ? end + 1 : end;
        *isSection = parseSectionLine(line, offset);
        return true;
    }
}

// The next section in the file's order, its end found too.
bool HeadersDat::nextInFile(Section* section) const {
    std::uint64_t begin, next, offset;
    bool isSection;
    for (;;) {
        if (!bracketLineFrom(streamAt_, &begin, &next, &offset, &isSection)) return false;
        streamAt_ = next;
        if (isSection) break;
    }
    section->offset = offset;
    section->begin = next;
    std::uint64_t endBegin, endNext, endOffset;
    bool endIsSection;
    if (bracketLineFrom(next, &endBegin, &endNext, &endOffset, &endIsSection)) {
        section->end = endBegin;
        streamAt_ = endBegin;
    } else {
        // To the end of the file: as far as it could be read.
        std::uint64_t at = next;
        std::size_t n;
        while (bytesAt(at, &n)) at += n;
        section->end = at;
        streamAt_ = at;
    }
    return true;
}

// The section for `offset` from the pass through the file, while the
// questions go forward. The pass moves only past sections below an offset
// asked for, so a section it meets is the first naming its offset; one
// above the offset asked for leaves the pass unable to tell whether a later
// section names it. False when it cannot tell: the index answers then.
bool HeadersDat::streamed(std::uint64_t offset, Section* found) const {
    if (!streaming_ || (asked_ && offset <= lastAsked_)) return false;
    asked_ = true;
    lastAsked_ = offset;
    for (;;) {
        if (!haveNext_) {
            if (!nextInFile(&next_)) {
                // Every section met was below an offset asked for: there
                // is none for this one.
                found->end = found->begin = 0;
                return true;
            }
            haveNext_ = true;
        }
        if (next_.offset > offset) return false;  // a later one might still name it
        haveNext_ = false;
        if (next_.offset == offset) {
            *found = next_;
            return true;
        }
    }
}

SectionFields HeadersDat::sectionAt(std::uint64_t offset) const {
    std::string text;
    return rawSectionAt(offset, &text) ? parseHeaderSection(text) : SectionFields{};
}

bool HeadersDat::rawSectionAt(std::uint64_t offset, std::string* text) const {
    text->clear();
    if (!fd_) return false;
    Section s{};
    if (!streamed(offset, &s)) {
        streaming_ = false;
        (void)buildIndex();
        auto it = std::lower_bound(sections_.begin(), sections_.end(), offset,
                                   [](const Section& x, std::uint64_t o) { return x.offset < o; });
        if (it == sections_.end() || it->offset != offset) return false;
        s = *it;
    }
    if (s.end <= s.begin) return false;
    std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(s.end - s.begin, kMaxSectionBytes));
    if (s.begin < windowAt_ || s.begin + size > windowAt_ + windowSize_) {
        // A piece from the section on: the sections that follow in the
        // file come from it too.
        if (window_.size() < std::max(kScanChunk, size)) window_.resize(std::max(kScanChunk, size));
        long long n = fs_.read(fd_.get(), window_.data(), window_.size(), static_cast<long long>(s.begin));
        windowSize_ = n > 0 ? static_cast<std::size_t>(n) : 0;
        windowAt_ = s.begin;
        size = std::min(size, windowSize_);
    }
    text->assign(window_.data() + (s.begin - windowAt_), size);
    return !text->empty();
}

std::string sectionText(const SectionFields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) out += key + ": " + value + "\n";
    return out;
}

}  // namespace korvan
