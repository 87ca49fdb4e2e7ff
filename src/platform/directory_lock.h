#pragma once
/// One KORVAN at a time in a working directory: two would import into the
/// same boards, recover each other's live imports, empty each other's
/// scratch directory and number their replies alike. The lock is held on
/// the directory itself for the life of the process and goes with it,
/// however it ends; it leaves no file behind.

#include <string>

#include <sys/types.h>

#include "platform/unique_fd.h"

namespace korvan {

class DirectoryLock {
public:
    enum class Result {
        Held,         ///< this process holds the directory now
        InUse,        ///< another live process holds it (owner() names it, when known)
        Unavailable,  ///< the directory cannot be locked (err says why)
    };

    /// Takes the lock of `dir` ("" for the current directory) without waiting.
    Result acquire(const std::string& dir, std::string* err);

    bool held() const { return static_cast<bool>(fd_); }
    /// The process that holds the lock; 0 when it cannot be told.
    pid_t owner() const { return owner_; }

private:
    UniqueFd fd_;
    pid_t owner_ = 0;
};

}  // namespace korvan
