/*
 * Keeps a board's outgoing replies as numbered files in its WORK directory and turns the header
 * into and out of its fixed record plus "Key: value" lines. ReplyStore builds every path from dir_
 * and the entry number, refuses to work when WORK is a symbolic link, and tells entries apart by
 * the .DRF and .SNT markers beside n.HDR and n.OUT. saveEntry writes temporary files first, keeps
 * the old files under second names, then renames, so a failure can put the entry back. The free
 * functions outside the class use a store to write control messages, to adopt leftover texts at
 * start and to build lines of the reply list.
 */
#include "outgoing/reply_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "msgbase/systems_list.h"
#include "outgoing/open_board.h"
#include "platform/file_system.h"
#include "platform/message_flags.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"
#include "qwk/text_lines.h"
#include "platform/user_port.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"

namespace korvan {
namespace {

constexpr std::size_t kNameField = 25;
constexpr std::size_t kTaglineField = 60;
// Each string field takes one length byte plus its characters. Copy i starts at 141 + 26*i, so the
// tenth copy ends at 400 and Private is the last byte, 401, of the 402-byte record.
constexpr std::size_t kFromAt = 0, kToAt = 26, kSubjectAt = 52, kTaglineAt = 78, kAreaAt = 139, kCopiesAt = 141,
                      kPrivateAt = 401;

// "12" of "12.HDR"; -1 for any other name.
long entryNumber(const std::string& name) {
    // At most nine digits are allowed, so n stays below 1,000,000,000. For example, "12.HDR" gives
    // 12, while ".HDR", "A1.HDR" and "12.TXT" give -1; "007.HDR" gives 7.
    std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string::npos || dot > 9 || !equalsNoCase(name.substr(dot), ".HDR")) return -1;
    long n = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

}  // namespace

ReplyHeaderRecord encodeReplyHeader(const TReplyHeader& h) {
    // Value-initialised, so every byte past a string's length stays zero.
    ReplyHeaderRecord r{};
    writePascal(&r[kFromAt], kNameField, h.From);
    writePascal(&r[kToAt], kNameField, h.To);
    writePascal(&r[kSubjectAt], kNameField, h.Subject);
    writePascal(&r[kTaglineAt], kTaglineField, h.Tagline);
    writeLe16(&r[kAreaAt], static_cast<std::uint16_t>(h.Area));
    for (std::size_t i = 0; i < kReplyCopies; ++i)
        writePascal(&r[kCopiesAt + (kNameField + 1) * i], kNameField, h.Copies[i]);
    r[kPrivateAt] = h.Private ? 1 : 0;
    return r;
}

namespace {

// What follows the record is read this far at most: a few short lines.
constexpr std::size_t kTailLimit = 4096;

constexpr const char* kSubjectKey = "Subject";
constexpr const char* kToKey = "To";
constexpr const char* kInReplyToKey = "In-Reply-To";
constexpr const char* kReferenceKey = "Reference";
constexpr const char* kDoorCommandKey = "Door-Command";

// A value on one line: a line end or other control byte in it would end or
// break the line, and becomes a blank.
std::string oneLine(std::string value) {
    // Used both when writing and when reading, so a value can never add or split a line of n.HDR.
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return value;
}

}  // namespace

std::string encodeReplyHeaderFile(const TReplyHeader& h) {
    ReplyHeaderRecord record = encodeReplyHeader(h);
    std::string bytes(reinterpret_cast<const char*>(record.data()), record.size());
    auto line = [&](const char* key, const std::string& value) {
        // Each value is cut to 4096/8 = 512 characters. The five possible lines then come to about
        // 2,650 bytes, which fits in the 4096 bytes that reading takes after the record.
        bytes += std::string(key) + ": " + oneLine(value.substr(0, kTailLimit / 8)) + "\r\n";
    };
    // Subject and To are written only when the record cuts them. A subject of exactly 25
    // characters needs no line.
    if (h.Subject.size() > kNameField) line(kSubjectKey, h.Subject);
    if (h.To.size() > kNameField) line(kToKey, h.To);
    if (!h.InReplyTo.empty()) line(kInReplyToKey, h.InReplyTo);
    if (h.Reference != 0) line(kReferenceKey, std::to_string(h.Reference));
    if (!h.DoorCommand.empty()) line(kDoorCommandKey, h.DoorCommand);
    return bytes;
}

bool decodeReplyHeaderFile(std::string_view bytes, TReplyHeader* h) {
    if (bytes.size() < kReplyHeaderSize) return false;
    ReplyHeaderRecord record;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), kReplyHeaderSize, record.begin());
    *h = decodeReplyHeader(record);
    // Bytes beyond 4096 after the record are ignored.
    std::string_view tail = bytes.substr(kReplyHeaderSize, kTailLimit);
    while (!tail.empty()) {
        std::size_t end = tail.find('\n');
        std::string_view line = tail.substr(0, end);
        // A last line with no line end is still read. Both LF and CR LF endings are accepted.
        tail.remove_prefix(end == std::string_view::npos ? tail.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) continue;
        std::string key(line.substr(0, colon));
        std::string value = oneLine(std::string(line.substr(colon + 2)));
        // A whole field belongs to the record's cut form; one that does
        // not start with it was not saved with this record.
        auto whole = [&](std::string* field) {
            // An example: a record Subject "Re: the meeting on the ro" accepts "Re: the meeting on
            // the roof tonight", because that is 35 characters, within 70, and it starts with the
            // same 25. A line of 71 characters or more, or one with a different start, leaves the
            // cut form in place.
            if (value.size() > kNameField && value.size() <= kLongFieldLength && value.compare(0, kNameField, *field) == 0)
                *field = value;
        };
        if (equalsNoCase(key, kSubjectKey)) whole(&h->Subject);
        else if (equalsNoCase(key, kToKey)) whole(&h->To);
        else if (equalsNoCase(key, kInReplyToKey)) h->InReplyTo = value;
        else if (equalsNoCase(key, kDoorCommandKey)) h->DoorCommand = value;
        else if (equalsNoCase(key, kReferenceKey)) {
            long n = 0;
            // A Reference out of 1..9999999, or one that does not parse, leaves the record's 0.
            if (parseDecimal(value, &n) && n > 0 && n <= 9999999) h->Reference = static_cast<std::uint32_t>(n);
        }
    }
    return true;
}

