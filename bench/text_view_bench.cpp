// text_view_bench: times writing the lines of one huge message into the
// message window's text buffer (a 16 KB terminal view), as showing a
// message of 65,534 blocks of short lines does; then renders such a
// message of long lines into the message window's own view, which wraps
// every one of them; then a 100 KB message up to its first screen.
//
//   text_view_bench [--lines N] [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reader/msg_text_view.h"
#include "reader/text_render.h"
#include "tv/tterminal.h"

#include "best_of.h"

using namespace korvan;

namespace {

}  // namespace

int main(int argc, char** argv) {
    long lines = 1000000;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--lines") == 0) lines = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    double best = bestOf(runs, [&] {
        TTerminal view(TRect(0, 0, 78, 18), nullptr, nullptr, 16384);
        view.hide();  // as the message window fills it
        for (long i = 0; i < lines; ++i) view.writeLine("> a short quoted line " + std::to_string(i % 100));
        return view.lineCount() >= 2;
    });
    std::printf("%ld lines into a 16 KB text view: %.3f s (best of %d), %.2f us a line\n", lines, best, runs,
                best * 1e6 / static_cast<double>(lines));

    // 65,534 blocks of 128 bytes: coloured lines of 190 characters, each
    // wrapped into three rows of the 78-column view.
    std::string text;
    const std::size_t size = 65534u * 128u;
    while (text.size() < size) {
        for (int w = 0; w < 19; ++w) text += w % 5 == 0 ? "\\RDword54321" : "abcdefghi ";
        text += '\xE3';
    }
    text.resize(size);
    best = bestOf(runs, [&] {
        TMsgTextView view(TRect(0, 0, 78, 18), nullptr, 16384, realFileSystem());
        view.hide();
        RenderOptions options;
        LineWriter(view, view.colour, options, realFileSystem()).render(text);
        return view.lineCount() >= 2;
    });
    std::printf("a message of 65,534 blocks of long lines into the message view: %.3f s (best of %d)\n", best, runs);

    // The first screen of a 100 KB message of short lines: everything is
    // written (held whole), then the top rows are read as a draw reads them.
    std::string hundred;
    for (int i = 1; hundred.size() < 100 * 1024; ++i)
        hundred += "> a quoted line " + std::to_string(i) + " of a long message\xE3";
    best = bestOf(runs * 10, [&] {
        TMsgTextView view(TRect(0, 0, 78, 18), nullptr, 16384, realFileSystem());
        view.hide();
        RenderOptions options;
        LineWriter(view, view.colour, options, realFileSystem()).render(hundred);
        view.scrollTo(0, 0);
        std::size_t cells = 0;
        for (int y = 0; y < 18; ++y) cells += view.line(view.delta.y + y).size();
        return cells > 0;
    });
    std::printf("the first screen of a 100 KB message: %.2f ms (best of %d)\n", best * 1e3, runs * 10);
    return 0;
}
