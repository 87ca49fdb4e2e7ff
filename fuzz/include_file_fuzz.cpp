// Include files ("%%NAME" lines) as the message window and type mode show
// them: a message text naming files, one of which is the input's, found in
// the board's INCLUDE directory. Names that would leave the directory are
// never found; nothing rendered holds an ESC that is not our own mark.
#include <cstdlib>

#include "platform/disk.h"
#include "fuzz_support.h"
#include "reader/colour_codes.h"
#include "reader/text_render.h"

using namespace korvan;

namespace {

struct Rows : TextChannel {
    void write(std::string_view text) override {
        for (std::size_t at = text.find('\x1B'); at != std::string_view::npos; at = text.find('\x1B', at + 2)) {
            ColourState st;
            if (!parseMark(text.substr(at), &st)) std::abort();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::splitParts(data, size, 3);
    const std::string top = fuzz::scratchDir() + "include/";
    fuzz::resetDir(top);
    fuzz::resetDir(top + "BOARD");
    fuzz::resetDir(top + "BOARD/INCLUDE");
    fuzz::writeFile(top + "BOARD/INCLUDE/INC.TXT", parts[1]);
    fuzz::writeFile(top + "BOARD/INCLUDE/INC.ANS", parts[1]);
    fuzz::writeFile(top + "SECRET", "never shown");

    RenderOptions options;
    options.boardDir = top + "BOARD/";
    options.msgBasePath = top;
    // A name from the input is found only as a plain name inside INCLUDE.
    std::string name(parts[2]);
    std::string found = findIncludeFile(realFileSystem(), options, name);
    if (!found.empty() && found.find(top + "BOARD/INCLUDE/") != 0 && found.find(top + "INCLUDE/") != 0) std::abort();
    if (!findIncludeFile(realFileSystem(), options, "../SECRET").empty()) std::abort();

    for (bool colours : {true, false}) {
        options.useColours = colours;
        Rows rows;
        ColourState state;
        LineWriter writer(rows, state, options, realFileSystem());
        writer.render(parts[0]);
        writer.include("%%INC.TXT");
        writer.include("%%" + name);
    }
    std::size_t lines = 0;
    typeText(parts[0], options, realFileSystem(), [&](std::string_view) { ++lines; }, [] {});
    return 0;
}
