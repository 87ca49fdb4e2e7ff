#include "app/console_port.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/process.h"

namespace korvan {

std::uint16_t ConsolePort::ask(std::string_view text, std::uint16_t flags) {
    // A line break inside a box's text is a line break on the console too,
    // not the glyph its byte has in CP437.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::fprintf(stderr, "korvan: %s\n", cp437ForTerminal(text.substr(start, end - start)).c_str());
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    if (flags & mfYesButton) return cmNo;
    return (flags & mfOKButton) ? cmOK : cmCancel;
}

int ConsolePort::runSuspended(const ProcessSpec& job) {
    ProcessOptions options;
    options.stdinFromNull = true;
    options.stdoutToStderr = true;
    return runProcess(job, options);
}

}  // namespace korvan
