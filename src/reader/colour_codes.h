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

/// The background of the view's own palette, as opposed to 0-7.
constexpr int kOwnBackground = -1;

/// The colour state of a text view: an index 0-31 (16-31 are 0-15
/// blinking), the blinking flag, the escape flag set by "\\" and the
/// background a screen mark chose.
struct ColourState {
    int index = kWhite;
    bool blinking = false;
    bool escaped = false;
    int background = kOwnBackground;
};

/// Screen marks: ANSI pictures need a background and rows that are not
/// wrapped, which the colour codes cannot say. A mark is ESC and one
/// character and takes no cell; rendered rows hold no other ESC, since
/// rendering consumes every ESC of the message.
constexpr char kMarkEsc = 27;
/// ESC "0".."7" sets the background, ESC "-" returns to the view's own.
std::string backgroundMark(int background);
/// Starts a row of a drawn screen: it is cut at the view's edge, never
/// wrapped. Also put after a "\" cell that must not begin a code.
constexpr std::string_view kFixedRowMark = "\x1B|";

/// Looks at text that starts with ESC and returns how many characters a
/// screen mark there takes (updating the background), or 0.
std::size_t parseMark(std::string_view text, ColourState* state);

/// The plain code of index 0-18 ("\BK" ... "\BI").
std::string_view plainCode(int index);

/// The codes that set `state` from any other: "\NO" or "\BI", then the
/// colour, then a background mark when the background is not the view's
/// own. Every rendered row starts with them.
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
/// of text to show; codes and screen marks are consumed, a "\\" that starts
/// none is shown. The state ends as the line leaves it.
template <typename Draw>
void walkLine(std::string_view line, ColourState* state, bool useColours, Draw&& draw) {
    constexpr std::string_view kStarts = "\\\x1B";
    for (auto at = line.find_first_of(kStarts); at != std::string_view::npos; at = line.find_first_of(kStarts)) {
        if (at) draw(line.substr(0, at), state->index);
        line.remove_prefix(at);
        std::size_t n = line[0] == kMarkEsc ? parseMark(line, state) : parseCode(line, state, useColours);
        if (n) {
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
