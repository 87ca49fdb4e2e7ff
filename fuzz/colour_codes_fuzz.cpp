// Message text with colour codes and ANSI sequences, as the message window
// and the export see it.
#include <cstdlib>

#include "reader/colour_codes.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    for (bool useColours : {true, false}) {
        ColourState state;
        std::size_t drawn = 0;
        walkLine(line, &state, useColours, [&](std::string_view piece, int) { drawn += piece.size(); });
        if (drawn > line.size()) std::abort();
    }
    (void)convertAnsi(line);
    (void)codesToAnsi(line);
    return 0;
}
