#include "msgbase/import_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>

#include "msgbase/header_extension.h"
#include "msgbase/message_base.h"
#include "msgbase/systems_list.h"
#include "platform/file_system.h"
#include "platform/unique_fd.h"
#include "platform/record_io.h"

namespace korvan {
namespace {

constexpr const char* kJournal = "JOURNAL";
constexpr const char* kSystemsCopy = "SYSTEMS";
constexpr const char* kHolding = "PACKET";

// What the journal holds. A file set aside as a link ('L') is put back cut
// to its length; one set aside whole ('C': a link to the original, or a
// copy) is put back as it is.
struct SetAside {
    char kind = 'C';
    long long length = 0;
    std::string name;
};

struct Journal {
    bool committed = false;
    bool newBoard = false;
    std::string systems;
    bool systemsExisted = false;
    std::vector<SetAside> files;
    std::string target;  ///< replaced by the holding file after the commit
};

// Names and paths go into the journal in hex: a name from a packet may
// hold blanks or line ends.
std::string hex(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "=";
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool unhex(const std::string& s, std::string* out) {
    if (s.empty() || s[0] != '=' || s.size() % 2 == 0) return false;
    out->clear();
    for (std::size_t i = 1; i < s.size(); i += 2) {
        int v = 0;
        for (char c : {s[i], s[i + 1]}) {
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        *out += static_cast<char>(v);
    }
    return true;
}

std::string encode(const Journal& j) {
    std::ostringstream out;
    out << "KORVAN IMPORT\n" << (j.committed ? "COMMITTED" : "OPEN") << ' ' << (j.newBoard ? 1 : 0) << ' '
        << hex(j.systems) << ' ' << (j.systemsExisted ? 1 : 0) << ' ' << hex(j.target) << '\n';
    for (const SetAside& f : j.files) out << f.kind << ' ' << f.length << ' ' << hex(f.name) << '\n';
    return out.str();
}

// A name right inside the board directory.
bool plainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    return true;
}

bool decode(const std::string& text, Journal* j) {
    std::istringstream in(text);
    std::string magic, state, systems, target, line;
    int newBoard = 0, existed = 0;
    if (!std::getline(in, magic) || magic != "KORVAN IMPORT") return false;
    if (!(in >> state >> newBoard >> systems >> existed >> target)) return false;
    if (state != "OPEN" && state != "COMMITTED") return false;
    j->committed = state == "COMMITTED";
    j->newBoard = newBoard != 0;
    j->systemsExisted = existed != 0;
    if (!unhex(systems, &j->systems) || !unhex(target, &j->target)) return false;
    // What a journal of ours never holds: it names the board's own files
    // by plain names, and no file to replace after the commit.
    if (!j->target.empty() || j->systems.empty()) return false;
    std::getline(in, line);
    if (!line.empty()) return false;
    // One file a line, three words each.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, rest;
        long long length = -1;
        if (!(words >> kind >> length >> name) || (words >> rest)) return false;
        SetAside f{kind.size() == 1 ? kind[0] : '?', length, {}};
        if ((f.kind != 'L' && f.kind != 'C') || length < 0 || !unhex(name, &f.name) || !plainName(f.name))
            return false;
        j->files.push_back(std::move(f));
    }
    return true;
}

struct Entry {
    std::string name;
    struct stat st;
};

// The board directory's files (everything but directories), by name.
std::vector<Entry> filesIn(FileSystem& fs, const std::string& dir) {
    std::vector<Entry> out;
    DirHandle h = fs.openDir(dir);
    Entry entry;
    while (h.next(&entry.name)) {
        if (!fs.stat(dir + "/" + entry.name, &entry.st, false) || S_ISDIR(entry.st.st_mode)) continue;
        out.push_back(entry);
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

// The texts and the extended headers' entries of an area: both only grow
// or are replaced by a rename.
bool isAreaText(const std::string& name) {
    if (areaOfFileName(name) < 0) return false;
    std::string ext = name.substr(name.find('.'));
    return equalsNoCase(ext, ".MSG") || equalsNoCase(ext, std::string(".") + kHeaderDataExt);
}

bool linkTo(FileSystem& fs, const std::string& from, const std::string& to) { return fs.link(from, to); }

// A copy that is on the disk when this returns.
bool copyDurably(FileSystem& fs, const std::string& from, const std::string& to, std::string* err) {
    std::string data;
    return readWholeFile(fs, from, &data, err) && writeFileVia(fs, to, to + ".$", data, err);
}

std::string parentOf(const std::string& path) {
    std::string dir = dirName(path);
    return dir.empty() ? std::string(".") : dir;
}

std::string undoDir(const std::string& boardDir) { return boardDir + "/" + kImportDir + "/"; }

bool readJournal(FileSystem& fs, const std::string& boardDir, Journal* j) {
    std::string text;
    return readWholeFile(fs, undoDir(boardDir) + kJournal, &text, nullptr) && decode(text, j);
}

bool journalPresent(FileSystem& fs, const std::string& boardDir) {
    struct stat st;
    return fs.stat(undoDir(boardDir) + kJournal, &st, false);
}

// A journal that cannot be trusted is kept for a look, under a name no
// import uses, and nothing of the board is touched. Returns that name.
std::string setAside(FileSystem& fs, const std::string& boardDir) {
    std::string undo = boardDir + "/" + kImportDir;
    for (int n = 0; n < 1000; ++n) {
        std::string to = undo + ".BAD" + (n ? std::to_string(n) : std::string());
        struct stat st;
        if (fs.stat(to, &st, false)) continue;
        if (fs.rename(undo, to)) return to;
        break;
    }
    return {};
}

// `durable`: the journal's name must be on the disk before this returns
// (the journal of an import about to begin). The committed journal needs
// no more than its rename: once it has its name the import is final, and
// a crash that took the name back would only undo it whole.
bool writeJournal(FileSystem& fs, const std::string& boardDir, const Journal& j, std::string* err,
                  bool durable = true) {
    std::string undo = undoDir(boardDir);
    if (!writeFileVia(fs, undo + kJournal, undo + kJournal + ".$", encode(j), err)) return false;
    if (!durable || syncPath(fs, undo)) return true;
    if (err) *err = ioError("Error writing", undo);
    return false;
}

// Puts back what the journal set aside and removes what came since. Done
// again from the start after a crash: a file put back is no longer in
// $IMPORT$ and is left alone. False (`err` naming the first step that
// failed) when the board could not be put back whole: the journal must
// then stay for the next try.
bool putBack(FileSystem& fs, const std::string& boardDir, const std::string& systems, const Journal& j,
             std::string* err) {
    std::string undo = undoDir(boardDir);
    bool ok = true;
    auto failed = [&](const char* what, const std::string& path) {
        if (ok && err) *err = ioError(what, path);
        ok = false;
    };
    std::set<std::string> before;
    for (const SetAside& f : j.files) before.insert(f.name);
    for (const Entry& e : filesIn(fs, boardDir))
        if (!before.count(e.name) && !fs.remove(boardDir + "/" + e.name) && errno != ENOENT)
            failed("Error erasing", boardDir + "/" + e.name);
    for (std::size_t i = 0; i < j.files.size(); ++i) {
        const SetAside& f = j.files[i];
        std::string saved = undo + "B" + std::to_string(i);
        struct stat st;
        if (!fs.stat(saved, &st, false)) {
            if (errno != ENOENT) failed("Error reading", saved);
            continue;
        }
        if (f.kind == 'L') {
            UniqueFd fd = fs.open(saved, O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
            if (!fd || !fs.truncate(fd.get(), f.length) || !fs.sync(fd.get())) {
                failed("Error writing", saved);
                continue;
            }
        }
        std::string original = boardDir + "/" + f.name;
        if (!fs.rename(saved, original)) {
            failed("Error renaming", saved);
            continue;
        }
        // Still there when it was a link to the very file it replaces.
        struct stat now;
        if (fs.stat(saved, &st, false) && fs.stat(original, &now, false) && st.st_ino == now.st_ino &&
            st.st_dev == now.st_dev && !fs.remove(saved))
            failed("Error erasing", saved);
    }
    if (j.systemsExisted) {
        if (fileExists(fs, undo + kSystemsCopy) && !fs.rename(undo + kSystemsCopy, systems))
            failed("Error renaming", undo + kSystemsCopy);
    } else if (!fs.remove(systems) && errno != ENOENT) {
        failed("Error erasing", systems);
    }
    if (!syncPath(fs, boardDir)) failed("Error writing", boardDir);
    if (!syncPath(fs, parentOf(systems))) failed("Error writing", parentOf(systems));
    return ok;
}

void replaceTarget(FileSystem& fs, const std::string& boardDir, const std::string& target) {
    std::string holding = undoDir(boardDir) + kHolding;
    if (target.empty() || !fileExists(fs, holding)) return;
    if (moveFile(fs, holding, target, nullptr)) (void)syncPath(fs, parentOf(target));
}

// The last step of a rollback or a commit: the journal goes first, so a
// crash in between leaves a $IMPORT$ without one, which is only removed.
void dropJournal(FileSystem& fs, const std::string& boardDir, bool removeBoard) {
    std::string undo = undoDir(boardDir);
    removeIfPresent(fs, undo + kJournal);
    (void)syncPath(fs, undo);
    (void)removeTree(fs, undo, nullptr);
    (void)syncPath(fs, boardDir);
    if (removeBoard) (void)fs.removeDir(boardDir);
}

}  // namespace

namespace {

// The board's import lock: flock on the board directory itself, held by an
// import from begin() to its commit or rollback. It belongs to the open
// directory, so the kernel frees it when the importing process dies.
UniqueFd lockBoard(FileSystem& fs, const std::string& boardDir) {
    UniqueFd d = fs.open(boardDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d && ::flock(d.get(), LOCK_EX | LOCK_NB) != 0) d.reset();
    return d;
}

bool boardBusy(FileSystem& fs, const std::string& boardDir) {
    UniqueFd d = fs.open(boardDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return d && ::flock(d.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

}  // namespace

// True when a journal was found. `setAsideText` (when given) gets what the
// user is to be told about a journal that could not be used.
bool recoverLocked(FileSystem& fs, const std::string& boardDir, const std::string& systemsPath,
                   std::string* setAsideText, std::string* err);

ImportTransaction::ImportTransaction(std::string boardDir, std::string systemsPath, FileSystem& fs)
    : fs_(fs), boardDir_(std::move(boardDir)), systemsPath_(absolutePath(systemsPath)) {}

ImportTransaction::~ImportTransaction() {
    if (open_) rollback();
}

std::string ImportTransaction::holdingPath() const { return undoDir(boardDir_) + kHolding; }

void ImportTransaction::replaceAfterCommit(std::string target) { target_ = std::move(target); }

bool ImportTransaction::begin(bool newBoard, std::string* err) {
    lock_ = lockBoard(fs_, boardDir_);
    if (!lock_) {
        if (err)
            *err = boardBusy(fs_, boardDir_) ? boardDir_ + ": another KORVAN is importing into this board"
                                        : ioError("Error opening", boardDir_);
        return false;
    }
    std::string undo = undoDir(boardDir_);
    // An earlier import that could not be undone is undone first; while
    // that fails, nothing new starts over its journal.
    if (recoverLocked(fs_, boardDir_, systemsPath_, nullptr, err) && journalPresent(fs_, boardDir_)) {
        lock_.reset();
        return false;
    }
    if (!removeTree(fs_, undo, err) || !makeDirectory(fs_, undo, err)) {
        lock_.reset();
        return false;
    }
    Journal j;
    j.newBoard = newBoard;
    j.systems = systemsPath_;
    bool ok = true;
    std::vector<std::string> toCopy;
    for (const Entry& e : filesIn(fs_, boardDir_)) {
        std::string from = boardDir_ + "/" + e.name;
        std::string saved = undo + "B" + std::to_string(j.files.size());
        SetAside f{'C', 0, e.name};
        bool regular = S_ISREG(e.st.st_mode);
        // Area texts are large and only grow or are replaced: a link and
        // the length do. Anything else may change in place: the file
        // itself is set aside by a link, and the board gets a copy of it
        // (below). That needs no sync of its own, where a copy set aside
        // would need one for each file.
        if (regular && isAreaText(e.name) && linkTo(fs_, from, saved)) {
            f.kind = 'L';
            f.length = static_cast<long long>(e.st.st_size);
        } else if (linkTo(fs_, from, saved)) {
            if (regular) toCopy.push_back(e.name);
        } else if (!regular || !copyDurably(fs_, from, saved, err)) {
            if (!regular && err) *err = ioError("Error writing", saved);
            ok = false;
            break;
        }
        j.files.push_back(f);
    }
    struct stat st;
    j.systemsExisted = fs_.stat(systemsPath_, &st, false);
    ok = ok && (!j.systemsExisted || copyDurably(fs_, systemsPath_, undo + kSystemsCopy, err));
    ok = ok && writeJournal(fs_, boardDir_, j, err);
    if (ok && (!syncPath(fs_, boardDir_) || (newBoard && !syncPath(fs_, parentOf(boardDir_))))) {
        if (err) *err = ioError("Error writing", boardDir_);
        ok = false;
    }
    if (!ok) {
        (void)removeTree(fs_, undo, nullptr);
        lock_.reset();
        return false;
    }
    open_ = true;
    // The journal holds the originals now; the commit makes the copies
    // durable with everything else the import wrote.
    std::string fresh = undo + "NEW";
    for (const std::string& name : toCopy) {
        std::string live = boardDir_ + "/" + name;
        if (!copyFile(fs_, live, fresh, err, CopyFlush::ByCaller) || !renameFile(fs_, fresh, live, err)) {
            rollback(nullptr);
            return false;
        }
    }
    return true;
}

bool ImportTransaction::commit(std::string* err) {
    // The board's files in one call (one file at a time, each waits for
    // its own journal commit); the few files elsewhere one by one.
    std::vector<std::string> toSync;
    if (fileExists(fs_, systemsPath_)) toSync.push_back(systemsPath_);
    if (!target_.empty()) toSync.push_back(holdingPath());
    toSync.push_back(boardDir_);
    toSync.push_back(parentOf(systemsPath_));
    Journal j;
    bool ok = readJournal(fs_, boardDir_, &j);
    if (!ok && err) *err = ioError("Error reading", undoDir(boardDir_) + kJournal);
    if (ok && !syncFileSystem(fs_, boardDir_)) {
        ok = false;
        if (err) *err = ioError("Error writing", boardDir_);
    }
    for (const std::string& path : toSync) {
        if (!ok) break;
        ok = syncPath(fs_, path);
        if (!ok && err) *err = ioError("Error writing", path);
    }
    j.committed = true;
    // The rename of the journal is the commit.
    if (!ok || !writeJournal(fs_, boardDir_, j, err, false)) {
        std::string undone;
        if (!rollback(&undone) && err) *err += "\n" + undone;
        return false;
    }
    open_ = false;
    replaceTarget(fs_, boardDir_, target_);
    dropJournal(fs_, boardDir_, false);
    lock_.reset();
    return true;
}

bool ImportTransaction::rollback(std::string* err) {
    open_ = false;
    std::string why;
    recoverLocked(fs_, boardDir_, systemsPath_, nullptr, &why);
    lock_.reset();
    if (!journalPresent(fs_, boardDir_)) return true;
    if (err) *err = couldNotUndo(boardDir_, why);
    return false;
}

// Every path recovery touches is made here: the board's files from the
// board directory and the plain names of the journal, the systems list
// from the caller. A journal is outside input like any file on the disk.
// A committed journal only goes: the flagged packet a cut-short commit did
// not put in place stays unflagged, and the board's list of imported
// packets still knows it.
Recovery recoverImport(const std::string& boardDir, const std::string& systemsPath, FileSystem& fs) {
    // A journal whose import is still running (another KORVAN sharing the
    // message base) is that import's own: it is not touched.
    Recovery r;
    if (!directoryExists(fs, undoDir(boardDir))) return r;
    UniqueFd lock = lockBoard(fs, boardDir);
    if (!lock && boardBusy(fs, boardDir)) return r;
    std::string err;
    std::string setAside;
    r.found = recoverLocked(fs, boardDir, systemsPath, &setAside, &err);
    if (!setAside.empty()) r.status = Status::failure(setAside);
    else if (r.found && journalPresent(fs, boardDir)) r.status = Status::failure(couldNotUndo(boardDir, err));
    return r;
}

std::string couldNotUndo(const std::string& boardDir, const std::string& why) {
    return "The interrupted import into " + boardDir + " could not be undone" + (why.empty() ? "" : ": " + why) +
           ".\nIts journal is kept; the next start tries again.";
}

bool recoverLocked(FileSystem& fs, const std::string& boardDir, const std::string& systemsPath,
                   std::string* setAsideText, std::string* err) {
    std::string undo = undoDir(boardDir);
    if (!directoryExists(fs, undo)) return false;
    if (!journalPresent(fs, boardDir)) {
        // What a cut-short start or finish left.
        dropJournal(fs, boardDir, false);
        return true;
    }
    Journal j;
    std::string systems = absolutePath(systemsPath);
    // A journal that is there but cannot be read now (the disk fails) is
    // no proof of damage: it stays for the next try.
    std::string text;
    if (!readWholeFile(fs, undo + kJournal, &text, err)) return true;
    if (!decode(text, &j) || j.systems != systems) {
        std::string kept = setAside(fs, boardDir);
        if (setAsideText)
            *setAsideText = "The import journal of " + boardDir + " cannot be used and was " +
                            (kept.empty() ? std::string("left where it is") : "set aside as " + kept) +
                            ".\nThe board is left as it is.";
        return true;
    }
    // A rollback that could not finish keeps its journal: without it,
    // nothing would know what the board held before.
    if (!j.committed && !putBack(fs, boardDir, systems, j, err)) return true;
    dropJournal(fs, boardDir, !j.committed && j.newBoard);
    return true;
}

std::vector<Status> recoverImports(const std::string& msgBasePath, const std::string& systemsPath, FileSystem& fs) {
    std::string base = msgBasePath.empty() ? std::string(".") : msgBasePath;
    std::vector<std::string> boards;
    {
        DirHandle h = fs.openDir(base);
        std::string name;
        while (h.next(&name))
            if (directoryExists(fs, joinPath(msgBasePath, name) + "/" + kImportDir))
                boards.push_back(joinPath(msgBasePath, name));
    }
    std::vector<Status> told;
    for (const std::string& board : boards)
        if (Recovery r = recoverImport(board, systemsPath, fs); !r.status) told.push_back(r.status);
    return told;
}

}  // namespace korvan
