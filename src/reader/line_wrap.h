#pragma once
/// Wraps a rendered line (colour codes and all) to a view's width, for
/// showing only: the stored text keeps its long lines.

#include <functional>
#include <string>
#include <string_view>

namespace korvan {

/// Calls `row` with each screen row of `line` at `width` cells. A line
/// that fits, or that starts with the fixed-row mark, goes out unchanged. Otherwise each row breaks at the last
/// blank that still fits (a blank in the first column past the width
/// counts, so a row can be exactly full); the blanks at the break are
/// dropped, and a word longer than the width is cut. Colour codes take no
/// cells; every continuation row starts with the colour prefix of the state
/// at its break, the way each rendered line starts with one. Costs O(line).
void wrapLine(std::string_view line, int width, bool useColours, const std::function<void(std::string_view)>& row);

}  // namespace korvan
