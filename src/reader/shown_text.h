#pragma once
/// The form a message's text is shown in, from what the board said about
/// it: its character set (CP437 stays bytes, UTF-8 and Latin-1 become
/// Unicode message text) and whether its paragraphs flow.

#include <string>

#include "msgbase/extended_header.h"
#include "reader/line_wrap.h"

namespace korvan {

/// Turns stored text into the text the message view is given, and returns
/// how the view reads it. A Unicode text that paints a screen with ANSI
/// goes to CP437 instead (look-alikes where needed): the screen is drawn
/// cell by cell in CP437. Flowed paragraphs are joined (the view wraps
/// them at its width and hangs their quote marks).
WrapStyle prepareShownText(const ExtendedHeader& header, std::string* text);

}  // namespace korvan
