#include <gtest/gtest.h>

#include <string>

#include "editor/editor_commands.h"
#include "editor_fixture.h"

namespace korvan {
namespace {

// With a right margin: keys, typed text (Enter as "\r"), then keys; the
// text afterwards with "|" at the cursor.
struct WrapCase {
    int margin;
    const char* before;
    std::string typed;
    const char* after;
    std::string expected;
};

TEST(WordWrap, TypingPastTheMargin) {
    const std::string a60(60, 'a');
    const WrapCase cases[] = {
        // A word that crosses the margin moves to a new line whole; the
        // blank before it goes.
        {20, "Ctrl-O w", "hello world this is long", "", "hello world this is\r\nlong|"},
        {76, "Ctrl-O w", a60 + " bbbb cccccccccccc", "", a60 + " bbbb\r\ncccccccccccc|"},
        // A blank typed at the margin starts a new line at once.
        {20, "Ctrl-O w", "hello world this abc ", "", "hello world this abc\r\n|"},
        // One long word: each character past the margin is dropped.
        {20, "Ctrl-O w", std::string(25, 'a'), "", std::string(20, 'a') + "|"},
        // Two words: breaking would leave the first alone, so no wrap.
        {10, "Ctrl-O w", "hello worldxy", "", "hello worldxy|"},
        // An indented line wraps to the same indentation.
        {20, "Ctrl-O w Ctrl-Q i", "  hello world this again", "", "  hello world this\r\n  again|"},
        // The text after the cursor goes along to the new line.
        {19, "", "hello world this is stuff", "Ctrl-O w Ctrl-A Left x",
         "hello world this\r\nisx| stuff"},
        // Without word wrap nothing happens.
        {10, "", "hello world again", "", "hello world again|"},
    };
    for (const auto& c : cases) {
        EditorFixture f;
        f.ed->RightMargin = c.margin;
        f.play(c.before);
        f.type(c.typed);
        f.play(c.after);
        EXPECT_EQ(f.shown(), c.expected) << c.typed;
    }
}

// Text put in as it is, then keys with word wrap off.
struct ShapeCase {
    int margin;
    std::string text;
    const char* keys;
    std::string expected;
};

void runShapeCases(const ShapeCase* begin, const ShapeCase* end) {
    for (const ShapeCase* c = begin; c != end; ++c) {
        EditorFixture f;
        f.ed->RightMargin = c->margin;
        f.ed->insertChars(c->text, false);
        f.play(c->keys);
        EXPECT_EQ(f.shown(), c->expected) << c->text << " / " << c->keys;
    }
}

TEST(WordWrap, ReformattingParagraphs) {
    const ShapeCase cases[] = {
        // Lines join with two blanks after a full stop, one otherwise.
        {76, "One.\r\nTwo", "Ctrl-Q r Ctrl-B", "One.  Two|"},
        {76, "One\r\nTwo", "Ctrl-Q r Ctrl-B", "One Two|"},
        {76, "Why?\r\nTwo\r\n\r\nx", "Ctrl-Q r Ctrl-B", "Why?  Two\r\n|\r\nx"},
        // On an empty line ^B only moves down.
        {76, "a\r\n\r\nb", "Ctrl-Q r Down Ctrl-B", "a\r\n\r\n|b"},
        // A paragraph is joined and broken again at the margin; the empty
        // line after it stays, and the cursor lands on it.
        {20, "aaa bbb ccc\r\nddd eee fff ggg hhh iii\r\n\r\nnext", "Ctrl-Q r Ctrl-B",
         "aaa bbb ccc ddd eee\r\nfff ggg hhh iii\r\n|\r\nnext"},
        // Lines above the cursor's line are not touched.
        {20, "x  y\r\naaa\r\nbbb", "Ctrl-Q r Down Ctrl-B", "x  y\r\naaa bbb|"},
        // A word longer than the margin stops the reformat, whole.
        {20, "abc def\r\n" + std::string(25, 'x') + "\r\nend", "Ctrl-Q r Ctrl-B",
         "abc def\r\n" + std::string(25, 'x') + "|\r\nend"},
    };
    runShapeCases(std::begin(cases), std::end(cases));
}

TEST(WordWrap, ReformatTurnsWordWrapOnAndStopsOnAFirstWordTooLong) {
    EditorFixture f;
    f.ed->RightMargin = 10;
    f.ed->insertChars("abcdefghi jk", false);
    f.play("Ctrl-Q r Ctrl-B");
    EXPECT_TRUE(f.ed->WordWrap);
    EXPECT_EQ(f.asked, std::vector<int>{edReformatNotPossible});
    EXPECT_EQ(f.shown(), "|abcdefghi jk");
}

TEST(WordWrap, ReformatDocumentAsksWhereToStart) {
    const std::string text = "a b\r\nc\r\n\r\nd\r\ne\r\n\r\nf\r\ng";
    for (std::uint16_t choice : {0, 1}) {
        EditorFixture f;
        f.ed->insertChars(text, false);
        EditorDialogProc = [&](int code, void* arg) -> std::uint16_t {
            f.asked.push_back(code);
            *static_cast<std::uint16_t*>(arg) = choice;
            return cmOK;
        };
        // From the second paragraph, or from the top.
        f.play("Ctrl-Q r Down Down Down Ctrl-Q u");
        EXPECT_EQ(f.asked, std::vector<int>{edReformatDocument});
        EXPECT_EQ(f.ed->text(), choice == 1 ? "a b c\r\n\r\nd e\r\n\r\nf g"
                                            : "a b\r\nc\r\n\r\nd e\r\n\r\nf g");
        EXPECT_EQ(f.ed->Caret, f.ed->TextLen);
    }
    // Cancel does nothing but turn word wrap on.
    EditorFixture f;
    f.ed->insertChars(text, false);
    f.play("Ctrl-Q u");
    EXPECT_EQ(f.ed->text(), text);
    EXPECT_TRUE(f.ed->WordWrap);
}

TEST(WordWrap, CentringLines) {
    const ShapeCase cases[] = {
        {76, "abc", "Ctrl-O c", std::string(36, ' ') + "abc|"},
        {76, std::string(75, 'x'), "Ctrl-O c", std::string(75, 'x') + "|"},
        {76, std::string(76, 'x'), "Ctrl-O c", std::string(76, 'x') + "|"},
        {76, std::string(77, 'x'), "Ctrl-O c", "|" + std::string(77, 'x')},
        // Trailing blanks do not count; leading ones are replaced.
        {76, "abc   ", "Ctrl-O c", std::string(36, ' ') + "abc|"},
        {20, "     abcd", "Ctrl-O c", std::string(8, ' ') + "abcd|"},
        // A line of blanks ends up empty.
        {76, "    ", "Ctrl-O c", "|"},
        // An empty line stays as it is.
        {76, "a\r\n\r\nb", "Up Ctrl-O c", "a\r\n|\r\nb"},
    };
    runShapeCases(std::begin(cases), std::end(cases));
}

TEST(WordWrap, TabGoesToTheRulersStops) {
    const ShapeCase cases[] = {
        // Default ruler: stops at columns 5, 10 ... 70 (from 1).
        {76, "", "Tab", "    |"},
        {76, "abcd", "Tab", "abcd     |"},
        {76, "abcd", "Ctrl-I", "abcd     |"},
        {76, std::string(68, 'x'), "Tab", std::string(68, 'x') + " |"},
        // From column 70 on it goes to the next line's start (or the end).
        {76, std::string(69, 'x') + "\r\nb", "Ctrl-Q r End Tab", std::string(69, 'x') + "\r\n|b"},
        {76, std::string(69, 'x'), "Tab", std::string(69, 'x') + "|"},
        // A stop beyond the margin goes to the next line too.
        {4, "ab\r\nc", "Ctrl-Q r End Tab", "ab\r\n|c"},
        // Overwrite mode moves over the text instead.
        {76, "abcdefgh", "Home Ins Tab", "abcd|efgh"},
        {76, "abc\r\nd", "Ctrl-Q r Ins Tab", "abc\r\n|d"},
    };
    runShapeCases(std::begin(cases), std::end(cases));
}

TEST(WordWrap, MarginAndTabDialogs) {
    struct Case {
        const char* answer;
        std::uint16_t command;
        int margin;
    };
    const Case margins[] = {
        {"9", cmOK, 76}, {"300", cmOK, 76}, {"10", cmOK, 10}, {"256", cmOK, 256},
        {"abc", cmOK, 76}, {"", cmOK, 76}, {"40", cmCancel, 76},
    };
    for (const auto& c : margins) {
        EditorFixture f;
        std::string offered;
        EditorDialogProc = [&](int code, void* arg) -> std::uint16_t {
            f.asked.push_back(code);
            auto* text = static_cast<std::string*>(arg);
            offered = *text;
            *text = c.answer;
            return c.command;
        };
        f.play("Ctrl-O r");
        EXPECT_EQ(f.asked, std::vector<int>{edRightMargin});
        EXPECT_EQ(offered, "76");
        EXPECT_EQ(f.ed->RightMargin, c.margin) << c.answer;
    }
    const struct {
        const char* answer;
        const char* ruler;
    } rulers[] = {
        {"  x   x  \x01 ", "  x   x"},
        {"", ""},
        {"     ", ""},
    };
    for (const auto& c : rulers) {
        EditorFixture f;
        std::string offered;
        EditorDialogProc = [&](int, void* arg) -> std::uint16_t {
            auto* text = static_cast<std::string*>(arg);
            offered = *text;
            *text = c.answer;
            return cmOK;
        };
        f.play("Ctrl-O i");
        EXPECT_EQ(offered, defaultTabRuler());
        EXPECT_EQ(f.ed->TabRuler, c.ruler);
    }
    // With an empty ruler Tab goes to the next line.
    EditorFixture f;
    f.ed->TabRuler.clear();
    f.ed->insertChars("ab\r\nc", false);
    f.play("Ctrl-Q r Tab");
    EXPECT_EQ(f.shown(), "ab\r\n|c");
}

}  // namespace
}  // namespace korvan
