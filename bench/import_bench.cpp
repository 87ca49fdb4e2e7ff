// import_bench: times the import of a large generated packet against the
// time to copy its MESSAGES.DAT, and measures the import's peak memory.
//
//   import_bench [--messages N] [--conferences N] [--max-per-area N] [--runs N]
//                [--existing 1] [--headers 1]
//
// With --headers 1 the same import is timed again on a packet that also
// holds a HEADERS.DAT (some 800 bytes a message, as boards send), and the
// ratio to the import without it and the peak memory are reported.
//
// The import runs in a fresh process of its own (this program started with
// --child), so its peak resident size is the import's alone. A full
// `korvan --import` of the same packet packed with zip is timed as well
// when the korvan program sits beside this one; with --existing 1 into a
// board that already holds the packet's messages once (the usual case: the
// board's files are set aside and joined), else into a new board.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/config.h"
#include "settings/language.h"
#include "intake/importer.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process.h"

using namespace korvan;

namespace {

using Seconds = std::chrono::duration<double>;

class QuietPort : public UserPort {
public:
    std::uint16_t ask(std::string_view text, std::uint16_t flags) override {
        std::fprintf(stderr, "import_bench: %.*s\n", static_cast<int>(text.size()), text.data());
        return (flags & mfYesButton) ? cmNo : cmOK;
    }
    void beginProgress(std::string_view) override {}
    void stepProgress(std::string_view) override {}
    void endProgress() override {}
    int runSuspended(const ProcessSpec& job) override { return runProcess(job); }
};

int childImport(const std::string& dir, int maxPerArea, const std::string& packet) {
    QuietPort port;
    TConfigRec cfg = defaultConfig(dir);
    cfg.MsgBasePath = dir;
    cfg.MaxMsgsPerArea = static_cast<std::uint16_t>(maxPerArea);
    (void)makeDirectory(realFileSystem(), dir + "$$$TMP", nullptr);
    Importer importer(port, cfg, programClock(), dir + "$$$TMP/", "JOE USER", realFileSystem());
    return importer.importFrom("BENCH", dir + packet + "/MESSAGES.DAT") ? 0 : 1;
}

struct Run {
    double seconds = 0;
    long maxRssKb = 0;
    int status = 0;
};

// Runs argv as a child and measures its wall time and peak resident size.
Run measure(const std::vector<std::string>& argv, const std::string& workDir) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(127);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    Run run;
    run.seconds = Seconds(std::chrono::steady_clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return run;
}

std::string selfPath() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// A plain copy in 1 MB chunks, as `cp` would do it.
bool plainCopy(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = in && out;
    std::vector<char> buf(1 << 20);
    while (ok) {
        std::size_t n = std::fread(buf.data(), 1, buf.size(), in);
        if (n == 0) break;
        ok = std::fwrite(buf.data(), 1, n, out) == n;
    }
    if (in) std::fclose(in);
    if (out) ok = std::fclose(out) == 0 && ok;
    return ok;
}

// The program `name` as found along PATH, or empty.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(at, end - at) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--child") return childImport(argv[2], std::atoi(argv[3]), argv[4]);

