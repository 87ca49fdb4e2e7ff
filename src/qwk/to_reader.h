#pragma once
/// TOREADER.EXT, what a QWKE door tells the reader beside the packet:
/// ASCII lines of a word and its arguments, of which two matter here:
///   ALIAS <the user's alias>
///   AREA <conference number> <flags>
/// Flags are single letters, case-sensitive: a, p or g say which messages
/// of the conference the user takes (all, personal, general), so any of
/// them means subscribed; F forced (it cannot be dropped), R read-only, H
/// handles only. Unknown words and letters are ignored; a line that does
/// not read is passed over, the rest of the file still counts.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace korvan {

constexpr const char* kToReaderExt = "TOREADER.EXT";
/// The name of the reader's own file of changes for the door.
constexpr const char* kToDoorExt = "TODOOR.EXT";

struct ToReaderInfo {
    bool present = false;  ///< the door sent the file: it speaks QWKE
    std::string alias;     ///< empty when none was given
    /// Each conference's flag letters as the door sent them.
    std::map<std::uint16_t, std::string> areaFlags;

    /// True for a conference the door lists with a, p or g.
    bool subscribed(std::uint16_t area) const;
    /// True for a conference the door lists with F.
    bool forced(std::uint16_t area) const;
};

/// The file's bytes as the door wrote them.
ToReaderInfo parseToReader(std::string_view text);

/// The TOREADER.EXT in `boardDir` (any case of the name); none (`present`
/// false) when there is none or it cannot be read.
ToReaderInfo readToReader(const std::string& boardDir, FileSystem& fs);

/// The TODOOR.EXT line that subscribes to `area` (all its messages) or
/// drops it.
std::string toDoorAreaLine(std::uint16_t area, bool subscribe);

}  // namespace korvan
