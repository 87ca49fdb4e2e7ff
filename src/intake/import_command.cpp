#include "intake/import_command.h"

#include <cstdio>

#include "app/core/config.h"
#include "intake/packet_intake.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/user_port.h"

namespace korvan {
namespace {

/// Answers every question No (and every other box OK) and prints the texts.
class StderrUserPort : public UserPort {
public:
    std::uint16_t ask(std::string_view text, std::uint16_t flags) override {
        std::fprintf(stderr, "korvan: %s\n", cp437ToUtf8(text).c_str());
        return (flags & mfYesButton) ? cmNo : cmOK;
    }
    void progress(std::string_view) override {}
    int runSuspended(const ProcessSpec& spec) override {
        ProcessOptions options;
        options.stdinFromNull = true;
        options.stdoutToStderr = true;
        return runProcess(spec, options);
    }
};

}  // namespace

int runImportCommand(const std::string& packet) {
    StderrUserPort port;
    TConfigRec& cfg = config();
    loadConfig(kConfigFileName, currentDirectory(), &cfg, &port);
    applyRunTimeCopies(cfg);
    std::string path = packet.find('/') == std::string::npos ? cfg.QwkPath + packet : packet;
    PacketIntake intake(port, cfg, programClock());
    IntakeResult result = intake.openNamedPacket(path);
    return result.imported ? 0 : 1;
}

}  // namespace korvan
