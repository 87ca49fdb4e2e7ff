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
[[nodiscard]] bool readWholeFile(const std::string& path, std::string* data, std::string* err);

/// Reads a file of `recordSize` records whole; a partial record at the end
/// is left out.
[[nodiscard]] bool readWholeRecords(const std::string& path, std::size_t recordSize, std::string* data);

/// Writes all of `data` at byte `offset` of an open file; false on any
/// failure (a full disk).
[[nodiscard]] bool writeAllAt(int fd, const void* data, std::size_t size, long long offset);

/// Whole records of `recordSize` in an open file; 0 when it cannot be told.
long recordsInFile(int fd, std::size_t recordSize);

/// Shortens an open file after a failed write. A failure here leaves the
/// tail, which the next append overwrites, so it is not reported.
void shortenFile(int fd, long long size);

/// Starts writing `length` bytes at `offset` of an open file to the disk
/// without waiting, so that a later sync finds them written. Only a hint:
/// failures show at the sync.
void startWriteback(int fd, long long offset, long long length);

/// Writes `data` to `tempPath`, flushes it, then renames it over `path`, so
/// a failure (a full disk) leaves the old file as it was. The temporary file
/// is removed on failure.
[[nodiscard]] bool writeFileVia(const std::string& path, const std::string& tempPath, std::string_view data,
                  std::string* err);

/// writeFileVia with `path` + ".tmp" as the temporary name.
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view data, std::string* err);

/// A file of fixed-size records with no header. Records are read and
/// written by index; a single record is updated in place.
class RecordFile {
public:
    enum class Mode { Read, ReadWrite, Create /* created or truncated, read-write */ };

    explicit RecordFile(std::size_t recordSize) : recordSize_(recordSize) {}
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    [[nodiscard]] bool open(const std::string& path, Mode mode, std::string* err);
    void close();
    bool isOpen() const { return fd_ >= 0; }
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
    std::size_t recordSize_;
    int fd_ = -1;
    std::string path_;
};

/// The steps that change files. A test can stop the program or fail the
/// step at any of them to show what a crash or a full disk leaves behind.
enum class FileStep { Write, Rename, Remove, Sync };
/// Called before each step; returning true fails the step (with the errno
/// the hook set). nullptr (the default) lets every step run.
using FileStepHook = bool (*)(FileStep step);
void setFileStepHook(FileStepHook hook);
/// True when the hook fails this step.
bool fileStepFails(FileStep step);

/// Flushes a file's data, or a directory's entries, to the disk.
[[nodiscard]] bool syncPath(const std::string& path);
/// Flushes everything written to the file system that holds `path`: one
/// call for many files.
[[nodiscard]] bool syncFileSystem(const std::string& path);

/// "<what> <path>: <strerror(errno)>" for error messages of file operations.
std::string ioError(std::string_view what, const std::string& path);

}  // namespace korvan
