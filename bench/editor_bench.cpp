// editor_bench: times the editor on a text near its 65,520-byte limit, in
// a window on a headless 80x25 screen so that every change is drawn:
// typing at the end of a 65,000-byte text, moving from its top to its
// bottom, reformatting the whole document and a replace-all of 5,000
// occurrences. Each figure should stay well under 50 ms.
//
//   editor_bench [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/editor_commands.h"
#include "editor/editor_dialog.h"
#include "editor/editor_window.h"
#include "platform/headless_backend.h"
#include "tv/tdesktop.h"
#include "tv/tprogram.h"

using namespace korvan;

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed milliseconds since `start` as a double, so that keys taking well under a millisecond
// still show a non-zero time.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// 65,000 bytes of prose in lines of about 70 characters; every eleventh
/// word is "cat" so that the text holds `cats` of them.
std::string prose(std::size_t size, int* cats) {
    std::string text;
    // `column` is the length of the line being built; `word` counts the words chosen so far and
    // drives the choice of the next one.
    int column = 0, word = 0;
    *cats = 0;
    while (text.size() < size) {
        // Even word numbers give "cat" until 5,000 have been counted; every other word, and every
        // word after that, is "editor" when its number is not a multiple of 3, else "gap". So word
        // 0 is cat, 1 editor, 3 gap.
        std::string w = word % 2 == 0 && *cats < 5000 ? "cat" : word % 3 ? "editor" : "gap";
        if (w == "cat") ++*cats;
        ++word;
        // A word that would pass column 70 together with its leading space starts a new CRLF line
        // instead: at column 66, "editor" gives 66+1+6 = 73 > 70, so it breaks.
        if (column + 1 + static_cast<int>(w.size()) > 70) {
            text += "\r\n";
            column = 0;
        } else if (column > 0) {
            text += ' ';
            ++column;
        }
        text += w;
        column += static_cast<int>(w.size());
    }
    // Cuts the last word's overshoot, so the text is exactly `size` bytes.
    text.resize(size);
    return text;
}

// A fresh headless 80x25 application with one editor window filling the desktop; `backend` is
// declared before `app`, so it is built first and the application can take it.
struct Bench {
    HeadlessBackend backend{80, 25};
    TApplication app{backend, {}};
    TEditorWindow* window;
    TFileTextEditor* ed;

    explicit Bench(const std::string& text) {
        window = new TEditorWindow(TProgram::deskTop->getExtent(), "", wnNoNumber, realFileSystem());
        TProgram::deskTop->insert(window);
        ed = window->EditorView;
        ed->insertChars(text, false);
        // The caret goes back to the top after loading, and the first full draw happens here,
        // outside any timed step.
        ed->setCurPtr(0, 0);
        app.redraw();
    }
    // Every event is followed by a redraw, so each timed step includes drawing its change.
    void send(TEvent e) {
        ed->handleEvent(e);
        app.redraw();
    }
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    // Arguments are read in pairs; unknown names and a trailing lone argument are ignored, and a
    // runs count of 0 leaves every figure at 1e9.
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    // Answers every editor dialog without a screen: the reformat question gets cmOK, and every
    // other dialog gets cmCancel.
    EditorDialogProc = [](int code, void* arg) -> std::uint16_t {
        if (code == edReformatDocument) *static_cast<std::uint16_t*>(arg) = 1;  // entire document
        return code == edReformatDocument ? cmOK : cmCancel;
    };
    int cats = 0;
    const std::string text = prose(65000, &cats);
    // Each figure starts high so that `std::min` keeps the best run.
    double typing = 1e9, worstKey = 1e9, move = 1e9, reformat = 1e9, replace = 1e9;
    for (int r = 0; r < runs; ++r) {
        {
            Bench b(text);
            b.ed->WordWrap = true;
            // Moving to the bottom is not timed here; only the 38 typed keys are.
            b.send(TEvent::command(evCommand, cmEdBottom));
            double worst = 0;
            auto start = Clock::now();
            const std::string typed = "typing goes on at the end of the text ";
            for (char c : typed) {
                auto key = Clock::now();
                b.send(TEvent::key(static_cast<std::uint8_t>(c)));
                worst = std::max(worst, msSince(key));
            }
            // The average per key: for example, 19 ms over the 38 characters gives 0.5 ms.
            typing = std::min(typing, msSince(start) / static_cast<double>(typed.size()));
            // Keeps the smallest of the runs' slowest keys.
            worstKey = std::min(worstKey, worst);
        }
        {
            Bench b(text);
            auto start = Clock::now();
            b.send(TEvent::command(evCommand, cmEdBottom));
            move = std::min(move, msSince(start));
            // The move must end with the caret at the text's end; otherwise the benchmark ends
            // with status 1 and no message.
            if (b.ed->Caret != b.ed->TextLen) return 1;
        }
        {
            Bench b(text);
            b.ed->RightMargin = 60;
            auto start = Clock::now();
            b.send(TEvent::command(evCommand, cmEdReformatText));
            reformat = std::min(reformat, msSince(start));
            std::string after = b.ed->text();
            std::size_t longest = 0, from = 0;
            // Measures each CRLF-ended line; the text after the last CRLF is not measured.
            for (std::size_t at; (at = after.find("\r\n", from)) != std::string::npos; from = at + 2)
                longest = std::max(longest, at - from);
            // Fails if any measured line is longer than the margin, or if the reformat changed
            // nothing.
            if (longest > 60 || after == text) {
                std::fprintf(stderr, "the reformat left a line of %zu characters\n", longest);
                return 1;
            }
        }
        {
            Bench b(text);
            FindText = "cat";
            ReplaceText = "dog";
            // The find and replace settings are shared globals, so they are set before the command
            // that acts on them.
            SearchOptions = efDoReplace | efReplaceAll;
            auto start = Clock::now();
            b.send(TEvent::command(evCommand, cmEdFindNext));
            replace = std::min(replace, msSince(start));
            // Every "cat" must be gone; none of the other words contains it.
            if (b.ed->text().find("cat") != std::string::npos) {
                std::fprintf(stderr, "replace-all left an occurrence\n");
                return 1;
            }
        }
    }
    std::printf("editor on %zu bytes (best of %d):\n", text.size(), runs);
    std::printf("  typing at the end     %8.3f ms a key (slowest key %.3f ms)\n", typing, worstKey);
    std::printf("  top to bottom         %8.3f ms\n", move);
    std::printf("  reformat document     %8.3f ms\n", reformat);
    std::printf("  replace all (%d)    %8.3f ms\n", cats, replace);
    return 0;
}
