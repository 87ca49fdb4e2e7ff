#include "platform/swap_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan {

namespace {

// Whether another open file holds the lock of `path` (a link or nothing
// there is nobody's).
bool heldElsewhere(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return false;
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
}

}  // namespace

SwapStore::~SwapStore() {
    memory_.reset();
    if (onDisk_) ::unlink(fileName_.c_str());
    disk_.reset();
}

bool SwapStore::put(std::uint16_t mode, const void* data, std::size_t size) {
    release();
    mode_ = kSwapNone;
    UniqueFd fd;
    if (mode == kSwapMemory) {
        fd.reset(::memfd_create("korvan-swap", MFD_CLOEXEC));
    } else if (mode == kSwapDisk) {
        // Always a new file of our own: an old one of that name goes first
        // (a link is removed, never followed), and nobody else may read it.
        // A file another running program holds stays its own.
        if (onDisk_) {
            ::unlink(fileName_.c_str());
            disk_.reset();
            onDisk_ = false;
        } else if (heldElsewhere(fileName_)) {
            return false;
        }
        if (::unlink(fileName_.c_str()) != 0 && errno != ENOENT) return false;
        fd.reset(::open(fileName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd) {
            onDisk_ = true;
            (void)::flock(fd.get(), LOCK_EX | LOCK_NB);
        }
    }
    if (!fd) return false;
    if (!writeAllAt(realFileSystem(), fd.get(), data, size, 0)) {
        if (mode == kSwapDisk) {
            ::unlink(fileName_.c_str());
            fd.reset();
            onDisk_ = false;
        }
        return false;
    }
    if (mode == kSwapMemory) memory_ = std::move(fd);
    if (mode == kSwapDisk) disk_ = std::move(fd);
    mode_ = mode;
    return true;
}

bool SwapStore::read(void* data, std::size_t size) const {
    UniqueFd disk;
    int fd = -1;
    if (mode_ == kSwapMemory) {
        fd = memory_.get();
    } else if (mode_ == kSwapDisk) {
        disk.reset(::open(fileName_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        fd = disk.get();
    }
    if (fd < 0) return false;
    // Exactly what was put: a file changed behind our back is not ours.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) != size) return false;
    auto* p = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, p + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SwapStore::release() {
    memory_.reset();
    mode_ = kSwapNone;
}

int removeStaleSwapFiles(FileSystem& fs, const std::string& dir) {
    int removed = 0;
    for (const char* pattern : {"E*.TMP", "M*.SWP"}) {
        std::vector<DirEntry> files;
        if (!listDirectory(fs, dir, pattern, &files, nullptr)) continue;
        for (const DirEntry& f : files) {
            std::string path = joinPath(withTrailingSlash(dir), f.name);
            // Only the names the stores give: a letter and a number.
            std::size_t dot = f.name.find('.');
            if (dot < 2 || f.name.find_first_not_of("0123456789", 1) != dot) continue;
            UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat held, named;
            if (!fd || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its owner lives
            // Still the file that was locked, not one made meanwhile.
            if (::lstat(path.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev)
                continue;
            if (::unlink(path.c_str()) == 0) ++removed;
        }
    }
    return removed;
}

}  // namespace korvan
