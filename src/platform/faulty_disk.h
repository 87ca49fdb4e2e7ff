#pragma once
/// A file system that fails the steps a test chooses (the n-th step, every
/// step of a kind, or steps on paths a predicate picks) with a chosen
/// errno, and counts and logs the steps it was asked to take. Everything
/// else is passed on to an inner file system. A step on an open file is
/// told by the path it was opened with.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace korvan {

class FaultyFileSystem : public FileSystem {
public:
    /// One step as the fault rules see it. `index` counts from 1 over the
    /// steps of the kinds being counted (see countOnly).
    struct Step {
        FileStep kind;
        std::string path;
        long index = 0;
    };
    using Rule = std::function<bool(const Step&)>;

    explicit FaultyFileSystem(FileSystem& inner = realFileSystem()) : inner_(inner) {}

    /// Fails the n-th counted step (1-based).
    void failStep(long n, int error = ENOSPC);
    /// Fails the n-th step of `kind` (1-based), or every one when n is 0.
    void failKind(FileStep kind, long n = 0, int error = ENOSPC);
    /// Fails every step the rule picks.
    void failWhen(Rule rule, int error = ENOSPC);
    /// Called before each counted step (a test may end the process there
    /// to see what a crash leaves).
    void onStep(std::function<void(const Step&)> observer) { observer_ = std::move(observer); }
    /// Only steps of these kinds are counted, logged and failed; the rest
    /// pass through untouched. All kinds by default.
    void countOnly(std::vector<FileStep> kinds) { kinds_ = std::move(kinds); }
    /// Ends every fault and clears the count and the log.
    void reset();

    long steps() const { return steps_; }
    long steps(FileStep kind) const;
    /// "Write AREA1.HDR" for each counted step, in order.
    const std::vector<std::string>& log() const { return log_; }
    /// How many steps were failed.
    long failures() const { return failures_; }

    UniqueFd open(const std::string& path, int flags, mode_t mode = 0644) override;
    long long read(int fd, void* data, std::size_t size, long long offset) override;
    bool write(int fd, const void* data, std::size_t size, long long offset) override;
    bool truncate(int fd, long long size) override;
    bool sync(int fd, bool wholeFileSystem = false) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool renameNoReplace(const std::string& from, const std::string& to) override;
    bool link(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    bool makeDir(const std::string& path, mode_t mode = 0755) override;
    bool removeDir(const std::string& path) override;
    DirHandle openDir(const std::string& path) override;
    bool stat(const std::string& path, struct stat* st, bool followLinks = true) override;

private:
    /// True (errno set) when this step is to fail.
    bool fails(FileStep kind, const std::string& path);
    std::string pathOf(int fd) const;

    FileSystem& inner_;
    std::optional<std::vector<FileStep>> kinds_;
    Rule rule_;
    int error_ = ENOSPC;
    std::function<void(const Step&)> observer_;
    std::map<int, std::string> openPaths_;
    std::map<FileStep, long> perKind_;
    std::vector<std::string> log_;
    long steps_ = 0;
    long failures_ = 0;
};

}  // namespace korvan
