/*
 * Runs one packet import from the command line. It loads the configuration from the current
 * directory, resolves the packet against the configured QWK path and opens it for intake. The exit
 * status is 0 when the packet was imported, else 1.
 */
#include "intake/import_command.h"

#include "app/core/command_line.h"
#include "app/core/config.h"
#include "app/core/console_port.h"
#include "intake/packet_intake.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace korvan {

int runImportCommand(const std::string& packet) {
    ConsolePort port;
    TConfigRec& cfg = config();
    loadConfig(kConfigFileName, currentDirectory(), &cfg, &port);
    applyRunTimeCopies(cfg);
    std::string path = packetPath(packet, cfg.QwkPath);
    PacketIntake intake(port, cfg, programClock());
    IntakeResult result = intake.openNamedPacket(path);
    return result.imported ? 0 : 1;
}

}  // namespace korvan
