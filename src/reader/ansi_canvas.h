#pragma once
/// ANSI from the boards, read the way a terminal reads it. Most messages
/// only colour their letters: their sequences become colour codes and the
/// text flows and wraps like any other. Pictures from the art areas move
/// the cursor, erase and paint backgrounds: they are drawn on an 80-column
/// screen whose rows become the view's rows, cut at its edge rather than
/// wrapped. No sequence is ever shown as text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/colour_codes.h"

namespace korvan {

constexpr int kScreenWidth = 80;
constexpr int kScreenHeight = 25;
/// Rows kept above the cursor; older ones scroll away, as text longer than
/// the view's buffer loses its first lines anyway.
constexpr int kCanvasRows = 2000;

/// Reads escape sequences one byte at a time, so a sequence may arrive in
/// pieces. Counts are clamped, so a hostile ESC "[99999999C" costs nothing.
class EscapeReader {
public:
    enum class Step {
        Text,      ///< the byte is text (perhaps after a broken sequence)
        Inside,    ///< the byte belongs to a sequence not finished yet
        Control,   ///< ESC "[" ... final: see final(), param(), count()
        Escape,    ///< ESC and one character: see final()
    };
    Step feed(unsigned char b);
    /// Forgets a sequence not finished (a line end cuts it).
    void reset() { state_ = State::Text; }
    /// Whether a sequence has begun and not finished.
    bool inside() const { return state_ != State::Text; }

    char final() const { return final_; }
    /// Whether the sequence has a private marker or intermediate bytes
    /// (ESC "[?25l" ...): none of those draws anything.
    bool isPrivate() const { return private_; }
    int count() const { return count_; }
    /// Parameter i, or `missing` when it was not given (or 0 where the
    /// terminal reads 0 as 1: the caller decides).
    int param(int i, int missing = 0) const { return i < count_ && given_[i] ? params_[i] : missing; }

private:
    static constexpr int kMaxParams = 16;
    static constexpr int kMaxValue = 9999;
    enum class State { Text, Escape, Control };
    Step text(unsigned char b);
    State state_ = State::Text;
    char final_ = 0;
    bool private_ = false;
    int count_ = 0;
    std::array<int, kMaxParams> params_{};
    std::array<bool, kMaxParams> given_{};
};

/// Whether text paints a screen (moves the cursor, erases, saves or
/// restores the cursor, sets a background or reverse video) rather than
/// only colouring its letters.
bool ansiPaintsScreen(std::string_view text);

/// The attributes a terminal keeps beside the colour codes' state.
struct AnsiPen {
    ColourState colour;  ///< foreground index, blinking, background
    bool bold = false;
    bool reverse = false;
};

/// Turns the colour sequences of text that only colours its letters into
/// colour codes; any other sequence is dropped. Bold carries from line to
/// line, as on a terminal.
class AnsiColourConverter {
public:
    /// Converts `text`, which starts in colour `start`. A sequence cut at
    /// the end is finished by the next call.
    std::string convert(std::string_view text, const ColourState& start);
    /// The line has ended: a sequence not finished is dropped.
    void endLine() { reader_.reset(); }
    bool pending() const { return reader_.inside(); }

private:
    EscapeReader reader_;
    bool bold_ = false;
};

/// An 80-column terminal screen with the rows that scrolled off above it.
/// It starts empty, the cursor at the top left, in colour `start`. The
/// colour codes of the text ("\RD") change the colour without taking a
/// cell, as they do when the text is typed to the console. Writing the
/// 80th column wraps only when more text follows, so a full row ended by a
/// line end leaves no empty row.
class AnsiCanvas {
public:
    AnsiCanvas(const ColourState& start, bool useColours);

    /// Draws more text: 0xE3 and LF end a line (the cursor goes to the
    /// start of the next), CR returns, BS and TAB move; NUL, BEL and ^Z are
    /// not shown, other control characters are shown as their glyphs.
    void feed(std::string_view text);

    /// Each row from the top down to the last one with something on it, in
    /// the form the message text view stores: a fixed-row mark, colour
    /// codes and background marks, the characters; blanks on the view's own
    /// background are left off the end.
    void rows(const std::function<void(std::string_view)>& row) const;

    /// How far down the cursor has ever been, counting the rows that
    /// scrolled away: the number of screen rows the text took so far.
    long depth() const { return depth_; }
    const AnsiPen& pen() const { return pen_; }

private:
    struct Cell {
        char ch = ' ';
        std::int8_t index = kWhite;  ///< colour index 0-31
        std::int8_t background = kOwnBackground;
    };
    using Row = std::vector<Cell>;  ///< empty, or kScreenWidth cells

    void print(char c);
    void lineFeed();
    void control(const EscapeReader& seq);
    void moveTo(int row, int col);
    void erase(int row, int from, int to);
    Cell blank() const;
    void touch();
    static std::size_t shownCells(const Row& row);
    static std::string rowText(const Row& row);

    bool useColours_;
    AnsiPen pen_;
    EscapeReader reader_;
    std::deque<Row> rows_;  ///< always top_ + kScreenHeight rows
    int top_ = 0;           ///< the screen's first row
    int row_ = 0, col_ = 0;
    bool wrapPending_ = false;
    int savedRow_ = 0, savedCol_ = 0;  ///< relative to the screen
    long scrolled_ = 0;                ///< rows dropped from the top
    long depth_ = 0;
};

}  // namespace korvan
