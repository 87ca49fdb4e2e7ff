/*
 * Checks how the application palette is built from 63 base entries and how the views' copy takes
 * the text background. It also checks how colour files are written and read back, including short,
 * empty, missing and overlong files.
 */
#include "app/colour_scheme.h"

#include <gtest/gtest.h>

#include "platform/disk.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

// Entries are numbered from 1, as in the palette.
std::uint8_t entry(const std::string& p, int i) { return static_cast<std::uint8_t>(p[i - 1]); }

TEST(ColourScheme, BuiltPaletteEntries) {
    // The 63 base entries become 101, and the rest come from the builder.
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
    // Entries 65-80 take entry 64's background 0x7 and keep their own foreground, so 0xC5 becomes
    // 0x75 and loses its blink bit and its background.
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
    ASSERT_TRUE(saveColourFile(realFileSystem(), dir.file("KORVAN.COL"), f, &err)) << err;
    std::string raw = dir.read("KORVAN.COL");
    // The layout is the palette count, 101 entries, the position count, then the five position
    // bytes, so the position count sits at offset 102.
    ASSERT_EQ(raw.size(), 1u + 101 + 1 + 5);
    EXPECT_EQ(raw[0], 101);
    EXPECT_EQ(raw[102], 5);
    ColourFile back;
    ASSERT_TRUE(loadColourFile(realFileSystem(), dir.file("KORVAN.COL"), f.palette, &back));
    EXPECT_EQ(back.palette, f.palette);
    EXPECT_EQ(back.position, f.position);

    dir.write("EMPTY.COL", "");
    EXPECT_FALSE(loadColourFile(realFileSystem(), dir.file("EMPTY.COL"), f.palette, &back));
    EXPECT_FALSE(loadColourFile(realFileSystem(), dir.file("NONE.COL"), f.palette, &back));
    // No position record: S = 0.
    dir.write("NOPOS.COL", raw.substr(0, 102) + std::string(1, '\0'));
    ASSERT_TRUE(loadColourFile(realFileSystem(), dir.file("NOPOS.COL"), f.palette, &back));
    EXPECT_TRUE(back.position.empty());
}

TEST(ColourScheme, WhatAColourFileLacksTheBuiltPaletteGives) {
    ScratchDir dir;
    const std::string built = buildAppPalette(std::string(63, '\x07'));
    std::string full(101, '\x4E');
    struct Case {
        const char* name;
        std::string data;
        std::size_t fromFile;  // leading entries taken from the file
        std::vector<std::uint8_t> position;
    };
    // Each file's count byte says how many entries follow: 5, or 0x65 (101) with only 50 present,
    // or 0x70 (112) of which the first 101 are kept. The 0x07 position count with only two bytes
    // after it is short, so there is no position.
    const Case cases[] = {
        {"five entries", std::string(1, '\x05') + std::string(5, '\x4E') + "\x02\x01\x02", 5, {1, 2}},
        {"cut inside the palette", std::string(1, '\x65') + std::string(50, '\x4E'), 50, {}},
        {"cut inside the position", "\x65" + full + "\x07\x01\x05", 101, {}},
        {"longer palette", std::string(1, '\x70') + std::string(0x70, '\x4E') + "\x00", 101, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("K.COL", c.data);
        ColourFile back;
        ASSERT_TRUE(loadColourFile(realFileSystem(), dir.file("K.COL"), built, &back));
        ASSERT_EQ(back.palette.size(), 101u);
        // Entries the file gave are 0x4E, and the rest equal the built palette.
        EXPECT_EQ(back.palette.substr(0, c.fromFile), std::string(c.fromFile, '\x4E'));
        EXPECT_EQ(back.palette.substr(c.fromFile), built.substr(c.fromFile));
        EXPECT_EQ(back.position, c.position);
    }
}

}  // namespace
}  // namespace korvan
