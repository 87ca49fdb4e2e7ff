/*
 * Checks the helpers that format rows for the area list, the message list and the message header,
 * and the parsers that read area and message numbers back from those rows. Area rows put the
 * number and an unread mark in a column, then the name and the unread count (high minus last
 * read).
 */
#include "reader/list_lines.h"

#include <gtest/gtest.h>

#include "tv/string_collection.h"

namespace korvan {
namespace {

TEST(ListLines, AreaLinesAndWhatTheyReadBackAs) {
    const struct {
        int area;
        const char* name;
        std::int16_t high, lastRead;
        const char* line;
    } cases[] = {
        {7, "General", 5, 2, "7*   General (3)"},
        {12, "Chat", 4, 4, "12   Chat (0)"},
        {999, "Scan Result", 3, 0, "999* Scan Result (3)"},
        // Numbers wider than the column stay whole, with their mark.
        {4017, "Linux", 9, 0, "4017* Linux (9)"},
        {10004, "Wide", 1, 1, "10004 Wide (0)"},
        {32767, "Last", 2, 0, "32767* Last (2)"},
    };
    for (const auto& c : cases) {
        // For area 7 with high 5 and last read 2, "7*" is padded to five columns and the count is
        // 5 - 2 = 3; with high equal to last read there is no mark and the count is 0.
        std::string line = areaListLine(c.area, c.name, c.high, c.lastRead);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(areaOfLine(line), c.area) << line;
    }
    // A row must start with digits; a leading letter or blank gives no area.
    EXPECT_EQ(areaOfLine("abc General (1)"), std::nullopt);
    EXPECT_EQ(areaOfLine(" 7 x"), std::nullopt);
}

TEST(ListLines, AreaListSortsByNameAndDropsEqualLines) {
    // Sorting is by name, not by area number, so 10004 Alpha comes first.
    TStringCollection areas(compareAreaLines);
    areas.insert(areaListLine(3, "Zeta", 1, 0));
    areas.insert(areaListLine(10004, "Alpha", 1, 0));
    areas.insert(areaListLine(5, "Mid", 1, 0));
    // insert returns -1 for a row equal to one already held, so a second area with the same name
    // and count is dropped.
    EXPECT_EQ(areas.insert(areaListLine(6, "Mid", 1, 0)), -1);  // same name and count: listed once
    EXPECT_EQ(areas.items(), (std::vector<std::string>{"10004* Alpha (1)", "5*   Mid (1)", "3*   Zeta (1)"}));
}

TEST(ListLines, MessageLines) {
    EXPECT_EQ(messageListLine(1, true, true, "Sysop", "Welcome"),
              "1   *\xFB Sysop                     Welcome                       ");
    // The sender's column is cut; a subject (a full one, from HEADERS.DAT)
    // runs on to the end of the row.
    std::string line = messageListLine(1000, false, false, std::string(30, 'f'), std::string(40, 's'));
    // The 30-character sender is cut to 25 columns, and the 40-character subject is kept whole.
    EXPECT_EQ(line, "1000    " + std::string(25, 'f') + " " + std::string(40, 's'));
    EXPECT_EQ(messageOfLine(line), 1000);
    EXPECT_EQ(messageOfLine("x"), std::nullopt);
}

TEST(ListLines, ReadDecimal) {
    const struct { const char* text; long value; } cases[] = {
        {" 200", 200}, {"abc", 0}, {"12a", 0}, {"", 0}, {"-3", -3}, {"0", 0}, {"99999", 99999},
    };
    // Leading blanks and a minus sign are accepted; any non-digit after the number, or no digits
    // at all, gives 0.
    for (const auto& c : cases) EXPECT_EQ(readDecimal(c.text), c.value) << c.text;
}

TEST(ListLines, HeaderTexts) {
    HeaderFields h{"Sysop", "John Doe", "Hello", "03-07-95", "13:45", true, true};
    // The arguments are this message's number and the total, shown as "12/40"; the kept and read
    // flags add "(KEPT)" and "(read)".
    HeaderTexts t = headerTexts(h, 12, 40);
    EXPECT_EQ(t.from, "From : Sysop                         Date : 03-07-95 (KEPT)");
    EXPECT_EQ(t.to, "  To : John Doe                      Time : 13:45");
    EXPECT_EQ(t.subject, "Subj : Hello                         ");
    EXPECT_EQ(t.number, " Msg # 12/40 (read)");
    EXPECT_EQ(t.separator, std::string(78, '\xC4'));
    h.isKept = h.isRead = false;
    t = headerTexts(h, 1, 1);
    EXPECT_EQ(t.from, "From : Sysop                         Date : 03-07-95");
    EXPECT_EQ(t.number, " Msg # 1/1");
}

TEST(ListLines, HeaderTextsOfFullNamesAndSubjects) {
    // The name column widens to the longest of the two names, so the To row pads "All" to the same
    // width and both dates stay in line.
    const std::string longName = "Dr. Bartholomew Alexander Fitzgerald";  // 36 characters
    const std::string longSubject = "Re: Can't get anymore return mail from the hub";
    const struct {
        const char* what;
        HeaderFields h;
        std::string from, to, subject;
        bool numberOnSeparator;
    } cases[] = {
        {"a subject that fits stays before the number",
         {"Sysop", "All", "Short one", "01-16-26", "03:05", false, false, "-0800"},
         "From : Sysop                         Date : 01-16-26",
         "  To : All                           Time : 03:05 -0800",
         "Subj : Short one                     ", false},
        {"a long subject takes the row, the number goes to the separator",
         {"Sysop", "All", longSubject, "01-16-26", "03:05", false, false},
         "From : Sysop                         Date : 01-16-26",
         "  To : All                           Time : 03:05",
         "Subj : " + longSubject, true},
        {"a long name widens both name columns",
         {longName, "All", "Hi", "01-16-26", "03:05", true, false},
         "From : " + longName + " Date : 01-16-26 (KEPT)",
         "  To : All" + std::string(longName.size() - 2, ' ') + "Time : 03:05",
         "Subj : Hi                            ", false},
    };
    for (const auto& c : cases) {
        HeaderTexts t = headerTexts(c.h, 3, 9);
        EXPECT_EQ(t.from, c.from) << c.what;
        EXPECT_EQ(t.to, c.to) << c.what;
        EXPECT_EQ(t.subject, c.subject) << c.what;
        EXPECT_EQ(t.numberOnSeparator, c.numberOnSeparator) << c.what;
        // However it is laid out, the From row never exceeds 78 columns.
        EXPECT_LE(t.from.size(), 78u) << c.what;
    }
    // However long, a name leaves room for the date on the row.
    HeaderTexts t = headerTexts({std::string(100, 'n'), "All", "Hi", "01-16-26", "03:05", true, false}, 1, 1);
    // A 100-character name is cut so the row, date included, is exactly 78 columns.
    EXPECT_EQ(t.from.size(), 78u);
}

TEST(ListLines, AFullSubjectRunsOnInTheMessageList) {
    // A subject longer than its column runs on to the end of the row; a short one is padded.
    EXPECT_EQ(messageListLine(7, true, false, "Alice Smith", "Looking for a good offline reader for my laptop"),
              "7   *  Alice Smith               Looking for a good offline reader for my laptop");
    EXPECT_EQ(messageListLine(7, false, true, "Alice Smith", "Short"),
              "7    \xFB Alice Smith               Short                         ");
}

}  // namespace
}  // namespace korvan
