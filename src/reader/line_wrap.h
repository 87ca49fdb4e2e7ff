#pragma once
/// Wraps a rendered line (colour codes and all) to a view's width, for
/// showing only: the stored text keeps its long lines.

#include <functional>
#include <string>
#include <string_view>

namespace korvan {

/// How a view's rows are read for wrapping.
struct WrapStyle {
    /// The row is UTF-8 (Unicode message text): a character takes the
    /// cells it is drawn in (two for the wide ones), whatever its bytes.
    bool unicode = false;
    /// Re-flowed paragraphs: the quote marks a row starts with (">>" and
    /// one blank) start every continuation row too, so a quoted paragraph
    /// stays quoted at any width.
    bool hangQuotes = false;
};

/// Calls `row` with each screen row of `line` at `width` cells. A line
/// that fits, or that starts with the fixed-row mark, goes out unchanged. Otherwise each row breaks at the last
/// blank that still fits (a blank in the first column past the width
/// counts, so a row can be exactly full); the blanks at the break are
/// dropped, and a word longer than the width is cut. Colour codes take no
/// cells; every continuation row starts with the colour prefix of the state
/// at its break, the way each rendered line starts with one. Costs O(line).
void wrapLine(std::string_view line, int width, bool useColours, const std::function<void(std::string_view)>& row,
              WrapStyle style = {});

}  // namespace korvan
