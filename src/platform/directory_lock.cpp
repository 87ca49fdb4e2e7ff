#include "platform/directory_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace korvan {
namespace {

// Who holds a flock on the file `st` describes, as the kernel lists it:
// "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5308425 0 EOF" (device in hex,
// inode in decimal). 0 when no such line is found.
pid_t flockHolder(const struct stat& st) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string number, kind, mode, access, where;
        long pid = 0;
        if (!(in >> number >> kind) || kind != "FLOCK") continue;
        if (!(in >> mode >> access >> pid >> where)) continue;
        unsigned maj = 0, min = 0;
        unsigned long long ino = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &maj, &min, &ino) != 3) continue;
        if (ino == st.st_ino && maj == major(st.st_dev) && min == minor(st.st_dev) && pid > 0)
            return static_cast<pid_t>(pid);
    }
    return 0;
}

}  // namespace

DirectoryLock::Result DirectoryLock::acquire(const std::string& dir, std::string* err) {
    std::string path = dir.empty() ? std::string(".") : dir;
    // Not inherited by the archivers and shells we start: they must not
    // keep the directory locked after us.
    UniqueFd d(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d) {
        if (err) *err = path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    // flock belongs to the open directory, not the process: the kernel
    // frees it when the process ends, even by SIGKILL.
    if (::flock(d.get(), LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        if (e == EWOULDBLOCK) {
            struct stat st{};
            if (::fstat(d.get(), &st) == 0) owner_ = flockHolder(st);
            return Result::InUse;
        }
        if (err) *err = path + ": " + std::strerror(e);
        return Result::Unavailable;
    }
    owner_ = ::getpid();
    fd_ = std::move(d);
    return Result::Held;
}

}  // namespace korvan
