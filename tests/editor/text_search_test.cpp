#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "editor_fixture.h"

namespace korvan {
namespace {

constexpr std::uint16_t kCase = efCaseSensitive;
constexpr std::uint16_t kWords = efWholeWordsOnly;

TEST(Search, FindsFromTheCursorForward) {
    struct Case {
        const char* text;
        std::uint16_t caret;
        const char* find;
        std::uint16_t options;
        const char* expected;  // "" when not found
    };
    const Case cases[] = {
        // Without options only the ASCII letters fold.
        {"one Word two", 0, "word", 0, "one [Word|] two"},
        {"WORD word", 0, "word", kCase, "WORD [word|]"},
        {"Wort W\x99RD", 0, "w\x94rd", 0, ""},
        {"x w\x94rd", 0, "W\x94rd", 0, "x [w\x94rd|]"},
        // Whole words: a longer word ending in the letters does not count;
        // blanks, control characters and the text's ends bound a word.
        {"into to", 0, "to", kWords, "into [to|]"},
        {"to,x", 0, "to", kWords, ""},
        {"a\r\nto", 0, "to", kWords, "a\r\n[to|]"},
        {"ototo to", 0, "to", kWords, "ototo [to|]"},
        // Never from the start again, never backwards.
        {"ab ab", 1, "ab", 0, "ab [ab|]"},
        {"ab ab", 4, "ab", 0, ""},
        {"abc", 0, "", 0, ""},
        {"ab", 0, "abc", 0, ""},
    };
    for (const auto& c : cases) {
        EditorFixture f;
        f.load(c.text, c.caret);
        bool found = f.ed->search(c.find, c.options);
        EXPECT_EQ(found, *c.expected != 0) << c.text << " / " << c.find;
        if (found) {
            EXPECT_EQ(f.shown(), c.expected) << c.text << " / " << c.find;
        }
    }
}

TEST(Search, FindDialogStoresTextAndOptionsThenSearches) {
    EditorFixture f;
    f.load("alpha beta ALPHA");
    SearchOptions = efDoReplace | efPromptOnReplace | 0x100;
    FindRecord offered;
    EditorDialogProc = [&](int code, void* arg) -> std::uint16_t {
        f.asked.push_back(code);
        if (code != edFind) return cmOK;
        auto* rec = static_cast<FindRecord*>(arg);
        offered = *rec;
        rec->find = "ALPHA";
        rec->options |= kCase;
        return cmOK;
    };
    f.play("Ctrl-Q f");
    EXPECT_EQ(offered.options, efDoReplace | efPromptOnReplace | 0x100);
    EXPECT_EQ(FindText, "ALPHA");
    EXPECT_EQ(SearchOptions, kCase | efPromptOnReplace | 0x100);
    EXPECT_EQ(f.shown(), "alpha beta [ALPHA|]");
    // Search Again from the end fails with the message.
    f.play("Ctrl-L");
    EXPECT_EQ(f.asked, (std::vector<int>{edFind, edSearchFailed}));
    // A cancelled Find leaves everything.
    EditorDialogProc = [&](int, void* arg) -> std::uint16_t {
        static_cast<FindRecord*>(arg)->find = "beta";
        return cmCancel;
    };
    f.play("Ctrl-Q f");
    EXPECT_EQ(FindText, "ALPHA");
}

// The replace loop with scripted answers to the replace question.
struct ReplaceRun {
    const char* text;
    std::uint16_t caret;
    std::uint16_t options;
    std::vector<std::uint16_t> answers;  // to the questions, in turn
    const char* expected;
    std::vector<int> asked;
};

TEST(Search, ReplaceLoop) {
    const ReplaceRun runs[] = {
        // One occurrence without replace-all, asked first.
        {"a cat a cat", 0, efPromptOnReplace, {cmYes}, "a dog| a cat", {edReplace, edReplacePrompt}},
        // Replace all without asking, from the cursor to the end, silently.
        {"cat cat cat", 1, efReplaceAll, {}, "cat dog dog|", {edReplace}},
        // No to every question changes nothing but goes on to the end.
        {"cat cat cat", 0, efReplaceAll | efPromptOnReplace, {cmNo, cmNo, cmNo}, "cat cat [cat|]",
         {edReplace, edReplacePrompt, edReplacePrompt, edReplacePrompt}},
        // Cancel ends at once; Yes and No mix.
        {"cat cat cat", 0, efReplaceAll | efPromptOnReplace, {cmNo, cmYes, cmCancel}, "cat dog [cat|]",
         {edReplace, edReplacePrompt, edReplacePrompt, edReplacePrompt}},
        // Nothing to find: without replace-all the message, with it silence.
        {"dog", 0, 0, {}, "|dog", {edReplace, edSearchFailed}},
        {"dog", 0, efReplaceAll, {}, "|dog", {edReplace}},
    };
    for (const auto& r : runs) {
        EditorFixture f;
        f.load(r.text, r.caret);
        std::size_t answer = 0;
        EditorDialogProc = [&](int code, void* arg) -> std::uint16_t {
            f.asked.push_back(code);
            if (code == edReplace) {
                auto* rec = static_cast<ReplaceRecord*>(arg);
                *rec = {"cat", "dog", r.options};
                return cmOK;
            }
            if (code == edReplacePrompt) return answer < r.answers.size() ? r.answers[answer++] : cmCancel;
            return cmOK;
        };
        f.play("Ctrl-Q a");
        EXPECT_EQ(f.shown(), r.expected) << r.text << " options " << r.options;
        EXPECT_EQ(f.asked, r.asked) << r.text << " options " << r.options;
        EXPECT_TRUE(SearchOptions & efDoReplace);
    }
}

TEST(Search, SearchAgainRepeatsTheReplaceAndMovesMarks) {
    EditorFixture f;
    f.load("ab ab ab X");
    f.play("Ctrl-Q c Left Ctrl-K 1 Ctrl-Q r");  // mark 1 at the X
    EditorDialogProc = [&](int code, void* arg) -> std::uint16_t {
        f.asked.push_back(code);
        if (code == edReplace) *static_cast<ReplaceRecord*>(arg) = {"ab", "abcd", 0};
        return cmOK;
    };
    f.play("Ctrl-Q a");
    EXPECT_EQ(f.shown(), "abcd| ab ab X");
    f.play("Ctrl-L");
    EXPECT_EQ(f.shown(), "abcd abcd| ab X");
    EXPECT_EQ(f.ed->placeMark(1), 13);
    // A shorter replacement moves the mark back.
    FindText = "abcd";
    ReplaceText = "a";
    f.play("Ctrl-Q r Ctrl-L");
    EXPECT_EQ(f.ed->text(), "a abcd ab X");
    EXPECT_EQ(f.ed->placeMark(1), 10);
    f.play("Ctrl-Q 1");
    EXPECT_EQ(f.shown(), "a abcd ab |X");
}

TEST(Search, ReplaceThatWouldPassTheMarginIsRefused) {
    EditorFixture f;
    f.ed->WordWrap = true;
    f.ed->RightMargin = 10;
    f.load("xxxxxx ab ab");
    FindText = "ab";
    ReplaceText = "abcd";
    SearchOptions = efDoReplace | efReplaceAll;
    f.play("Ctrl-L");
    // Column 9 + 2 and column 12 + 2 both pass the margin of 10.
    EXPECT_EQ(f.ed->text(), "xxxxxx ab ab");
    EXPECT_EQ(f.asked, (std::vector<int>{edReplaceNotPossible, edReplaceNotPossible}));
}

TEST(Search, JumpTo) {
    struct Case {
        const char* answer;
        std::uint16_t command;
        const char* keys;  // before the jump
        const char* expected;
    };
    const Case cases[] = {
        {"2", cmOK, "", "a1\r\n|b2\r\nc3"},
        {"9999", cmOK, "", "a1\r\nb2\r\n|c3"},
        {"0", cmOK, "", "|a1\r\nb2\r\nc3"},
        {"10000", cmOK, "", "|a1\r\nb2\r\nc3"},
        {"x", cmOK, "", "|a1\r\nb2\r\nc3"},
        {"2", cmCancel, "", "|a1\r\nb2\r\nc3"},
        // The same line: nothing moves; another line goes to its column 0.
        {"1", cmOK, "Right", "a|1\r\nb2\r\nc3"},
        {"3", cmOK, "Right", "a1\r\nb2\r\n|c3"},
        // With a block begun the jump extends the selection.
        {"2", cmOK, "Right Ctrl-K b", "a[1\r\n|]b2\r\nc3"},
    };
    for (const auto& c : cases) {
        EditorFixture f;
        f.load("a1\r\nb2\r\nc3");
        f.play(c.keys);
        std::string offered;
        EditorDialogProc = [&](int, void* arg) -> std::uint16_t {
            offered = *static_cast<std::string*>(arg);
            *static_cast<std::string*>(arg) = c.answer;
            return c.command;
        };
        f.play("Ctrl-J l");
        EXPECT_EQ(f.shown(), c.expected) << c.answer;
        EXPECT_EQ(offered, "");
        EXPECT_EQ(f.ed->GotoLineText, c.command == cmOK ? c.answer : "") << c.answer;
    }
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

/// The screen row (0 = top) whose text holds `text`, or -1.
int rowOf(const std::string& screen, std::string_view text) {
    int row = 0;
    std::size_t start = 0;
    while (start <= screen.size()) {
        std::size_t end = screen.find('\n', start);
        if (end == std::string::npos) end = screen.size();
        if (screen.substr(start, end - start).find(text) != std::string::npos) return row;
        start = end + 1;
        ++row;
    }
    return -1;
}

// The program's own dialogs, driven by keys on a 80x25 screen.
struct RealDialogs : EditorFixture {
    RealDialogs() : EditorFixture(4096, {80, 25}) { EditorDialogProc = editorDialogs(services); }
    /// Opens a dialog with the keys `open`, types `typed`, ends it with the
    /// keys `close`; returns the screen as the dialog showed first.
    std::string run(std::string_view open, std::string_view typed, std::string_view close) {
        std::string shot;
        h.keys(open);
        h.then([&] { shot = h.screenText(); });
        h.type(typed);
        h.keys(close);
        h.runUntilIdle();
        return shot;
    }
};

TEST(EditorDialogs, FindAndReplaceDialogsWithKeys) {
    RealDialogs f;
    f.load("one two One two");
    std::string shot = f.run("Ctrl-Q f", "one", "Tab Space Enter");  // case sensitive on
    EXPECT_NE(shot.find("Find"), std::string::npos);
    EXPECT_NE(shot.find("Text to find"), std::string::npos);
    EXPECT_NE(shot.find("[ ] Case sensitive"), std::string::npos);
    EXPECT_NE(shot.find("[ ] Whole words only"), std::string::npos);
    EXPECT_EQ(FindText, "one");
    EXPECT_EQ(SearchOptions, efCaseSensitive | efPromptOnReplace);
    EXPECT_EQ(f.shown(), "[one|] two One two");

    // Replace offers what Find left; "Replace all" on, prompt off.
    shot = f.run("Ctrl-Q r Ctrl-Q a Tab", "1", "Tab Down Down Space Down Space Enter");
    EXPECT_NE(shot.find("[X] Case sensitive"), std::string::npos);
    EXPECT_NE(shot.find("[X] Prompt on replace"), std::string::npos);
    EXPECT_NE(shot.find("[ ] Replace all"), std::string::npos);
    EXPECT_EQ(SearchOptions, efCaseSensitive | efReplaceAll | efDoReplace);
    EXPECT_EQ(f.ed->text(), "1 two One two");
}

TEST(EditorDialogs, ReplaceQuestionKeepsAwayFromTheCursorLine) {
    for (int top : {0, 12}) {
        EditorFixture f(4096, {80, 25});
        EditorDialogProc = editorDialogs(f.services);
        if (top) f.w.win->moveTo(0, top);
        f.load("cat cat");
        FindText = "cat";
        ReplaceText = "dog";
        SearchOptions = efDoReplace | efPromptOnReplace | efReplaceAll;
        std::string first, second;
        f.h.keys("Ctrl-L");
        f.h.then([&] { first = f.h.screenText(); });
        f.h.keys("Alt-N");
        f.h.then([&] { second = f.h.screenText(); });
        f.h.keys("Alt-Y");
        f.h.runUntilIdle();
        // The box (7 lines, 40 wide, centred) stands at the desktop's line 1
        // unless the cursor's line is that high; then it ends two lines
        // above the desktop's bottom (screen rows 1..23 here).
        int titleRow = rowOf(first, "Information");
        EXPECT_EQ(titleRow, top ? 2 : 15) << "window at " << top;
        EXPECT_EQ(rowOf(first, "Replace this occurence?"), titleRow + 2);
        EXPECT_EQ(rowOf(second, "Information"), titleRow);
        EXPECT_EQ(f.ed->text(), "cat dog");
    }
}

TEST(EditorDialogs, JumpToReformatMarginAndTabs) {
    RealDialogs f;
    f.load("a\r\nb\r\nc");
    std::string shot = f.run("Ctrl-J l", "3", "Enter");
    EXPECT_NE(shot.find("Jump To"), std::string::npos);
    EXPECT_NE(shot.find("Line Number:"), std::string::npos);
    EXPECT_EQ(f.shown(), "a\r\nb\r\n|c");

    shot = f.run("Ctrl-O r", "40", "Enter");
    EXPECT_NE(shot.find("Setting:"), std::string::npos);
    EXPECT_EQ(f.ed->RightMargin, 40);

    shot = f.run("Ctrl-O i", "", "Esc");
    EXPECT_NE(shot.find(" ....|....|....|....|....|....|....|....|....|....|....|....|....|....|...."),
              std::string::npos);
    EXPECT_NE(shot.find("    x    x    x"), std::string::npos);

    shot = f.run("Ctrl-Q u", "", "Esc");
    EXPECT_NE(shot.find("Reformat Document"), std::string::npos);
    EXPECT_NE(shot.find("Entire Document"), std::string::npos);
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

TEST(Paste, TerminalPasteIsOneInsertionInCp437) {
    EditorFixture f;
    f.ed->WordWrap = true;
    f.ed->RightMargin = 10;
    f.ed->IndentMode = true;
    f.load("  <>", 3);
    f.ed->setPlaceMark(1);  // at ">"
    std::string paste = "Gr\xC3\xBC\xC3\x9F" "e and a line longer than the margin\r  x\ny";
    message(f.ed, evCommand, cmPasteText, &paste);
    // Wrapped at the margin as typing would (the first piece in the room
    // left after "  <"), never indented; CR and LF both end a line.
    EXPECT_EQ(f.shown(), "  <Gr\x81\xE1" "e\r\nand a line\r\nlonger\r\nthan the\r\nmargin\r\n  x\r\ny|>");
    EXPECT_EQ(f.ed->placeMark(1), 3 + 51);
    // One undo takes the whole paste back.
    f.play("Ctrl-Q l");
    EXPECT_EQ(f.ed->text(), "  <>");
}

TEST(Paste, ALargePasteFitsUpToTheLimit) {
    EditorFixture f(kMaxEditorText);
    std::string big(60 * 1024, 'p');
    message(f.ed, evCommand, cmPasteText, &big);
    EXPECT_EQ(f.ed->TextLen, big.size());
    std::string more(kMaxEditorText - big.size() + 1, 'q');
    message(f.ed, evCommand, cmPasteText, &more);
    EXPECT_EQ(f.ed->TextLen, big.size());
    EXPECT_EQ(f.asked, std::vector<int>{edOutOfMemory});
}

}  // namespace
}  // namespace korvan
