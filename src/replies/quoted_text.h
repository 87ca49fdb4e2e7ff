#pragma once
/// A stored message's text as the lines a reply quotes or a forward
/// carries, and the tagline taken from it. They read the colour-code
/// language of message text and wrap at the message editor's margin.

#include <optional>
#include <string>
#include <vector>

#include "msgbase/extended_header.h"

namespace korvan {

/// The lines of a stored message's text (0xE3 line ends), each starting
/// with `prefix`, colour codes and ANSI sequences removed when `strip`.
/// A line longer than 80 characters with its prefix is word-wrapped at the
/// editor's right margin (76), every piece with the prefix; a word too
/// long to wrap stays whole. The blank padding after the last line end is
/// not a line.
/// With `unicode` the text is Unicode message text (an 0xE3 that starts a
/// character ends no line).
std::vector<std::string> messageLines(const std::string& text, const std::string& prefix, bool strip,
                                      bool unicode = false);

/// A message's text in CP437 whatever set it was sent in, characters that
/// CP437 lacks as look-alikes: for what goes into the CP437 editor, the
/// reply store, the printer and the tagline file.
std::string cp437TextOf(const std::string& text, const ExtendedHeader& header);

/// A line without its colour codes and ANSI sequences.
std::string stripColourCodes(const std::string& line);

/// The tagline of a message's text: the first line after its tear line
/// ("---"), without colour codes and leading blanks, and without the
/// marker that starts it and everything up to the marker's next
/// occurrence. Nothing when there is no tear line or no such line.
std::optional<std::string> tagLineOf(const std::string& text);

}  // namespace korvan