TReplyHeader decodeReplyHeader(const ReplyHeaderRecord& r) {
    TReplyHeader h;
    h.From = readPascal(&r[kFromAt], kNameField);
    h.To = readPascal(&r[kToAt], kNameField);
    h.Subject = readPascal(&r[kSubjectAt], kNameField);
    h.Tagline = readPascal(&r[kTaglineAt], kTaglineField);
    h.Area = readLeS16(&r[kAreaAt]);
    for (std::size_t i = 0; i < kReplyCopies; ++i)
        h.Copies[i] = readPascal(&r[kCopiesAt + (kNameField + 1) * i], kNameField);
    h.Private = r[kPrivateAt] != 0;
    return h;
}

ReplyStore::ReplyStore(const std::string& workDir, FileSystem& fs) : fs_(fs), dir_(withTrailingSlash(workDir)) {}

std::string ReplyStore::headerPath(long n) const { return dir_ + std::to_string(n) + ".HDR"; }
std::string ReplyStore::textPath(long n) const { return dir_ + std::to_string(n) + ".OUT"; }
std::string ReplyStore::draftPath(long n) const { return dir_ + std::to_string(n) + ".DRF"; }
std::string ReplyStore::sentPath(long n) const { return dir_ + std::to_string(n) + ".SNT"; }

namespace {

bool isLink(FileSystem& fs, const std::string& path) {
    struct stat st;
    return fs.stat(path, &st, false) && S_ISLNK(st.st_mode);
}

bool exists(FileSystem& fs, const std::string& path) {
    struct stat st;
    return fs.stat(path, &st, false);
}

}  // namespace

