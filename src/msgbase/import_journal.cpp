#include "msgbase/import_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>

#include "msgbase/message_base.h"
#include "msgbase/systems_list.h"
#include "platform/file_system.h"
#include "platform/unique_fd.h"
#include "platform/record_io.h"
#include "platform/user_port.h"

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
std::vector<Entry> filesIn(const std::string& dir) {
    std::vector<Entry> out;
    DIR* h = ::opendir(dir.c_str());
    if (!h) return out;
    while (dirent* e = ::readdir(h)) {
        Entry entry{e->d_name, {}};
        if (::lstat((dir + "/" + entry.name).c_str(), &entry.st) != 0 || S_ISDIR(entry.st.st_mode)) continue;
        out.push_back(std::move(entry));
    }
    ::closedir(h);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

bool isAreaText(const std::string& name) {
    return areaOfFileName(name) >= 0 && equalsNoCase(name.substr(name.find('.')), ".MSG");
}

bool linkTo(const std::string& from, const std::string& to) {
    return !fileStepFails(FileStep::Write) && ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0;
}

// A copy that is on the disk when this returns.
bool copyDurably(const std::string& from, const std::string& to, std::string* err) {
    std::string data;
    return readWholeFile(from, &data, err) && writeFileVia(to, to + ".$", data, err);
}

std::string parentOf(const std::string& path) {
    std::string dir = dirName(path);
    return dir.empty() ? std::string(".") : dir;
}

std::string undoDir(const std::string& boardDir) { return boardDir + "/" + kImportDir + "/"; }

bool readJournal(const std::string& boardDir, Journal* j) {
    std::string text;
    return readWholeFile(undoDir(boardDir) + kJournal, &text, nullptr) && decode(text, j);
}

bool journalPresent(const std::string& boardDir) {
    struct stat st;
    return ::lstat((undoDir(boardDir) + kJournal).c_str(), &st) == 0;
}

// A journal that cannot be trusted is kept for a look, under a name no
// import uses, and nothing of the board is touched. Returns that name.
std::string setAside(const std::string& boardDir) {
    std::string undo = boardDir + "/" + kImportDir;
    for (int n = 0; n < 1000; ++n) {
        std::string to = undo + ".BAD" + (n ? std::to_string(n) : std::string());
        struct stat st;
        if (::lstat(to.c_str(), &st) == 0) continue;
        if (::rename(undo.c_str(), to.c_str()) == 0) return to;
        break;
    }
    return {};
}

bool writeJournal(const std::string& boardDir, const Journal& j, std::string* err) {
    std::string undo = undoDir(boardDir);
    if (!writeFileVia(undo + kJournal, undo + kJournal + ".$", encode(j), err)) return false;
    if (syncPath(undo)) return true;
    if (err) *err = ioError("Error writing", undo);
    return false;
}

// Puts back what the journal set aside and removes what came since. Done
// again from the start after a crash: a file put back is no longer in
// $IMPORT$ and is left alone.
void putBack(const std::string& boardDir, const std::string& systems, const Journal& j) {
    std::string undo = undoDir(boardDir);
    std::set<std::string> before;
    for (const SetAside& f : j.files) before.insert(f.name);
    for (const Entry& e : filesIn(boardDir))
        if (!before.count(e.name)) removeIfPresent(boardDir + "/" + e.name);
    for (std::size_t i = 0; i < j.files.size(); ++i) {
        const SetAside& f = j.files[i];
        std::string saved = undo + "B" + std::to_string(i);
        struct stat st;
        if (::lstat(saved.c_str(), &st) != 0) continue;
        if (f.kind == 'L' && ::truncate(saved.c_str(), static_cast<off_t>(f.length)) != 0) continue;
        if (f.kind == 'L') (void)syncPath(saved);
        std::string original = boardDir + "/" + f.name;
        if (!renameFile(saved, original, nullptr)) continue;
        // Still there when it was a link to the very file it replaces.
        struct stat now;
        if (::lstat(saved.c_str(), &st) == 0 && ::lstat(original.c_str(), &now) == 0 && st.st_ino == now.st_ino &&
            st.st_dev == now.st_dev)
            removeIfPresent(saved);
    }
    if (j.systemsExisted) {
        if (fileExists(undo + kSystemsCopy)) (void)renameFile(undo + kSystemsCopy, systems, nullptr);
    } else {
        removeIfPresent(systems);
    }
    (void)syncPath(boardDir);
    (void)syncPath(parentOf(systems));
}

void replaceTarget(const std::string& boardDir, const std::string& target) {
    std::string holding = undoDir(boardDir) + kHolding;
    if (target.empty() || !fileExists(holding)) return;
    if (moveFile(holding, target, nullptr)) (void)syncPath(parentOf(target));
}

// The last step of a rollback or a commit: the journal goes first, so a
// crash in between leaves a $IMPORT$ without one, which is only removed.
void dropJournal(const std::string& boardDir, bool removeBoard) {
    std::string undo = undoDir(boardDir);
    removeIfPresent(undo + kJournal);
    (void)syncPath(undo);
    (void)removeTree(undo, nullptr);
    (void)syncPath(boardDir);
    if (removeBoard) ::rmdir(boardDir.c_str());
}

}  // namespace

