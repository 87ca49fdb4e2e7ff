/*
 * Carries out each FileSystem step on the machine with POSIX calls, reporting failure through the
 * return value and errno. open, read and write retry calls that a signal interrupted, and write
 * keeps going until every byte is out. realFileSystem hands out one shared instance. hashFile
 * reads through whichever FileSystem it is given, so a fault-injecting one can fail it too.
 */
#include "platform/disk.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace korvan {

// A value outside the enumerators, such as one cast from a stray number, falls through to "?".
const char* fileStepName(FileStep step) {
    switch (step) {
        case FileStep::Open: return "Open";
        case FileStep::Read: return "Read";
        case FileStep::Write: return "Write";
        case FileStep::Truncate: return "Truncate";
        case FileStep::Sync: return "Sync";
        case FileStep::Rename: return "Rename";
        case FileStep::Link: return "Link";
        case FileStep::Remove: return "Remove";
        case FileStep::MakeDir: return "MakeDir";
        case FileStep::RemoveDir: return "RemoveDir";
        case FileStep::ListDir: return "ListDir";
        case FileStep::Stat: return "Stat";
    }
    return "?";
}

bool DirHandle::next(std::string* name) {
    if (!dir_) return false;
    // readdir returns null both at the end and on an error, so both end the walk with false.
    while (dirent* e = ::readdir(dir_)) {
        std::string_view n = e->d_name;
        if (n == "." || n == "..") continue;
        *name = std::string(n);
        return true;
    }
    return false;
}

UniqueFd RealFileSystem::open(const std::string& path, int flags, mode_t mode) {
    int fd;
    do fd = ::open(path.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

long long RealFileSystem::read(int fd, void* data, std::size_t size, long long offset) {
    for (;;) {
        // This is a single call, so fewer than `size` bytes may come back and a caller wanting
        // more must loop.
        ssize_t n = offset < 0 ? ::read(fd, data, size) : ::pread(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

bool RealFileSystem::write(int fd, const void* data, std::size_t size, long long offset) {
    const char* p = static_cast<const char*>(data);
    // Short writes continue from where they stopped: 10 bytes at offset 100, of which 6 land, go
    // on as 4 bytes at 106. A write of zero bytes would loop forever, so it is reported as ENOSPC.
    while (size > 0) {
        ssize_t n = offset < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
    return true;
}

bool RealFileSystem::truncate(int fd, long long size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool RealFileSystem::sync(int fd, bool wholeFileSystem) { return (wholeFileSystem ? ::syncfs(fd) : ::fsync(fd)) == 0; }

bool RealFileSystem::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RealFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only EINVAL or ENOSYS mean the flag itself was refused; other errors, EEXIST among them, are
    // real failures.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link fails on an existing name too.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) return false;
    (void)::unlink(from.c_str());
    // The unlink result is ignored, so true comes back once the link exists, and both names remain
    // if unlink failed.
    return true;
}

bool RealFileSystem::link(const std::string& from, const std::string& to) {
    return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0;
}

bool RealFileSystem::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RealFileSystem::makeDir(const std::string& path, mode_t mode) { return ::mkdir(path.c_str(), mode) == 0; }

bool RealFileSystem::removeDir(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

DirHandle RealFileSystem::openDir(const std::string& path) {
    return DirHandle(::opendir(path.empty() ? "." : path.c_str()));
}

bool RealFileSystem::stat(const std::string& path, struct stat* st, bool followLinks) {
    return (followLinks ? ::stat(path.c_str(), st) : ::lstat(path.c_str(), st)) == 0;
}

FileSystem& realFileSystem() {
    // Built on the first call; C++ makes that construction thread-safe.
    static RealFileSystem fs;
    return fs;
}

bool hashFile(FileSystem& fs, const std::string& path, long long* size, std::uint64_t* hash) {
    UniqueFd fd = fs.open(path, O_RDONLY | O_CLOEXEC);
    if (!fd) return false;
    // These are FNV-1a's 64-bit offset basis and prime: each byte is XORed in and then multiplied,
    // wrapping modulo 2^64. An empty file yields size 0 and the bare basis.
    std::uint64_t h = 14695981039346656037ull;
    long long total = 0;
    char buf[65536];
    for (;;) {
        // Offset -1 reads at the file position in 64 KiB chunks. After a failed read, neither
        // output is written.
        long long got = fs.read(fd.get(), buf, sizeof buf, -1);
        if (got < 0) return false;
        if (got == 0) break;
        for (long long i = 0; i < got; ++i) {
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
        total += got;
    }
    *size = total;
    *hash = h;
    return true;
}

}  // namespace korvan
