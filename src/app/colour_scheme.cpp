/*
 * Builds the 101-entry application palette, derives the copy the views draw with, and reads and
 * writes KORVAN.COL. buildAppPalette gives the base that loadColourFile overlays with the stored
 * bytes. saveColourFile writes the palette and position back in the same length-prefixed layout
 * that loadColourFile reads.
 */
#include "app/colour_scheme.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan {

std::string buildAppPalette(std::string_view standard) {
    // The standard part is cut or zero-padded to exactly 63 bytes, so KORVAN's own entries always
    // begin at entry 64.
    std::string p(standard.substr(0, 63));
    p.resize(63, '\0');
    p.push_back('\x01');                                       // 64 message text
    for (int c = 0x02; c <= 0x0F; ++c) p.push_back(static_cast<char>(c));  // 65-78 colour codes
    p.push_back('\x1C');                                       // 79
    p.push_back('\x18');                                       // 80
    p.push_back('\x1E');                                       // 81 message header
    p.append(5, '\x20');                                       // 82-86
    for (int c = 0x81; c <= 0x8F; ++c) p.push_back(static_cast<char>(c));  // 87-101 blinking codes
    return p;
}

std::string paletteForViews(std::string_view stored) {
    std::string p(stored);
    // The loop rewrites bytes in place from front to back, so entry 66 takes its background from
    // the already rewritten 65, and so on. For example, Text 0x1E and entry 65 0x02 give (0x1E &
    // 0x70) | 0x02 = 0x12. A palette shorter than 80 entries is rewritten only up to its end.
    for (std::size_t entry = 65; entry <= 80 && entry <= p.size(); ++entry) {
        auto before = static_cast<std::uint8_t>(p[entry - 2]);
        auto own = static_cast<std::uint8_t>(p[entry - 1]);
        p[entry - 1] = static_cast<char>((before & 0x70) | (own & 0x0F));
    }
    return p;
}

bool loadColourFile(FileSystem& fs, const std::string& path, std::string_view built, ColourFile* file) {
    std::string data;
    if (!readWholeFile(fs, path, &data, nullptr) || data.empty()) return false;
    // Whatever the file lacks, the built palette stands for; whatever it
    // has beyond the application palette's entries is ignored.
    std::size_t length = static_cast<std::uint8_t>(data[0]);
    // For example, a length byte of 101 followed by only 50 bytes gives present 50. Entries 51-101
    // then keep their built values, and no position record is read, because present differs from
    // length.
    std::size_t present = std::min(length, data.size() - 1);
    file->palette = std::string(built);
    file->palette.resize(kAppPaletteSize, '\0');
    for (std::size_t i = 0; i < present && i < kAppPaletteSize; ++i) file->palette[i] = data[1 + i];
    file->position.clear();
    // The position is taken only when the whole palette was present and a size byte follows it. A
    // record cut short leaves position empty.
    if (present == length && data.size() > 1 + length) {
        std::size_t s = static_cast<std::uint8_t>(data[1 + length]);
        if (data.size() >= 2 + length + s)
            file->position.assign(data.begin() + static_cast<long>(2 + length),
                                  data.begin() + static_cast<long>(2 + length + s));
    }
    return true;
}

bool saveColourFile(FileSystem& fs, const std::string& path, const ColourFile& file, std::string* err) {
    std::string data;
    // The length and size are each written as one byte, matching the layout that loadColourFile
    // reads back.
    data.push_back(static_cast<char>(file.palette.size()));
    data += file.palette;
    data.push_back(static_cast<char>(file.position.size()));
    data.append(file.position.begin(), file.position.end());
    return writeFileAtomically(fs, path, data, err);
}

}  // namespace korvan