namespace {

// The board's import lock: flock on the board directory itself, held by an
// import from begin() to its commit or rollback. It belongs to the open
// directory, so the kernel frees it when the importing process dies.
UniqueFd lockBoard(const std::string& boardDir) {
    UniqueFd d(::open(boardDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d && ::flock(d.get(), LOCK_EX | LOCK_NB) != 0) d.reset();
    return d;
}

bool boardBusy(const std::string& boardDir) {
    UniqueFd d(::open(boardDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return d && ::flock(d.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

}  // namespace

bool recoverLocked(const std::string& boardDir, const std::string& systemsPath, UserPort* port);

ImportTransaction::ImportTransaction(std::string boardDir, std::string systemsPath)
    : boardDir_(std::move(boardDir)), systemsPath_(absolutePath(systemsPath)) {}

ImportTransaction::~ImportTransaction() {
    if (open_) rollback();
}

std::string ImportTransaction::holdingPath() const { return undoDir(boardDir_) + kHolding; }

void ImportTransaction::replaceAfterCommit(std::string target) { target_ = std::move(target); }

bool ImportTransaction::begin(bool newBoard, std::string* err) {
    lock_ = lockBoard(boardDir_);
    if (!lock_) {
        if (err)
            *err = boardBusy(boardDir_) ? boardDir_ + ": another KORVAN is importing into this board"
                                        : ioError("Error opening", boardDir_);
        return false;
    }
    recoverLocked(boardDir_, systemsPath_, nullptr);
    std::string undo = undoDir(boardDir_);
    if (!removeTree(undo, err) || !makeDirectory(undo, err)) return false;
    Journal j;
    j.newBoard = newBoard;
    j.systems = systemsPath_;
    bool ok = true;
    std::vector<std::string> toCopy;
    for (const Entry& e : filesIn(boardDir_)) {
        std::string from = boardDir_ + "/" + e.name;
        std::string saved = undo + "B" + std::to_string(j.files.size());
        SetAside f{'C', 0, e.name};
        bool regular = S_ISREG(e.st.st_mode);
        // Area texts are large and only grow or are replaced: a link and
        // the length do. Anything else may change in place: the file
        // itself is set aside by a link, and the board gets a copy of it
        // (below). That needs no sync of its own, where a copy set aside
        // would need one for each file.
        if (regular && isAreaText(e.name) && linkTo(from, saved)) {
            f.kind = 'L';
            f.length = static_cast<long long>(e.st.st_size);
        } else if (linkTo(from, saved)) {
            if (regular) toCopy.push_back(e.name);
        } else if (!regular || !copyDurably(from, saved, err)) {
            if (!regular && err) *err = ioError("Error writing", saved);
            ok = false;
            break;
        }
        j.files.push_back(f);
    }
    struct stat st;
    j.systemsExisted = ::lstat(systemsPath_.c_str(), &st) == 0;
    ok = ok && (!j.systemsExisted || copyDurably(systemsPath_, undo + kSystemsCopy, err));
    ok = ok && writeJournal(boardDir_, j, err);
    if (ok && (!syncPath(boardDir_) || (newBoard && !syncPath(parentOf(boardDir_))))) {
        if (err) *err = ioError("Error writing", boardDir_);
        ok = false;
    }
    if (!ok) {
        (void)removeTree(undo, nullptr);
        lock_.reset();
        return false;
    }
    open_ = true;
    // The journal holds the originals now; the commit makes the copies
    // durable with everything else the import wrote.
    std::string fresh = undo + "NEW";
    for (const std::string& name : toCopy) {
        std::string live = boardDir_ + "/" + name;
        if (!copyFile(live, fresh, err, CopyFlush::ByCaller) || !renameFile(fresh, live, err)) {
            rollback();
            return false;
        }
    }
    return true;
}

bool ImportTransaction::commit(std::string* err) {
    // The board's files in one call (one file at a time, each waits for
    // its own journal commit); the few files elsewhere one by one.
    std::vector<std::string> toSync;
    if (fileExists(systemsPath_)) toSync.push_back(systemsPath_);
    if (!target_.empty()) toSync.push_back(holdingPath());
    toSync.push_back(boardDir_);
    toSync.push_back(parentOf(systemsPath_));
    Journal j;
    bool ok = readJournal(boardDir_, &j);
    if (!ok && err) *err = ioError("Error reading", undoDir(boardDir_) + kJournal);
    if (ok && !syncFileSystem(boardDir_)) {
        ok = false;
        if (err) *err = ioError("Error writing", boardDir_);
    }
    for (const std::string& path : toSync) {
        if (!ok) break;
        ok = syncPath(path);
        if (!ok && err) *err = ioError("Error writing", path);
    }
    j.committed = true;
    // The rename of the journal is the commit.
    if (!ok || !writeJournal(boardDir_, j, err)) {
        rollback();
        return false;
    }
    open_ = false;
    replaceTarget(boardDir_, target_);
    dropJournal(boardDir_, false);
    lock_.reset();
    return true;
}

void ImportTransaction::rollback() {
    open_ = false;
    recoverLocked(boardDir_, systemsPath_, nullptr);
    lock_.reset();
}

// Every path recovery touches is made here: the board's files from the
// board directory and the plain names of the journal, the systems list
// from the caller. A journal is outside input like any file on the disk.
// A committed journal only goes: the flagged packet a cut-short commit did
// not put in place stays unflagged, and the board's list of imported
// packets still knows it.
bool recoverImport(const std::string& boardDir, const std::string& systemsPath, UserPort* port) {
    // A journal whose import is still running (another KORVAN sharing the
    // message base) is that import's own: it is not touched.
    if (!directoryExists(undoDir(boardDir))) return false;
    UniqueFd lock = lockBoard(boardDir);
    if (!lock && boardBusy(boardDir)) return false;
    return recoverLocked(boardDir, systemsPath, port);
}

bool recoverLocked(const std::string& boardDir, const std::string& systemsPath, UserPort* port) {
    std::string undo = undoDir(boardDir);
    if (!directoryExists(undo)) return false;
    if (!journalPresent(boardDir)) {
        // What a cut-short start or finish left.
        dropJournal(boardDir, false);
        return true;
    }
    Journal j;
    std::string systems = absolutePath(systemsPath);
    if (!readJournal(boardDir, &j) || j.systems != systems) {
        std::string kept = setAside(boardDir);
        if (port)
            port->ask("The import journal of " + boardDir + " cannot be used and was " +
                          (kept.empty() ? std::string("left where it is") : "set aside as " + kept) +
                          ".\nThe board is left as it is.",
                      mfError | mfOKButton);
        return true;
    }
    if (!j.committed) putBack(boardDir, systems, j);
    dropJournal(boardDir, !j.committed && j.newBoard);
    return true;
}

void recoverImports(const std::string& msgBasePath, UserPort* port, const std::string& systemsPath) {
    std::string base = msgBasePath.empty() ? std::string(".") : msgBasePath;
    DIR* h = ::opendir(base.c_str());
    if (!h) return;
    std::vector<std::string> boards;
    while (dirent* e = ::readdir(h)) {
        std::string name = e->d_name;
        if (name != "." && name != ".." && directoryExists(joinPath(msgBasePath, name) + "/" + kImportDir))
            boards.push_back(joinPath(msgBasePath, name));
    }
    ::closedir(h);
    for (const std::string& board : boards) recoverImport(board, systemsPath, port);
}

}  // namespace korvan
