#pragma once
/// TPktManager lists the QWK packets waiting in the packet directory
/// (QwkPath) with their date and size, and imports or deletes the focused
/// one. It stays on the desktop, in its lower-left corner, for as long as
/// the program runs, and rereads the directory on cmPacketListChanged.

#include <map>
#include <optional>
#include <string>

#include "tv/twindow.h"

namespace korvan {

class ManagerHost;
class Services;
class TListBox;
class TMenuBar;
class TScrollBar;

class TPktManager : public TWindow {
public:
    /// Placed over columns 0-34 of the desktop's last 16 lines, filled from
    /// QwkPath. Import goes to `host`; `host` and `services` must outlive
    /// the window.
    TPktManager(ManagerHost& host, Services& services);

    /// Adds one line per "*.QW?" file of QwkPath.
    virtual void fillList();
    /// Reads the directory again; the focus goes back to the first line.
    virtual void rebuildList();
    /// Hands the focused packet to the application to open.
    virtual void importSelected();
    /// Deletes the focused packet after asking, then rereads the list.
    virtual void deleteSelected();

    const TPalette* getPalette() const override;
    void handleEvent(TEvent& event) override;

    TListBox* list = nullptr;
    TScrollBar* scrollBar = nullptr;
    TMenuBar* menuBar = nullptr;

private:
    /// The file the focused line stands for; nothing on an empty list.
    std::optional<std::string> selectedName() const;

    ManagerHost& host_;
    Services& services_;
    /// The real file name behind each line: a line shows only 14 characters
    /// of the name, and Linux names can be longer or hold blanks.
    std::map<std::string, std::string> names_;
};

}  // namespace korvan
