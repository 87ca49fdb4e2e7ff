#pragma once
/// A fresh directory under /tmp for one test, removed with everything in it
/// when the test ends.

#include <string>
#include <string_view>

namespace korvan::testing {

class ScratchDir {
public:
    /// Below `root` (an existing directory without a trailing "/").
    explicit ScratchDir(const std::string& root = "/tmp");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    /// The directory, ending in "/".
    const std::string& path() const { return path_; }
    /// path() + name.
    std::string file(std::string_view name) const { return path_ + std::string(name); }
    /// Writes a file below the directory (parents created) and returns its path.
    std::string write(std::string_view name, std::string_view data) const;
    /// The bytes of a file below the directory ("" when missing).
    std::string read(std::string_view name) const;

private:
    std::string path_;
};

/// Changes the working directory for the life of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& dir);
    ~WorkingDirectory();

private:
    std::string old_;
};

}  // namespace korvan::testing
