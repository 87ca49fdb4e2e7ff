#pragma once
/// Text from a packet (welcome and goodbye screens, messages in type mode)
/// goes to the user's terminal. Only what such screens need may pass: SGR
/// colours and attributes, cursor movement, cursor save and restore, and
/// erasing. Every other escape sequence (window titles, clipboard writes,
/// device queries, mode changes, terminal resets, string commands) and every
/// other control character is dropped, so a packet cannot make the terminal
/// do more than draw.

#include <string>
#include <string_view>

namespace korvan {

/// `text` with everything dropped that the rules above do not let through.
/// Kept: CR, LF, tab, backspace, bell; ESC "[" params final for the finals
/// A-H, f, J, K, m, s, u (params: digits and ";" only); ESC 7 and ESC 8.
/// A sequence cut off at the end of the text is dropped.
std::string filterTerminalText(std::string_view text);

}  // namespace korvan
