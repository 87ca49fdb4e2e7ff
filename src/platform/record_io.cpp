/*
 * Implements the record-file helpers over a FileSystem object: whole-file reads, string[n] fields,
 * records read and written in place by index, and file replacement that writes a new file and
 * renames it over the old one. Error text comes from errno right after the failing call, so
 * ioError and withReason must run before anything else that could change errno.
 * writeFileAtomically calls writeFileVia, which builds on writeNewFile, writeAllAt and fs.sync. A
 * RecordFile keeps one open descriptor and its path for messages, and finds record i at byte i ×
 * recordSize.
 */
#include "platform/record_io.h"

#include "platform/file_system.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvan {

namespace {

// The file is opened read-only only to get a descriptor to flush. errno is saved across the close
// so that a caller's ioError reports why the sync failed, not something close set.
bool syncOpened(FileSystem& fs, const std::string& path, bool wholeFileSystem) {
    UniqueFd fd = fs.open(path, O_RDONLY | O_CLOEXEC);
    if (!fd) return false;
    bool ok = fs.sync(fd.get(), wholeFileSystem);
    int saved = errno;
    fd.reset();
    errno = saved;
    return ok;
}

}  // namespace

bool syncPath(FileSystem& fs, const std::string& path) { return syncOpened(fs, path, false); }

bool syncFileSystem(FileSystem& fs, const std::string& path) { return syncOpened(fs, path, true); }

std::string ioError(std::string_view what, const std::string& path) {
    std::string text(what);
    text += ' ';
    text += path;
    text += ": ";
    text += std::strerror(errno);
    return text;
}

std::string withReason(std::string_view text) {
    std::string out(text);
    out += ": ";
    out += std::strerror(errno);
    return out;
}

// The caller must supply capacity + 1 readable bytes. For example, with capacity 20 and a length
// byte of 200, 20 bytes are returned.
std::string readPascal(const std::uint8_t* p, std::size_t capacity) {
    std::size_t len = p[0];
    if (len > capacity) len = capacity;
    return std::string(reinterpret_cast<const char*>(p + 1), len);
}

void writePascal(std::uint8_t* p, std::size_t capacity, std::string_view text) {
    std::size_t len = text.size() < capacity ? text.size() : capacity;
    // The length has to fit in the single length byte. For example, with capacity 30 and 40 bytes
    // of text, the length is 30 and nothing is zeroed.
    if (len > 255) len = 255;
    p[0] = static_cast<std::uint8_t>(len);
    std::memcpy(p + 1, text.data(), len);
    std::memset(p + 1 + len, 0, capacity - len);
}

bool readWholeFile(FileSystem& fs, const std::string& path, std::string* data, std::string* err) {
    UniqueFd fd = fs.open(path, O_RDONLY | O_CLOEXEC);
    if (!fd) {
        if (err) *err = ioError("Error opening", path);
        return false;
    }
    data->clear();
    // Room for all of it at once: grown piece by piece, a file of some
    // megabytes would be copied and its memory mapped anew many times.
    struct stat st;
    // The reserve is only a hint: a file that grows after fstat is still read whole, because the
    // loop runs until a read returns 0.
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) data->reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        long long n = fs.read(fd.get(), buf, sizeof buf, -1);
        if (n < 0) {
            if (err) *err = ioError("Error reading", path);
            return false;
        }
        if (n == 0) break;
        data->append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

bool readWholeRecords(FileSystem& fs, const std::string& path, std::size_t recordSize, std::string* data,
                      std::string* err) {
    if (!readWholeFile(fs, path, data, err)) return false;
    // A partial record at the end is dropped. For example, 1000 bytes with 64-byte records keep 15
    // records, which is 960 bytes.
    data->resize(data->size() / recordSize * recordSize);
    return true;
}

void startWriteback(int fd, long long offset, long long length) {
    if (length > 0)
        (void)::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                                SYNC_FILE_RANGE_WRITE);
}

long recordsInFile(int fd, std::size_t recordSize) {
    struct stat st;
    // A failed fstat gives 0, the same as an empty file.
    if (::fstat(fd, &st) != 0) return 0;
    return static_cast<long>(st.st_size / static_cast<off_t>(recordSize));
}

