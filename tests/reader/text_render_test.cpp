#include "reader/text_render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/disk.h"
#include "settings/language.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

struct Collect : TextChannel {
    std::string all;
    void write(std::string_view text) override { all += text; }
};

struct Render {
    Collect out;
    ColourState state;
    RenderOptions options;
    std::string operator()(std::string_view text) {
        LineWriter(out, state, options, realFileSystem()).render(text);
        return out.all;
    }
};

TEST(TextRender, LinesGetTheColourPrefixOfTheLineBefore) {
    Render r;
    EXPECT_EQ(r("one\xE3\\RDtwo\xE3three\xE3"), "\\NO\\WHone\n\\NO\\WH\\RDtwo\n\\NO\\RDthree\n");
}

TEST(TextRender, UnderscoreJoinsTheNextLine) {
    Render r;
    EXPECT_EQ(r("first_\xE3second\xE3"), "\\NO\\WHfirst \\NO\\WHsecond\n");
}

TEST(TextRender, AnsiIsConvertedAndBlinkingCarriesOver) {
    Render r;
    EXPECT_EQ(r("\x1B[1;33mA\xE3\\BIB\xE3" "C\xE3"), "\\NO\\WH\\YEA\n\\NO\\YE\\BIB\n\\BI\\YEC\n");
}

TEST(TextRender, LongLinesAreWrittenWholeForTheViewToWrap) {
    Render r;
    // A word across the 201st character stays one word; a line too long
    // for an include name is text.
    std::string line = std::string(198, 'x') + " word28 " + std::string(244, 'y');
    std::string include = "%%" + std::string(210, 'N');
    EXPECT_EQ(r(line + "\xE3" + include + "\xE3"), "\\NO\\WH" + line + "\n\\NO\\WH" + include + "\n");
}

TEST(TextRender, TheRestOfTheLastBlockIsWrittenAsItStands) {
    Render r;
    EXPECT_EQ(r("line\xE3tail  "), "\\NO\\WHline\ntail  \n");
}

TEST(TextRender, IncludesFromTheBoardThenTheMessageBase) {
    ScratchDir dir;
    Render r;
    r.options.boardDir = dir.path() + "BOARD/";
    r.options.msgBasePath = dir.path();
    dir.write("BOARD/include/logo.txt", "\tA\r\n\x1B[31mB\r\n");
    dir.write("INCLUDE/OTHER.ASC", "C\n");
    EXPECT_EQ(r("%%LOGO\xE3%%OTHER.ASC\xE3"),
              "\\NO\\WH        A\n\\NO\\WH\\RDB\n\\NO\\RDC\n");
}

TEST(TextRender, MissingUnsafeAndSwitchedOffIncludes) {
    ScratchDir dir;
    dir.write("secret.txt", "S\n");
    Render r;
    r.options.boardDir = dir.path() + "BOARD/";
    r.options.msgBasePath = dir.path() + "BOARD/";
    dir.write("BOARD/INCLUDE/x", "");
    EXPECT_EQ(r("%%NONE\xE3"), "\\#WH(KORVAN : NONE.TXT not found)\n");
    Render escape = r;
    escape.out.all.clear();
    EXPECT_EQ(escape("%%../../secret\xE3"), "\\#WH(KORVAN : ../../secret not found)\n");
    // Control bytes of a name (an ESC, a line feed) are shown, never acted on.
    Render hostile = r;
    hostile.out.all.clear();
    EXPECT_EQ(hostile("%%A\x1B[31m\nB\xE3"), "\\#WH(KORVAN : A?[31m?B.TXT not found)\n");
    Render off;
    off.options.showIncludes = false;
    EXPECT_EQ(off("%%LOGO\xE3"), "");
    // A link in INCLUDE (an archive can unpack one) shows nothing of its target.
    ASSERT_EQ(::symlink(dir.file("secret.txt").c_str(), dir.file("BOARD/INCLUDE/LINK.TXT").c_str()), 0);
    Render link = r;
    link.out.all.clear();
    EXPECT_EQ(link("%%LINK\xE3"), "\\#WH(KORVAN : LINK.TXT not found)\n");
    setLanguage(kGerman);
    Render german = r;
    german.out.all.clear();
    EXPECT_EQ(german("%%NONE\xE3"), "\\#WH(KORVAN : NONE.TXT nicht gefunden)\n");
    setLanguage(kEnglish);
}

