// KORVAN's entry point: the start-up and shutdown order.

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/command_line.h"
#include "app/core/config.h"
#include "platform/cp437.h"
#include "platform/file_system.h"
#include "platform/user_port.h"
#include "runtime/error_report.h"

namespace korvan {
namespace {

/// Tells the user on the console while no window is up.
class StartupPort : public UserPort {
public:
    std::uint16_t ask(std::string_view text, std::uint16_t flags) override {
        std::fprintf(stderr, "%s\n", cp437ToUtf8(text).c_str());
        if (flags & mfOKButton) return cmOK;
        return (flags & mfNoButton) ? cmNo : cmCancel;
    }
    void progress(std::string_view line) override { std::fprintf(stderr, "%s\n", cp437ToUtf8(line).c_str()); }
    // Nothing is run before the application exists.
    int runSuspended(const ProcessSpec&) override { return 1; }
};

int run(const std::vector<std::string>& args) {
    CommandLine cl = parseCommandLine(args);
    if (cl.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::puts("KORVAN 1.31");
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "korvan: %s\n%s", cl.error.c_str(), usageText().c_str());
        return 1;
    }

    installErrorReport();
    StartupPort port;
    loadConfig(kConfigFileName, currentDirectory(), &config(), &port);

    if (!cl.packet.empty()) {
        std::string path = packetPath(cl.packet, config().QwkPath);
        if (!fileExists(path)) {
            port.ask("Packet not found : " + path, mfError | mfOKButton);
            return cl.import ? 1 : 0;
        }
    }
    return 0;
}

}  // namespace
}  // namespace korvan

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return korvan::run(args);
}
