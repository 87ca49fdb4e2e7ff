#pragma once
/// The colour-code language of stored message text. A colour is selected by
/// a backslash code: "\RD" (three characters) or "\#RD" (four), letters in
/// any case. ANSI colour sequences from the board are turned into these
/// codes when a message is shown, and turned back into ANSI for the console
/// in type mode.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvan {

/// Index of the codes with a meaning of their own among the plain codes.
constexpr int kCodeKeep = 16;   ///< "\IV": keep the current colour
constexpr int kCodeNormal = 17; ///< "\NO": grey, blinking off
constexpr int kCodeBlink = 18;  ///< "\BI": blinking on, colour kept
constexpr int kWhite = 15;
constexpr int kGrey = 7;

/// The colour state of a text view: an index 0-31 (16-31 are 0-15
/// blinking), the blinking flag and the escape flag set by "\\".
struct ColourState {
    int index = kWhite;
    bool blinking = false;
    bool escaped = false;
};

/// The plain code of index 0-18 ("\BK" ... "\BI").
std::string_view plainCode(int index);

/// The codes that set `state` from any other: "\NO" or "\BI", then the
/// colour. Every rendered row starts with them.
std::string colourPrefix(const ColourState& state);

/// The index of the plain code at the start of `text` (a "\" and two
/// letters, any case), or -1.
int matchPlainCode(std::string_view text);
/// The index (0-15) of the "#" code at the start of `text`, or -1.
int matchHashCode(std::string_view text);

/// Looks at text that starts with "\" and returns how many of its first
/// characters are consumed, i.e. not drawn: 3 or 4 for a colour code (the
/// state is updated; the colour index only when `useColours`), 1 for the
/// "\" of "\\" in front of a code (which is then drawn as text, the colour
/// unchanged), 0 when the "\" is an ordinary character.
std::size_t parseCode(std::string_view text, ColourState* state, bool useColours);

/// Walks a line as drawing it does: `draw(text, colourIndex)` gets each run
/// of text to show; codes are consumed, a "\\" that starts none is shown.
/// The state ends as the line leaves it.
template <typename Draw>
void walkLine(std::string_view line, ColourState* state, bool useColours, Draw&& draw) {
    for (auto at = line.find('\\'); at != std::string_view::npos; at = line.find('\\')) {
        if (at) draw(line.substr(0, at), state->index);
        line.remove_prefix(at);
        if (std::size_t n = parseCode(line, state, useColours)) {
            line.remove_prefix(n);
        } else {
            draw(line.substr(0, 1), state->index);
            line.remove_prefix(1);
        }
    }
    if (!line.empty()) draw(line, state->index);
}

/// Runs the state over a whole line, as drawing it would.
inline void advanceState(std::string_view line, ColourState* state, bool useColours) {
    walkLine(line, state, useColours, [](std::string_view, int) {});
}

/// Replaces the recognised ANSI colour sequences of a line (ESC "[0;31m",
/// ESC "[1;37m", ESC "[37m", ESC "[0m" ...) by colour codes. Any other
/// sequence loses its ESC and stays as text.
std::string convertAnsi(std::string_view line);

/// Turns the colour codes of a line into ANSI sequences for the console.
std::string codesToAnsi(std::string_view line);

}  // namespace korvan
