/*
 * Builds the screen rectangle and the text lines of the packet manager, the system manager and the
 * board info window, and turns a chosen line back into its first word.
 */
#include "managers/manager_lines.h"

#include <algorithm>
#include <cstdio>

#include "platform/clock.h"
#include "reader/list_lines.h"

namespace korvan {

TRect managerBounds(const TRect& desktop, int left, int right) {
    return TRect(left, std::max(desktop.a.y, desktop.b.y - 16), right, desktop.b.y);
}

std::string packetListLine(std::string_view fileName, std::time_t modified, std::uint64_t size) {
    DateTime d = toLocal(modified);
    char date[12];
    // Month and day are taken modulo 100, so each fills exactly two digits and "MM-DD-" fits the
    // 12-byte buffer.
    std::snprintf(date, sizeof date, "%02d-%02d-", d.month % 100, d.day % 100);
    // The size is whole kilobytes rounded down: 52,736 bytes gives 51kB.
    return fitText(fileName, 14) + date + fitText(std::to_string(d.year), 5) + std::to_string(size / 1024) + "kB";
}

std::string systemListLine(std::string_view bbsId, std::string_view boardName) {
    return fitText(bbsId, 10) + std::string(boardName);
}

std::optional<std::string> firstWordOfLine(std::string_view line) {
    // Only the first 40 characters are searched, so "  MYBBS    Board" gives "MYBBS", while a word
    // with no blank after it within them gives nothing.
    line = line.substr(0, 40);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    auto blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(0, blank));
}

std::vector<std::string> systemInfoLines(std::string_view boardName, std::string_view sysop,
                                         std::string_view city, std::string_view phone,
                                         std::string_view userName, int archiver, bool canRequest) {
    static const char* const kArchivers[] = {"PKZip", "ARJ", "LHA", "PAK"};
    // Archiver codes 0 to 3 pick a name from the table; any other value shows "<unknown>".
    std::string compression = archiver >= 0 && archiver <= 3 ? kArchivers[archiver] : "<unknown>";
    return {"Name : " + std::string(boardName),
            "Sysop: " + std::string(sysop),
            "City : " + std::string(city),
            "Phone: " + std::string(phone),
            "You  : " + std::string(userName),
            "",
            "Compression used : " + compression,
            canRequest ? "File requests supported" : "File requests NOT supported"};
}

}  // namespace korvan
