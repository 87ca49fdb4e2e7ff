#pragma once
/// Runs an external program (an archiver) directly, without a shell: the
/// program name is looked up along PATH unless it holds a "/", every
/// argument reaches the program as one word, and the child alone gets the
/// requested working directory.

#include <string>

#include "platform/user_port.h"

namespace korvan {

struct ProcessOptions {
    bool stdinFromNull = false;   ///< the child reads /dev/null (no one to answer)
    bool stdoutToStderr = false;  ///< keep our standard output clean for scripts
};

/// Runs `job` and waits for it. Returns its exit code; a program that
/// cannot be started gives 127 (or another non-zero value), one ended by a
/// signal gives 128 + the signal number. Meanwhile the terminal's interrupt
/// and quit keys end the program, not us.
/// What the job asks to capture (ProcessSpec::output, errorTail) is filled
/// in; the error tail holds the last kErrorTailLines non-blank lines.
int runProcess(const ProcessSpec& job, const ProcessOptions& options = {});

constexpr int kErrorTailLines = 4;

/// The last `count` non-blank lines of `text` (line ends CR, LF or both),
/// joined by "\n", trailing blanks cut.
std::string lastLines(const std::string& text, int count);

}  // namespace korvan
