#pragma once
/// Picking one board of SYSTEMS.INF from a list, and removing a board the
/// user picks (the application's Remove System command).

#include <string>

namespace korvan {

class Services;

/// Runs the board chooser dialog with `title` over the boards of
/// SYSTEMS.INF in the working directory, one line per distinct
/// "BBSID - name", sorted. Returns the chosen BBSID; empty on Cancel, on an
/// empty list, or (without showing anything) when SYSTEMS.INF cannot be
/// read.
std::string chooseBoard(Services& services, const std::string& title);

/// When SYSTEMS.INF exists: lets the user choose a board, asks whether to
/// remove it and, on Yes, removes its files and record and broadcasts
/// cmSystemsListChanged to the desktop.
void removeSystem(Services& services);

}  // namespace korvan
