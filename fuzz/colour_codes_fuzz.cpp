// Message text with colour codes and ANSI sequences, as the message window,
// its ANSI screen and the export see it.
#include <cstdlib>

#include "platform/disk.h"
#include "reader/ansi_canvas.h"
#include "reader/colour_codes.h"
#include "reader/text_render.h"

using namespace korvan;

namespace {

// Rendered rows, kept as the text view would keep them.
struct Rows : TextChannel {
    std::size_t bytes = 0;
    void write(std::string_view text) override {
        // Rendering consumes every ESC of the text: what is left are marks.
        for (std::size_t at = text.find('\x1B'); at != std::string_view::npos; at = text.find('\x1B', at + 2)) {
            ColourState st;
            if (!parseMark(text.substr(at), &st)) std::abort();
        }
        bytes += text.size();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    for (bool useColours : {true, false}) {
        ColourState state;
        std::size_t drawn = 0;
        walkLine(line, &state, useColours, [&](std::string_view piece, int) { drawn += piece.size(); });
        if (drawn > line.size()) std::abort();

        Rows rows;
        RenderOptions options;
        options.useColours = useColours;
        options.showIncludes = false;
        ColourState view;
        LineWriter(rows, view, options, realFileSystem()).render(line);

        AnsiCanvas canvas(ColourState{}, useColours);
        canvas.feed(line);
        std::size_t count = 0;
        canvas.rows([&](std::string_view) { ++count; });
        if (count > static_cast<std::size_t>(kCanvasRows)) std::abort();
    }
    (void)convertAnsi(line);
    (void)codesToAnsi(line);
    AnsiColourConverter converter;
    (void)converter.convert(line, ColourState{});
    return 0;
}
