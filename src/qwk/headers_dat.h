#pragma once
/// HEADERS.DAT, the extended headers a board sends beside MESSAGES.DAT: an
/// INI-like text of sections, one per message, each opened by a line
/// "[hex]" where hex is the byte offset of the message's header block in
/// MESSAGES.DAT ("[80]" for the first message). Inside a section the lines
/// are "Key: value" (mail style) or "Key = value" (INI style), in any mix;
/// keys compare without regard to case, and a line that begins with a blank
/// continues the value above it (copied mail headers fold long lines).
///
/// The file comes from outside: it may be cut off, repeat or misname
/// sections, or hold values of a megabyte, invalid UTF-8 and escape
/// sequences. What is kept is bounded (kMaxHeaderValue, kMaxHeaderFields,
/// kMaxSectionBytes), control bytes are never kept, and a section that
/// makes no sense gives no fields: the QWK header then stands.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/disk.h"
#include "platform/unique_fd.h"

namespace korvan {

constexpr const char* kHeadersDatFile = "HEADERS.DAT";

/// The most bytes of one value kept; the rest of a longer one is dropped.
constexpr std::size_t kMaxHeaderValue = 2048;
/// The most fields kept of one section.
constexpr std::size_t kMaxHeaderFields = 256;
/// The most bytes of one section read; lines past it are not looked at.
constexpr std::size_t kMaxSectionBytes = 64 * 1024;

/// A section's fields, key and value as sent (blanks around them trimmed,
/// control bytes replaced by "?", tabs by blanks), in the order they came.
using SectionFields = std::vector<std::pair<std::string, std::string>>;

/// The offset named by a section line "[hex]" (blanks at its end allowed;
/// in a file the "[" begins the line); false for any other line,
/// "[poll:...]" for one.
bool parseSectionLine(std::string_view line, std::uint64_t* offset);

/// The fields of a section's lines (the text after its "[hex]" line).
SectionFields parseHeaderSection(std::string_view body);

/// The text of a section again: a line "Key: value" a field.
std::string sectionText(const SectionFields& fields);

/// The first value of `key` (any case) in `fields`; nullptr when absent.
const std::string* headerField(const SectionFields& fields, std::string_view key);

/// A HEADERS.DAT loaded for looking up sections by offset. Sections asked
/// for in the order of the file, as an import asks for them, are read in
/// one pass through it. Any other question has the file read once to note
/// where each section lies (a few bytes a section, not the text); that
/// section alone is read then. Of two sections naming one offset the first
/// counts.
class HeadersDat {
public:
    explicit HeadersDat(FileSystem& fs) : fs_(fs) {}

    /// False (with `err`) when the file cannot be opened; a file that
    /// cannot be read or makes no sense has no sections.
    bool load(const std::string& path, std::string* err);
    bool isOpen() const { return static_cast<bool>(fd_); }
    std::size_t sectionCount() const;

    /// The fields of the section for the header block at `offset`; empty
    /// when there is none or it cannot be read.
    SectionFields sectionAt(std::uint64_t offset) const;
    /// The section's text as in the file (its lines after "[hex]", at most
    /// kMaxSectionBytes); false when there is none or it cannot be read.
    /// Sections asked for in file order are read in large pieces.
    bool rawSectionAt(std::uint64_t offset, std::string* text) const;

private:
    struct Section {
        std::uint64_t offset;
        std::uint64_t begin;  ///< first byte after the "[hex]" line
        std::uint64_t end;    ///< where the next section line begins
    };
    bool buildIndex() const;
    bool streamed(std::uint64_t offset, Section* found) const;
    bool nextInFile(Section* section) const;
    bool bracketLineFrom(std::uint64_t from, std::uint64_t* lineBegin, std::uint64_t* next,
                         std::uint64_t* offset, bool* isSection) const;
    const char* bytesAt(std::uint64_t at, std::size_t* available) const;

    FileSystem& fs_;
    UniqueFd fd_;
    mutable bool indexed_ = false;
    mutable std::vector<Section> sections_;  ///< sorted by offset, one per offset
    // The pass through the file in its order: where the next section line
    // is looked for, the last offset asked for, and the section met but
    // not yet asked for.
    mutable bool streaming_ = true;
    mutable std::uint64_t streamAt_ = 0;
    mutable bool asked_ = false;
    mutable std::uint64_t lastAsked_ = 0;
    mutable bool haveNext_ = false;
    mutable Section next_{};
    // The bytes of the file read last: one buffer kept for the whole
    // import, never cleared or zero-filled between pieces.
    mutable std::vector<char> window_;
    mutable std::size_t windowSize_ = 0;
    mutable std::uint64_t windowAt_ = 0;
};

}  // namespace korvan
