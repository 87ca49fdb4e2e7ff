#pragma once
/// Files and directories as KORVAN sees them: names from packets and boards
/// are found without regard to case, wildcards match the DOS way and without
/// regard to case, and directory names end in "/" unless empty (empty means
/// the working directory).

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace korvan {

/// DOS attribute bits reported by listDirectory.
constexpr std::uint8_t kAttrReadOnly = 0x01;
constexpr std::uint8_t kAttrHidden = 0x02;
constexpr std::uint8_t kAttrDirectory = 0x10;
constexpr std::uint8_t kAttrArchive = 0x20;

struct DirEntry {
    std::string name;
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::time_t modified = 0;
    std::uint8_t attributes = 0;
};

/// The working directory, ending in "/".
std::string currentDirectory();

/// `dir` with a "/" appended unless it is empty or already ends in one.
std::string withTrailingSlash(std::string_view dir);

/// `dir` + `name`, where `dir` is empty or ends in "/".
std::string joinPath(std::string_view dir, std::string_view name);

/// The last component of a path.
std::string baseName(std::string_view path);
/// Everything up to and including the last "/" (empty when there is none).
std::string dirName(std::string_view path);

/// Matches a file name against a DOS wildcard without regard to case: "*" and
/// "?" within the name and extension; with a "." in the pattern, name and
/// extension match separately and an extension "*" also matches a name
/// without one ("*.*" matches everything, "BLT*.*" matches "blt1").
bool wildcardMatch(std::string_view pattern, std::string_view name);

/// Compares two names without regard to ASCII case.
bool equalsNoCase(std::string_view a, std::string_view b);

// Each helper below takes the FileSystem its steps go through.

/// Finds the entry of `dir` whose name equals `name` without regard to case;
/// an exact match wins. Sets `*path` to dir + the real name.
bool findFileNoCase(FileSystem& fs, std::string_view dir, std::string_view name, std::string* path);

/// The entries of `dir` (not "." and "..") whose names match `pattern`,
/// sorted by name. Fails when the directory cannot be read.
bool listDirectory(FileSystem& fs, std::string_view dir, std::string_view pattern, std::vector<DirEntry>* entries,
                   std::string* err);

bool fileExists(FileSystem& fs, const std::string& path);       ///< a regular file
/// A regular file that is not reached through a symbolic link.
bool plainFileExists(FileSystem& fs, const std::string& path);
bool directoryExists(FileSystem& fs, const std::string& path);  ///< a directory
/// Size of a regular file, or -1.
long long fileSize(FileSystem& fs, const std::string& path);

[[nodiscard]] bool makeDirectory(FileSystem& fs, const std::string& path, std::string* err);
/// Creates a directory and its missing parents.
[[nodiscard]] bool makeDirectories(FileSystem& fs, const std::string& path, std::string* err);
[[nodiscard]] bool removeFile(FileSystem& fs, const std::string& path, std::string* err);
/// Removes an empty directory.
[[nodiscard]] bool removeDirectory(FileSystem& fs, const std::string& path, std::string* err);
/// Removes a directory with everything in it; a missing one is no error.
[[nodiscard]] bool removeTree(FileSystem& fs, const std::string& path, std::string* err);
[[nodiscard]] bool renameFile(FileSystem& fs, const std::string& from, const std::string& to, std::string* err);
/// Whether copyFile flushes the copy to the disk before it gets its name.
enum class CopyFlush { Synced, ByCaller };
/// Copies a file's bytes (not its attributes), through a temporary name.
/// CopyFlush::ByCaller: for a copy that is changed further or made durable
/// later together with other files.
[[nodiscard]] bool copyFile(FileSystem& fs, const std::string& from, const std::string& to, std::string* err,
                            CopyFlush flush = CopyFlush::Synced);
/// Renames, falling back to copy and remove across file systems.
[[nodiscard]] bool moveFile(FileSystem& fs, const std::string& from, const std::string& to, std::string* err);

/// Removes a file that may be there, such as a leftover of an earlier run
/// or a scratch file. A failure is not reported: the file stays, and the
/// next run removes it or starts it anew.
void removeIfPresent(FileSystem& fs, const std::string& path);


/// `path` made absolute against the working directory.
std::string absolutePath(std::string_view path);

}  // namespace korvan
