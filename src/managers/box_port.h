#pragma once
/// The manager windows reach the user from record code (removing a board)
/// through this port: its questions are message boxes on the desktop.

#include "platform/user_port.h"

namespace korvan {

class MessageBoxPort : public UserPort {
public:
    std::uint16_t ask(std::string_view text, std::uint16_t flags) override;
    /// Nothing the managers call shows progress.
    void progress(std::string_view) override {}
    /// The managers run no programs; refuses with a non-zero status.
    int runSuspended(const ProcessSpec&) override { return -1; }
};

}  // namespace korvan
