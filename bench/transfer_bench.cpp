// transfer_bench: downloads a large packet from a local FTP server (the
// tests' pyftpdlib board on 127.0.0.1) through the mail run's transfer,
// progress line included, and with the curl program on the same server;
// fails (status 1) when KORVAN reaches less than 80 % of curl's rate.
//
//   transfer_bench [--megabytes N] [--runs N]
//
// Needs /usr/bin/python3 with pyftpdlib and curl on PATH.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "best_of.h"
#include "mailrun/mail_run.h"
#include "mailrun/transfer.h"
#include "platform/file_system.h"
#include "platform/process.h"

using namespace korvan;

namespace {

// Writes `bytes` of seeded pseudo-random data in 64 KB blocks, cutting the last block short:
// 50,000,000 bytes make 762 full blocks and 61,568 bytes more. Returns false if the stream failed
// to open or to write.
bool writeRandom(const std::string& path, long long bytes) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 rng(7);
    std::vector<std::uint64_t> block(8192);
    for (long long done = 0; done < bytes; done += static_cast<long long>(block.size() * 8)) {
        for (auto& v : block) v = rng();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(std::min<long long>(bytes - done, static_cast<long long>(block.size() * 8))));
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    long long megabytes = 50;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--megabytes") megabytes = std::atoll(argv[i + 1]);
        if (a == "--runs") runs = std::atoi(argv[i + 1]);
    }
    char tmpl[] = "/tmp/korvan-transfer-XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    std::string srv = dir + "/srv";
    std::string err;
    // Megabytes here are decimal: 50 means 50,000,000 bytes.
    if (!makeDirectory(realFileSystem(), srv, &err) || !writeRandom(srv + "/MYBBS.QWK", megabytes * 1000000)) {
        std::fprintf(stderr, "transfer_bench: cannot write the packet in %s\n", dir.c_str());
        return 1;
    }
    std::string portFile = dir + "/port";
    pid_t server = ::fork();
    // The child becomes the Python FTP server, which writes its port to `portFile`; if exec fails,
    // it exits with 127 at once.
    if (server == 0) {
        std::string script = std::string(KORVAN_SOURCE_DIR) + "/tests/e2e/mailrun/ftp_server.py";
        ::execl("/usr/bin/python3", "python3", script.c_str(), "--root", srv.c_str(), "--user", "john", "--password",
                "secret", "--port-file", portFile.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    std::string port;
    // Polls every 100 ms, up to 100 times (about ten seconds), until the port file holds a line.
    for (int i = 0; i < 100 && port.empty(); ++i) {
        ::usleep(100000);
        std::ifstream in(portFile);
        std::getline(in, port);
    }
    // Stays 1 unless the rate comparison runs and passes.
    int status = 1;
    if (port.empty()) {
        std::fprintf(stderr, "transfer_bench: the FTP server did not start (python3-pyftpdlib?)\n");
    } else {
        std::string url = "ftp://127.0.0.1:" + port + "/MYBBS.QWK";
        std::string out = dir + "/out.qwk";
        double curl = bestOf(runs, [&] {
            ProcessSpec job{"curl", {"-s", "-S", "--user", "john:secret", "-o", out, url}};
            // A curl run counts only when it exits with 0 and the file has its full size.
            return runProcess(job) == 0 && fileSize(realFileSystem(), out) == megabytes * 1000000;
        });
        Connection conn;
        conn.user = "john";
        conn.password = "secret";
        long steps = 0;
        double ours = bestOf(runs, [&] {
            double last = -1;
            // A progress line is built at most once per 0.25 s of transfer time, so formatting it
            // is part of the timed download; the callback returns true each time.
            ProgressFn progress = [&](const TransferProgress& p) {
                if (p.seconds - last >= 0.25) {
                    last = p.seconds;
                    steps += static_cast<long>(progressLine(p).size() > 0);
                }
                return true;
            };
            TransferResult r = downloadFile(url, conn, out, false, progress, realFileSystem());
            return r.ok() && fileSize(realFileSystem(), out) == megabytes * 1000000;
        });
        double mb = static_cast<double>(megabytes);
        // Curl's time over ours is our rate over curl's: 0.5 s against 0.6 s gives 0.83, which
        // passes.
        double ratio = curl / ours;
        std::printf("%lld MB over loopback: curl %.3f s (%.0f MB/s), KORVAN %.3f s (%.0f MB/s): %.0f %% of curl's rate\n",
                    megabytes, curl, mb / curl, ours, mb / ours, 100 * ratio);
        status = ratio >= 0.8 ? 0 : 1;
        if (status) std::printf("transfer_bench: below 80 %% of curl's rate\n");
    }
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    // The port file is removed before the directory tree that holds it.
    removeIfPresent(realFileSystem(), dir + "/port");
    if (!removeTree(realFileSystem(), dir, &err)) std::fprintf(stderr, "transfer_bench: %s\n", err.c_str());
    return status;
}
