#pragma once
/// The console while the windows are suspended: raw output (welcome and
/// goodbye screens, type mode, an archiver's messages) and waiting for a
/// key press.

#include <string>
#include <string_view>

namespace korvan {

/// The character set the terminal is written in. Utf8: CP437 is drawn as
/// Unicode. Narrow: the locale is ASCII or an 8-bit set; characters the set
/// holds are written as such, frames with the terminal's line-drawing set,
/// all else as ASCII look-alikes (ascii_fallback.h).
enum class TerminalCharset { Utf8, Narrow };

/// Sets the character type locale from the environment and returns the
/// character set chosen. A locale that cannot be set but names UTF-8 (say
/// en_US.UTF-8 where only C.UTF-8 is installed) gives C.UTF-8 without a
/// word; `forceUtf8` asks for UTF-8 whatever the environment says. Called
/// once at start, before the terminal is opened; later calls return the
/// first choice.
TerminalCharset setUpTerminalLocale(bool forceUtf8);
/// The character set chosen; sets the locale up from the environment if
/// that has not been done yet.
TerminalCharset terminalCharset();
/// True when a locale name ("en_US.UTF-8", "de_DE.utf8") names UTF-8.
bool localeNamesUtf8(std::string_view name);
/// CP437 text in the terminal's character set; with `keepControls` as for
/// cp437ToUtf8.
std::string cp437ForTerminal(std::string_view text, bool keepControls = false);

/// Writes bytes to standard output as they are and flushes.
void consoleWrite(std::string_view bytes);
/// Writes CP437 text to standard output in the terminal's character set, passing line ends and the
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
