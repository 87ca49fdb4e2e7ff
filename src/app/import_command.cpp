/*
 * Imports one packet without windows. It loads the configuration through a ConsolePort, so every
 * box goes to standard error, and prints each status that recoverImports returns. It then finds
 * the packet's path under QwkPath and opens it with PacketIntake.
 */
#include "app/import_command.h"

#include "app/command_line.h"
#include "settings/config.h"
#include "app/console_port.h"
#include "intake/packet_intake.h"
#include "msgbase/import_journal.h"
#include "msgbase/systems_list.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace korvan {

int runImportCommand(const std::string& packet, FileSystem& fs) {
    ConsolePort port;
    TConfigRec& cfg = config();
    loadConfig(kConfigFileName, currentDirectory(), &cfg, &port, fs);
    applyRunTimeCopies(cfg);
    for (const Status& told : recoverImports(cfg.MsgBasePath, kSystemsInf, fs)) port.ask(told.text(), mfError | mfOKButton);
    std::string path = packetPath(packet, cfg.QwkPath);
    PacketIntake intake(port, cfg, programClock(), kSystemsInf, fs);
    // The exit status needs both a successful import and a complete one.
    IntakeResult result = intake.openNamedPacket(path);
    // A packet that lost messages fails, so a script keeps it.
    return result.imported && result.complete ? 0 : 1;
}

}  // namespace korvan
