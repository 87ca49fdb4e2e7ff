#pragma once
/// The terminal back end registers how to put the terminal back into normal
/// mode, so a fatal error can restore it before writing its report.

namespace korvan {

/// Registers the function that restores the terminal (nullptr: none).
void registerTerminalRestore(void (*restore)());
/// Restores the terminal if a back end registered a way to; safe to call
/// more than once and when no terminal is active.
void restoreTerminal();

}  // namespace korvan
