#pragma once
/// The UserPort of KORVAN without windows (start-up and `--import`): every
/// text goes to standard error, every question is answered No and every
/// other box OK, and external programs read no input and write to standard
/// error.

#include "platform/user_port.h"

namespace korvan {

class ConsolePort : public UserPort {
public:
    std::uint16_t ask(std::string_view text, std::uint16_t flags) override;
    // The import's progress is not shown: its end says what it did.
    void beginProgress(std::string_view) override {}
    void stepProgress(std::string_view) override {}
    void endProgress() override {}
    int runSuspended(const ProcessSpec& job) override;
};

}  // namespace korvan
