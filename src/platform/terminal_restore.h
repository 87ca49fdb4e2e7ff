#pragma once
/// The terminal must be usable again whatever ends the program: a normal
/// exit, a fatal signal, an uncaught exception. The terminal back end
/// registers how to restore it; the run-time error report calls
/// restoreTerminal() before it writes anything.

namespace korvan {

/// Registers the function that puts the terminal back into normal mode
/// (nullptr unregisters). Only one can be registered.
void registerTerminalRestore(void (*restore)());

/// Calls the registered function once; later calls do nothing until one is
/// registered again. Safe when none is registered, and from a signal
/// handler as long as the registered function is.
void restoreTerminal();

}  // namespace korvan
