#include "platform/record_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvan {

namespace {
FileStepHook fileStepHook = nullptr;
}

void setFileStepHook(FileStepHook hook) { fileStepHook = hook; }

bool fileStepFails(FileStep step) { return fileStepHook && fileStepHook(step); }

namespace {

bool syncOpened(const std::string& path, bool wholeFileSystem) {
    if (fileStepFails(FileStep::Sync)) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = (wholeFileSystem ? ::syncfs(fd) : ::fsync(fd)) == 0;
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

}  // namespace

bool syncPath(const std::string& path) { return syncOpened(path, false); }

bool syncFileSystem(const std::string& path) { return syncOpened(path, true); }

std::string ioError(std::string_view what, const std::string& path) {
    std::string text(what);
    text += ' ';
    text += path;
    text += ": ";
    text += std::strerror(errno);
    return text;
}

std::string readPascal(const std::uint8_t* p, std::size_t capacity) {
    std::size_t len = p[0];
    if (len > capacity) len = capacity;
    return std::string(reinterpret_cast<const char*>(p + 1), len);
}

void writePascal(std::uint8_t* p, std::size_t capacity, std::string_view text) {
    std::size_t len = text.size() < capacity ? text.size() : capacity;
    if (len > 255) len = 255;
    p[0] = static_cast<std::uint8_t>(len);
    std::memcpy(p + 1, text.data(), len);
    std::memset(p + 1 + len, 0, capacity - len);
}

bool readWholeFile(const std::string& path, std::string* data, std::string* err) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (err) *err = ioError("Error opening", path);
        return false;
    }
    data->clear();
    // Room for all of it at once: grown piece by piece, a file of some
    // megabytes would be copied and its memory mapped anew many times.
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) data->reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (err) *err = ioError("Error reading", path);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data->append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool readWholeRecords(const std::string& path, std::size_t recordSize, std::string* data) {
    if (!readWholeFile(path, data, nullptr)) return false;
    data->resize(data->size() / recordSize * recordSize);
    return true;
}

bool writeAllAt(int fd, const void* data, std::size_t size, long long offset) {
    const char* p = static_cast<const char*>(data);
    if (size > 0 && fileStepFails(FileStep::Write)) return false;
    while (size > 0) {
        ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

void startWriteback(int fd, long long offset, long long length) {
    if (length > 0)
        (void)::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                                SYNC_FILE_RANGE_WRITE);
}

long recordsInFile(int fd, std::size_t recordSize) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return 0;
    return static_cast<long>(st.st_size / static_cast<off_t>(recordSize));
}

void shortenFile(int fd, long long size) {
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) return;
}

static bool writeAll(int fd, const char* p, std::size_t n) {
    if (n > 0 && fileStepFails(FileStep::Write)) return false;
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool writeFileVia(const std::string& path, const std::string& tempPath, std::string_view data,
                  std::string* err) {
    // A new file, never whatever a link of that name points at.
    ::unlink(tempPath.c_str());
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (err) *err = ioError("Error creating", tempPath);
        return false;
    }
    if (!writeAll(fd, data.data(), data.size()) || ::fsync(fd) != 0) {
        if (err) *err = ioError("Error writing", tempPath);
        ::close(fd);
        ::unlink(tempPath.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        if (err) *err = ioError("Error writing", tempPath);
        ::unlink(tempPath.c_str());
        return false;
    }
    if (fileStepFails(FileStep::Rename) || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        if (err) *err = ioError("Error renaming", tempPath);
        ::unlink(tempPath.c_str());
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string& path, std::string_view data, std::string* err) {
    return writeFileVia(path, path + ".tmp", data, err);
}

RecordFile::~RecordFile() { close(); }

bool RecordFile::open(const std::string& path, Mode mode, std::string* err) {
    close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0) {
        if (err) *err = ioError(mode == Mode::Create ? "Error creating" : "Error opening", path);
        return false;
    }
    path_ = path;
    return true;
}

void RecordFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

long RecordFile::count() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return static_cast<long>(static_cast<std::size_t>(st.st_size) / recordSize_);
}

bool RecordFile::read(long index, std::uint8_t* record, std::string* err) const {
    off_t at = static_cast<off_t>(index) * static_cast<off_t>(recordSize_);
    std::size_t done = 0;
    while (done < recordSize_) {
        ssize_t n = ::pread(fd_, record + done, recordSize_ - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (err) {
                if (n == 0) *err = "Error reading " + path_ + ": record " + std::to_string(index) + " is past the end";
                else *err = ioError("Error reading", path_);
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool RecordFile::write(long index, const std::uint8_t* record, std::string* err) {
    off_t at = static_cast<off_t>(index) * static_cast<off_t>(recordSize_);
    std::size_t done = 0;
    if (fileStepFails(FileStep::Write)) {
        if (err) *err = ioError("Error writing", path_);
        return false;
    }
    while (done < recordSize_) {
        ssize_t n = ::pwrite(fd_, record + done, recordSize_ - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (err) *err = ioError("Error writing", path_);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool RecordFile::truncate(long records, std::string* err) {
    if (fileStepFails(FileStep::Write) || ::ftruncate(fd_, static_cast<off_t>(records) * static_cast<off_t>(recordSize_)) != 0) {
        if (err) *err = ioError("Error writing", path_);
        return false;
    }
    return true;
}

}  // namespace korvan
