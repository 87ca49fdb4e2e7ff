#pragma once
/// "format=flowed" text (RFC 3676) made ready for a view that wraps: the
/// lines a paragraph was sent in, each but the last ending in a blank (a
/// soft line break), become one line again, which the view wraps at its
/// own width, and again when the width changes.

#include <string>
#include <string_view>

namespace korvan {

/// Joins the soft-broken lines of stored message text (0xE3 line ends;
/// Unicode message text when `unicode`). A line's quote depth is the number
/// of ">" it starts with; only lines of the same depth join. One blank
/// after the marks, or at the start of an unquoted line, is space-stuffing
/// and goes. A joined quoted paragraph starts with its marks and one blank
/// (">> "), so the view can repeat them. The signature separator "-- " is
/// never a soft break. With `delSp` the soft-break blank goes too (for
/// text that had to break inside words). Blanks that pad the end of the
/// last block stay as they are.
std::string joinFlowedLines(std::string_view text, bool unicode, bool delSp = false);

}  // namespace korvan
