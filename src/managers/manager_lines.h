#pragma once
/// The place and the list lines of the packet manager and the system
/// manager, the name a chosen line stands for, and the lines of a board's
/// info window.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tv/objects.h"

namespace korvan {

/// Columns [left, right) of the last 16 lines of `desktop` (all of them on
/// a shorter desktop).
TRect managerBounds(const TRect& desktop, int left, int right);

/// "MYBBS.QWK     03-07-1995 51kB": the name in 14 columns, the date
/// (month-day-year, the year in 5 columns) and the size in whole kB.
std::string packetListLine(std::string_view fileName, std::time_t modified, std::uint64_t size);

/// The BBSID in 10 columns, then the board's name.
std::string systemListLine(std::string_view bbsId, std::string_view boardName);

/// The first word of a list line (its first 40 characters, leading blanks
/// skipped); nothing when the text holds no blank after it.
std::optional<std::string> firstWordOfLine(std::string_view line);

/// The info window's lines (line 6 empty) for a board.
std::vector<std::string> systemInfoLines(std::string_view boardName, std::string_view sysop,
                                         std::string_view city, std::string_view phone,
                                         std::string_view userName, int archiver, bool canRequest);

}  // namespace korvan
