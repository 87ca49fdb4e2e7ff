#pragma once
/// The program's menu bar, built from the language table (so it follows
/// the language when rebuilt), and the fixed English status line.

#include "tv/tmenuview.h"
#include "tv/tstatusline.h"

namespace korvan {

/// The menu bar on the top line of `screen`, leaving the 9 columns at the
/// right free for the clock.
TMenuBar* buildMenuBar(TRect screen);

/// The status line on the bottom line of `screen`, one for every help context.
TStatusLine* buildStatusLine(TRect screen);

}  // namespace korvan
