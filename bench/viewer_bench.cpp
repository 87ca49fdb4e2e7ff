// viewer_bench: opens a large NEWFILES.DAT the way the file viewer does —
// the line index is built in one pass and the first screen read through
// it — and prints the time, the disk speed of a plain read of the same
// file for comparison, and the peak memory of the process.
//
//   viewer_bench [--megabytes N]

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "reader/line_index.h"

using namespace korvan;

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    long megabytes = 200;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--megabytes") == 0) megabytes = std::atol(argv[i + 1]);
    char dir[] = "/tmp/viewer_bench.XXXXXX";
    if (!mkdtemp(dir)) return 1;
    std::string file = std::string(dir) + "/NEWFILES.DAT";
    {
        std::ofstream out(file, std::ios::binary);
        std::string line = "FILE0001.ZIP   123456  12-16-26  A file of the board, described in a line\r\n";
        for (long long size = 0; size < megabytes * 1024LL * 1024LL; size += static_cast<long long>(line.size()))
            out << line;
    }
    // A plain read of the whole file first, which also puts it in the cache
    // for both measurements alike.
    auto start = std::chrono::steady_clock::now();
    {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        static char buf[1 << 16];
        while (std::fread(buf, 1, sizeof buf, f) > 0) {}
        std::fclose(f);
    }
    double plain = seconds(start);

    start = std::chrono::steady_clock::now();
    std::string shown;
    long lines = 0;
    {
        TLineIndex index(file, std::string(dir) + "/", realFileSystem());
        lines = index.lineCount();
        std::string line;
        for (long k = 0; k < 25; ++k)
            if (index.getLine(k, &line)) shown += line;
    }
    double open = seconds(start);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld MB NEWFILES.DAT, %ld lines: index and first screen %.3f s; plain read %.3f s (%.2fx); "
                "peak memory %.1f MB\n",
                megabytes, lines, open, plain, open / plain, static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::remove(file.c_str());
    ::rmdir(dir);
    return shown.empty() ? 1 : 0;
}
