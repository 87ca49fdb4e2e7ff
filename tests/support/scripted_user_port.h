#pragma once
/// A UserPort for tests: answers message boxes from a script of canned
/// commands, records every text it was asked or shown, and runs programs
/// directly (or through a replaceable runner) without a screen.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/user_port.h"

namespace korvan::testing {

class ScriptedUserPort : public UserPort {
public:
    struct Asked {
        std::string text;
        std::uint16_t flags = 0;
        std::uint16_t answer = 0;
    };

    /// Queues the answer for the next box; without a queued answer a box
    /// with a Yes button is answered No, any other box OK.
    void answer(std::uint16_t command) { answers_.push_back(command); }
    /// Replaces the program runner (default: really run it, stdin from /dev/null).
    void setRunner(std::function<int(const ProcessSpec&)> runner) { runner_ = std::move(runner); }

    std::uint16_t ask(std::string_view text, std::uint16_t flags) override;
    void progress(std::string_view line) override { progress_.emplace_back(line); }
    int runSuspended(const ProcessSpec& job) override;

    const std::vector<Asked>& asked() const { return asked_; }
    /// The texts of all boxes, in order.
    std::vector<std::string> texts() const;
    const std::vector<std::string>& progressLines() const { return progress_; }
    const std::vector<ProcessSpec>& runs() const { return runs_; }
    const std::vector<int>& statuses() const { return statuses_; }
    /// How many key waits a non-zero status would have caused.
    int keyWaits() const { return keyWaits_; }

private:
    std::deque<std::uint16_t> answers_;
    std::function<int(const ProcessSpec&)> runner_;
    std::vector<Asked> asked_;
    std::vector<std::string> progress_;
    std::vector<ProcessSpec> runs_;
    std::vector<int> statuses_;
    int keyWaits_ = 0;
};

}  // namespace korvan::testing
