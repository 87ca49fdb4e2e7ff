#include "platform/terminal_restore.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

int gCalls = 0;
void countCall() { ++gCalls; }

TEST(TerminalRestore, RunsTheRegisteredFunctionOnce) {
    gCalls = 0;
    restoreTerminal();  // nothing registered: nothing happens
    EXPECT_EQ(gCalls, 0);
    registerTerminalRestore(countCall);
    restoreTerminal();
    restoreTerminal();  // a second report, or exit after a crash report
    EXPECT_EQ(gCalls, 1);
    // Registered again (after a resume), it runs again.
    registerTerminalRestore(countCall);
    registerTerminalRestore(nullptr);
    restoreTerminal();
    EXPECT_EQ(gCalls, 1);
}

}  // namespace
}  // namespace korvan
