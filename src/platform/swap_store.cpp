#include "platform/swap_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/record_io.h"

namespace korvan {

SwapStore::~SwapStore() {
    memory_.reset();
    if (onDisk_) ::unlink(fileName_.c_str());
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
        if (::unlink(fileName_.c_str()) != 0 && errno != ENOENT) return false;
        fd.reset(::open(fileName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd) onDisk_ = true;
    }
    if (!fd) return false;
    if (!writeAllAt(fd.get(), data, size, 0) || (mode == kSwapDisk && !fd.close())) {
        if (mode == kSwapDisk) {
            fd.reset();
            ::unlink(fileName_.c_str());
            onDisk_ = false;
        }
        return false;
    }
    if (mode == kSwapMemory) memory_ = std::move(fd);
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

}  // namespace korvan