std::string ReplyStore::problem() const {
    // The trailing slash is removed so that the stat, which does not follow links, looks at the
    // directory entry itself and not at a link's target. A dir_ of "/" is kept as it is.
    std::string dir = dir_.size() > 1 ? dir_.substr(0, dir_.size() - 1) : dir_;
    if (isLink(fs_, dir)) return dir + ": the reply directory is a symbolic link and is not used";
    return {};
}

bool ReplyStore::writable(std::string* err) const {
    std::string why = problem();
    if (!why.empty()) {
        if (err) *err = why;
        // The errno is set so that a caller checking it sees a link-related error rather than a
        // stale value.
        errno = ELOOP;
        return false;
    }
    return directoryExists(fs_, dir_) || makeDirectories(fs_, dir_, err);
}

std::vector<long> ReplyStore::entries(std::vector<std::string>* skipped, std::string* err) const {
    std::vector<long> numbers;
    std::vector<DirEntry> files;
    if (!problem().empty()) return numbers;
    std::string why;
    if (!listDirectory(fs_, dir_, "*.HDR", &files, &why)) {
        // A WORK that does not exist yet is just an empty store, not an error.
        if (err && errno != ENOENT) *err = why;
        return numbers;
    }
    for (const DirEntry& f : files) {
        long n = entryNumber(f.name);
        if (n < 0 || f.isDirectory) continue;
        // An entry is skipped if either of its files is a link, so nothing is later read or
        // replaced through one.
        if (isLink(fs_, headerPath(n)) || isLink(fs_, textPath(n))) {
            if (skipped) skipped->push_back(f.name);
            continue;
        }
        numbers.push_back(n);
    }
    return numbers;
}

std::vector<long> ReplyStore::readyEntries(std::string* err) const {
    std::vector<long> ready;
    for (long n : entries(nullptr, err)) {
        bool draft = false, sent = false;
        // One marker that cannot be checked empties the whole list, so a disk error never lets a
        // draft or an already sent entry into a REP.
        if (!draftState(n, &draft, err) || !sentState(n, &sent, err)) return {};
        if (!draft && !sent) ready.push_back(n);
    }
    return ready;
}

std::vector<long> ReplyStore::sentEntries() const {
    std::vector<long> sent;
    for (long n : entries())
        if (exists(fs_, sentPath(n))) sent.push_back(n);
    return sent;
}

bool ReplyStore::sentState(long n, bool* sent, std::string* err) const {
    struct stat st;
    *sent = fs_.stat(sentPath(n), &st, false);
    // Any failure other than a missing file counts as a disk error, so the caller can tell "not
    // sent" from "unknown".
    if (*sent || errno == ENOENT) return true;
    if (err) *err = ioError("Error reading", sentPath(n));
    return false;
}

bool ReplyStore::markSent(const std::vector<long>& numbers, std::string* err) {
    if (!writable(err)) return false;
    for (long n : numbers) {
        bool sent = false;
        if (!sentState(n, &sent, err)) return false;
        // The marker is an empty file. An entry that already has one is left as it is.
        if (!sent && !writeNewFile(fs_, sentPath(n), "", err)) return false;
    }
    // Syncing the directory makes the new markers last before the caller goes on.
    if (!syncPath(fs_, dir_)) {
        if (err) *err = ioError("Error writing", dir_);
        return false;
    }
    return true;
}

bool ReplyStore::removeEntry(long n, std::string* err) {
    if (!writable(err)) return false;
    for (const std::string& path : {textPath(n), headerPath(n), sentPath(n)}) {
        struct stat st;
        // Only a file that is confirmed missing is passed over. Any other stat failure goes to
        // removeFile, which reports it.
        if (!fs_.stat(path, &st, false) && errno == ENOENT) continue;
        if (!removeFile(fs_, path, err)) return false;
    }
    return true;
}

