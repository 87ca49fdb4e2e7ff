// The whole import of a packet, twice (a new board, then a join with what
// is stored), and reading back every message stored. The input carries the
// settings byte, CONTROL.DAT, MESSAGES.DAT and a DOOR.ID; "unpacking" puts
// them into the scratch directory as the archiver would.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/disk.h"
#include "fuzz_support.h"
#include "intake/packet_intake.h"
#include "msgbase/message_base.h"
#include "platform/clock.h"
#include "settings/config.h"

using namespace korvan;

namespace {

class UnpackingPort : public fuzz::QuietPort {
public:
    std::vector<std::pair<std::string, std::string_view>> files;
    int runSuspended(const ProcessSpec& job) override {
        // Only the first run unpacks; flagging adds to the archive and its
        // listing shows the flag, include archives add nothing.
        if (job.output && !job.args.empty() && job.args[0] == "-Z1") {
            *job.output = "KORVAN.FLG\n";
            return 0;
        }
        if (job.args.size() >= 2 && job.args.back() == "KORVAN.FLG") {
            if (std::FILE* f = std::fopen(job.args[job.args.size() - 2].c_str(), "ab")) {
                std::fputs("KORVAN.FLG", f);
                std::fclose(f);
            }
            return 0;
        }
        if (unpacked_ || job.workDir.empty()) return 0;
        unpacked_ = true;
        for (const auto& [name, data] : files) fuzz::writeFile(job.workDir + "/" + name, data);
        return 0;
    }
    void again() { unpacked_ = false; }

private:
    bool unpacked_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::splitParts(data, size, 4);
    const std::string top = fuzz::scratchDir() + "import/";
    fuzz::resetDir(top);
    // The import works in the working directory.
    fuzz::WorkingIn here(top);

    std::uint8_t settings = parts[0].empty() ? 0 : static_cast<std::uint8_t>(parts[0][0]);
    TConfigRec config = defaultConfig(top);
    config.MaxMsgsPerArea = settings & 7;  // 0: no limit; else joins and expiry
    config.MarkRead = (settings & 8) ? 0 : 1;
    config.MsgBasePath = top + "base/";
    fuzz::resetDir(config.MsgBasePath);
    FixedClock clock(1797465600);  // 16 Dec 2026

    UnpackingPort port;
    port.files = {{"CONTROL.DAT", parts[1]}, {"MESSAGES.DAT", parts[2]}, {"DOOR.ID", parts[3]}};
    fuzz::writeFile(top + "PACKET.QWK", std::string("PK\x03\x04", 4));
    PacketIntake intake(port, config, clock, top + "SYSTEMS.INF", realFileSystem());
    for (int round = 0; round < 2; ++round) {
        port.again();
        IntakeResult result = intake.openNamedPacket(top + "PACKET.QWK");
        if (!result.imported) break;
        MessageBase base(config, result.bbsId, realFileSystem());
        std::vector<TAreaRec> areas;
        if (!base.readAreas(&areas)) continue;
        for (const TAreaRec& area : areas) {
            std::vector<TMsgHdrRec> headers;
            if (!base.readHeaders(area.AreaNum, &headers)) continue;
            if (static_cast<long>(headers.size()) != base.messageCount(area.AreaNum)) std::abort();
            for (const TMsgHdrRec& h : headers) (void)base.readText(area.AreaNum, h);
        }
    }
    return 0;
}
