/*
 * Keeps one process-wide text source in a function-local static. stdText asks that source while it
 * is set, and otherwise falls back to the built-in English captions.
 */
#include "tv/std_texts.h"

#include <utility>

namespace korvan {
namespace {

StdTextSource& source() {
    static StdTextSource s;
    return s;
}

std::string english(StdText text) {
    switch (text) {
        case StdText::Yes: return "~Y~es";
        case StdText::No: return "~N~o";
        case StdText::Cancel: return "~C~ancel";
        case StdText::Open: return "~O~pen";
    }
    return {};
}

}  // namespace

void setStdTextSource(StdTextSource s) { source() = std::move(s); }

std::string stdText(StdText text) { return source() ? source()(text) : english(text); }

}  // namespace korvan