long ReplyStore::nextFreeNumber() const {
    std::vector<bool> used;
    std::vector<DirEntry> files;
    // Anything named n.HDR, directory or not, holds the number: a header
    // written there would fail. A leftover text or a draft marker holds it
    // too: it is somebody's unsent text; a sent mark left alone would
    // keep a new entry from ever being sent.
    if (listDirectory(fs_, dir_, "*.*", &files, nullptr))
        for (const DirEntry& f : files) {
            std::size_t dot = f.name.find('.');
            if (dot == std::string::npos) continue;
            std::string ext = f.name.substr(dot);
            if (!equalsNoCase(ext, ".OUT") && !equalsNoCase(ext, ".DRF") && !equalsNoCase(ext, ".HDR") &&
                !equalsNoCase(ext, ".SNT"))
                continue;
            long n = entryNumber(f.name.substr(0, dot) + ".HDR");
            // With k listed files the smallest free number is at most k+1, so higher numbers are
            // not recorded and `used` stays small. For example, with 1.HDR, 1.OUT and 3.SNT, k=3,
            // used[1] and used[3] are set, and the scan stops at 2.
            if (n >= 1 && n <= static_cast<long>(files.size())) {
                if (used.size() <= static_cast<std::size_t>(n)) used.resize(static_cast<std::size_t>(n) + 1);
                used[static_cast<std::size_t>(n)] = true;
            }
        }
    long n = 1;
    while (static_cast<std::size_t>(n) < used.size() && used[static_cast<std::size_t>(n)]) ++n;
    // The name is looked up exactly too: listing folds case, opening does not.
    while (exists(fs_, headerPath(n)) || exists(fs_, textPath(n)) || exists(fs_, draftPath(n)) ||
           exists(fs_, sentPath(n)))
        ++n;
    return n;
}

