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
        // One long word has no place to break: it grows past the margin,
        // nothing typed is lost.
        {20, "Ctrl-O w", std::string(25, 'a'), "", std::string(25, 'a') + "|"},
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
        // So does a line whose first word alone passes the margin, without
        // adding empty lines above it.
        {10, "ab cd\r\n" + std::string(25, 'x') + " ef gh", "Ctrl-Q r Ctrl-B",
         "ab cd\r\n" + std::string(25, 'x') + " ef gh|"},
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

namespace korvan {
namespace {

TEST(WrapAtMargin, BreaksAtBlanksAndKeepsEveryCharacter) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* line;
        std::size_t width, first;
        Lines pieces;
    } cases[] = {
        {"", 10, 10, {""}},
        {"short", 10, 10, {"short"}},
        {"exactly ten", 11, 11, {"exactly ten"}},
        {"one two three four", 9, 9, {"one two", "three", "four"}},
        {"one   two", 5, 5, {"one", "two"}},                              // the blanks at a break go
        {"abcdefghijklmnop qr", 5, 5, {"abcdefghijklmnop", "qr"}},        // a long word stays whole
        {"ab cdefghijklmnop", 5, 5, {"ab", "cdefghijklmnop"}},
        {"one two three", 10, 4, {"one", "two three"}},                  // less room on the first piece
        {"  indented text here", 10, 10, {"  indented", "text here"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapAtMargin(c.line, c.width, c.first), c.pieces) << c.line;
}

TEST(WordWrap, APastedParagraphIsWrappedAtTheMarginAsItGoesIn) {
    EditorFixture f(4096, {90, 30});
    f.ed->WordWrap = true;
    f.ed->RightMargin = 76;
    // Two paragraphs as a browser copies them: one line each, 799 and 120
    // characters.
    std::string para;
    for (int i = 0; para.size() < 799; ++i) para += (i ? " " : "") + std::string("w") + std::to_string(i * 7);
    para.resize(799);
    while (para.back() == ' ') para.pop_back();
    std::string second(120, 'b');
    second[60] = ' ';
    std::string paste = para + "\n" + second;
    message(f.ed, evCommand, cmPasteText, &paste);
    std::string text = f.ed->text();
    std::string joined;
    std::size_t lines = 0;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = std::min(text.find("\r\n", at), text.size());
        std::string line = text.substr(at, end - at);
        EXPECT_LE(line.size(), 76u) << line;
        joined += (joined.empty() ? "" : " ") + line;
        ++lines;
        at = end + 2;
    }
    EXPECT_GT(lines, 11u);
    // Nothing typed is lost: the breaks took only the blanks they replaced.
    EXPECT_EQ(joined, para + " " + second);
}

TEST(WordWrap, CharactersWithoutACp437FormAreReplacedAndTheIndicatorSaysSoOnce) {
    EditorFixture f(4096, {90, 12});
    f.w.win->growTo(80, 8);
    f.h.runUntilIdle();
    std::string paste = "\xE2\x80\x93 5 \xE2\x82\xAC \xE2\x9C\x93 \xE2\x80\x9Cok\xE2\x80\x9D\xE2\x80\xA6";
    message(f.ed, evCommand, cmPasteText, &paste);
    f.h.runUntilIdle();
    EXPECT_EQ(f.ed->text(), "- 5 EUR v \"ok\"...");
    EXPECT_EQ(f.w.indicator->Notice, replacedNotice());
    EXPECT_NE(f.h.screenRows(8, 8).find("Characters without CP437 form replaced"), std::string::npos)
        << f.h.screenRows(8, 8);
    // The next key ends the notice; plain text brings none.
    f.play("End");
    EXPECT_EQ(f.w.indicator->Notice, "");
    EXPECT_EQ(f.h.screenRows(8, 8).find("replaced"), std::string::npos);
    std::string plain = " fine";
    message(f.ed, evCommand, cmPasteText, &plain);
    EXPECT_EQ(f.w.indicator->Notice, "");
}

}  // namespace
}  // namespace korvan
