/*
 * Wraps another FileSystem. Each override first asks fails() with the step's kind and a path, then
 * either returns the POSIX failure value with errno set or forwards the call to inner_. Steps on a
 * descriptor are named by the path that open recorded for it. Only one rule is active at a time:
 * failStep, failKind and failWhen each replace the previous rule and errno.
 */
#include "platform/faulty_disk.h"

#include <algorithm>
#include <memory>
#include <cerrno>

namespace korvan {

void FaultyFileSystem::failStep(long n, int error) {
    failWhen([n](const Step& s) { return s.index == n; }, error);
}

// The counter lives in a shared_ptr because std::function calls the lambda as const and its copies
// must share one count. It advances only on steps of `kind`: with n=2 the second such step fails
// and later ones pass, while n=0 matches every one.
void FaultyFileSystem::failKind(FileStep kind, long n, int error) {
    auto seen = std::make_shared<long>(0);
    failWhen([kind, n, seen](const Step& s) { return s.kind == kind && (++*seen == n || n == 0); }, error);
}

void FaultyFileSystem::failWhen(Rule rule, int error) {
    rule_ = std::move(rule);
    error_ = error;
}

// Leaves the countOnly filter, the chosen errno and the recorded open paths in place.
void FaultyFileSystem::reset() {
    rule_ = nullptr;
    observer_ = nullptr;
    perKind_.clear();
    log_.clear();
    steps_ = failures_ = 0;
}

long FaultyFileSystem::steps(FileStep kind) const {
    auto it = perKind_.find(kind);
    return it == perKind_.end() ? 0 : it->second;
}

bool FaultyFileSystem::fails(FileStep kind, const std::string& path) {
    // Steps outside countOnly return here, before they are numbered, logged, observed or failed.
    if (kinds_ && std::find(kinds_->begin(), kinds_->end(), kind) == kinds_->end()) return false;
    Step step{kind, path, ++steps_};
    ++perKind_[kind];
    // Logs the last path component, so "boards/MAIL.DAT" becomes "Rename MAIL.DAT". A path that is
    // empty or ends in '/' is logged whole.
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    log_.push_back(std::string(fileStepName(kind)) + " " + (name.empty() ? path : name));
    // The observer runs before the rule, so it also sees steps that are about to fail.
    if (observer_) observer_(step);
    if (!rule_ || !rule_(step)) return false;
    ++failures_;
    errno = error_;
    return true;
}

std::string FaultyFileSystem::pathOf(int fd) const {
    auto it = openPaths_.find(fd);
    return it == openPaths_.end() ? std::string() : it->second;
}

UniqueFd FaultyFileSystem::open(const std::string& path, int flags, mode_t mode) {
    if (fails(FileStep::Open, path)) return UniqueFd();
    UniqueFd fd = inner_.open(path, flags, mode);
    // Only successful opens are recorded and no entry is ever removed, so a reused descriptor
    // takes the path of its latest open. Descriptors not opened here report an empty path.
    if (fd) openPaths_[fd.get()] = path;
    return fd;
}

long long FaultyFileSystem::read(int fd, void* data, std::size_t size, long long offset) {
    if (fails(FileStep::Read, pathOf(fd))) return -1;
    return inner_.read(fd, data, size, offset);
}

bool FaultyFileSystem::write(int fd, const void* data, std::size_t size, long long offset) {
    if (fails(FileStep::Write, pathOf(fd))) return false;
    return inner_.write(fd, data, size, offset);
}

bool FaultyFileSystem::truncate(int fd, long long size) {
    if (fails(FileStep::Truncate, pathOf(fd))) return false;
    return inner_.truncate(fd, size);
}

bool FaultyFileSystem::sync(int fd, bool wholeFileSystem) {
    if (fails(FileStep::Sync, pathOf(fd))) return false;
    return inner_.sync(fd, wholeFileSystem);
}

bool FaultyFileSystem::rename(const std::string& from, const std::string& to) {
    // Both renames count as Rename and are named by the source path, while link is named by its
    // target.
    if (fails(FileStep::Rename, from)) return false;
    return inner_.rename(from, to);
}

bool FaultyFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
    if (fails(FileStep::Rename, from)) return false;
    return inner_.renameNoReplace(from, to);
}

bool FaultyFileSystem::link(const std::string& from, const std::string& to) {
    if (fails(FileStep::Link, to)) return false;
    return inner_.link(from, to);
}

bool FaultyFileSystem::remove(const std::string& path) {
    if (fails(FileStep::Remove, path)) return false;
    return inner_.remove(path);
}

bool FaultyFileSystem::makeDir(const std::string& path, mode_t mode) {
    if (fails(FileStep::MakeDir, path)) return false;
    return inner_.makeDir(path, mode);
}

bool FaultyFileSystem::removeDir(const std::string& path) {
    if (fails(FileStep::RemoveDir, path)) return false;
    return inner_.removeDir(path);
}

DirHandle FaultyFileSystem::openDir(const std::string& path) {
    if (fails(FileStep::ListDir, path)) return DirHandle();
    return inner_.openDir(path);
}

bool FaultyFileSystem::stat(const std::string& path, struct stat* st, bool followLinks) {
    if (fails(FileStep::Stat, path)) return false;
    return inner_.stat(path, st, followLinks);
}

}  // namespace korvan
