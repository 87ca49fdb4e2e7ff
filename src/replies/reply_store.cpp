/*
 * Stores a board's outgoing replies as numbered file pairs in a work directory: n.HDR holds a
 * fixed-size binary header and n.OUT the text. encodeReplyHeader and decodeReplyHeader map
 * TReplyHeader to the record's byte layout, and readHeader and writeHeader move whole records to
 * and from disk, each write going through a temporary name. entries() lists the numbers present,
 * nextFreeNumber picks the lowest unused one, and writeControlMsg uses both to store a private
 * header-only message. replyListLine makes the one-line summary the reply list shows.
 */
#include "replies/reply_store.h"

#include <sys/stat.h>

#include "msgbase/message_base.h"
#include "msgbase/systems_list.h"
#include "platform/file_system.h"
#include "platform/message_flags.h"
#include "platform/record_io.h"
#include "platform/user_port.h"
#include "settings/language.h"
#include "settings/text_ids.h"

namespace korvan {
namespace {

// Each name field takes 26 bytes in the record, so From, To and Subject start 26 apart at 0, 26
// and 52.
constexpr std::size_t kNameField = 25;
// The tagline starts at 78 and takes 61 bytes, so the area follows at 139.
constexpr std::size_t kTaglineField = 60;
// The copy names start at 141, 26 bytes each; the private flag is one byte at 401.
constexpr std::size_t kFromAt = 0, kToAt = 26, kSubjectAt = 52, kTaglineAt = 78, kAreaAt = 139, kCopiesAt = 141,
                      kPrivateAt = 401;

// "12" of "12.HDR"; -1 for any other name.
long entryNumber(const std::string& name) {
    // A leading dot, no dot or more than nine digits before it gives -1, so "1234567890.HDR" is
    // rejected and the number always fits a long.
    std::size_t dot = name.find('.');
    // The extension compares without case: "12.hdr" gives 12, but "12.HDR.BAK" gives -1.
    if (dot == 0 || dot == std::string::npos || dot > 9 || !equalsNoCase(name.substr(dot), ".HDR")) return -1;
    long n = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        // Any non-digit before the dot rejects the name: "1a.HDR" gives -1.
        if (name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

}  // namespace

ReplyHeaderRecord encodeReplyHeader(const TReplyHeader& h) {
    // Zero-initialised, so unused bytes of each field and of the record are written as zeros.
    ReplyHeaderRecord r{};
    writePascal(&r[kFromAt], kNameField, h.From);
    writePascal(&r[kToAt], kNameField, h.To);
    writePascal(&r[kSubjectAt], kNameField, h.Subject);
    writePascal(&r[kTaglineAt], kTaglineField, h.Tagline);
    // Negative areas are stored in two's complement: -1 is stored as 0xFFFF and read back as -1 by
    // the signed read in decodeReplyHeader.
    writeLe16(&r[kAreaAt], static_cast<std::uint16_t>(h.Area));
    // Copy i starts at 141 + 26·i, so copy 2 starts at 193.
    for (std::size_t i = 0; i < kReplyCopies; ++i)
        writePascal(&r[kCopiesAt + (kNameField + 1) * i], kNameField, h.Copies[i]);
    // Any true value is stored as 1; decoding takes any non-zero byte as private.
    r[kPrivateAt] = h.Private ? 1 : 0;
    return r;
}

TReplyHeader decodeReplyHeader(const ReplyHeaderRecord& r) {
    TReplyHeader h;
    h.From = readPascal(&r[kFromAt], kNameField);
    h.To = readPascal(&r[kToAt], kNameField);
    h.Subject = readPascal(&r[kSubjectAt], kNameField);
    h.Tagline = readPascal(&r[kTaglineAt], kTaglineField);
    // Read signed, so the 16-bit pattern round-trips to the same Area that encodeReplyHeader
    // stored.
    h.Area = readLeS16(&r[kAreaAt]);
    for (std::size_t i = 0; i < kReplyCopies; ++i)
        h.Copies[i] = readPascal(&r[kCopiesAt + (kNameField + 1) * i], kNameField);
    h.Private = r[kPrivateAt] != 0;
    return h;
}

// The directory always ends in a slash, so paths are built by plain appending.
ReplyStore::ReplyStore(const std::string& workDir) : dir_(withTrailingSlash(workDir)) {}

// The number is written without padding: entry 7 is 7.HDR, not 07.HDR.
std::string ReplyStore::headerPath(long n) const { return dir_ + std::to_string(n) + ".HDR"; }
std::string ReplyStore::textPath(long n) const { return dir_ + std::to_string(n) + ".OUT"; }

// The numbers come in the order the directory listing returns them, not sorted.
std::vector<long> ReplyStore::entries() const {
    std::vector<long> numbers;
    std::vector<DirEntry> files;
    // A directory that cannot be listed, for example because it does not exist yet, gives no
    // entries.
    if (!listDirectory(dir_, "*.HDR", &files, nullptr)) return numbers;
    for (const DirEntry& f : files) {
        long n = entryNumber(f.name);
        // A directory named like a header is not an entry.
        if (n >= 0 && !f.isDirectory) numbers.push_back(n);
    }
    return numbers;
}

// Finds the lowest free number from 1. With headers 1, 2 and 5, three files are listed, 5 is above
// 3 and ignored, and 3 is returned unless a 3.HDR exists by exact name.
long ReplyStore::nextFreeNumber() const {
    std::vector<bool> used;
    std::vector<DirEntry> files;
    // Anything named n.HDR, directory or not, holds the number: a header
    // written there would fail.
    if (listDirectory(dir_, "*.HDR", &files, nullptr))
        for (const DirEntry& f : files) {
            long n = entryNumber(f.name);
            // With k names listed, one of 1 to k+1 is always free, so larger numbers cannot change
            // the result and need no slot.
            if (n >= 1 && n <= static_cast<long>(files.size())) {
                if (used.size() <= static_cast<std::size_t>(n)) used.resize(static_cast<std::size_t>(n) + 1);
                used[static_cast<std::size_t>(n)] = true;
            }
        }
    // The first unmarked slot, or one past the marks when all are taken.
    long n = 1;
    while (static_cast<std::size_t>(n) < used.size() && used[static_cast<std::size_t>(n)]) ++n;
    // The name is looked up exactly too: listing folds case, opening does not.
    struct stat st;
    while (::lstat(headerPath(n).c_str(), &st) == 0) ++n;
    // Never 0, which writeControlMsg uses to mean failure.
    return n;
}

bool ReplyStore::readHeader(long n, TReplyHeader* header) const {
    RecordFile file(kReplyHeaderSize);
    // A missing or unreadable header gives false and leaves *header untouched.
    if (!file.open(headerPath(n), RecordFile::Mode::Read, nullptr)) return false;
    ReplyHeaderRecord record;
    // A file shorter than one record fails here as well.
    if (!file.read(0, record.data(), nullptr)) return false;
    *header = decodeReplyHeader(record);
    return true;
}

bool ReplyStore::writeHeader(long n, const TReplyHeader& header, std::string* err) {
    // The work directory is created on the first write if it is missing.
    if (!directoryExists(dir_) && !makeDirectories(dir_, err)) return false;
    ReplyHeaderRecord record = encodeReplyHeader(header);
    // The record goes through n.H$$ to n.HDR, and the text through n.O$$ to n.OUT.
    return writeFileVia(headerPath(n), dir_ + std::to_string(n) + ".H$$",
                        std::string_view(reinterpret_cast<const char*>(record.data()), record.size()), err);
}

bool ReplyStore::writeText(long n, const std::string& text, std::string* err) {
    if (!directoryExists(dir_) && !makeDirectories(dir_, err)) return false;
    return writeFileVia(textPath(n), dir_ + std::to_string(n) + ".O$$", text, err);
}

// Stores a private header-only message under a fresh number in the board's WORK directory; no text
// file is written.
long writeControlMsg(UserPort& port, const TConfigRec& config, const std::string& bbsId, const std::string& to,
                     const std::string& subject, std::int16_t area, const std::string& systemsPath) {
    MessageBase base(port, config, bbsId);
    ReplyStore store(base.path("WORK"));
    TReplyHeader header;
    // The sender is the user name the systems list gives for this board.
    header.From = SystemsList(port, config, systemsPath).userNameOf(bbsId);
    header.To = to;
    header.Subject = subject;
    header.Area = area;
    header.Private = true;
    // The number is chosen just before the write; nothing reserves it in between.
    long n = store.nextFreeNumber();
    if (!store.writeHeader(n, header, nullptr)) {
        port.ask(lang(txt::kErrorGeneratingControlMessage), mfError | mfOKButton);
        return 0;
    }
    // 0 means nothing was stored and the user has been told; any other value is the entry's
    // number.
    return n;
}

std::string replyListLine(long n, const TReplyHeader& header, const std::string& areaName) {
    std::string number = std::to_string(n);
    // Numbers below 10 get a leading zero: 7 becomes "07", and 123 stays "123".
    if (number.size() < 2) number.insert(0, 1, '0');
    // Private entries show the recipient in this column, public ones the area name.
    std::string column = header.Private ? header.To : areaName;
    // Padded or cut to 29 characters, so the subject always starts 2 characters after this column.
    column.resize(29, ' ');
    return number + " " + column + " " + header.Subject;
}

}  // namespace korvan
