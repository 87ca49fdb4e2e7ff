#include "qwk/to_reader.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace korvan {
namespace {

// The lines a QWKE door writes, and what it writes wrongly, read as far as
// they make sense.
TEST(ToReader, AliasAndAreaFlags) {
    // Every case expects present to be true, even the ones that yield no alias and no areas. Only
    // the alias and the area-to-flags map differ between cases.
    const struct {
        const char* why;
        std::string text;
        std::string alias;
        std::map<std::uint16_t, std::string> flags;
    } cases[] = {
        {"a real board's lines", "ALIAS Rawhide\r\nAREA 1001 aOwFRLH\r\nAREA 1002 pPLA\r\nAREA 1003 OwRLH\r\n",
         "Rawhide", {{1001, "aOwFRLH"}, {1002, "pPLA"}, {1003, "OwRLH"}}},
        {"any case of the word, LF line ends, blanks around", "alias  Bob Smith \narea\t23 awOU\n", "Bob Smith",
         {{23, "awOU"}}},
        {"other words are passed over", "BULL BLT-1.4 System Stats\rKEYWORD qwk\rAREA 5 g", "", {{5, "g"}}},
        {"a number that does not read, or past 16 bits, is no area",
         "AREA x a\r\nAREA -1 a\r\nAREA 65536 a\r\nAREA 65535 p\r\nAREA\r\n", "", {{65535, "p"}}},
        {"an area without flags is listed, unsubscribed", "AREA 9\r\n", "", {{9, ""}}},
        {"a later line for an area wins", "AREA 9 a\r\nAREA 9 D\r\n", "", {{9, "D"}}},
        {"control characters leave the alias and the flags", "ALIAS \x1b[2JX\x07Y\r\nAREA 3 a\x1b" "F\r\n", "[2JXY",
         {{3, "aF"}}},
        {"an empty alias keeps none", "ALIAS   \r\n", "", {}},
    };
    for (const auto& c : cases) {
        ToReaderInfo info = parseToReader(c.text);
        EXPECT_TRUE(info.present) << c.why;
        EXPECT_EQ(info.alias, c.alias) << c.why;
        EXPECT_EQ(info.areaFlags, c.flags) << c.why;
    }
}

TEST(ToReader, SubscribedAndForcedFollowTheLetters) {
    // By these cases, a lower-case a, p or g makes an area subscribed. F beside p makes it forced
    // as well, and letters that select nothing leave it unsubscribed.
    ToReaderInfo info = parseToReader("AREA 1 a\r\nAREA 2 pF\r\nAREA 3 gw\r\nAREA 4 OwRLH\r\nAREA 5 A\r\n");
    const struct {
        std::uint16_t area;
        bool subscribed, forced;
    } cases[] = {
        {1, true, false}, {2, true, true}, {3, true, false},
        {4, false, false},  // read-only, local, handles: no selection letter
        {5, false, false},  // letters are case-sensitive: A is pick-an-alias
        {6, false, false},  // not listed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info.subscribed(c.area), c.subscribed) << c.area;
        EXPECT_EQ(info.forced(c.area), c.forced) << c.area;
    }
    // An area is written back with the letter a when subscribing and D when not, in the same AREA
    // form the parser reads.
    EXPECT_EQ(toDoorAreaLine(1001, true), "AREA 1001 a");
    EXPECT_EQ(toDoorAreaLine(1001, false), "AREA 1001 D");
}

TEST(ToReader, FoundInTheBoardDirectoryInAnyCase) {
    testing::ScratchDir dir;
    // With no file in the directory present is false. The file is then written in lower case and
    // must still be found.
    EXPECT_FALSE(readToReader(dir.path(), realFileSystem()).present);
    dir.write("toreader.ext", "ALIAS Rawhide\r\n");
    ToReaderInfo info = readToReader(dir.path(), realFileSystem());
    EXPECT_TRUE(info.present);
    EXPECT_EQ(info.alias, "Rawhide");
}

}  // namespace
}  // namespace korvan
