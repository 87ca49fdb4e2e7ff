#pragma once
/// The mail run inside the windowed program: Packet > Mail run runs every
/// board of KORVAN.NET (asking for a packet's URL when none is known yet),
/// with a progress window that Esc cancels, passwords asked in a dialog
/// that never shows them, and one box at the end naming what each board
/// did. The board list's Connection dialog edits a board's settings.

#include <string>
#include <vector>

namespace korvan {

class Clock;
class Services;

/// Runs the mail run; returns the BBSIDs whose packets were imported.
std::vector<std::string> runMailRunWindowed(Services& services, const Clock& clock);

/// The connection dialog of the board `bbsId`; true when its settings were saved.
bool editConnection(Services& services, const std::string& bbsId);

}  // namespace korvan
