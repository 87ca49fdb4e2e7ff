#pragma once
/// TSystemManager lists the boards of SYSTEMS.INF by BBSID and name, and
/// enters, describes or removes the focused one. It stays on the desktop,
/// right of the packet manager, for as long as the program runs, and
/// rereads the list on cmSystemsListChanged.

#include <optional>
#include <string>
#include <vector>

#include "tv/twindow.h"

namespace korvan {

class ManagerHost;
class Services;
class TListBox;
class TMenuBar;
class TScrollBar;
struct TSystemRec;

class TSystemManager : public TWindow {
public:
    /// Placed over desktop columns 35-79 of its last 16 lines, filled from
    /// SYSTEMS.INF in the working directory. Enter goes to `host`; `host`
    /// and `services` must outlive the window.
    TSystemManager(ManagerHost& host, Services& services);

    /// Reads SYSTEMS.INF again; the focus goes back to the first line.
    virtual void rebuildList();
    /// Adds one line per record of SYSTEMS.INF.
    virtual void fillList();
    /// Removes the focused board with its files after asking.
    virtual void removeSelected();
    /// Asks the application to open the focused board.
    virtual void enterSelected();
    /// Opens a window describing the focused board.
    virtual void showInfo();

    const TPalette* getPalette() const override;
    void handleEvent(TEvent& event) override;

    TListBox* list = nullptr;
    TScrollBar* scrollBar = nullptr;
    TMenuBar* menuBar = nullptr;

private:
    /// The BBSID of the focused line; nothing on an empty list.
    std::optional<std::string> selectedId() const;

    /// Reads SYSTEMS.INF; false (after telling the user) when it cannot.
    bool readSystems(std::vector<TSystemRec>* systems) const;

    ManagerHost& host_;
    Services& services_;
};

/// The window ShowInfo opens for `rec` (not yet inserted anywhere).
TWindow* makeSystemInfoWindow(const TSystemRec& rec);

}  // namespace korvan
