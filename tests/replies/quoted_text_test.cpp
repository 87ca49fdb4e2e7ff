#include <gtest/gtest.h>

#include <optional>

#include "replies/quoted_text.h"

namespace korvan {
namespace {

TEST(QuotedText, MessageLinesForQuotingAndForwarding) {
    std::string text = "First line\xE3\\RDRed \x1B[1;32mgreen\x1B[2K\xE3\xE3last\xE3" + std::string(20, ' ');
    EXPECT_EQ(messageLines(text, "JD>", false),
              (std::vector<std::string>{"JD>First line", "JD>\\RDRed \x1B[1;32mgreen\x1B[2K", "JD>", "JD>last"}));
    EXPECT_EQ(messageLines(text, ">", true), (std::vector<std::string>{">First line", ">Red green", ">", ">last"}));
    // Text after the last line end that is not padding is a line of its own.
    EXPECT_EQ(messageLines("a\xE3" "b  ", "", false), (std::vector<std::string>{"a", "b  "}));
}

TEST(QuotedText, TheTaglineIsTheFirstLineAfterTheTearLine) {
    struct {
        std::string text;
        std::optional<std::string> tag;
    } cases[] = {
        {"Hi\xE3---\xE3\xFE" "Reader 1.0\xFE Carpe diem\xE3more\xE3", " Carpe diem"},
        {"Hi\n--- tear\n * Origin: my board\n", " Origin: my board"},
        {"Hi\xE3---\xE3\\RD#Prog# \\WHtext\xE3", " text"},
        {"No tear line\xE3just text\xE3", std::nullopt},
        {"Hi\xE3---\xE3   \xE3", std::nullopt},
        {"Hi\xE3---\xE3" "@no second marker\xE3", "no second marker"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagLineOf(c.text), c.tag) << c.text;
}

// The words of `lines` (prefix `prefix` removed from each) in order.
std::string joinedWords(const std::vector<std::string>& lines, const std::string& prefix) {
    std::string all;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        if (!all.empty()) all += ' ';
        all += line.substr(prefix.size());
    }
    return all;
}

TEST(QuotedText, ALongQuotedLineIsWrappedWithItsPrefixAndLosesNothing) {
    // A paragraph a modern client stored as one line of 827 characters.
    std::string para;
    for (int i = 0; para.size() < 827; ++i) para += (i ? " " : "") + std::string("word") + std::to_string(i);
    para.resize(827);
    ASSERT_NE(para.back(), ' ');
    std::vector<std::string> lines = messageLines("Short line\xE3" + para + "\xE3" + std::string(79, 'x') + "\xE3", "JD>", false);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "JD>Short line");
    EXPECT_EQ(lines.back(), "JD>" + std::string(79, 'x'));  // a word too long to wrap stays whole
    std::vector<std::string> wrapped(lines.begin() + 1, lines.end() - 1);
    for (const std::string& line : wrapped) EXPECT_LE(line.size(), 76u) << line;
    EXPECT_EQ(joinedWords(wrapped, "JD>"), para);
    // Lines that fit a screen line are quoted as they are.
    std::string screenWide(77, 'y');
    screenWide[40] = ' ';
    EXPECT_EQ(messageLines(screenWide + "\xE3", "JD>", false), std::vector<std::string>{"JD>" + screenWide});
}

}  // namespace
}  // namespace korvan
