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

/// One change a shaping plan makes: the cursor goes to `at`, `erase` bytes
/// go from there and `insert` comes in their place; with `track` the view
/// then follows the cursor (as it does after each line wrap breaks).
struct ShapeEdit {
    std::size_t at = 0;
    std::size_t erase = 0;
    std::string insert;
    bool track = false;

    bool operator==(const ShapeEdit&) const = default;
};

/// What reformatting a paragraph does.
struct ReformatPlan {
    enum class Outcome {
        Done,         ///< reformatted, or an empty line passed: the cursor moves on
        NotPossible,  ///< the first word or indentation leaves no room below the margin: nothing changes
        Stopped,      ///< a line could not be broken: the edits up to there stand
    };
    Outcome outcome = Outcome::Done;
    /// In order; each position as the text is when that edit is made.
    std::vector<ShapeEdit> edits;
    /// The cursor once the edits are made.
    std::size_t caret = 0;
    /// Just after the paragraph's last line break (the start of the empty
    /// line that ends it, or the text end), as found before the edits;
    /// none when the cursor's line was empty.
    std::optional<std::size_t> paragraphEnd;
};

/// Reformats the paragraph of the cursor's line, from that line down to
/// the next empty line or the text end: each line has the next joined to
/// it (two blanks after '!', '.', ':' or '?', else one) and is broken as
/// typing would break it at `margin` (wrapPlan, with `indentMode`), until
/// the paragraph's last line; then the cursor goes to the line after it.
/// On an empty line the cursor only moves down. `text` has CR LF line
/// ends and may start anywhere up to the cursor's line start; `caret` and
/// every position of the plan count from its start. A line is not broken
/// once fewer than two bytes are left below `capacity`.
ReformatPlan reformatPlan(std::string_view text, std::size_t caret, int margin, bool indentMode,
                          std::size_t capacity);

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
