#include "outgoing/reply_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "msgbase/systems_list.h"
#include "outgoing/open_board.h"
#include "platform/file_system.h"
#include "platform/message_flags.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"
#include "platform/user_port.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"

namespace korvan {
namespace {

constexpr std::size_t kNameField = 25;
constexpr std::size_t kTaglineField = 60;
constexpr std::size_t kFromAt = 0, kToAt = 26, kSubjectAt = 52, kTaglineAt = 78, kAreaAt = 139, kCopiesAt = 141,
                      kPrivateAt = 401;

// "12" of "12.HDR"; -1 for any other name.
long entryNumber(const std::string& name) {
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

ReplyStore::ReplyStore(const std::string& workDir) : dir_(withTrailingSlash(workDir)) {}

std::string ReplyStore::headerPath(long n) const { return dir_ + std::to_string(n) + ".HDR"; }
std::string ReplyStore::textPath(long n) const { return dir_ + std::to_string(n) + ".OUT"; }
std::string ReplyStore::draftPath(long n) const { return dir_ + std::to_string(n) + ".DRF"; }

namespace {

bool isLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A new file of our own at `temp`, flushed; never through a link.
bool writeTemp(const std::string& temp, std::string_view data, std::string* err) {
    ::unlink(temp.c_str());
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd) {
        if (err) *err = ioError("Error creating", temp);
        return false;
    }
    if (!writeAllAt(fd.get(), data.data(), data.size(), 0) || fileStepFails(FileStep::Sync) || ::fsync(fd.get()) != 0 ||
        !fd.close()) {
        if (err) *err = ioError("Error writing", temp);
        fd.reset();
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool renameStep(const std::string& from, const std::string& to) {
    return !fileStepFails(FileStep::Rename) && ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string ReplyStore::problem() const {
    std::string dir = dir_.size() > 1 ? dir_.substr(0, dir_.size() - 1) : dir_;
    if (isLink(dir)) return dir + ": the reply directory is a symbolic link and is not used";
    return {};
}

bool ReplyStore::writable(std::string* err) const {
    std::string why = problem();
    if (!why.empty()) {
        if (err) *err = why;
        errno = ELOOP;
        return false;
    }
    return directoryExists(dir_) || makeDirectories(dir_, err);
}

std::vector<long> ReplyStore::entries(std::vector<std::string>* skipped) const {
    std::vector<long> numbers;
    std::vector<DirEntry> files;
    if (!problem().empty()) return numbers;
    if (!listDirectory(dir_, "*.HDR", &files, nullptr)) return numbers;
    for (const DirEntry& f : files) {
        long n = entryNumber(f.name);
        if (n < 0 || f.isDirectory) continue;
        if (isLink(headerPath(n)) || isLink(textPath(n))) {
            if (skipped) skipped->push_back(f.name);
            continue;
        }
        numbers.push_back(n);
    }
    return numbers;
}

long ReplyStore::nextFreeNumber() const {
    std::vector<bool> used;
    std::vector<DirEntry> files;
    // Anything named n.HDR, directory or not, holds the number: a header
    // written there would fail. A leftover text or a draft marker holds it
    // too: it is somebody's unsent text.
    if (listDirectory(dir_, "*.*", &files, nullptr))
        for (const DirEntry& f : files) {
            std::size_t dot = f.name.find('.');
            if (dot == std::string::npos) continue;
            std::string ext = f.name.substr(dot);
            if (!equalsNoCase(ext, ".OUT") && !equalsNoCase(ext, ".DRF") && !equalsNoCase(ext, ".HDR")) continue;
            long n = entryNumber(f.name.substr(0, dot) + ".HDR");
            if (n >= 1 && n <= static_cast<long>(files.size())) {
                if (used.size() <= static_cast<std::size_t>(n)) used.resize(static_cast<std::size_t>(n) + 1);
                used[static_cast<std::size_t>(n)] = true;
            }
        }
    long n = 1;
    while (static_cast<std::size_t>(n) < used.size() && used[static_cast<std::size_t>(n)]) ++n;
    // The name is looked up exactly too: listing folds case, opening does not.
    while (exists(headerPath(n)) || exists(textPath(n)) || exists(draftPath(n))) ++n;
    return n;
}

bool ReplyStore::readHeader(long n, TReplyHeader* header) const {
    if (!problem().empty()) return false;
    UniqueFd fd(::open(headerPath(n).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    ReplyHeaderRecord record;
    std::size_t done = 0;
    while (done < record.size()) {
        ssize_t got = ::pread(fd.get(), record.data() + done, record.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    *header = decodeReplyHeader(record);
    return true;
}

bool ReplyStore::isDraft(long n) const { return exists(draftPath(n)); }

bool ReplyStore::writeHeader(long n, const TReplyHeader& header, std::string* err) {
    if (!writable(err)) return false;
    ReplyHeaderRecord record = encodeReplyHeader(header);
    return writeFileVia(headerPath(n), dir_ + std::to_string(n) + ".H$$",
                        std::string_view(reinterpret_cast<const char*>(record.data()), record.size()), err);
}

bool ReplyStore::writeText(long n, const std::string& text, std::string* err) {
    if (!writable(err)) return false;
    return writeFileVia(textPath(n), dir_ + std::to_string(n) + ".O$$", text, err);
}

bool ReplyStore::saveEntry(long n, const TReplyHeader& header, std::string_view text, EntryState state,
                           std::string* err) {
    if (!writable(err)) return false;
    const std::string stem = dir_ + std::to_string(n);
    const std::string textTemp = stem + ".O$$", headerTemp = stem + ".H$$", oldText = stem + ".O$~";
    ReplyHeaderRecord record = encodeReplyHeader(header);
    bool wasDraft = isDraft(n);
    auto dropTemps = [&] {
        ::unlink(textTemp.c_str());
        ::unlink(headerTemp.c_str());
    };
    // Everything is written before anything takes its name.
    if (!writeTemp(textTemp, text, err) ||
        !writeTemp(headerTemp, std::string_view(reinterpret_cast<const char*>(record.data()), record.size()), err)) {
        dropTemps();
        return false;
    }
    // A draft is marked before its header exists: a crash never leaves
    // unsent text that would be sent.
    if (state == EntryState::Draft && !wasDraft && !writeTemp(draftPath(n), "N", err)) {
        dropTemps();
        return false;
    }
    auto undoMarker = [&] {
        if (state == EntryState::Draft && !wasDraft) ::unlink(draftPath(n).c_str());
    };
    // The old text is kept under another name until the header is in place.
    ::unlink(oldText.c_str());
    bool hadText = exists(textPath(n));
    if (hadText && ::link(textPath(n).c_str(), oldText.c_str()) != 0) hadText = false;
    if (!renameStep(textTemp, textPath(n))) {
        if (err) *err = ioError("Error renaming", textTemp);
        dropTemps();
        ::unlink(oldText.c_str());
        undoMarker();
        return false;
    }
    if (!renameStep(headerTemp, headerPath(n))) {
        if (err) *err = ioError("Error renaming", headerTemp);
        if (hadText)
            (void)::rename(oldText.c_str(), textPath(n).c_str());
        else
            ::unlink(textPath(n).c_str());
        dropTemps();
        undoMarker();
        return false;
    }
    ::unlink(oldText.c_str());
    if (state == EntryState::Ready && wasDraft && !removeFile(draftPath(n), err)) return false;
    (void)syncPath(dir_);
    return true;
}

std::vector<long> ReplyStore::adoptLeftovers(const TReplyHeader& header) {
    std::vector<long> adopted;
    std::vector<DirEntry> files;
    if (!problem().empty() || !listDirectory(dir_, "*.OUT", &files, nullptr)) return adopted;
    for (const DirEntry& f : files) {
        std::size_t dot = f.name.find('.');
        long n = entryNumber(f.name.substr(0, dot) + ".HDR");
        if (n < 1 || f.name != std::to_string(n) + ".OUT" || exists(headerPath(n)) || isLink(textPath(n))) continue;
        std::string text;
        if (!readWholeFile(textPath(n), &text, nullptr)) continue;
        if (saveEntry(n, header, text, EntryState::Draft, nullptr)) adopted.push_back(n);
    }
    return adopted;
}

std::vector<long> ReplyStore::takeNewDrafts() {
    std::vector<long> fresh;
    for (long n : entries()) {
        struct stat st;
        if (::lstat(draftPath(n).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) continue;
        fresh.push_back(n);
        UniqueFd fd(::open(draftPath(n).c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
    }
    return fresh;
}

long writeControlMsg(UserPort& port, OpenBoard& board, const std::string& to, const std::string& subject,
                     std::int16_t area) {
    ReplyStore& store = board.replies();
    TReplyHeader header;
    header.From = board.settings().userName;
    header.To = to;
    header.Subject = subject;
    header.Area = area;
    header.Private = true;
    long n = store.nextFreeNumber();
    if (!store.writeHeader(n, header, nullptr)) {
        port.ask(lang(txt::kErrorGeneratingControlMessage), mfError | mfOKButton);
        return 0;
    }
    return n;
}

std::vector<std::string> boardsWithNewDrafts(UserPort& port, const TConfigRec& config,
                                             const std::string& systemsPath) {
    std::vector<std::string> boards;
    std::vector<DirEntry> dirs;
    if (!listDirectory(config.MsgBasePath, "*", &dirs, nullptr)) return boards;
    SystemsList systems(port, config, systemsPath);
    for (const DirEntry& d : dirs) {
        if (!d.isDirectory) continue;
        ReplyStore store(boardWorkDir(config, d.name));
        if (!directoryExists(store.dir()) || !store.problem().empty()) continue;
        TReplyHeader header;
        header.From = systems.userNameOf(d.name).substr(0, kNameField);
        header.To = "ALL";
        (void)store.adoptLeftovers(header);
        if (!store.takeNewDrafts().empty()) boards.push_back(d.name);
    }
    return boards;
}

std::string draftMark() { return language() == kGerman ? "[Entwurf]" : "[draft]"; }

std::string replyListLine(long n, const TReplyHeader& header, const std::string& areaName, bool draft) {
    std::string number = std::to_string(n);
    if (number.size() < 2) number.insert(0, 1, '0');
    std::string column = header.Private ? header.To : areaName;
    if (draft) column = draftMark() + " " + column;
    column.resize(29, ' ');
    return number + " " + column + " " + header.Subject;
}

}  // namespace korvan
