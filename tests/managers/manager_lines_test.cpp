/*
 * Checks the fixed-width lines of the packet and system managers, the first word read back from
 * such a line, and the system information lines.
 */
#include "managers/manager_lines.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace korvan {
namespace {

// The time FixedClock gives for that local date.
std::time_t localDate(int y, int m, int d) {
    FixedClock c;
    c.setLocal(y, m, d);
    return c.now();
}

TEST(ManagerLines, PacketLines) {
    // Names fill 14 columns and are cut at 14, and the date reads month-day-year. Sizes are whole
    // kilobytes of 1024 rounded down, so 52300 is 51kB and 2047 is 1kB.
    const struct { const char* name; std::uint64_t size; const char* line; } cases[] = {
        {"MYBBS.QWK", 52300, "MYBBS.QWK     03-07-1995 51kB"},
        {"ABCDEFGH.QWK", 1023, "ABCDEFGH.QWK  03-07-1995 0kB"},   // 12 characters: two blanks
        {"X.QW1", 2047, "X.QW1         03-07-1995 1kB"},
        {"A-VERY-LONG-NAME.QWK", 0, "A-VERY-LONG-NA03-07-1995 0kB"},
    };
    for (const auto& c : cases) EXPECT_EQ(packetListLine(c.name, localDate(1995, 3, 7), c.size), c.line);
    EXPECT_EQ(firstWordOfLine("MYBBS.QWK     03-07-1995 51kB"), "MYBBS.QWK");
}

TEST(ManagerLines, SystemLinesAndInfo) {
    // The ID is padded to 10 columns, and a first word counts only when a blank follows it.
    EXPECT_EQ(systemListLine("ABCDEFGH", "The Board"), "ABCDEFGH  The Board");
    EXPECT_EQ(firstWordOfLine("  MYBBS     x"), "MYBBS");
    EXPECT_EQ(firstWordOfLine("NOBLANK"), std::nullopt);
    EXPECT_EQ(firstWordOfLine(""), std::nullopt);
    auto lines = systemInfoLines("Board", "Sys", "Town", "555", "ME", 7, false);
    EXPECT_EQ(lines, (std::vector<std::string>{"Name : Board", "Sysop: Sys", "City : Town", "Phone: 555", "You  : ME", "",
                                               "Compression used : <unknown>", "File requests NOT supported"}));
    // Archiver 1 is named ARJ and 7 is unknown, and the last argument chooses the file request
    // line.
    EXPECT_EQ(systemInfoLines("", "", "", "", "", 1, true)[6], "Compression used : ARJ");
    EXPECT_EQ(systemInfoLines("", "", "", "", "", 0, true)[7], "File requests supported");
}

}  // namespace
}  // namespace korvan
