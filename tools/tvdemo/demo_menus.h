#pragma once
/// The program's menu bar and status line, built from the language table,
/// and the message command set that stays disabled until a message window
/// is open.

#include <memory>

#include "tv/commands.h"
#include "tv/tmenuview.h"
#include "tv/tstatusline.h"

namespace korvan {

/// The commands that only work while a board's messages are shown.
TCommandSet messageCommands();

/// The menu bar on the top line, leaving the 9 columns at the right free
/// for the clock.
TMenuBar* buildMenuBar(TRect screen);

/// The status line on the bottom line, the same for every help context.
TStatusLine* buildStatusLine(TRect screen);

}  // namespace korvan
