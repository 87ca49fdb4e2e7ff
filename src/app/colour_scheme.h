#pragma once
/// KORVAN's colours: the application palette is the windowing library's
/// standard palette (entries 1-63) extended by 38 entries of our own for
/// the message window and its colour codes, and KORVAN.COL keeps the
/// user's edited palette with the colour dialog's last position.
///
/// KORVAN.COL, in the working directory:
///   0        1  L, the palette's length (101)
///   1        L  the palette entries as stored
///   1+L      1  S, the size of the dialog position that follows (0: none)
///   2+L      S  selected group (1 byte), group count G (1 byte), then G
///               bytes: the selected item of each group (S = G + 2)

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvan {

class FileSystem;

constexpr std::size_t kAppPaletteSize = 101;
constexpr int kPaletteText = 64;       ///< message text
constexpr int kPaletteMsgHeader = 81;  ///< "Msg.Header"

/// The stored palette: `standard` (entries 1-63) and KORVAN's entries
/// 64-101. Entry i is byte i-1.
std::string buildAppPalette(std::string_view standard);

/// The palette as views get it: entries 65-80 take the background of the
/// entry before them (so all end up with the background of "Text"), keep
/// their foreground, and lose the blink bit.
std::string paletteForViews(std::string_view stored);

struct ColourFile {
    std::string palette;                 ///< as stored, before the views' rewrite
    std::vector<std::uint8_t> position;  ///< the dialog position record, or empty
};

/// Reads KORVAN.COL over `built`: false when it is missing, unreadable or
/// empty. A palette shorter than 101 entries (or cut short) keeps the built
/// entries past its end, a longer one is cut to 101; the position record
/// is empty when the file has none or it is cut short.
bool loadColourFile(FileSystem& fs, const std::string& path, std::string_view built, ColourFile* file);

/// Writes KORVAN.COL. On failure no file is left behind.
bool saveColourFile(FileSystem& fs, const std::string& path, const ColourFile& file, std::string* err);

}  // namespace korvan
