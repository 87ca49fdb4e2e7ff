#pragma once
/// What the manager windows ask of the application: importing a packet and
/// entering a board are the application's operations, which open the
/// board's message window.

#include <string>

namespace korvan {

class ManagerHost {
public:
    virtual ~ManagerHost() = default;
    /// Opens, unpacks and imports the packet at `path`, then opens its
    /// message window.
    virtual void openNamedPacket(const std::string& path) = 0;
    /// Opens the board's message window without a packet.
    virtual void enterBoard(const std::string& bbsId) = 0;
    /// Edits how the board is reached for the mail run.
    virtual void editConnection(const std::string& /*bbsId*/) {}
};

}  // namespace korvan
