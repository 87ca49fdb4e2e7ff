#include "platform/terminal_restore.h"

#include <atomic>

namespace korvan {
namespace {
std::atomic<void (*)()> restorer{nullptr};
}

void registerTerminalRestore(void (*restore)()) { restorer.store(restore); }

void restoreTerminal() {
    if (auto fn = restorer.exchange(nullptr)) fn();
}

}  // namespace korvan
