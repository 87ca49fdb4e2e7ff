#include "app/colour_scheme.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

std::uint8_t entry(const std::string& p, int i) { return static_cast<std::uint8_t>(p[i - 1]); }

TEST(ColourScheme, BuiltPaletteEntries) {
    std::string p = buildAppPalette(std::string(63, '\x07'));
    ASSERT_EQ(p.size(), 101u);
    EXPECT_EQ(entry(p, 63), 0x07);
    EXPECT_EQ(entry(p, 64), 0x01);  // message text: blue on black
    EXPECT_EQ(entry(p, 65), 0x02);
    EXPECT_EQ(entry(p, 78), 0x0F);
    EXPECT_EQ(entry(p, 79), 0x1C);
    EXPECT_EQ(entry(p, 80), 0x18);
    EXPECT_EQ(entry(p, 81), 0x1E);  // header: yellow on blue
    for (int i = 82; i <= 86; ++i) EXPECT_EQ(entry(p, i), 0x20);
    EXPECT_EQ(entry(p, 87), 0x81);
    EXPECT_EQ(entry(p, 101), 0x8F);
}

TEST(ColourScheme, ViewsGetTheTextBackgroundUnderEveryColourCode) {
    std::string p = buildAppPalette(std::string(63, '\0'));
    p[64 - 1] = '\x71';  // "Text" on a grey background
    p[70 - 1] = '\xC5';  // blink bit and another background: both go
    std::string v = paletteForViews(p);
    for (int i = 65; i <= 80; ++i) EXPECT_EQ(entry(v, i) & 0xF0, 0x70) << i;
    EXPECT_EQ(entry(v, 70), 0x75);
    EXPECT_EQ(entry(v, 79), 0x7C);
    EXPECT_EQ(entry(v, 81), 0x1E);  // untouched past 80
    EXPECT_EQ(entry(v, 64), 0x71);
}

TEST(ColourScheme, ColourFileRoundTripAndBadFiles) {
    ScratchDir dir;
    ColourFile f{buildAppPalette(std::string(63, '\x1F')), {5, 3, 1, 2, 4}};
    std::string err;
    ASSERT_TRUE(saveColourFile(dir.file("KORVAN.COL"), f, &err)) << err;
    std::string raw = dir.read("KORVAN.COL");
    ASSERT_EQ(raw.size(), 1u + 101 + 1 + 5);
    EXPECT_EQ(raw[0], 101);
    EXPECT_EQ(raw[102], 5);
    ColourFile back;
    ASSERT_TRUE(loadColourFile(dir.file("KORVAN.COL"), &back));
    EXPECT_EQ(back.palette, f.palette);
    EXPECT_EQ(back.position, f.position);

    const std::string bad[] = {"", std::string(1, '\x05') + "abcde\0", raw.substr(0, 50), raw.substr(0, 104)};
    for (const auto& b : bad) {
        dir.write("BAD.COL", b);
        EXPECT_FALSE(loadColourFile(dir.file("BAD.COL"), &back)) << b.size();
    }
    EXPECT_FALSE(loadColourFile(dir.file("NONE.COL"), &back));
    // No position record: S = 0.
    dir.write("NOPOS.COL", raw.substr(0, 102) + std::string(1, '\0'));
    ASSERT_TRUE(loadColourFile(dir.file("NOPOS.COL"), &back));
    EXPECT_TRUE(back.position.empty());
}

}  // namespace
}  // namespace korvan
