#include "app/console_port.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/process.h"

namespace korvan {

std::uint16_t ConsolePort::ask(std::string_view text, std::uint16_t flags) {
    std::fprintf(stderr, "korvan: %s\n", cp437ToUtf8(text).c_str());
    if (flags & mfYesButton) return cmNo;
    return (flags & mfOKButton) ? cmOK : cmCancel;
}

void ConsolePort::progress(std::string_view) {}

int ConsolePort::runSuspended(const ProcessSpec& job) {
    ProcessOptions options;
    options.stdinFromNull = true;
    options.stdoutToStderr = true;
    return runProcess(job, options);
}

}  // namespace korvan
