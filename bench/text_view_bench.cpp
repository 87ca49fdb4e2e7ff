// text_view_bench: times writing the lines of one huge message into the
// message window's text buffer (a 16 KB terminal view), as showing a
// message of 65,534 blocks of short lines does.
//
//   text_view_bench [--lines N] [--runs N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tv/tterminal.h"

using namespace korvan;

int main(int argc, char** argv) {
    long lines = 1000000;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--lines") == 0) lines = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        TTerminal view(TRect(0, 0, 78, 18), nullptr, nullptr, 16384);
        view.hide();  // as the message window fills it
        auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < lines; ++i) view.writeLine("> a short quoted line " + std::to_string(i % 100));
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, s);
        if (view.lineCount() < 2) return 1;
    }
    std::printf("%ld lines into a 16 KB text view: %.3f s (best of %d), %.2f us a line\n", lines, best, runs,
                best * 1e6 / static_cast<double>(lines));
    return 0;
}
