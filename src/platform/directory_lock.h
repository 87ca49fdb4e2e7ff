#pragma once
/// One KORVAN at a time in a working directory: two would import into the
/// same boards, recover each other's live imports, empty each other's
/// scratch directory and number their replies alike. The lock is held for
/// the life of the process and goes with it, however it ends.

#include <string>

#include <sys/types.h>

#include "platform/unique_fd.h"

namespace korvan {

/// The lock file's name in the working directory.
inline constexpr const char* kLockFile = "KORVAN.LCK";

class DirectoryLock {
public:
    enum class Result {
        Held,         ///< this process holds the directory now
        InUse,        ///< another live process holds it (owner() names it, when known)
        Unavailable,  ///< no lock file can be made here (a read-only directory)
    };

    /// Takes the lock of `dir` (ending in "/", or empty for the current
    /// directory) without waiting.
    Result acquire(const std::string& dir, std::string* err);

    bool held() const { return static_cast<bool>(fd_); }
    /// The process that holds the lock, as it wrote itself down; 0 when unknown.
    pid_t owner() const { return owner_; }

private:
    UniqueFd fd_;
    pid_t owner_ = 0;
};

}  // namespace korvan
