#pragma once
/// The console while the windows are suspended: raw output (welcome and
/// goodbye screens, type mode, an archiver's messages) and waiting for a
/// key press.

#include <string_view>

namespace korvan {

/// Writes bytes to standard output as they are and flushes.
void consoleWrite(std::string_view bytes);
/// Writes CP437 text to standard output as UTF-8, passing line ends and the
/// escape sequences that only draw (colours, cursor movement, erasing);
/// everything else that could command the terminal is dropped
/// (terminal_filter.h).
void consoleWriteCp437(std::string_view text);
/// Clears the screen and puts the cursor at the top left.
void consoleClear();
/// Waits for one key press on the terminal (the key is consumed, with the
/// rest of its escape sequence); returns at once when standard input is not
/// a terminal.
void consoleWaitKey();

}  // namespace korvan
