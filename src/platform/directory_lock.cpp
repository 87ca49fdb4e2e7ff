#include "platform/directory_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvan {
namespace {

pid_t readOwner(int fd) {
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    long pid = std::strtol(buf, nullptr, 10);
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

DirectoryLock::Result DirectoryLock::acquire(const std::string& dir, std::string* err) {
    std::string path = dir + kLockFile;
    // Never through a link: the lock file is ours, and its owner line is
    // written into it. Not inherited by the archivers we start.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool writable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (err) *err = path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    UniqueFd file(fd);
    // flock belongs to the open file, not the process: it is freed by the
    // kernel when the process ends, even by SIGKILL, and a stale file
    // locks nothing.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        owner_ = readOwner(file.get());
        if (e == EWOULDBLOCK) return Result::InUse;
        if (err) *err = path + ": " + std::strerror(e);
        return Result::Unavailable;
    }
    if (writable) {
        std::string line = std::to_string(::getpid()) + "\n";
        // Who holds it is only told to a second process; a failed write
        // leaves the lock itself whole.
        if (::ftruncate(file.get(), 0) == 0) (void)!::pwrite(file.get(), line.data(), line.size(), 0);
    }
    owner_ = ::getpid();
    fd_ = std::move(file);
    return Result::Held;
}

}  // namespace korvan
