#pragma once
/// Text files a user may write with other tools: the one rule that tells
/// their encoding and line ends, and the way back when KORVAN saves them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace korvan {

enum class TextEncoding : std::uint8_t { Cp437, Utf8 };
enum class LineEnds : std::uint8_t { CrLf, Lf, Cr };

/// How a text file was written; new files are CP437 with CR LF.
struct TextFileForm {
    TextEncoding encoding = TextEncoding::Cp437;
    LineEnds lineEnds = LineEnds::CrLf;
};

/// The bytes of a text file as CP437 with CR LF line ends. A file that is
/// valid UTF-8 and holds a byte of 0x80 or above is UTF-8 (a character with
/// no CP437 form becomes its look-alike, see appendCp437, or "?"); any
/// other file is CP437. LF, CR LF and a lone CR all end a line; the first
/// line end found gives the file's style. Every other byte, NUL included,
/// is kept. `replaced`, when given, counts the characters that were not
/// their own CP437 byte.
std::string textFromFile(std::string_view bytes, TextFileForm* form, std::size_t* replaced = nullptr);

/// CP437 text with CR LF line ends as the bytes of a file of `form`.
std::string textToFile(std::string_view text, const TextFileForm& form);

/// `text` cut into lines at CR LF, LF and lone CR; an end after the last
/// line makes no empty line. Lines are never shortened.
std::vector<std::string> splitLines(std::string_view text);

/// The two ways KORVAN reads a text file line by line. Both read only a
/// regular file (never block on a FIFO) and are false when there is none
/// or it cannot be read.
///
/// A file the user may write with other tools (FOOTER.TXT, QWKQUOTE.TXT,
/// QWKTAGL.TXT): decoded by textFromFile; a Ctrl-Z ends the text, as DOS
/// editors leave one. `form`, when given, gets the file's form, so that
/// what is added to it can be written the same way.
bool readUserTextLines(const std::string& path, std::vector<std::string>* lines, TextFileForm* form,
                       FileSystem& fs);

/// A file in one of KORVAN's stored formats (n.OUT, packet files): the
/// bytes as they are, CP437.
bool readStoredTextLines(const std::string& path, std::vector<std::string>* lines, FileSystem& fs);

}  // namespace korvan
