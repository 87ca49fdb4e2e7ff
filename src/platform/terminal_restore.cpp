/*
 * Keeps one restore function in an atomic; exchanging it with null runs each registration at most
 * once.
 */
#include "platform/terminal_restore.h"

#include <atomic>

namespace korvan {
namespace {
std::atomic<void (*)()> gRestore{nullptr};
}

void registerTerminalRestore(void (*restore)()) { gRestore.store(restore); }

void restoreTerminal() {
    if (void (*f)() = gRestore.exchange(nullptr)) f();
}

}  // namespace korvan
