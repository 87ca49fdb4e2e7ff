/*
 * A UserPort for tests that answers boxes from a queue or a default and logs each text, flag set
 * and answer. It also logs progress calls, and runs programs through a replaceable runner or a
 * real process with no terminal input.
 */
#include "support/scripted_user_port.h"

#include "platform/process.h"

namespace korvan::testing {

std::uint16_t ScriptedUserPort::ask(std::string_view text, std::uint16_t flags) {
    std::uint16_t command;
    if (!answers_.empty()) {
        command = answers_.front();
        answers_.pop_front();
    } else {
        // A Yes button means a question, so the default is No; any other box is acknowledged with
        // OK.
        command = (flags & mfYesButton) ? cmNo : cmOK;
    }
    asked_.push_back({std::string(text), flags, command});
    return command;
}

int ScriptedUserPort::runSuspended(const ProcessSpec& job) {
    runs_.push_back(job);
    int status;
    if (runner_) {
        status = runner_(job);
    } else {
        ProcessOptions options;
        options.stdinFromNull = true;
        options.stdoutToStderr = true;
        status = runProcess(job, options);
    }
    statuses_.push_back(status);
    // A real port would wait for a key after a failed program, so each non-zero status is counted
    // instead.
    if (status != 0) ++keyWaits_;
    return status;
}

std::vector<std::string> ScriptedUserPort::progressLines() const {
    std::vector<std::string> out;
    for (const Progress& p : progress_) out.push_back(p.text);
    return out;
}

std::vector<std::string> ScriptedUserPort::texts() const {
    std::vector<std::string> out;
    for (const Asked& a : asked_) out.push_back(a.text);
    return out;
}

}  // namespace korvan::testing
