#pragma once
/// Text files a user may write with other tools: the one rule that tells
/// their encoding and line ends, and the way back when KORVAN saves them.

#include <cstdint>
#include <string>
#include <string_view>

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
/// no CP437 form becomes "?"); any other file is CP437. LF, CR LF and a
/// lone CR all end a line; the first line end found gives the file's style.
/// Every other byte, NUL included, is kept.
std::string textFromFile(std::string_view bytes, TextFileForm* form);

/// CP437 text with CR LF line ends as the bytes of a file of `form`.
std::string textToFile(std::string_view text, const TextFileForm& form);

}  // namespace korvan
