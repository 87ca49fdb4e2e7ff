#pragma once
/// Makes an import all or nothing. Before an import changes a board, the
/// files of the board directory (and the systems list) are set aside in its
/// subdirectory $IMPORT$ as hard links: each area's text file and extended
/// header entries (AREAn.HXD) with its length (an import only appends to
/// them or replaces them by a rename), every
/// other file whole, the board getting a copy of it to change in place. A
/// journal naming them is made durable before anything changes. The commit makes every changed file durable and then
/// turns the journal into a commit record with one rename; the one step
/// after it (putting the flagged packet in place) is not done again when it
/// was cut short: the board's list of imported packets knows the packet.
///
/// A journal found later (the program was killed, the machine went down)
/// is finished before the board is used: an open one puts the board back
/// as it was, a committed one completes. A $IMPORT$ without a journal is
/// what a cut-short start or finish left, and goes.

#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/status.h"
#include "platform/unique_fd.h"

namespace korvan {

constexpr const char* kImportDir = "$IMPORT$";

class ImportTransaction {
public:
    /// `boardDir` without a trailing "/"; `systemsPath` the systems list.
    ImportTransaction(std::string boardDir, std::string systemsPath, FileSystem& fs);
    /// Rolls back an import begun and neither committed nor rolled back.
    ~ImportTransaction();
    ImportTransaction(const ImportTransaction&) = delete;
    ImportTransaction& operator=(const ImportTransaction&) = delete;

    /// Sets the board aside. `newBoard`: this import made the board
    /// directory (a rollback removes it when empty). False with `err`
    /// naming the file and the reason when it could not; nothing changed.
    [[nodiscard]] bool begin(bool newBoard, std::string* err);
    /// Where a file that is to be moved after the commit can wait: in the
    /// board directory's $IMPORT$, so that it survives a crash.
    std::string holdingPath() const;
    /// After the commit the file at holdingPath() replaces `target`.
    void replaceAfterCommit(std::string target);
    /// Makes the import durable and final. On failure (`err` names the
    /// file and the reason) the board is put back as before.
    [[nodiscard]] bool commit(std::string* err);
    /// Puts the board and the systems list back as they were at begin().
    /// When a step of that fails, the journal stays (the next start tries
    /// again) and `err` says so: false.
    bool rollback(std::string* err = nullptr);

private:
    FileSystem& fs_;
    std::string boardDir_;
    std::string systemsPath_;
    std::string target_;
    bool open_ = false;
    /// The board's import lock, held from begin() to the commit or rollback.
    UniqueFd lock_;
};

/// What recoverImport found and did.
struct Recovery {
    /// An import cut short was there (finished, or tried and kept).
    bool found = false;
    /// What the user is to be told: a journal set aside, or a rollback that
    /// could not finish. Shown by the caller.
    Status status;
};

/// Finishes an import into `boardDir` that was cut short. An import still
/// running (its process holds the board's lock) is left alone: not found.
/// `systemsPath` is the systems list the import changed. A journal that
/// does not decode, or names anything but plain file names of the board,
/// is set aside as $IMPORT$.BAD and nothing is changed. A rollback that
/// cannot finish keeps the journal for the next try.
Recovery recoverImport(const std::string& boardDir, const std::string& systemsPath, FileSystem& fs);
/// recoverImport for every directory in `msgBasePath` (empty: the working
/// directory; else ending in "/"); what is to be told, one failure per board.
std::vector<Status> recoverImports(const std::string& msgBasePath, const std::string& systemsPath, FileSystem& fs);
/// The message that an import into `boardDir` could not be undone (`why`:
/// the step that failed) and that its journal waits for the next try.
std::string couldNotUndo(const std::string& boardDir, const std::string& why);

}  // namespace korvan
