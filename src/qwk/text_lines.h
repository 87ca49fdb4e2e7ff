#pragma once
/// Reading the small DOS text files that come with a packet (CONTROL.DAT,
/// DOOR.ID): lines end in CR LF, though some doors write bare LF; a line is
/// kept to 255 characters and its rest skipped; a Ctrl-Z ends the text.

#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace korvan {

constexpr std::size_t kMaxLineLength = 255;

/// Splits `data` into lines by the rules above.
std::vector<std::string> splitTextLines(std::string_view data);

/// Reads `path` into lines. False when it is not a regular file or cannot
/// be read.
bool readTextLines(const std::string& path, std::vector<std::string>* lines, FileSystem& fs = realFileSystem());

/// Parses a decimal number, allowing blanks around it and a sign. False
/// for anything else (empty, letters, out of the range of long).
bool parseDecimal(std::string_view text, long* value);

/// Removes blanks at the end / at both ends.
std::string trimRight(std::string_view s);
std::string trimBlanks(std::string_view s);

/// Upper-cases the letters a to z only, as the message base compares names.
std::string upperAscii(std::string_view s);

}  // namespace korvan