TEST(TextRender, TypeModePromptsAfter23LinesThenEvery24) {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "L" + std::to_string(i) + "\xE3";
    std::vector<std::string> seen;
    RenderOptions options;
    typeText(text, options, realFileSystem(), [&](std::string_view l) { seen.emplace_back(l); }, [&] { seen.emplace_back("MORE"); });
    ASSERT_EQ(seen.size(), 60u + 2 + 1);
    EXPECT_EQ(seen[22], "L23");
    EXPECT_EQ(seen[23], "MORE");
    EXPECT_EQ(seen[24 + 23], "L47");
    EXPECT_EQ(seen[24 + 24], "MORE");
    EXPECT_EQ(seen.back(), "\x1B[0m");
}

TEST(TextRender, AnsiThatOnlyColoursFlowsAndShowsNoSequence) {
    Render r;
    // Unknown sequences go, bold carries to the next line, a sequence past
    // the 200th character of a line is converted like any other.
    std::string longLine = std::string(199, 'x') + "\x1B[31my";
    EXPECT_EQ(r("\x1B[6n\x1B[1ma\xE3\x1B[32mb\xE3" + longLine + "\xE3tail\x1B[0m"),
              "\\NO\\WHa\n\\NO\\WH\\LGb\n\\NO\\LG" + std::string(199, 'x') + "\\LRy\ntail\\NO\n");
}

TEST(TextRender, AnsiThatPaintsIsDrawnOnAScreen) {
    ScratchDir dir;
    dir.write("INCLUDE/LOGO.TXT", "logo\r\n");
    Render r;
    r.options.msgBasePath = dir.path();
    // Cleared, a blue bar, a run forward, then back up to write into it;
    // the include's lines and the blanks of the last block land on it too.
    std::string out = r("\x1B[2J\x1B[44m  \x1B[0m\x1B[28CX\xE3\x1B[A\x1B[1Cy\xE3%%LOGO\xE3   ");
    // Each row starts with the fixed-row mark; ESC "1" is a blue background.
    EXPECT_EQ(out, "\x1B|\\NO\\WH\x1B" "1 \\GY\x1B-y" + std::string(28, ' ') + "X\n"
                   "\x1B|\\NO\\GYlogo\n");
}

TEST(TextRender, TypeModeCountsScreenRows) {
    RenderOptions options;
    auto mores = [&](const std::string& text) {
        std::vector<std::size_t> at;
        std::size_t lines = 0;
        typeText(text, options, realFileSystem(), [&](std::string_view) { ++lines; }, [&] { at.push_back(lines); });
        return at;
    };
    // Lines of 200 characters take three rows of 80: the eighth would not fit.
    std::string wide;
    for (int i = 0; i < 10; ++i) wide += std::string(200, 'w') + "\xE3";
    EXPECT_EQ(mores(wide), (std::vector<std::size_t>{7}));
    // A picture that goes up before each line stays on one row.
    std::string art;
    for (int i = 0; i < 60; ++i) art += "`[Ax\xE3";
    EXPECT_EQ(mores(art), (std::vector<std::size_t>{}));
}

TEST(TextRender, TypeModeAnsiIncludesAndBackquotes) {
    ScratchDir dir;
    dir.write("INCLUDE/LOGO.ANS", "\\RDlogo\r\n");
    RenderOptions options;
    options.msgBasePath = dir.path();
    std::vector<std::string> seen;
    typeText("`[1mbold\xE3%%LOGO\xE3%%NONE\xE3", options, realFileSystem(), [&](std::string_view l) { seen.emplace_back(l); }, [] {});
    EXPECT_EQ(seen, (std::vector<std::string>{"\x1B[1mbold", "\x1B[31mlogo", "\x1B[0m"}));
}

}  // namespace
}  // namespace korvan