bool ReplyStore::readHeader(long n, TReplyHeader* header, std::string* err) const {
    if (!problem().empty()) return false;
    // O_NOFOLLOW makes a linked header fail with ELOOP, and O_NONBLOCK keeps a FIFO named n.HDR
    // from blocking the open. The S_ISREG check below then rejects it.
    UniqueFd fd = fs_.open(headerPath(n), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (!fd && err && errno != ENOENT && errno != ELOOP) *err = ioError("Error opening", headerPath(n));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The record plus the longest tail that decodeReplyHeaderFile looks at. Anything past that is
    // never read.
    std::string bytes(kReplyHeaderSize + kTailLimit, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Each read is positional at `done`, so a short read continues where it stopped. A return
        // of 0 means end of file.
        long long got = fs_.read(fd.get(), bytes.data() + done, bytes.size() - done, static_cast<long long>(done));
        if (got < 0) {
            if (err) *err = ioError("Error reading", headerPath(n));
            return false;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    // A file shorter than 402 bytes fails here.
    return decodeReplyHeaderFile(bytes, header);
}

bool ReplyStore::isDraft(long n) const { return exists(fs_, draftPath(n)); }

bool ReplyStore::draftState(long n, bool* draft, std::string* err) const {
    struct stat st;
    *draft = fs_.stat(draftPath(n), &st, false);
    if (*draft || errno == ENOENT) return true;
    if (err) *err = ioError("Error reading", draftPath(n));
    return false;
}

bool ReplyStore::writeHeader(long n, const TReplyHeader& header, std::string* err) {
    if (!writable(err)) return false;
    // The temporary name .H$$ is renamed over n.HDR, so a link at n.HDR is replaced and not
    // written through.
    return writeFileVia(fs_, headerPath(n), dir_ + std::to_string(n) + ".H$$", encodeReplyHeaderFile(header), err);
}

bool ReplyStore::writeText(long n, const std::string& text, std::string* err) {
    if (!writable(err)) return false;
    return writeFileVia(fs_, textPath(n), dir_ + std::to_string(n) + ".O$$", text, err);
}

bool ReplyStore::saveEntry(long n, const TReplyHeader& header, std::string_view text, EntryState state,
                           std::string* err) {
    if (!writable(err)) return false;
    const std::string stem = dir_ + std::to_string(n);
    const std::string textTemp = stem + ".O$$", headerTemp = stem + ".H$$";
    const std::string oldText = stem + ".O$~", oldHeader = stem + ".H$~";
    const std::string headerBytes = encodeReplyHeaderFile(header);
    // Whether a file is there; a name that cannot be looked at (a failing
    // disk) stops the save before anything changed.
    auto present = [&](const std::string& path, bool* there) {
        struct stat st;
        *there = fs_.stat(path, &st, false);
        if (*there || errno == ENOENT) return true;
        if (err) *err = ioError("Error reading", path);
        return false;
    };
    bool wasDraft = false, hadText = false, hadHeader = false;
    // The earlier state is taken before anything is written. wasDraft, hadText and hadHeader
    // decide later whether a marker is set or removed and whether old files are renamed back or
    // deleted.
    if (!present(draftPath(n), &wasDraft) || !present(textPath(n), &hadText) || !present(headerPath(n), &hadHeader))
        return false;
    auto dropTemps = [&] {
        removeIfPresent(fs_, textTemp);
        removeIfPresent(fs_, headerTemp);
        removeIfPresent(fs_, oldText);
        removeIfPresent(fs_, oldHeader);
    };
    // Everything is written before anything takes its name.
    if (!writeNewFile(fs_, textTemp, text, err) ||
        !writeNewFile(fs_, headerTemp, headerBytes, err)) {
        dropTemps();
        return false;
    }
    // The old text and header keep a second name until the save is whole,
    // so that any later step that fails can put them back.
    removeIfPresent(fs_, oldText);
    removeIfPresent(fs_, oldHeader);
    // A hard link gives the old file a second name at no copy cost. The later rename over n.OUT
    // then leaves the old bytes reachable as .O$~.
    bool textKept = !hadText || fs_.link(textPath(n), oldText);
    if (!textKept || (hadHeader && !fs_.link(headerPath(n), oldHeader))) {
        // The error names whichever second name could not be made.
        if (err) *err = ioError("Error writing", textKept ? oldHeader : oldText);
        dropTemps();
        return false;
    }
    // A draft is marked before its header exists: a crash never leaves
    // unsent text that would be sent.
    if (state == EntryState::Draft && !wasDraft && !writeNewFile(fs_, draftPath(n), "N", err)) {
        dropTemps();
        return false;
    }
    auto undoMarker = [&] {
        if (state == EntryState::Draft && !wasDraft) removeIfPresent(fs_, draftPath(n));
    };
    auto putBack = [&](const std::string& path, bool had, const std::string& old) {
        // With an old file, its second name goes back. With none, the new file is removed, so the
        // entry is as missing as it was before.
        if (had) (void)fs_.rename(old, path);
        else removeIfPresent(fs_, path);
    };
    // The text takes its name before the header, so a header is never without the text saved with
    // it.
    if (!fs_.rename(textTemp, textPath(n))) {
        if (err) *err = ioError("Error renaming", textTemp);
        undoMarker();
        dropTemps();
        return false;
    }
    if (!fs_.rename(headerTemp, headerPath(n))) {
        if (err) *err = ioError("Error renaming", headerTemp);
        putBack(textPath(n), hadText, oldText);
        undoMarker();
        dropTemps();
        return false;
    }
    // Sent: the marker goes last; while it cannot, the entry stays the
    // draft it was.
    if (state == EntryState::Ready && wasDraft && !removeFile(fs_, draftPath(n), err)) {
        putBack(textPath(n), hadText, oldText);
        putBack(headerPath(n), hadHeader, oldHeader);
        dropTemps();
        return false;
    }
    // What was saved anew is not what went up: it is sent again.
    removeIfPresent(fs_, sentPath(n));
    removeIfPresent(fs_, oldText);
    removeIfPresent(fs_, oldHeader);
    (void)syncPath(fs_, dir_);
    return true;
}

std::vector<long> ReplyStore::adoptLeftovers(const TReplyHeader& header) {
    std::vector<long> adopted;
    std::vector<DirEntry> files;
    if (!problem().empty() || !listDirectory(fs_, dir_, "*.OUT", &files, nullptr)) return adopted;
    for (const DirEntry& f : files) {
        std::size_t dot = f.name.find('.');
        long n = entryNumber(f.name.substr(0, dot) + ".HDR");
        // The name must read back exactly as "n.OUT". This rejects "007.OUT" and a lower-case
        // "1.out", whose textPath would be a different name. An entry that already has a header is
        // not a leftover.
        if (n < 1 || f.name != std::to_string(n) + ".OUT" || exists(fs_, headerPath(n)) || isLink(fs_, textPath(n))) continue;
        std::string text;
        if (!readWholeFile(fs_, textPath(n), &text, nullptr)) continue;
        // saveEntry writes the marker as "N", so each adopted text is also announced by
        // takeNewDrafts.
        if (saveEntry(n, header, text, EntryState::Draft, nullptr)) adopted.push_back(n);
    }
    return adopted;
}

std::vector<long> ReplyStore::takeNewDrafts() {
    std::vector<long> fresh;
    for (long n : entries()) {
        struct stat st;
        // Only a regular marker that still holds bytes, such as the "N" written by saveEntry,
        // counts as not yet announced.
        if (!fs_.stat(draftPath(n), &st, false) || !S_ISREG(st.st_mode) || st.st_size == 0) continue;
        fresh.push_back(n);
        // Opening with O_TRUNC empties the marker. The size check above then passes it over next
        // time, while it still marks a draft.
        UniqueFd fd = fs_.open(draftPath(n), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    }
    return fresh;
}

long writeControlMsg(UserPort& port, OpenBoard& board, const std::string& to, const std::string& subject,
                     std::int16_t area, const std::string& doorCommand) {
    ReplyStore& store = board.replies();
    TReplyHeader header;
    header.From = board.settings().userName;
    header.To = to;
    header.Subject = subject;
    header.Area = area;
    header.Private = true;
    header.DoorCommand = doorCommand;
    // The entry has a header and no text. Since nextFreeNumber never returns 0, the 0 returned on
    // failure cannot be mistaken for an entry.
    long n = store.nextFreeNumber();
    if (!store.writeHeader(n, header, nullptr)) {
        port.ask(lang(txt::kErrorGeneratingControlMessage), mfError | mfOKButton);
        return 0;
    }
    return n;
}

std::vector<std::string> boardsWithNewDrafts(const TConfigRec& config, const std::string& systemsPath,
                                             FileSystem& fs) {
    std::vector<std::string> boards;
    std::vector<DirEntry> dirs;
    // Each subdirectory of the message base is treated as a board name.
    if (!listDirectory(fs, config.MsgBasePath, "*", &dirs, nullptr)) return boards;
    SystemsList systems(config, systemsPath, fs);
    for (const DirEntry& d : dirs) {
        if (!d.isDirectory) continue;
        ReplyStore store(boardWorkDir(config, d.name), fs);
        // A board without a WORK directory, or with a linked one, is skipped without creating
        // anything.
        if (!directoryExists(fs, store.dir()) || !store.problem().empty()) continue;
        TReplyHeader header;
        // The name is cut to the 25 characters the record's From field holds.
        header.From = systems.userNameOf(d.name).substr(0, kNameField);
        header.To = "ALL";
        (void)store.adoptLeftovers(header);
        // A board is pushed at most once, because each directory is visited once.
        if (!store.takeNewDrafts().empty()) boards.push_back(d.name);
    }
    return boards;
}

std::string draftMark() { return language() == kGerman ? "[Entwurf]" : "[draft]"; }

std::string replyListLine(long n, const TReplyHeader& header, const std::string& areaName, bool draft) {
    std::string number = std::to_string(n);
    // Numbers below 10 get a leading zero, for example 7 becomes "07". Larger numbers are kept
    // whole.
    if (number.size() < 2) number.insert(0, 1, '0');
    std::string column = header.Private ? header.To : areaName;
    if (draft) column = draftMark() + " " + column;
    // The draft mark is added before the cut, so it takes up part of the 29 characters.
    column.resize(29, ' ');
    return number + " " + column + " " + header.Subject;
}

}  // namespace korvan
