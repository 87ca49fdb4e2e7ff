#pragma once
/// Helpers for KORVAN's record files: little-endian integers, string[n]
/// fields (a length byte and n bytes, zero padded), fixed-size records
/// updated in place, and whole-file rewrites through a temporary name.
/// Records are decoded from byte spans at explicit offsets, never by
/// reading into a struct.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/unique_fd.h"

namespace korvan {

using Bytes = std::vector<std::uint8_t>;

inline std::uint16_t readLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t readLeS16(const std::uint8_t* p) { return static_cast<std::int16_t>(readLe16(p)); }
inline std::uint32_t readLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t readLeS32(const std::uint8_t* p) { return static_cast<std::int32_t>(readLe32(p)); }
inline void writeLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void writeLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

/// Reads a string[capacity] field at `p`. A length byte larger than the
/// capacity (a damaged record) is clamped to the capacity.
std::string readPascal(const std::uint8_t* p, std::size_t capacity);

/// Writes `text` as a string[capacity] field at `p` (capacity + 1 bytes):
/// cut to the capacity, bytes past the length zeroed.
void writePascal(std::uint8_t* p, std::size_t capacity, std::string_view text);

/// Reads a whole file. Fails with "Error opening <path>: <reason>" style text.
[[nodiscard]] bool readWholeFile(FileSystem& fs, const std::string& path, std::string* data, std::string* err);

/// Reads a file of `recordSize` records whole; a partial record at the end
/// is left out. `err` as readWholeFile.
[[nodiscard]] bool readWholeRecords(FileSystem& fs, const std::string& path, std::size_t recordSize,
                                    std::string* data, std::string* err = nullptr);

/// Writes all of `data` at byte `offset` of an open file; false on any
/// failure (a full disk).
[[nodiscard]] inline bool writeAllAt(FileSystem& fs, int fd, const void* data, std::size_t size, long long offset) {
    return size == 0 || fs.write(fd, data, size, offset);
}

/// Whole records of `recordSize` in an open file; 0 when it cannot be told.
long recordsInFile(int fd, std::size_t recordSize);

/// Shortens an open file after a failed write. A failure here leaves the
/// tail, which the next append overwrites, so it is not reported.
void shortenFile(FileSystem& fs, int fd, long long size);

/// Starts writing `length` bytes at `offset` of an open file to the disk
/// without waiting, so that a later sync finds them written. Only a hint:
/// failures show at the sync.
void startWriteback(int fd, long long offset, long long length);

/// Creates `path` anew (never through a link, never over a file of that
/// name: one there is removed first), writes `data` and flushes it to the
/// disk. On failure nothing is left at `path`. The first half of every
/// replacement; a writer that replaces several files at once writes each
/// with this and renames them when all are written.
/// How writeNewFile makes its file: `mode` for a file of its own (the
/// umask applies), or exactly `keepMode` when it is 0 or more (a file that
/// replaces another keeps that one's permissions).
struct NewFileMode {
    mode_t mode = 0644;
    int keepMode = -1;
};
[[nodiscard]] bool writeNewFile(FileSystem& fs, const std::string& path, std::string_view data, std::string* err,
                                const NewFileMode& how = {});

/// The one way a file is replaced: `data` goes to `tempPath` (writeNewFile),
/// which is then renamed over `path` and the directory flushed, so a
/// failure (a full disk) leaves the old file as it was and no temporary.
[[nodiscard]] bool writeFileVia(FileSystem& fs, const std::string& path, const std::string& tempPath,
                                std::string_view data, std::string* err, const NewFileMode& how = {});

/// writeFileVia with `path` + ".tmp" as the temporary name.
[[nodiscard]] bool writeFileAtomically(FileSystem& fs, const std::string& path, std::string_view data,
                                       std::string* err);

/// A file of fixed-size records with no header. Records are read and
/// written by index; a single record is updated in place.
class RecordFile {
public:
    enum class Mode { Read, ReadWrite, Create /* created or truncated, read-write */ };

    explicit RecordFile(std::size_t recordSize, FileSystem& fs) : fs_(fs), recordSize_(recordSize) {}
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    [[nodiscard]] bool open(const std::string& path, Mode mode, std::string* err);
    void close();
    bool isOpen() const { return static_cast<bool>(fd_); }
    const std::string& path() const { return path_; }
    std::size_t recordSize() const { return recordSize_; }

    /// Whole records in the file; a partial record at the end is not counted.
    long count() const;
    /// Reads record `index` into `record` (recordSize bytes). Fails past the end.
    [[nodiscard]] bool read(long index, std::uint8_t* record, std::string* err) const;
    /// Writes record `index`; `index == count()` appends.
    [[nodiscard]] bool write(long index, const std::uint8_t* record, std::string* err);
    [[nodiscard]] bool append(const std::uint8_t* record, std::string* err) { return write(count(), record, err); }
    /// Shortens the file to `records` records.
    [[nodiscard]] bool truncate(long records, std::string* err);

private:
    FileSystem& fs_;
    std::size_t recordSize_;
    UniqueFd fd_;
    std::string path_;
};

/// Flushes a file's data, or a directory's entries, to the disk.
[[nodiscard]] bool syncPath(FileSystem& fs, const std::string& path);
/// Flushes everything written to the file system that holds `path`: one
/// call for many files.
[[nodiscard]] bool syncFileSystem(FileSystem& fs, const std::string& path);

/// "<what> <path>: <strerror(errno)>" for error messages of file operations.
std::string ioError(std::string_view what, const std::string& path);
/// `text` + ": " + strerror(errno): a message of the program's own (a
/// translated "Error erasing " + path) with the reason of the step that
/// just failed.
std::string withReason(std::string_view text);

}  // namespace korvan
