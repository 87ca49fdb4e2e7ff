#include "platform/charset.h"

#include <gtest/gtest.h>

#include <ostream>

namespace korvan {

std::ostream& operator<<(std::ostream& os, TextCharset cs) {
    const char* names[] = {"Cp437", "Ascii", "Latin1", "Utf8"};
    return os << names[static_cast<int>(cs)];
}

namespace {

TEST(Charset, NamesAsBoardsSendThem) {
    const struct {
        const char* name;
        TextCharset cs;
    } cases[] = {
        {"UTF-8 4", TextCharset::Utf8},     {"utf-8 2", TextCharset::Utf8},   {"UTF8", TextCharset::Utf8},
        {"CP437 2", TextCharset::Cp437},    {"IBMPC 2", TextCharset::Cp437},  {"ASCII 1", TextCharset::Ascii},
        {"LATIN-1 2", TextCharset::Latin1}, {"iso-8859-1", TextCharset::Latin1},
        // A set we cannot read is read as the QWK set.
        {"KOI8-R 2", TextCharset::Cp437},   {"", TextCharset::Cp437},         {"  UTF-8 4\r", TextCharset::Utf8},
    };
    for (const auto& c : cases) EXPECT_EQ(charsetNamed(c.name), c.cs) << c.name;
}

TEST(Charset, TheHeaderThenTheKludgeThenCp437DecideAMessagesSet) {
    const struct {
        std::optional<bool> utf8;
        const char* chrs;
        const char* text;
        TextCharset cs;
    } cases[] = {
        // Utf8 = true wins over everything else.
        {true, "CP437 2", "\x01" "CHRS: LATIN-1 2\xE3text", TextCharset::Utf8},
        // Utf8 = false says nothing of the text's set: X-FTN-CHRS does.
        {false, "UTF-8 4", "text", TextCharset::Utf8},
        {std::nullopt, "ASCII 1", "\x01" "CHRS: UTF-8 4\xE3text", TextCharset::Ascii},
        // Without a header, the kludge line, with its ^A or without.
        {std::nullopt, "", "\x01" "CHRS: UTF-8 4\xE3text\xE3", TextCharset::Utf8},
        {std::nullopt, "", "\x01MSGID: 1:2/3 abc\xE3" "CHRS: LATIN-1 2\xE3text", TextCharset::Latin1},
        {false, "", "first\nCHRS: UTF-8 4\nrest", TextCharset::Utf8},
        // "CHRS:" inside a line is no kludge.
        {std::nullopt, "", "said CHRS: UTF-8 4\xE3", TextCharset::Cp437},
        {std::nullopt, "", "plain \x81 text", TextCharset::Cp437},
        {std::nullopt, "  ", "\x01" "CHRS: UTF-8 4\xE3", TextCharset::Utf8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageCharset(c.utf8, c.chrs, c.text), c.cs) << c.chrs << " / " << c.text;
}

TEST(Charset, StoredTextBecomesUnicodeMessageText) {
    const struct {
        TextCharset cs;
        std::string in;
        std::string out;
    } cases[] = {
        // UTF-8 stays; 0xE3 alone still ends a line.
        {TextCharset::Utf8, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xE2\x82\xAC\xE3next\xE3", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xE2\x82\xAC\xE3next\xE3"},
        // An 0xE3 that starts a character (hiragana) is that character.
        {TextCharset::Utf8, "\xE3\x81\x82\xE3\xE3\x81\x84", "\xE3\x81\x82\xE3\xE3\x81\x84"},
        // A byte that starts no character is read as CP437 (a CP437 tagline).
        {TextCharset::Utf8, "J\x94rg \xC3(", "J\xC3\xB6rg \xE2\x94\x9C("},
        // C1 controls would act on a terminal: they become U+FFFD.
        {TextCharset::Utf8, "a\xC2\x9B" "31m", "a\xEF\xBF\xBD" "31m"},
        // Controls below 0x20 stay for the colour codes and kludges.
        {TextCharset::Utf8, "\x01" "CHRS: UTF-8 4\x1B[31m", "\x01" "CHRS: UTF-8 4\x1B[31m"},
        // Latin-1, with Windows-1252 where Latin-1 has controls.
        {TextCharset::Latin1, "caf\xE9 \x80 \x93x\x94 \x81\xE3", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xEF\xBF\xBD\xE3"},
        // CP437 and ASCII through the code page.
        {TextCharset::Cp437, "\x81\xE1\xC9\xE3", "\xC3\xBC\xC3\x9F\xE2\x95\x94\xE3"},
        {TextCharset::Ascii, "plain\xE3", "plain\xE3"},
    };
    for (const auto& c : cases) EXPECT_EQ(messageTextToUtf8(c.in, c.cs), c.out) << c.in;
}

TEST(Charset, LineEndsAreTheLoneE3s) {
    const std::string text = "a\xE3\xE3\x81\x82\xE3" "b\xE3\x81";
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (isTextLineEnd(text, i)) ends.push_back(i);
    // The 0xE3 of the hiragana is no line end; one with a single
    // continuation byte after it is.
    EXPECT_EQ(ends, (std::vector<std::size_t>{1, 5, 7}));
}

TEST(Charset, BackToCp437WithLookAlikes) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xE2\x82\xAC\xE3", "Gr\x81\xE1" "e - EUR\xE3"},
        // Curly quotes straight, an ellipsis in dots, CJK as "?".
        {"\xE2\x80\x9Cyes\xE2\x80\x9D\xE2\x80\xA6 \xE3\x81\x82", "\"yes\"... ?"},
        // Pi has a CP437 byte, but that byte ends a QWK line.
        {"\xCF\x80 r\xC2\xB2", "pi r\xFD"},
        // Colour codes and ANSI sequences are left as they are.
        {"\\RD\x1B[1m\xC3\xA4\xE3", "\\RD\x1B[1m\x84\xE3"},
    };
    for (const auto& c : cases) EXPECT_EQ(unicodeTextToCp437(c.in), c.out) << c.in;
    // A CP437 message is not touched on its way to the editor.
    EXPECT_EQ(messageTextToCp437("\x81\xE3\xE3\x81\x82", TextCharset::Cp437), "\x81\xE3\xE3\x81\x82");
    EXPECT_EQ(messageTextToCp437("caf\xE9\xE3", TextCharset::Latin1), "caf\x82\xE3");
}

TEST(Charset, CellsACharacterTakes) {
    const struct {
        char32_t ch;
        int cells;
    } cases[] = {
        {U'a', 1},      {U'\u00FC', 1}, {U'\u20AC', 1}, {U'\u2014', 1},
        {U'\u0301', 0},  // combining acute
        {U'\u200B', 0},  // zero-width space
        {U'\u202E', 0},  // right-to-left override
        {U'\u3042', 2},  // hiragana a
        {U'\u4E2D', 2},  // CJK
        {U'\uAC00', 2},  // Hangul
        {U'\uFF21', 2},  // full-width A
        {U'\U0001F600', 2},  // emoji
        {U'\u3000', 2},  // ideographic space
        {U'\u2602', 1},  // umbrella, narrow
    };
    for (const auto& c : cases) EXPECT_EQ(charCells(c.ch), c.cells) << std::hex << static_cast<std::uint32_t>(c.ch);
}

}  // namespace
}  // namespace korvan
