// rep_bench: times leaving a board with many replies. A reply store of N
// entries of 4 KB each is made in a scratch directory; then the REP's MSG
// file is built (the archiver is /bin/true, so only KORVAN's part counts),
// and the reply list's lines are read as the list window reads them.
//
//   rep_bench [--replies N] [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "msgbase/records.h"
#include "msgbase/systems_list.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/user_port.h"
#include "outgoing/open_board.h"
#include "outgoing/rep_builder.h"
#include "outgoing/reply_store.h"
#include "settings/config.h"
#include "tv/string_collection.h"

#include "best_of.h"

using namespace korvan;

namespace {

// Answers every box with OK and runs programs directly.
class QuietPort : public UserPort {
public:
    std::uint16_t ask(std::string_view text, std::uint16_t) override {
        std::fprintf(stderr, "box: %.*s\n", static_cast<int>(text.size()), text.data());
        return cmOK;
    }
    void beginProgress(std::string_view) override {}
    void stepProgress(std::string_view) override {}
    void endProgress() override {}
    // The archiver is left out: its archive is an empty file.
    int runSuspended(const ProcessSpec& job) override {
        if (job.args.size() >= 2) {
            if (std::FILE* f = std::fopen(job.args[job.args.size() - 2].c_str(), "wb")) std::fclose(f);
        }
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    long replies = 1000;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--replies") == 0) replies = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    char templ[] = "/tmp/rep_bench.XXXXXX";
    if (!mkdtemp(templ)) return 1;
    std::string dir = std::string(templ) + "/";
    TConfigRec config = defaultConfig(dir);
    config.MsgBasePath = dir;
    config.RepPath = dir;
    std::string systems = dir + kSystemsInf;
    QuietPort port;
    TSystemRec rec;
    rec.BBSID = "BENCH";
    rec.UserName = "BENCH USER";
    rec.Archiver = 0;
    if (!SystemsList(config, systems, realFileSystem()).addBoard(rec)) return 1;

    ReplyStore store(dir + "BENCH/WORK", realFileSystem());
    std::string text;
    while (text.size() < 4096) text += "A line of a reply that is about as long as lines are, give or take.\r\n";
    for (long n = 1; n <= replies; ++n) {
        TReplyHeader h;
        h.From = "BENCH USER";
        h.To = "ALL";
        h.Subject = "Reply " + std::to_string(n);
        h.Area = static_cast<std::int16_t>(n % 40);
        if (!store.writeHeader(n, h, nullptr) || !store.writeText(n, text, nullptr)) return 1;
    }

    long long msgSize = 0;
    double build = bestOf(runs, [&] {
        OpenBoard board(config, "BENCH", systems, realFileSystem());
        int status = buildRep(port, config, programClock(), board);
        msgSize = fileSize(realFileSystem(), dir + "BENCH/WORK/BENCH.MSG");
        return status == 0;
    });
    std::printf("REP of %ld replies of 4 KB (MSG file built, archiver left out): %.3f s (best of %d)\n", replies,
                build, runs);

    std::size_t lines = 0;
    double list = bestOf(runs, [&] {
        TStringCollection items;
        for (long n : store.entries()) {
            TReplyHeader h;
            if (store.readHeader(n, &h)) items.insert(replyListLine(n, h, "Area name"));
        }
        lines = items.size();
        return lines == static_cast<std::size_t>(replies);
    });
    std::printf("reply list of %zu entries read: %.3f s (best of %d)\n", lines, list, runs);
    (void)msgSize;
    std::string err;
    (void)removeTree(realFileSystem(), dir, &err);
    return 0;
}