    long messages = 100000;
    int conferences = 50;
    int maxPerArea = 0;
    int runs = 3;
    bool existing = false;
    bool headers = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--messages") messages = std::atol(argv[i + 1]);
        else if (a == "--conferences") conferences = std::atoi(argv[i + 1]);
        else if (a == "--max-per-area") maxPerArea = std::atoi(argv[i + 1]);
        else if (a == "--runs") runs = std::atoi(argv[i + 1]);
        else if (a == "--existing") existing = std::atoi(argv[i + 1]) != 0;
        else if (a == "--headers") headers = std::atoi(argv[i + 1]) != 0;
        else {
            std::fprintf(stderr, "usage: import_bench [--messages N] [--conferences N] [--max-per-area N] [--runs N]"
                                 " [--existing 1] [--headers 1]\n");
            return 2;
        }
    }

    std::string bin = dirName(selfPath());
    std::string templ = "/tmp/korvan-bench-XXXXXX";
    if (!::mkdtemp(templ.data())) return 1;
    std::string dir = templ + "/";
    // The packet is made by the builder program, so that this process stays
    // small and the children it measures start small too.
    std::vector<std::string> build = {bin + "packet_builder", "--seed", "42", "--messages",
                                      std::to_string(messages), "--conferences",
                                      std::to_string(conferences), "--bbsid", "BENCH"};
    std::vector<std::string> plain = build;
    plain.insert(plain.end(), {"--archiver", "none", "--out", dir + "packet"});
    if (measure(plain, "").status != 0) {
        std::fprintf(stderr, "import_bench: packet_builder failed\n");
        return 1;
    }
    long long size = fileSize(realFileSystem(), dir + "packet/MESSAGES.DAT");

    double copyBest = 1e9, importBest = 1e9;
    long rss = 0;
    for (int r = 0; r < runs; ++r) {
        auto start = std::chrono::steady_clock::now();
        if (!plainCopy(dir + "packet/MESSAGES.DAT", dir + "COPY.DAT")) return 1;
        copyBest = std::min(copyBest, Seconds(std::chrono::steady_clock::now() - start).count());
        (void)removeFile(realFileSystem(), dir + "COPY.DAT", nullptr);

        (void)removeTree(realFileSystem(), dir + "BENCH", nullptr);
        Run run = measure({selfPath(), "--child", dir, std::to_string(maxPerArea), "packet"}, "");
        if (run.status != 0) {
            std::fprintf(stderr, "import_bench: import failed\n");
            return 1;
        }
        importBest = std::min(importBest, run.seconds);
        rss = std::max(rss, run.maxRssKb);
    }
    std::printf("packet: %ld messages in %d conferences, MESSAGES.DAT %.1f MB\n", messages,
                conferences, static_cast<double>(size) / 1e6);
    std::printf("MaxMsgsPerArea: %d, best of %d runs\n", maxPerArea, runs);
    std::printf("copy MESSAGES.DAT: %.3f s\n", copyBest);
    std::printf("import:            %.3f s  (ratio %.2f)\n", importBest, importBest / copyBest);
    std::printf("import peak memory: %.1f MB resident\n", static_cast<double>(rss) / 1024.0);

    if (headers) {
        std::vector<std::string> withHeaders = build;
        withHeaders.insert(withHeaders.end(), {"--headers", "--archiver", "none", "--out", dir + "packetH"});
        if (measure(withHeaders, "").status != 0) {
            std::fprintf(stderr, "import_bench: packet_builder --headers failed\n");
            return 1;
        }
        double withBest = 1e9;
        long withRss = 0;
        for (int r = 0; r < runs; ++r) {
            (void)removeTree(realFileSystem(), dir + "BENCH", nullptr);
            Run run = measure({selfPath(), "--child", dir, std::to_string(maxPerArea), "packetH"}, "");
            if (run.status != 0) {
                std::fprintf(stderr, "import_bench: import with HEADERS.DAT failed\n");
                return 1;
            }
            withBest = std::min(withBest, run.seconds);
            withRss = std::max(withRss, run.maxRssKb);
        }
        std::printf("HEADERS.DAT: %.1f MB\n", static_cast<double>(fileSize(realFileSystem(), dir + "packetH/HEADERS.DAT")) / 1e6);
        std::printf("import with HEADERS.DAT: %.3f s  (ratio to without %.2f; goal: at most 1.2)\n", withBest,
                    withBest / importBest);
        std::printf("import with HEADERS.DAT peak memory: %.1f MB resident (goal: under 16 MB)\n",
                    static_cast<double>(withRss) / 1024.0);
    }

    std::string korvan = bin + "korvan";
    if (fileExists(realFileSystem(), korvan)) {
        std::string work = dir + "full/";
        (void)makeDirectory(realFileSystem(), work, nullptr);
        std::vector<std::string> zipped = build;
        zipped.insert(zipped.end(), {"--archiver", "zip", "--out", work + "BENCH.QWK"});
        std::string unzip = findProgram("unzip");
        if (measure(zipped, "").status == 0 && !unzip.empty()) {
            // Side by side, best of the runs: unzip alone into a fresh
            // directory, then the whole import of a fresh copy of the packet.
            double unzipBest = 1e9, korvanBest = 1e9;
            long korvanRss = 0;
            int status = 0;
            for (int r = 0; r < runs; ++r) {
                Run u = measure({unzip, "-qoj", "BENCH.QWK", "-d", "unzipped"}, work);
                unzipBest = std::min(unzipBest, u.seconds);
                // Gone before the import, whose commit would write it out.
                (void)removeTree(realFileSystem(), work + "unzipped", nullptr);
                ::sync();
                std::string one = work + "run" + std::to_string(r) + "/";
                (void)makeDirectory(realFileSystem(), one, nullptr);
                if (existing && (!plainCopy(work + "BENCH.QWK", one + "FIRST.QWK") ||
                                 measure({korvan, "--import", "FIRST.QWK"}, one).status != 0))
                    return 1;
                if (!plainCopy(work + "BENCH.QWK", one + "BENCH.QWK")) return 1;
                Run k = measure({korvan, "--import", "BENCH.QWK"}, one);
                korvanBest = std::min(korvanBest, k.seconds);
                korvanRss = std::max(korvanRss, k.maxRssKb);
                status = std::max(status, k.status);
                (void)removeTree(realFileSystem(), one, nullptr);
                // Freeing a run's files is written out now, not in the
                // next run's commit or unzip.
                ::sync();
            }
            std::printf("unzip alone:       %.3f s\n", unzipBest);
            if (existing) std::printf("into a board that holds the packet's messages once already\n");
            std::printf("korvan --import of the zip packet (unzip and flagging included): %.3f s, "
                        "status %d, peak %.1f MB\n",
                        korvanBest, status, static_cast<double>(korvanRss) / 1024.0);
            std::printf("korvan --import / unzip alone: %.2f (goal: at most 1.2; peak under 16 MB)\n",
                        korvanBest / unzipBest);
        }
    }
    (void)removeTree(realFileSystem(), templ, nullptr);
    return 0;
}
