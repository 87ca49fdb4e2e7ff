#pragma once
/// A UserPort for tests: answers message boxes from a script of canned
/// commands, records every text it was asked or shown, and runs programs
/// directly (or through a replaceable runner) without a screen.

#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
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
    /// One progress call: its title (Begin) or line (Step); End has none.
    struct Progress {
        enum Kind { Begin, Step, End } kind;
        std::string text;
        bool operator==(const Progress&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Progress& p) {
            return out << "BSE"[p.kind] << " \"" << p.text << '"';
        }
    };

    /// Queues the answer for the next box; without a queued answer a box
    /// with a Yes button is answered No, any other box OK.
    void answer(std::uint16_t command) { answers_.push_back(command); }
    /// Replaces the program runner (default: really run it, stdin from /dev/null).
    void setRunner(std::function<int(const ProcessSpec&)> runner) { runner_ = std::move(runner); }

    std::uint16_t ask(std::string_view text, std::uint16_t flags) override;
    void beginProgress(std::string_view title) override { progress_.push_back({Progress::Begin, std::string(title)}); }
    void stepProgress(std::string_view line) override { progress_.push_back({Progress::Step, std::string(line)}); }
    void endProgress() override { progress_.push_back({Progress::End, {}}); }
    int runSuspended(const ProcessSpec& job) override;

    const std::vector<Asked>& asked() const { return asked_; }
    /// The texts of all boxes, in order.
    std::vector<std::string> texts() const;
    const std::vector<Progress>& progress() const { return progress_; }
    /// The progress as the lines a window shows: the title, each step's
    /// line, and an empty line for the end.
    std::vector<std::string> progressLines() const;
    const std::vector<ProcessSpec>& runs() const { return runs_; }
    const std::vector<int>& statuses() const { return statuses_; }
    /// How many key waits a non-zero status would have caused.
    int keyWaits() const { return keyWaits_; }

private:
    std::deque<std::uint16_t> answers_;
    std::function<int(const ProcessSpec&)> runner_;
    std::vector<Asked> asked_;
    std::vector<Progress> progress_;
    std::vector<ProcessSpec> runs_;
    std::vector<int> statuses_;
    int keyWaits_ = 0;
};

}  // namespace korvan::testing
