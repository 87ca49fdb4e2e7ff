// scan_bench: times a body scan of every area of a large board for one
// word against `grep -c` over the same AREA*.MSG bytes.
//
//   scan_bench [--messages N] [--areas N] [--runs N] [--dir DIR]
//
// The board is written directly (AREAS.INF, AREAn.HDR, AREAn.MSG) with
// random words in 0xE3-ended lines; one message in a thousand holds the
// word. Each timing is the best of the runs, files warm in the page cache.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "msgbase/scan.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/user_port.h"
#include "settings/config.h"
#include "settings/language.h"

#include "best_of.h"

using namespace korvan;

namespace {


// Answers every question with cmOK, ignores progress and refuses to run any program, returning -1.
class QuietPort : public UserPort {
public:
    std::uint16_t ask(std::string_view, std::uint16_t) override { return cmOK; }
    void beginProgress(std::string_view) override {}
    void stepProgress(std::string_view) override {}
    void endProgress() override {}
    int runSuspended(const ProcessSpec&) override { return -1; }
};

// Seed 7 makes the board the same for the same arguments. Each area's HDR and MSG files are
// written in turn, and AREAS.INF is written last from the records gathered.
void writeBoard(const std::string& dir, long messages, int areas) {
    static const char* kWords[] = {"packet", "mail", "reader", "offline", "board", "sysop", "modem", "baud",
                                   "echo", "net", "node", "zone", "file", "upload", "message", "conference"};
    std::mt19937 rng(7);
    std::string areaList;
    for (int a = 1; a <= areas; ++a) {
        // Integer division, so any remainder is dropped: 100,001 messages in 10 areas gives 10,000
        // in each.
        long count = messages / areas;
        std::string hdr, msg;
        for (long i = 0; i < count; ++i) {
            std::string text;
            // Between 4 and 23 lines of 3 to 12 words, each picked from the 16 in the list.
            int lines = 4 + static_cast<int>(rng() % 20);
            for (int l = 0; l < lines; ++l) {
                int words = 3 + static_cast<int>(rng() % 10);
                for (int w = 0; w < words; ++w) text += std::string(w ? " " : "") + kWords[rng() % 16];
                // Each line, not each message, has a one in 1,000 chance of ending with the search
                // word.
                if (rng() % 1000 == 0) text += " Zebra";
                text += '\xE3';
            }
            // Pads with spaces to a whole number of 128-byte blocks: 300 bytes become
            // (300+127)/128 = 3 blocks, or 384 bytes.
            text.resize((text.size() + 127) / 128 * 128, ' ');
            TMsgHdrRec h;
            h.AreaNum = static_cast<std::int16_t>(a);
            h.FromName = "Someone";
            h.ToName = "ALL";
            h.Subject = kWords[rng() % 16];
            // Block numbers are inclusive: text of 384 bytes written at offset 0 gives FirstBlock
            // 0 and LastBlock 2.
            h.FirstBlock = static_cast<std::uint32_t>(msg.size() / 128);
            h.LastBlock = static_cast<std::uint32_t>((msg.size() + text.size()) / 128 - 1);
            msg += text;
            // Each header is encoded into a fixed-size record and appended, so record i describes
            // message i of the area.
            std::uint8_t p[kMsgHdrRecSize];
            encodeMsgHdrRec(h, p);
            hdr.append(reinterpret_cast<char*>(p), kMsgHdrRecSize);
        }
        std::string err;
        // Any write failure prints the error and ends the program with status 1.
        if (!writeFileAtomically(realFileSystem(), dir + "/" + areaFileName(a, "HDR"), hdr, &err) ||
            !writeFileAtomically(realFileSystem(), dir + "/" + areaFileName(a, "MSG"), msg, &err)) {
            std::fprintf(stderr, "scan_bench: %s\n", err.c_str());
            std::exit(1);
        }
        TAreaRec r;
        r.AreaName = "Area " + std::to_string(a);
        r.AreaNum = static_cast<std::int16_t>(a);
        r.HighMsg = static_cast<std::int16_t>(count);
        std::uint8_t p[kAreaRecSize];
        encodeAreaRec(r, p);
        areaList.append(reinterpret_cast<char*>(p), kAreaRecSize);
    }
    std::string err;
    if (!writeFileAtomically(realFileSystem(), dir + "/AREAS.INF", areaList, &err)) std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    long messages = 100000;
    int areas = 10, runs = 3;
    std::string root = "/tmp/korvan-scan-bench";
    // Arguments are read in pairs; unknown names are ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--messages") messages = std::atol(argv[i + 1]);
        else if (a == "--areas") areas = std::atoi(argv[i + 1]);
        else if (a == "--runs") runs = std::atoi(argv[i + 1]);
        else if (a == "--dir") root = argv[i + 1];
    }
    setLanguage(kEnglish);
    TConfigRec cfg = defaultConfig(root + "/");
    cfg.MsgBasePath = root + "/";
    // The board's directory name matches the ID passed to MessageBase below.
    std::string dir = root + "/BENCH";
    if (!makeDirectories(realFileSystem(), dir, nullptr)) return 1;
    writeBoard(dir, messages, areas);
    QuietPort port;
    MessageBase base(cfg, "BENCH", realFileSystem());
    long long bytes = 0;
    // The total size of the text files the scan and grep both read.
    for (int a = 1; a <= areas; ++a) bytes += fileSize(realFileSystem(), base.textPath(a));

    long found = 0;
    // `found` is overwritten on each run, so it holds the last run's count; the scan returns
    // nothing, so `bestOf` checks no result.
    auto scan = [&](bool caseSensitive, bool subjects, bool bodies) {
        return bestOf(runs, [&] { found = scanBoard(base, {"Zebra", subjects, bodies, caseSensitive}, true, 0).found; });
    };
    // The shell changes into the board directory; "" and "i" make the options -c and -ci.
    std::string grep = "cd '" + dir + "' && grep -c";
    auto grepTime = [&](const std::string& flags) {
        // Output is discarded and the exit status ignored, so grep finding no match does not end
        // the benchmark.
        return bestOf(runs, [&] { (void)!std::system((grep + flags + " Zebra AREA[0-9]*.MSG >/dev/null").c_str()); });
    };
    double bodyCase = scan(true, false, true);
    // Saved at once, because the next scan overwrites `found`.
    long foundCase = found;
    double bodyNoCase = scan(false, false, true);
    long foundNoCase = found;
    double subjectOnly = scan(false, true, false);
    double g = grepTime("");
    double gi = grepTime("i");
    std::printf("board: %ld messages in %d areas, %.1f MB of text\n", messages, areas, bytes / 1e6);
    // A ratio above 1 means the scan was slower than grep.
    std::printf("body scan, case sensitive:   %.3f s (%ld found)   grep -c:  %.3f s   ratio %.2f\n", bodyCase,
                foundCase, g, bodyCase / g);
    std::printf("body scan, ignoring case:    %.3f s (%ld found)   grep -ci: %.3f s   ratio %.2f\n", bodyNoCase,
                foundNoCase, gi, bodyNoCase / gi);
    std::printf("subject-only scan:           %.3f s\n", subjectOnly);
    return 0;
}
