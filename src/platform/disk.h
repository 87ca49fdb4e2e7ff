#pragma once
/// The file system as the program's code reaches it: every open, read,
/// write, sync, rename, link, removal, directory creation, directory walk
/// and stat goes through a FileSystem handed in from where the program
/// starts, so that a test can hand in one that fails any step (a full disk,
/// a broken medium) and see what each writer leaves behind.

#include <cstddef>
#include <cstdint>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/unique_fd.h"

namespace korvan {

/// The kinds of step a FileSystem takes; a fault-injecting one fails them
/// by kind, by count or by path.
enum class FileStep : std::uint8_t {
    Open,
    Read,
    Write,
    Truncate,  ///< a file cut short: frees room, so a full disk does not fail it
    Sync,
    Rename,
    Link,
    Remove,
    MakeDir,
    RemoveDir,
    ListDir,
    Stat,
};

/// "Write" for FileStep::Write: for test messages.
const char* fileStepName(FileStep step);

/// Owns an open directory stream; closed on every path.
class DirHandle {
public:
    DirHandle() = default;
    explicit DirHandle(DIR* dir) : dir_(dir) {}
    ~DirHandle() { reset(); }
    DirHandle(DirHandle&& other) noexcept : dir_(other.dir_) { other.dir_ = nullptr; }
    DirHandle& operator=(DirHandle&& other) noexcept {
        if (this != &other) {
            reset();
            dir_ = other.dir_;
            other.dir_ = nullptr;
        }
        return *this;
    }
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;

    explicit operator bool() const { return dir_ != nullptr; }
    /// The next entry's name, "." and ".." left out; false at the end.
    bool next(std::string* name);
    void reset() {
        if (dir_) ::closedir(dir_);
        dir_ = nullptr;
    }

private:
    DIR* dir_ = nullptr;
};

/// The steps themselves. Each fails the POSIX way: false, -1 or an empty
/// handle, with errno telling why.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual UniqueFd open(const std::string& path, int flags, mode_t mode = 0644) = 0;
    /// Up to `size` bytes at `offset` (or at the file position when
    /// `offset` is negative); 0 at the end, -1 on failure. EINTR is retried.
    virtual long long read(int fd, void* data, std::size_t size, long long offset) = 0;
    /// All of `size` bytes at `offset` (or at the file position when
    /// `offset` is negative); false when not all of it was written.
    virtual bool write(int fd, const void* data, std::size_t size, long long offset) = 0;
    virtual bool truncate(int fd, long long size) = 0;
    /// fsync; `wholeFileSystem`: everything on the file system holding it.
    virtual bool sync(int fd, bool wholeFileSystem = false) = 0;
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    /// Moves `from` to `to` unless `to` exists (false with errno EEXIST
    /// then): a name already taken is never replaced.
    virtual bool renameNoReplace(const std::string& from, const std::string& to) = 0;
    /// A second name for a file (a hard link).
    virtual bool link(const std::string& from, const std::string& to) = 0;
    virtual bool remove(const std::string& path) = 0;
    virtual bool makeDir(const std::string& path, mode_t mode = 0755) = 0;
    virtual bool removeDir(const std::string& path) = 0;
    virtual DirHandle openDir(const std::string& path) = 0;
    /// stat, or lstat when `followLinks` is false.
    virtual bool stat(const std::string& path, struct stat* st, bool followLinks = true) = 0;
};

/// The machine's file system.
class RealFileSystem : public FileSystem {
public:
    UniqueFd open(const std::string& path, int flags, mode_t mode = 0644) override;
    long long read(int fd, void* data, std::size_t size, long long offset) override;
    bool write(int fd, const void* data, std::size_t size, long long offset) override;
    bool truncate(int fd, long long size) override;
    bool sync(int fd, bool wholeFileSystem = false) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool renameNoReplace(const std::string& from, const std::string& to) override;
    bool link(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    bool makeDir(const std::string& path, mode_t mode = 0755) override;
    bool removeDir(const std::string& path) override;
    DirHandle openDir(const std::string& path) override;
    bool stat(const std::string& path, struct stat* st, bool followLinks = true) override;
};

/// The machine's file system, for code that was not handed one (it holds
/// no state, so one instance serves everybody).
FileSystem& realFileSystem();

/// A file's size and a 64-bit FNV-1a hash of its bytes, read through `fs`:
/// enough to know a packet again. False when it cannot be read.
[[nodiscard]] bool hashFile(FileSystem& fs, const std::string& path, long long* size, std::uint64_t* hash);

}  // namespace korvan
