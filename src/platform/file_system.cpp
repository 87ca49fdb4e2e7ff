/*
 * Path helpers and file operations that route every stat, open, read, write, rename and remove
 * through the FileSystem passed in. The string helpers keep directory names ending in "/" so that
 * joining a path is a plain append. wildcardMatch and equalsNoCase compare names without regard to
 * ASCII case. Failing operations return false and, when err is given, put an ioError message into
 * it. copyFile builds its copy under "<to>.tmp" and renames it into place, and moveFile and
 * removeTree are built from copyFile, removeFile and removeDirectory.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/record_io.h"
#include "platform/unique_fd.h"

namespace korvan {

// Lowers ASCII letters only: adding 32 maps 'A'..'Z' to 'a'..'z', and every other byte, including
// those above 0x7F, stays as it is, so the result does not depend on the C locale.
static char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string currentDirectory() {
    std::string dir;
    std::vector<char> buf(4096);
    // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles (4096, 8192,
    // ...) until the path fits; any other error gives an empty string, which withTrailingSlash
    // leaves empty.
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return "";
        buf.resize(buf.size() * 2);
    }
    dir = buf.data();
    return withTrailingSlash(dir);
}

std::string withTrailingSlash(std::string_view dir) {
    std::string out(dir);
    // An empty name stays empty because it stands for the working directory: "a" becomes "a/", and
    // "a/" is unchanged.
    if (!out.empty() && out.back() != '/') out.push_back('/');
    return out;
}

// For example, ("in", "x.pkt") gives "in/x.pkt", and ("", "x.pkt") gives the bare "x.pkt".
std::string joinPath(std::string_view dir, std::string_view name) {
    std::string out = withTrailingSlash(dir);
    out += name;
    return out;
}

// "a/b/c.txt" gives "c.txt"; a path that ends in "/" gives an empty string.
std::string baseName(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Keeps the trailing slash ("a/b/c.txt" gives "a/b/"), so joinPath(dirName(p), baseName(p))
// rebuilds p, and "c.txt" gives "" so the join stays relative.
std::string dirName(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Glob of one name part: '*' any run, '?' any one character or nothing at
// the end of the part (as DOS pads names with blanks).
static bool globPart(std::string_view pat, std::string_view name) {
    // This is a backtracking matcher: starP holds the pattern index of the last '*' and starN the
    // name index that star began at, and on a mismatch the star takes one more name character. For
    // "b*1" against "bx1", 'b' matches, '*' records starN=1, '1' fails against 'x', the star takes
    // 'x' (n=2), and then '1' matches.
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == '?' || lowerAscii(pat[p]) == lowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && (pat[p] == '*' || pat[p] == '?')) ++p;
    return p == pat.size();
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    auto pdot = pattern.rfind('.');
    // Without a dot in the pattern, the whole name, dots included, goes through one globPart;
    // otherwise both strings split at their last dot.
    if (pdot == std::string_view::npos) return globPart(pattern, name);
    auto ndot = name.rfind('.');
    std::string_view nbase = ndot == std::string_view::npos ? name : name.substr(0, ndot);
    std::string_view next = ndot == std::string_view::npos ? std::string_view() : name.substr(ndot + 1);
    if (ndot == 0) {  // ".profile": the whole name is the base
        nbase = name;
        next = {};
    }
    // For "BLT*.*" against "blt1", the name has no dot, so its base is "blt1" and its extension is
    // empty; "BLT*" matches the base and "*" matches the empty extension.
    return globPart(pattern.substr(0, pdot), nbase) && globPart(pattern.substr(pdot + 1), next);
}

bool findFileNoCase(FileSystem& fs, std::string_view dir, std::string_view name, std::string* path) {
    // An empty name or one containing "/" is refused, so the result can only be a direct entry of
    // dir.
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    std::string exact = joinPath(dir, name);
    struct stat st;
    // An exact-case hit needs no directory scan.
    if (fs.stat(exact, &st, false)) {
        *path = exact;
        return true;
    }
    // Otherwise the first entry in read order that matches without regard to case is taken, so
    // when "A.TXT" and "a.txt" both exist, the read order decides which is returned.
    DirHandle h = fs.openDir(std::string(dir));
    std::string entry;
    while (h.next(&entry)) {
        if (equalsNoCase(entry, name)) {
            *path = joinPath(dir, entry);
            return true;
        }
    }
    return false;
}

bool listDirectory(FileSystem& fs, std::string_view dir, std::string_view pattern, std::vector<DirEntry>* entries,
                   std::string* err) {
    entries->clear();
    // An empty dir opens ".", but the names are still joined to the empty dir, so the stat paths
    // stay relative to the working directory.
    std::string d = dir.empty() ? std::string(".") : std::string(dir);
    DirHandle h = fs.openDir(d);
    if (!h) {
        if (err) *err = ioError("Error reading directory", d);
        return false;
    }
    std::string name;
    while (h.next(&name)) {
        if (!wildcardMatch(pattern, name)) continue;
        DirEntry entry;
        entry.name = name;
        struct stat st;
        std::string full = joinPath(dir, name);
        // Every matching entry is stat-ed to fill in its size, time and attributes; any error
        // other than ENOENT aborts the whole listing.
        if (!fs.stat(full, &st)) {
            if (errno == ENOENT) continue;  // vanished or a dangling link
            if (err) *err = ioError("Error reading", full);
            return false;
        }
        entry.isDirectory = S_ISDIR(st.st_mode);
        // Directories report size 0.
        entry.size = entry.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
        entry.modified = st.st_mtime;
        entry.attributes = entry.isDirectory ? kAttrDirectory : kAttrArchive;
        // access() checks the process's real user and group, so ReadOnly tells whether this
        // process may write, not what the mode bits alone say.
        if (::access(full.c_str(), W_OK) != 0) entry.attributes |= kAttrReadOnly;
        // Unix dot-names get the DOS Hidden bit.
        if (name.front() == '.') entry.attributes |= kAttrHidden;
        entries->push_back(std::move(entry));
    }
    // Plain std::string comparison sorts byte-wise, so "Z.PKT" comes before "a.pkt".
    std::sort(entries->begin(), entries->end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

bool fileExists(FileSystem& fs, const std::string& path) {
    struct stat st;
    return fs.stat(path, &st) && S_ISREG(st.st_mode);
}

bool plainFileExists(FileSystem& fs, const std::string& path) {
    struct stat st;
    // This differs from fileExists only in the false passed to fs.stat.
    return fs.stat(path, &st, false) && S_ISREG(st.st_mode);
}

bool directoryExists(FileSystem& fs, const std::string& path) {
    struct stat st;
    // An empty path means the working directory, so "." is checked.
    return fs.stat(path.empty() ? "." : path, &st) && S_ISDIR(st.st_mode);
}

long long fileSize(FileSystem& fs, const std::string& path) {
    struct stat st;
    // -1 covers both a missing path and a path that is not a regular file.
    if (!fs.stat(path, &st) || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

bool makeDirectory(FileSystem& fs, const std::string& path, std::string* err) {
    if (fs.makeDir(path)) return true;
    // mkdir fails with EEXIST when the name is taken, and that counts as success only if the
    // existing entry is a directory; errno is saved because directoryExists may change it, and is
    // restored before ioError is called.
    int saved = errno;
    if (saved == EEXIST && directoryExists(fs, path)) return true;
    errno = saved;
    if (err) *err = ioError("Error creating directory", path);
    return false;
}

bool makeDirectories(FileSystem& fs, const std::string& path, std::string* err) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty() || directoryExists(fs, p)) return true;
    auto slash = p.rfind('/');
    // Parents are made first by recursion; "a/b/c" makes "a", then "a/b", then "a/b/c". slash > 0
    // stops at a name such as "/a", whose parent "/" is never created.
    if (slash != std::string::npos && slash > 0 && !makeDirectories(fs, p.substr(0, slash), err)) return false;
    return makeDirectory(fs, p, err);
}

bool removeFile(FileSystem& fs, const std::string& path, std::string* err) {
    if (fs.remove(path)) return true;
    if (err) *err = ioError("Error erasing", path);
    return false;
}

void removeIfPresent(FileSystem& fs, const std::string& path) { (void)fs.remove(path); }

bool removeDirectory(FileSystem& fs, const std::string& path, std::string* err) {
    if (fs.removeDir(path)) return true;
    if (err) *err = ioError("Error removing directory", path);
    return false;
}

bool removeTree(FileSystem& fs, const std::string& path, std::string* err) {
    struct stat st;
    if (!fs.stat(path, &st, false)) {
        // A missing path counts as already removed.
        if (errno == ENOENT) return true;
        if (err) *err = ioError("Error reading", path);
        return false;
    }
    // Anything that is not a directory is removed as a single file.
    if (!S_ISDIR(st.st_mode)) return removeFile(fs, path, err);
    std::vector<std::string> names;
    {
        // The names are collected and the handle is closed at the end of this block before
        // recursing, so no directory stays open while its children are deleted.
        DirHandle h = fs.openDir(path);
        if (!h) {
            if (err) *err = ioError("Error reading directory", path);
            return false;
        }
        std::string name;
        while (h.next(&name)) names.push_back(name);
    }
    // The first failure stops the walk and leaves the rest in place.
    for (const auto& name : names)
        if (!removeTree(fs, joinPath(path, name), err)) return false;
    return removeDirectory(fs, path, err);
}

bool renameFile(FileSystem& fs, const std::string& from, const std::string& to, std::string* err) {
    if (fs.rename(from, to)) return true;
    if (err) *err = ioError("Error renaming", from);
    return false;
}

bool copyFile(FileSystem& fs, const std::string& from, const std::string& to, std::string* err, CopyFlush flush) {
    // In pieces: a packet may be larger than the memory an import may take.
    UniqueFd in = fs.open(from, O_RDONLY | O_CLOEXEC);
    if (!in) {
        if (err) *err = ioError("Error opening", from);
        return false;
    }
    // "to" appears only through the final rename, after every byte is written (and synced if
    // asked). Any leftover temp file is removed first because O_EXCL refuses a name that already
    // exists.
    std::string temp = to + ".tmp";
    (void)fs.remove(temp);
    UniqueFd out = fs.open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (!out) {
        if (err) *err = ioError("Error creating", temp);
        return false;
    }
    std::vector<char> buf(1 << 16);
    long long at = 0;
    bool ok = true;
    for (;;) {
        // Reads in 64 KiB pieces: a negative count is a read error and zero is the end of the
        // file, and both end the loop.
        long long n = fs.read(in.get(), buf.data(), buf.size(), -1);
        if (n < 0) {
            if (err) *err = ioError("Error reading", from);
            ok = false;
        }
        if (n <= 0) break;
        if (!fs.write(out.get(), buf.data(), static_cast<std::size_t>(n), at)) {
            if (err) *err = ioError("Error writing", temp);
            ok = false;
            break;
        }
        // at is the write offset, which grows by each piece: 65536, then 131072, and so on.
        at += n;
    }
    // The source is closed as soon as reading ends.
    in.reset();
    if (ok && flush == CopyFlush::Synced && !fs.sync(out.get())) {
        if (err) *err = ioError("Error writing", temp);
        ok = false;
    }
    // close can report a delayed write error, so its result is checked even without a sync; err
    // keeps the message of the first failure only.
    if (!out.close() && ok) {
        if (err) *err = ioError("Error writing", temp);
        ok = false;
    }
    if (ok && !fs.rename(temp, to)) {
        if (err) *err = ioError("Error renaming", temp);
        ok = false;
    }
    // Every failure path removes the temp file.
    if (!ok) (void)fs.remove(temp);
    return ok;
}

bool moveFile(FileSystem& fs, const std::string& from, const std::string& to, std::string* err) {
    if (fs.rename(from, to)) return true;
    // rename fails with EXDEV when from and to are on different file systems, and only then does
    // the code fall back to a synced copy followed by removing the source; if that removal fails,
    // both files remain.
    if (errno != EXDEV) {
        if (err) *err = ioError("Error moving", from);
        return false;
    }
    return copyFile(fs, from, to, err) && removeFile(fs, from, err);
}

std::string absolutePath(std::string_view path) {
    // Relative paths get the working directory put in front; it ends in "/", so no separator is
    // needed, and if getcwd fails the path comes back unchanged.
    if (!path.empty() && path.front() == '/') return std::string(path);
    return currentDirectory() + std::string(path);
}

}  // namespace korvan