void shortenFile(FileSystem& fs, int fd, long long size) { (void)fs.truncate(fd, size); }

bool writeNewFile(FileSystem& fs, const std::string& path, std::string_view data, std::string* err,
                  const NewFileMode& how) {
    // A new file, never whatever a link of that name points at.
    (void)fs.remove(path);
    // If the remove failed and something is still there, O_EXCL and O_NOFOLLOW make the create
    // fail rather than write into it or through a link.
    UniqueFd fd = fs.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, how.mode);
    if (!fd) {
        if (err) *err = ioError("Error creating", path);
        return false;
    }
    // fchmod is applied after open because the mode given to open is reduced by the umask, while
    // keepMode must be exact.
    if (how.keepMode >= 0) (void)::fchmod(fd.get(), static_cast<mode_t>(how.keepMode));
    // The result of close is checked too, since close can report write errors. On any failure the
    // descriptor is closed and the partial file is removed, so nothing is left at path.
    if (!writeAllAt(fs, fd.get(), data.data(), data.size(), 0) || !fs.sync(fd.get()) || !fd.close()) {
        if (err) *err = ioError("Error writing", path);
        fd.reset();
        (void)fs.remove(path);
        return false;
    }
    return true;
}

bool writeFileVia(FileSystem& fs, const std::string& path, const std::string& tempPath, std::string_view data,
                  std::string* err, const NewFileMode& how) {
    if (!writeNewFile(fs, tempPath, data, err, how)) return false;
    // If the rename fails, the old file at path is untouched and only the temporary is removed.
    if (!fs.rename(tempPath, path)) {
        if (err) *err = ioError("Error renaming", tempPath);
        (void)fs.remove(tempPath);
        return false;
    }
    // The new name reaches the disk too. Should this fail, the file is in
    // place for everybody who reads it now; only a crash could bring back
    // the old one, so it is no failure of the write.
    std::string dir = dirName(path);
    (void)syncPath(fs, dir.empty() ? std::string(".") : dir);
    return true;
}

bool writeFileAtomically(FileSystem& fs, const std::string& path, std::string_view data, std::string* err) {
    return writeFileVia(fs, path, path + ".tmp", data, err);
}

RecordFile::~RecordFile() { close(); }

bool RecordFile::open(const std::string& path, Mode mode, std::string* err) {
    // Any file already open is closed first, so a failed open leaves the object without a
    // descriptor.
    close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        // Create empties an existing file; 0644 only applies when the file is newly made.
        case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    fd_ = fs_.open(path, flags, 0644);
    if (!fd_) {
        if (err) *err = ioError(mode == Mode::Create ? "Error creating" : "Error opening", path);
        return false;
    }
    path_ = path;
    return true;
}

void RecordFile::close() { fd_.reset(); }

long RecordFile::count() const {
    struct stat st;
    if (!fd_ || ::fstat(fd_.get(), &st) != 0) return 0;
    // For example, a 130-byte file of 64-byte records counts 2.
    return static_cast<long>(static_cast<std::size_t>(st.st_size) / recordSize_);
}

bool RecordFile::read(long index, std::uint8_t* record, std::string* err) const {
    // The offset is computed in long long so that large indexes times the record size cannot
    // overflow long.
    long long at = static_cast<long long>(index) * static_cast<long long>(recordSize_);
    std::size_t done = 0;
    // Short reads are continued until the whole record is read. A read of 0 means the record runs
    // past the end of the file, for example index == count().
    while (done < recordSize_) {
        long long n = fs_.read(fd_.get(), record + done, recordSize_ - done, at + static_cast<long long>(done));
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
    long long at = static_cast<long long>(index) * static_cast<long long>(recordSize_);
    if (!fs_.write(fd_.get(), record, recordSize_, at)) {
        if (err) *err = ioError("Error writing", path_);
        return false;
    }
    return true;
}

bool RecordFile::truncate(long records, std::string* err) {
    // The size in bytes is records × recordSize, computed in long long like the offsets in read
    // and write.
    if (!fs_.truncate(fd_.get(), static_cast<long long>(records) * static_cast<long long>(recordSize_))) {
        if (err) *err = ioError("Error writing", path_);
        return false;
    }
    return true;
}

}  // namespace korvan
