#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/record_io.h"

namespace korvan {

static char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string currentDirectory() {
    std::string dir;
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return "";
        buf.resize(buf.size() * 2);
    }
    dir = buf.data();
    return withTrailingSlash(dir);
}

std::string withTrailingSlash(std::string_view dir) {
    std::string out(dir);
    if (!out.empty() && out.back() != '/') out.push_back('/');
    return out;
}

std::string joinPath(std::string_view dir, std::string_view name) {
    std::string out = withTrailingSlash(dir);
    out += name;
    return out;
}

std::string baseName(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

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
    if (pdot == std::string_view::npos) return globPart(pattern, name);
    auto ndot = name.rfind('.');
    std::string_view nbase = ndot == std::string_view::npos ? name : name.substr(0, ndot);
    std::string_view next = ndot == std::string_view::npos ? std::string_view() : name.substr(ndot + 1);
    if (ndot == 0) {  // ".profile": the whole name is the base
        nbase = name;
        next = {};
    }
    return globPart(pattern.substr(0, pdot), nbase) && globPart(pattern.substr(pdot + 1), next);
}

bool findFileNoCase(std::string_view dir, std::string_view name, std::string* path) {
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    std::string exact = joinPath(dir, name);
    struct stat st;
    if (::lstat(exact.c_str(), &st) == 0) {
        *path = exact;
        return true;
    }
    std::string d = dir.empty() ? std::string(".") : std::string(dir);
    DIR* h = ::opendir(d.c_str());
    if (!h) return false;
    bool found = false;
    while (dirent* e = ::readdir(h)) {
        if (equalsNoCase(e->d_name, name)) {
            *path = joinPath(dir, e->d_name);
            found = true;
            break;
        }
    }
    ::closedir(h);
    return found;
}

bool listDirectory(std::string_view dir, std::string_view pattern, std::vector<DirEntry>* entries,
                   std::string* err) {
    entries->clear();
    std::string d = dir.empty() ? std::string(".") : std::string(dir);
    DIR* h = ::opendir(d.c_str());
    if (!h) {
        if (err) *err = ioError("Error reading directory", d);
        return false;
    }
    while (dirent* e = ::readdir(h)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!wildcardMatch(pattern, name)) continue;
        DirEntry entry;
        entry.name = std::string(name);
        struct stat st;
        std::string full = joinPath(dir, name);
        if (::stat(full.c_str(), &st) != 0) continue;  // vanished or a dangling link
        entry.isDirectory = S_ISDIR(st.st_mode);
        entry.size = entry.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
        entry.modified = st.st_mtime;
        entry.attributes = entry.isDirectory ? kAttrDirectory : kAttrArchive;
        if (::access(full.c_str(), W_OK) != 0) entry.attributes |= kAttrReadOnly;
        if (name.front() == '.') entry.attributes |= kAttrHidden;
        entries->push_back(std::move(entry));
    }
    ::closedir(h);
    std::sort(entries->begin(), entries->end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool plainFileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat st;
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long long fileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

bool makeDirectory(const std::string& path, std::string* err) {
    if (::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && directoryExists(path))) return true;
    if (err) *err = ioError("Error creating directory", path);
    return false;
}

bool makeDirectories(const std::string& path, std::string* err) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty() || directoryExists(p)) return true;
    auto slash = p.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeDirectories(p.substr(0, slash), err)) return false;
    return makeDirectory(p, err);
}

bool removeFile(const std::string& path, std::string* err) {
    if (!fileStepFails(FileStep::Remove) && ::unlink(path.c_str()) == 0) return true;
    if (err) *err = ioError("Error erasing", path);
    return false;
}

void removeIfPresent(const std::string& path) {
    if (fileStepFails(FileStep::Remove) || ::unlink(path.c_str()) != 0) return;
}

bool removeTree(const std::string& path, std::string* err) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return removeFile(path, err);
    DIR* h = ::opendir(path.c_str());
    if (!h) {
        if (err) *err = ioError("Error reading directory", path);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(h)) {
        std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(h);
    for (const auto& name : names)
        if (!removeTree(joinPath(path, name), err)) return false;
    if (::rmdir(path.c_str()) != 0) {
        if (err) *err = ioError("Error removing directory", path);
        return false;
    }
    return true;
}

bool renameFile(const std::string& from, const std::string& to, std::string* err) {
    if (!fileStepFails(FileStep::Rename) && ::rename(from.c_str(), to.c_str()) == 0) return true;
    if (err) *err = ioError("Error renaming", from);
    return false;
}

bool copyFile(const std::string& from, const std::string& to, std::string* err, CopyFlush flush) {
    // In pieces: a packet may be larger than the memory an import may take.
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (err) *err = ioError("Error opening", from);
        return false;
    }
    std::string temp = to + ".tmp";
    ::unlink(temp.c_str());
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        if (err) *err = ioError("Error creating", temp);
        ::close(in);
        return false;
    }
    std::vector<char> buf(1 << 16);
    long long at = 0;
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (err) *err = ioError("Error reading", from);
            ok = false;
        }
        if (n <= 0) break;
        if (!writeAllAt(out, buf.data(), static_cast<std::size_t>(n), at)) {
            if (err) *err = ioError("Error writing", temp);
            ok = false;
            break;
        }
        at += n;
    }
    ::close(in);
    if (ok && flush == CopyFlush::Synced && ::fsync(out) != 0) {
        if (err) *err = ioError("Error writing", temp);
        ok = false;
    }
    if (::close(out) != 0 && ok) {
        if (err) *err = ioError("Error writing", temp);
        ok = false;
    }
    if (ok && (fileStepFails(FileStep::Rename) || ::rename(temp.c_str(), to.c_str()) != 0)) {
        if (err) *err = ioError("Error renaming", temp);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool moveFile(const std::string& from, const std::string& to, std::string* err) {
    bool failed = fileStepFails(FileStep::Rename);
    if (!failed && ::rename(from.c_str(), to.c_str()) == 0) return true;
    if (failed || errno != EXDEV) {
        if (err) *err = ioError("Error moving", from);
        return false;
    }
    return copyFile(from, to, err) && removeFile(from, err);
}

std::string absolutePath(std::string_view path) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    return currentDirectory() + std::string(path);
}

}  // namespace korvan
