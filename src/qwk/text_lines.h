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
bool readTextLines(const std::string& path, std::vector<std::string>* lines, FileSystem& fs);

/// What readTextFileIn found.
enum class FileRead {
    Read,    ///< the lines are there
    Absent,  ///< no regular file of that name
    Failed,  ///< there, but it could not be read: `err` says which and why
};
/// Reads the file called `name` (in any case) in the directory `dir` into
/// lines. A missing file is absent; one that is there but cannot be looked
/// at or read is a failure with its reason, never taken for absent.
FileRead readTextFileIn(FileSystem& fs, const std::string& dir, std::string_view name,
                        std::vector<std::string>* lines, std::string* err);

/// Parses a decimal number, allowing blanks around it and a sign. False
/// for anything else (empty, letters, out of the range of long).
bool parseDecimal(std::string_view text, long* value);

/// Removes blanks at the end / at both ends.
std::string trimRight(std::string_view s);
std::string trimBlanks(std::string_view s);

/// Upper-cases the letters a to z only, as the message base compares names.
std::string upperAscii(std::string_view s);

}  // namespace korvan
