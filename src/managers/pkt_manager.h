#pragma once
/// TPktManager lists the QWK packets waiting in the packet directory
/// (QwkPath) with their date and size, and imports or deletes the focused
/// one. It stays on the desktop, in its lower-left corner, for as long as
/// the program runs, and rereads the directory on cmPacketListChanged and
/// whenever it is selected.

#include <map>
#include <optional>
#include <string>

#include "ui/list_window.h"

namespace korvan {

class ManagerHost;

class TPktManager : public TListWindow {
public:
    /// Placed over columns 0-34 of the desktop's last 16 lines, filled from
    /// QwkPath. Import goes to `host`; `host` and `services` must outlive
    /// the window.
    TPktManager(ManagerHost& host, Services& services);

    /// Turning to the window reads the directory again: a packet copied in
    /// meanwhile shows, the focused packet stays focused.
    void setState(std::uint16_t flag, bool enable) override;

private:
    /// Hands the focused packet to the application to open.
    void importSelected();
    /// Deletes the focused packet after asking, then rereads the list.
    void deleteSelected();
    /// One line per "*.QW?" file of QwkPath.
    void fillList(TStringCollection& lines) override;
    void doCommand(std::uint16_t command) override;
    /// The file the focused line stands for; nothing on an empty list.
    std::optional<std::string> selectedName() const;

    ManagerHost& host_;
    /// The real file name behind each line: a line shows only 14 characters
    /// of the name, and Linux names can be longer or hold blanks.
    std::map<std::string, std::string> names_;
};

}  // namespace korvan
