#pragma once
/// TSystemManager lists the boards of SYSTEMS.INF by BBSID and name, and
/// enters, describes or removes the focused one. It stays on the desktop,
/// right of the packet manager, for as long as the program runs, and
/// rereads the list on cmSystemsListChanged.

#include <optional>
#include <string>
#include <vector>

#include "ui/list_window.h"

namespace korvan {

class ManagerHost;
struct TSystemRec;

class TSystemManager : public TListWindow {
public:
    /// Placed over desktop columns 35-79 of its last 16 lines, filled from
    /// SYSTEMS.INF in the working directory. Enter goes to `host`; `host`
    /// and `services` must outlive the window.
    TSystemManager(ManagerHost& host, Services& services);

private:
    /// One line per record of SYSTEMS.INF.
    void fillList(TStringCollection& lines) override;
    void doCommand(std::uint16_t command) override;
    /// Removes the focused board with its files after asking.
    void removeSelected();
    /// Opens a window describing the focused board.
    void showInfo();
    /// The BBSID of the focused line; nothing on an empty list.
    std::optional<std::string> selectedId() const;
    /// Reads SYSTEMS.INF; false (after telling the user) when it cannot.
    bool readSystems(std::vector<TSystemRec>* systems) const;

    ManagerHost& host_;
};

/// The window ShowInfo opens for `rec` (not yet inserted anywhere).
TWindow* makeSystemInfoWindow(const TSystemRec& rec);

}  // namespace korvan
