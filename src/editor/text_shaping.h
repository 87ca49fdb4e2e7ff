#pragma once

// The editor's text shaping as functions of a text and a margin: what goes
// where is decided here, the editor then makes the edits (so its undo,
// place marks and screen follow as for any other change).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvan {

/// `line` broken at blanks into pieces of at most `width` characters (the
/// blanks at a break go); a word longer than `width` stays whole on a
/// piece of its own. `firstWidth` is the room on the first piece (a line
/// that starts after other text). Never loses a character but those blanks.
std::vector<std::string> wrapAtMargin(std::string_view line, std::size_t width, std::size_t firstWidth);

/// Text with CR LF line ends, each line wrapped by wrapAtMargin; the first at
/// `firstWidth`.
std::string wrapTextAtMargin(std::string_view text, std::size_t width, std::size_t firstWidth);

/// Where the cursor's line breaks when typing crosses the right margin.
struct WrapPlan {
    enum class Kind {
        NewLineAtCursor,  ///< the cursor is at the line start: a plain new line
        NoBreak,          ///< no place to break: the line grows past the margin
        BlankLine,        ///< only blanks before the cursor: a new line without indentation
        Keep,             ///< the first word holds the cursor; the line stays
        BreakAt,          ///< a new line at `at`, a word start on the line
        BreakBeforeLine,  ///< the line's words all lie past the margin: at the word before the line
    };
    Kind kind = Kind::NoBreak;
    std::size_t at = 0;
};

/// How to wrap `line` (without its line break, trailing blanks and all)
/// with the cursor at `caret`. A break leaves at most `margin` bytes before
/// it and never the first word alone (with `indentMode`, the indentation of
/// an indented line counts as that word). The editor trims the line's
/// trailing blanks before it breaks.
WrapPlan wrapPlan(std::string_view line, std::size_t caret, int margin, bool indentMode);

/// How a line is centred: so many leading blanks go, so many come.
struct CentreEdit {
    std::size_t dropLeading = 0;
    std::size_t addLeading = 0;
};

/// How to centre `line` (without its trailing blanks) between column 0 and
/// `margin`; none when its text is wider than the margin or it is nothing
/// but blanks.
std::optional<CentreEdit> centreLinePlan(std::string_view line, int margin);

}  // namespace korvan
