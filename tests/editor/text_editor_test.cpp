#include "editor/text_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/editor_commands.h"
#include "editor_fixture.h"
#include "platform/file_system.h"
#include "platform/swap_store.h"
#include "settings/config.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

// Typed text (Enter as "\r"), then keys by name; the text afterwards with
// "|" at the cursor and [ ] round the selection.
struct KeyCase {
    const char* typed;
    const char* keys;
    const char* expected;
};

void runCases(const KeyCase* begin, const KeyCase* end) {
    for (const KeyCase* c = begin; c != end; ++c) {
        EditorFixture f;
        f.type(c->typed);
        f.play(c->keys);
        EXPECT_EQ(f.shown(), c->expected) << "typed \"" << c->typed << "\", keys " << c->keys;
    }
}

TEST(TTextEditor, MovingAndEditingWithKeys) {
    const KeyCase cases[] = {
        // Enter splits a line with CR LF; the cursor starts the new line.
        {"abcd", "Left Left Enter", "ab\r\n|cd"},
        // With indent mode the new line copies the blanks before the cursor.
        {"  ab", "Ctrl-Q i Left Enter", "  a\r\n  |b"},
        // A CR LF pair is one step right and one step left.
        {"ab\rcd", "Ctrl-Q r Right Right Right", "ab\r\n|cd"},
        {"ab\rcd", "Home Left", "ab|\r\ncd"},
        {"ab\rcd", "Home Ctrl-S", "ab|\r\ncd"},
        // Up and down keep the column, as far as the line reaches.
        {"abcdef\rab\rabcdef", "Up Up", "ab|cdef\r\nab\r\nabcdef"},
        {"abcdef\rab\rabcdef", "Ctrl-E Ctrl-X", "abcdef\r\nab\r\nab|cdef"},
        // Words: ^A back, ^F on to the next word's start.
        {"one two three", "Ctrl-A Ctrl-A", "one |two three"},
        {"one two\rthree", "Home Ctrl-Q r Ctrl-F Ctrl-F", "one two\r\n|three"},
        // Line and text ends.
        {"abc\rdef", "Ctrl-Q r Ctrl-Q d", "abc|\r\ndef"},
        {"abc\rdef", "Ctrl-PgUp Ctrl-Q c", "abc\r\ndef|"},
        {"abc\rdef", "Ctrl-Q s", "abc\r\n|def"},
        // Overwrite replaces the character under the cursor, but inserts
        // at a line end.
        {"abc", "Home Ins X", "X|bc"},
        {"ab\rcd", "Ctrl-Q r Ctrl-V X Y Z", "XYZ|\r\ncd"},
        // Deleting: Backspace, ^H and the terminal's ^H (reported as
        // Ctrl+Backspace) all delete left; over a line break it joins.
        {"abc", "Backspace", "ab|"},
        {"abc", "Ctrl-H", "ab|"},
        {"abc", "Ctrl-Backspace", "ab|"},
        {"ab\rcd", "Home Backspace", "ab|cd"},
        {"abc", "Home Del", "|bc"},
        {"abc", "Home Ctrl-G", "|bc"},
        {"one two", "Home Ctrl-T", "|two"},
        {"abcdef", "Left Left Ctrl-Q h", "|ef"},
        {"abcdef", "Home Right Ctrl-Q y", "a|"},
        {"ab\rcd\ref", "Up Ctrl-Y", "ab\r\n|ef"},
        // ^N opens a line and stays at the end of the one above.
        {"abcd", "Left Left Ctrl-N", "ab|\r\ncd"},
        // Shifted cursor keys select; typing replaces the selection.
        {"abcd", "Shift-Left Shift-Left", "ab[|cd]"},
        {"abcd", "Shift-Left Shift-Left x", "abx|"},
        {"abcd", "Shift-Home Backspace", "|"},
        // A block is started with ^KB in any spelling and hidden with ^KH.
        {"abcd", "Home Ctrl-K b Right Right", "[ab|]cd"},
        {"abcd", "Home Ctrl-K B Right", "[a|]bcd"},
        {"abcd", "Home Ctrl-K Ctrl-B Right Right Right", "[abc|]d"},
        {"abcd", "Home Ctrl-K b Right Ctrl-K h", "a|bcd"},
        // Keys the editor does not know are not typed: ^P, ^J L (the
        // terminal's LF comes as Ctrl+Enter; the jump dialog is not here).
        {"ab", "Ctrl-P", "ab|"},
        {"ab", "Ctrl-Enter l", "ab|"},
        // After a command the blanks at the end of the cursor's line go;
        // Enter leaves none on the line it ended.
        {"ab  ", "Left", "ab|"},
        {"ab  ", "Enter", "ab\r\n|"},
        {"ab  \rcd", "Up Home", "|ab\r\ncd"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(TTextEditor, UndoReversesTheRunSinceTheCursorLastMoved) {
    const KeyCase cases[] = {
        // Three letters typed, then undo: gone.
        {"xy", "Left Right a b c Ctrl-U", "xy|"},
        // After a cursor move there is nothing to undo.
        {"abc", "Left Ctrl-U", "ab|c"},
        // Deleted text comes back selected, in its order either way.
        {"hello", "Left Right Backspace Backspace Ctrl-U", "hel[lo|]"},
        {"hello", "Home Del Del Ctrl-U", "[he|]llo"},
        // Typing after deleting: both are reversed.
        {"hello", "Left Right Backspace Backspace p Ctrl-U", "hel[lo|]"},
        // Deleting what was typed in the same run only shortens the run.
        {"hello", "Backspace Backspace Ctrl-U", "|"},
        // Only once.
        {"hello", "Left Right Backspace Ctrl-U Ctrl-U", "hell[o|]"},
        // ^QL is undo too.
        {"abc", "Ctrl-Q l", "|"},
        // A selection replaced by typing comes back.
        {"abcd", "Shift-Left Shift-Left x Ctrl-U", "ab[cd|]"},
        // A deleted line comes back.
        {"ab\rcd\ref", "Up Ctrl-Y Ctrl-U", "ab\r\n[cd\r\n|]ef"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(TTextEditor, UndoIsOffInTheClipboard) {
    EditorFixture f;
    f.ed->UndoEnabled = false;
    f.type("abc");
    f.play("Ctrl-U");
    EXPECT_EQ(f.shown(), "abc|");
}

TEST(TTextEditor, PlaceMarksMoveWithTheText) {
    EditorFixture f;
    f.type("abc def");
    f.play("Ctrl-A Ctrl-K 3");
    EXPECT_EQ(f.ed->placeMark(3), 4);
    // Text inserted before the mark moves it.
    f.play("Home X Y End Ctrl-Q 3");
    EXPECT_EQ(f.ed->placeMark(3), 6);
    EXPECT_EQ(f.shown(), "XYabc |def");
    // Text deleted before it moves it back.
    f.play("Home Del End Ctrl-Q 3");
    EXPECT_EQ(f.shown(), "Yabc |def");
    // A deleted range that holds it clears it; going to it does nothing.
    f.play("Ctrl-Y");
    EXPECT_EQ(f.ed->placeMark(3), 0);
    f.type("abcdef");
    f.play("Ctrl-Q 3");
    EXPECT_EQ(f.shown(), "abcdef|");
}

TEST(TTextEditor, MarkZeroIsMarkTen) {
    EditorFixture f;
    f.type("abcdef");
    f.play("Left Left Ctrl-K 0");
    EXPECT_EQ(f.ed->placeMark(10), 4);
    EXPECT_EQ(f.ed->placeMark(1), 0);
    f.play("Home Ctrl-Q 0");
    EXPECT_EQ(f.shown(), "abcd|ef");
    // Marks 1 and 9 are their own.
    f.play("Home Right Ctrl-K 1 End Ctrl-K 9 Ctrl-Q 1");
    EXPECT_EQ(f.shown(), "a|bcdef");
    f.play("Ctrl-Q 9");
    EXPECT_EQ(f.shown(), "abcdef|");
    // In block mode going to a mark extends the selection.
    f.play("Home Ctrl-K b Ctrl-Q 0");
    EXPECT_EQ(f.shown(), "[abcd|]ef");
}

// Two editor windows and a hidden clipboard editor, as the program has them.
struct ClipboardFixture : EditorFixture {
    ClipboardFixture() : EditorFixture(4096, {70, 12}), b(h, {35, 0}, 4096) {
        clip = new TTextEditor(TRect(0, 0, 10, 2), nullptr, nullptr, nullptr, 4096, realFileSystem());
        clip->UndoEnabled = false;
        clip->hide();
        h.desktopInsert(clip);
        ClipboardEditor = clip;
    }
    void selectA() {
        w.win->select();
        h.runUntilIdle();
    }
    void selectB() {
        b.win->select();
        h.runUntilIdle();
    }
    EditorWindow b;
    TTextEditor* clip;
};

TEST(TTextEditor, ClipboardCarriesTextBetweenEditors) {
    ClipboardFixture f;
    f.selectA();
    f.type("hello world");
    f.play("Home Shift-Right Shift-Right Shift-Right Shift-Right Shift-Right Ctrl-Ins");
    EXPECT_EQ(f.withCaret(*f.clip), "[hello|]");
    EXPECT_EQ(f.shown(), "[hello|] world");
    f.selectB();
    f.type("say ");
    f.play("Shift-Ins");
    EXPECT_EQ(f.withCaret(*f.b.editor), "say hello|");
    // ^KC pastes again; the clipboard keeps its text.
    f.play("Ctrl-K c");
    EXPECT_EQ(f.withCaret(*f.b.editor), "say hellohello|");
    // Cut takes the selection out of A and puts it in the clipboard alone.
    f.selectA();
    // (The blank left at the line end goes after the command.)
    f.play("End Shift-Ctrl-Left Shift-Del");
    EXPECT_EQ(f.shown(), "hello|");
    EXPECT_EQ(f.withCaret(*f.clip), "[world|]");
    // ^KY cuts, Ctrl+Del clears without the clipboard.
    f.play("Shift-Left Ctrl-K y");
    EXPECT_EQ(f.shown(), "hell|");
    EXPECT_EQ(f.withCaret(*f.clip), "[o|]");
    f.play("Shift-Home Ctrl-Del");
    EXPECT_EQ(f.shown(), "|");
    EXPECT_EQ(f.withCaret(*f.clip), "[o|]");
    // ^KT copies the rest of the word under the cursor.
    f.type("hello world");
    f.play("Home Right Ctrl-K t");
    EXPECT_EQ(f.shown(), "h[ello|] world");
    EXPECT_EQ(f.withCaret(*f.clip), "[ello|]");
    // On a blank it does nothing.
    f.play("Ctrl-K h Ctrl-K t");
    EXPECT_EQ(f.shown(), "hello| world");
    EXPECT_EQ(f.withCaret(*f.clip), "[ello|]");
}

TEST(TTextEditor, PasteBeyondTheMarginWithWordWrapIsRefused) {
    ClipboardFixture f;
    f.selectA();
    f.type("abc");
    f.play("Shift-Home Ctrl-Ins End");
    f.ed->RightMargin = 2;
    f.play("Ctrl-O w Shift-Ins");
    EXPECT_EQ(f.asked, std::vector<int>{edPasteNotPossible});
    EXPECT_EQ(f.shown(), "abc|");
    // At the margin it pastes.
    f.play("Left Shift-Ins");
    EXPECT_EQ(f.shown(), "ababc|c");
}

TEST(TTextEditor, CommandsAreEnabledByWhatTheActiveEditorHas) {
    ClipboardFixture f;
    f.selectA();
    auto enabled = [](std::uint16_t c) { return TView::commandEnabled(c); };
    EXPECT_FALSE(enabled(cmUndo));
    EXPECT_FALSE(enabled(cmCut));
    EXPECT_FALSE(enabled(cmPaste));
    EXPECT_TRUE(enabled(cmEdFind));
    f.type("ab");
    EXPECT_TRUE(enabled(cmUndo));
    f.play("Shift-Left");
    EXPECT_FALSE(enabled(cmUndo));
    EXPECT_TRUE(enabled(cmCut));
    EXPECT_TRUE(enabled(cmCopy));
    EXPECT_TRUE(enabled(cmClear));
    EXPECT_FALSE(enabled(cmPaste));
    f.play("Ctrl-Ins");
    EXPECT_TRUE(enabled(cmPaste));
    // Another window without an editor active: all off.
    auto* other = new TWindow(TRect(10, 5, 30, 9), "Other", wnNoNumber);
    f.h.desktopInsert(other);
    f.h.runUntilIdle();
    for (std::uint16_t c : {cmUndo, cmCut, cmCopy, cmPaste, cmClear, cmEdFind, cmEdReplace, cmEdFindNext})
        EXPECT_FALSE(enabled(c)) << c;
}

TEST(TTextEditor, TheTextIsLimitedTo65520Bytes) {
    {
        EditorFixture f(65535);
        f.ed->insertChars(std::string(65519, 'a'), false);
        f.play("Left Right");
        f.type("b");
        EXPECT_EQ(f.ed->TextLen, 65520);
        EXPECT_TRUE(f.asked.empty());
        f.type("c");
        EXPECT_EQ(f.asked, std::vector<int>{edOutOfMemory});
        EXPECT_EQ(f.ed->TextLen, 65520);
        // The undo record is untouched: undo still takes the "b" back.
        f.play("Ctrl-U");
        EXPECT_EQ(f.ed->TextLen, 65519);
    }
}

TEST(TTextEditor, AFullBufferRefusesMoreAndCollapsesTheSelection) {
    EditorFixture f(6);
    f.type("abcdef");
    EXPECT_TRUE(f.asked.empty());
    f.type("g");
    EXPECT_EQ(f.asked, std::vector<int>{edOutOfMemory});
    EXPECT_EQ(f.shown(), "abcdef|");
    // Replacing a selection needs room for the undo copy of it too; a
    // refusal collapses the selection to its start.
    f.play("Shift-Left x");
    EXPECT_EQ(f.shown(), "abcde|f");
    f.ed->selectRange(1, 3, false);
    EXPECT_FALSE(f.ed->insertChars("1234", false));
    EXPECT_EQ(f.shown(), "a|bcdef");
    // Without undo (the clipboard) the selection's room is reused.
    f.ed->UndoEnabled = false;
    f.play("Shift-End x");
    EXPECT_EQ(f.shown(), "ax|");
}

TEST(TTextEditor, NoMemoryAtCreationLeavesAnEmptyInvalidEditor) {
    EditorFixture f;
    EditorBufferPool = 100;
    auto* e = new TTextEditor(TRect(0, 0, 10, 3), nullptr, nullptr, nullptr, 4096, realFileSystem());
    EditorBufferPool = kNoBufferPoolLimit;
    EXPECT_EQ(f.asked, std::vector<int>{edOutOfMemory});
    EXPECT_EQ(e->Capacity, 0);
    EXPECT_FALSE(e->BufferReady);
    EXPECT_FALSE(e->valid(cmClose));
    EXPECT_TRUE(f.ed->valid(cmClose));
    f.h.desktopInsert(e);
    e->select();
    f.type("abc");
    EXPECT_EQ(e->text(), "");
}

TEST(TTextEditor, TheDefaultHookShowsTheMessage) {
    EditorFixture f(2, {60, 14});
    EditorDialogProc = editorDialogs(f.services);
    f.type("ab");
    std::string rows;
    f.h.type("c");
    f.h.then([&] { rows = f.h.screenRows(4, 5); });
    f.h.keys("Enter");
    f.h.runUntilIdle();
    EXPECT_EQ(rows, "│         ║  Not enough memory for this          ║░░░░░░░░░░\n"
                    "│         ║  operation.                          ║░░░░░░░░░░");
    EXPECT_EQ(f.shown(), "ab|");
}

TEST(TTextEditor, ASwappedOutEditorIsDrawnFromItsStoreAndComesBackWhole) {
    testing::ScratchDir dir;
    testing::WorkingDirectory cwd(dir.path());
    for (std::uint16_t mode : {kSwapMemory, kSwapDisk}) {
        SCOPED_TRACE(mode);
        runTimeCopies().editorSwapMode = mode;
        EditorFixture f;
        f.load("first line\r\nsecond\tline\r\n", 3);
        f.ed->setSelect(0, 5, false);
        f.h.runUntilIdle();
        const std::string before = f.h.screenText();
        f.ed->swapOut();
        ASSERT_TRUE(f.ed->SwappedOut);
        EXPECT_EQ(f.ed->TextBuf, nullptr);
        EXPECT_EQ(fileExists(realFileSystem(), dir.file(f.ed->SwapFileName)), mode == kSwapDisk);
        f.w.win->drawView();
        f.h.runUntilIdle();
        EXPECT_EQ(f.h.screenText(), before);
        EXPECT_TRUE(f.ed->SwappedOut);
        f.play("End");  // a key brings the text back first
        EXPECT_FALSE(f.ed->SwappedOut);
        EXPECT_EQ(f.shown(), "first line|\r\nsecond\tline\r\n");
    }
    runTimeCopies().editorSwapMode = kSwapNone;
}

TEST(TTextEditor, DrawsTabsSelectionAndScrollsToTheCursor) {
    EditorFixture f;
    f.h.useIdentityPalette();
    f.ed->insertChars("a\tb\r\nline 2", false);
    f.play("Ctrl-Q r Shift-Right Shift-Right");
    EXPECT_EQ(f.h.screenRows(2, 3), "║a       b                   ▲\n"
                                    "║line 2                      ▒");
    // The tab is drawn as blanks in the selected colour.
    EXPECT_EQ(f.h.attrAt({1, 2}), f.h.attrAt({8, 2}));
    EXPECT_NE(f.h.attrAt({1, 2}), f.h.attrAt({9, 2}));
    // After the tab the cursor is in column 8 (shown as 9).
    EXPECT_EQ(f.ed->CaretXY, (TPoint{8, 0}));
    EXPECT_EQ(f.h.backend().cursorX(), 9);
    // Eight lines in a six-line view: the view follows the cursor down.
    f.play("Ctrl-Q c Enter 3 Enter 4 Enter 5 Enter 6 Enter 7 Enter 8");
    EXPECT_EQ(f.ed->ScrollXY, (TPoint{0, 2}));
    EXPECT_EQ(f.h.screenRows(2, 2), "║3                           ▲");
    EXPECT_EQ(f.w.vbar->value, 2);
    EXPECT_EQ(f.w.vbar->maxVal, 2);
    EXPECT_EQ(f.w.hbar->maxVal, 256 - 28);
    // Moving the scroll bar scrolls the text.
    f.w.vbar->setValue(0);
    f.h.runUntilIdle();
    EXPECT_EQ(f.ed->ScrollXY, (TPoint{0, 0}));
}

TEST(TTextEditor, ACursorOutOfViewIsCentredAgain) {
    EditorFixture f;
    for (int i = 1; i < 20; ++i) f.ed->insertChars(std::to_string(i) + "\r\n", false);
    // On line 10 (from 0), the view scrolled away to the top: typing
    // brings the line to the middle and the column to the right edge.
    f.play("Ctrl-Q r");
    f.ed->setCurPtr(f.ed->lineMove(0, 10), 0);
    f.h.runUntilIdle();
    f.w.vbar->setValue(0);
    f.h.runUntilIdle();
    EXPECT_EQ(f.ed->ScrollXY.y, 0);
    f.play("x");
    EXPECT_EQ(f.ed->ScrollXY, (TPoint{0, 7}));
    // In view, the least scrolling: a long line scrolls right only as far
    // as the cursor needs.
    f.type(std::string(30, 'y'));
    EXPECT_EQ(f.ed->CaretXY.x, 31);
    EXPECT_EQ(f.ed->ScrollXY, (TPoint{4, 7}));
    EXPECT_EQ(f.w.hbar->value, 4);
    f.play("Home");
    EXPECT_EQ(f.ed->ScrollXY, (TPoint{0, 7}));
    EXPECT_EQ(f.h.backend().cursorX(), 1);
}

TEST(TTextEditor, ScrollKeysKeepTheCursorInView) {
    EditorFixture f;
    f.type("1\r2\r3\r4\r5\r6\r7\r8\r9");
    f.play("Ctrl-Q r Shift-Down Ctrl-Z");
    // The text moved up a line; the cursor's line left the view, so it
    // moved down with it; the selection is gone.
    EXPECT_EQ(f.ed->ScrollXY.y, 1);
    EXPECT_EQ(f.ed->CaretXY.y, 1);
    EXPECT_FALSE(f.ed->hasSelection());
    f.play("Ctrl-Z Ctrl-Z Ctrl-Z Ctrl-Z");
    EXPECT_EQ(f.ed->ScrollXY.y, 3);  // 9 lines, 6 rows
    f.play("Ctrl-W");
    EXPECT_EQ(f.ed->ScrollXY.y, 2);
    EXPECT_EQ(f.ed->CaretXY.y, 3);
    // Window top and bottom, page down and up.
    f.play("Ctrl-End");
    EXPECT_EQ(f.ed->CaretXY.y, 7);
    f.play("Ctrl-Home");
    EXPECT_EQ(f.ed->CaretXY.y, 2);
    f.play("PgDn");
    EXPECT_EQ(f.ed->CaretXY.y, 7);
    f.play("Ctrl-R");
    EXPECT_EQ(f.ed->CaretXY.y, 2);
}

TEST(TTextEditor, MouseMovesTheCursorAndDragSelects) {
    EditorFixture f;
    f.type("hello\rworld");
    // The text starts at screen column 1, row 2.
    f.h.click({3, 2});
    f.h.runUntilIdle();
    EXPECT_EQ(f.shown(), "he|llo\r\nworld");
    f.h.drag({2, 2}, {4, 3});
    f.h.runUntilIdle();
    EXPECT_EQ(f.shown(), "h[ello\r\nwor|]ld");
    // Past the line end the cursor stops at the end.
    f.h.click({20, 3});
    f.h.runUntilIdle();
    EXPECT_EQ(f.shown(), "hello\r\nworld|");
    // A double click selects the whole line.
    f.h.click({2, 2}, true);
    f.h.runUntilIdle();
    EXPECT_EQ(f.shown(), "[hello\r\n|]world");
}

TEST(TTextEditor, OverwriteModeShowsABlockCursor) {
    EditorFixture f;
    EXPECT_TRUE(f.ed->getState(sfCursorVis));
    EXPECT_FALSE(f.ed->getState(sfCursorIns));
    f.play("Ins");
    EXPECT_TRUE(f.ed->OverwriteMode);
    EXPECT_TRUE(f.ed->getState(sfCursorIns));
    f.play("Ctrl-V");
    EXPECT_FALSE(f.ed->getState(sfCursorIns));
}

TEST(TTextEditor, ResizingClampsTheScrollPosition) {
    EditorFixture f;
    f.type("1\r2\r3\r4\r5\r6\r7\r8\r9");
    EXPECT_EQ(f.ed->ScrollXY.y, 3);
    // Grown by two lines (the desktop's height) only one line is hidden.
    f.w.win->growTo(30, 10);
    f.h.runUntilIdle();
    EXPECT_EQ(f.ed->size.y, 8);
    EXPECT_EQ(f.ed->ScrollXY.y, 1);
    EXPECT_EQ(f.h.screenRows(2, 2), "║2                           ▲");
    EXPECT_EQ(f.w.vbar->maxVal, 1);
}

TEST(TTextEditor, SwapFilesAreNumberedPerEditor) {
    EditorFixture f;
    TTextEditor other(TRect(0, 0, 5, 2), nullptr, nullptr, nullptr, 16, realFileSystem());
    EXPECT_EQ(other.SwapFileName, "E" + std::to_string(EditorSwapCounter) + ".TMP");
    EXPECT_EQ(f.ed->SwapFileName, "E" + std::to_string(EditorSwapCounter - 1) + ".TMP");
    EXPECT_EQ(other.RightMargin, 76);
    EXPECT_EQ(other.TabRuler, "    x    x    x    x    x    x    x    x    x    x    x    x    x    x");
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

// The buffer's bookkeeping after any mix of keys: the gap fills the rest
// of the block, the cursor is an end of the selection, and the line count,
// the cursor's line and column agree with the text.
TEST(TTextEditor, BookkeepingHoldsUnderRandomKeys) {
    const char* const keys[] = {
        "a", "b", "Space", "Enter", "Tab", "Backspace", "Del", "Left", "Right", "Up", "Down",
        "Home", "End", "Shift-Left", "Shift-Down", "Ctrl-Y", "Ctrl-T", "Ctrl-U", "Ctrl-N",
        "Ctrl-K", "Ctrl-Q", "Ctrl-O", "b", "k", "y", "c", "h", "0", "3", "l", "w", "i",
        "Ins", "Ctrl-B", "Ctrl-Z", "Ctrl-W", "PgUp", "PgDn", "Ctrl-Ins", "Shift-Ins", "Shift-Del",
    };
    EditorFixture f(300);
    auto* clip = new TTextEditor(TRect(0, 0, 5, 2), nullptr, nullptr, nullptr, 300, realFileSystem());
    clip->UndoEnabled = false;
    clip->hide();
    f.h.desktopInsert(clip);
    ClipboardEditor = clip;
    f.w.win->select();
    f.ed->RightMargin = 12;
    std::uint32_t seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        seed = seed * 1103515245u + 12345u;
        f.h.keys(keys[(seed >> 16) % std::size(keys)]);
        if (round % 50 == 49) f.h.runUntilIdle();
    }
    f.h.runUntilIdle();
    for (TTextEditor* e : {f.ed, clip}) {
        std::string text = e->text();
        EXPECT_EQ(e->TextLen + e->GapLen, e->Capacity);
        EXPECT_TRUE(e->Caret == e->SelFrom || e->Caret == e->SelTo);
        EXPECT_LE(e->SelFrom, e->SelTo);
        EXPECT_LE(e->SelTo, e->TextLen);
        EXPECT_EQ(e->ExtentXY.y, 1 + std::count(text.begin(), text.end(), '\r'));
        EXPECT_EQ(e->CaretXY.y, std::count(text.begin(), text.begin() + e->Caret, '\r'));
        EXPECT_EQ(e->CaretXY.x, e->charPos(e->lineStart(e->Caret), e->Caret));
        EXPECT_LE(e->UndoDeleted + e->TextLen, e->Capacity);
    }
}

}  // namespace
}  // namespace korvan
