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
    void progress(std::string_view line) override;
    int runSuspended(const ProcessSpec& job) override;
};

}  // namespace korvan
