// KORVAN's entry point: the start-up and shutdown order.

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/command_line.h"
#include "app/core/config.h"
#include "app/core/console_port.h"
#include "intake/import_command.h"
#include "platform/file_system.h"
#include "runtime/error_report.h"

namespace korvan {
namespace {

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
    if (cl.import) return runImportCommand(cl.packet);

    ConsolePort port;
    loadConfig(kConfigFileName, currentDirectory(), &config(), &port);
    if (!cl.packet.empty()) {
        std::string path = packetPath(cl.packet, config().QwkPath);
        if (!fileExists(path)) port.ask("Packet not found : " + path, mfError | mfOKButton);
    }
    return 0;
}

}  // namespace
}  // namespace korvan

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return korvan::run(args);
}
