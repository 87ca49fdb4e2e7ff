#pragma once
/// What the fuzz targets share: a user port that answers every box without
/// running anything, a private scratch directory, and the input split into
/// the files of a packet or a message base.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user_port.h"

namespace korvan::fuzz {

/// Answers "No" where there is a No button, else OK; runs no program.
class QuietPort : public UserPort {
public:
    std::uint16_t ask(std::string_view text, std::uint16_t flags) override;
    void beginProgress(std::string_view) override {}
    void stepProgress(std::string_view) override {}
    void endProgress() override {}
    int runSuspended(const ProcessSpec&) override { return 1; }
};

/// A directory of this process's own, made once, ending in "/".
const std::string& scratchDir();

/// Empties `dir` (a directory below scratchDir()) and makes it again.
void resetDir(const std::string& dir);

/// Writes `data` to `path` (created or truncated); aborts when it cannot,
/// since the target would then test nothing.
void writeFile(const std::string& path, std::string_view data);

/// Splits a fuzz input into up to `count` parts at the separator line
/// "\n--8<--\n", so one input can carry several files; missing parts are
/// empty.
std::vector<std::string_view> splitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

/// Works in `dir` for the life of the object, then goes back to the
/// directory the fuzzer started in (its corpus and findings paths may be
/// relative to it). For operations that work in the working directory.
class WorkingIn {
public:
    explicit WorkingIn(const std::string& dir);
    ~WorkingIn();
    WorkingIn(const WorkingIn&) = delete;
    WorkingIn& operator=(const WorkingIn&) = delete;
};

/// The separator splitParts looks for, for writing seeds.
constexpr std::string_view kPartSeparator = "\n--8<--\n";

}  // namespace korvan::fuzz
