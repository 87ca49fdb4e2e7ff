// Search, replace and Jump To: the engine behind Find, Replace and Search
// Again, driven through the dialog hook.

#include <algorithm>
#include <cstring>

#include "editor/editor_dialog.h"
#include "editor/text_search.h"
#include "editor/text_editor.h"

namespace korvan {

// find and replace store the dialog's values in these three, and doSearchReplace reads them, so a
// later doSearchReplace repeats the last search with its options.
std::string FindText;
std::string ReplaceText;
std::uint16_t SearchOptions = efPromptOnReplace;

namespace {

/// Only the ASCII letters fold; umlauts and the rest compare exactly.
std::uint8_t foldCase(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

// Any byte above blank counts, punctuation included: with whole words only, "foo" is not found in
// "foo, bar" because the comma touches it.
bool isWordChar(std::uint8_t c) { return c > 0x20; }

}  // namespace

// Tries each start in `after` in turn and compares byte by byte; the first full match that passes
// the word test wins.
std::size_t findMatch(std::string_view before, std::string_view after, std::string_view needle,
                      std::uint16_t options) {
    if (needle.empty()) return std::string_view::npos;
    const bool exact = options & efCaseSensitive;
    const std::size_t n = needle.size();
    auto byte = [](std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    // A needle longer than `after` never enters the loop and gives npos.
    for (std::size_t at = 0; at + n <= after.size(); ++at) {
        std::size_t i = 0;
        for (; i < n; ++i) {
            std::uint8_t a = byte(after, at + i), b = byte(needle, i);
            if (exact ? a != b : foldCase(a) != foldCase(b)) break;
        }
        if (i < n) continue;
        if (options & efWholeWordsOnly) {
            // A match at the very start takes its left neighbour from the last byte of `before`;
            // an empty `before` counts as a word boundary.
            if (at > 0 ? isWordChar(byte(after, at - 1))
                       : !before.empty() && isWordChar(byte(before, before.size() - 1)))
                continue;
            if (at + n < after.size() && isWordChar(byte(after, at + n))) continue;
        }
        return at;
    }
    return std::string_view::npos;
}

bool TTextEditor::search(std::string_view text, std::uint16_t options) {
    if (!TextBuf) return false;
    // The gap sits at the cursor: the text before it and the text from it
    // on each lie whole in the buffer.
    const char* buf = reinterpret_cast<const char*>(TextBuf.get());
    // Only the text from the cursor on is searched; `before` serves just the whole-word test.
    std::string_view before(buf, Caret);
    std::string_view after(buf + Caret + GapLen, static_cast<std::size_t>(TextLen - Caret));
    std::size_t found = findMatch(before, after, text, options);
    if (found == std::string_view::npos) return false;
    // `found` counts from the cursor: with Caret 100 and found 5, the selection covers 105 up to
    // 105 plus the length of `text`.
    std::size_t at = Caret + found;
    setSelect(static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(at + text.size()), false);
    trackCursor(!cursorVisible());
    return true;
}

void TTextEditor::doSearchReplace() {
    do {
        if (!search(FindText, SearchOptions)) {
            // Only a replace-all ends without the "not found" dialog; a plain find reports failure
            // even with efReplaceAll set.
            constexpr std::uint16_t silent = efDoReplace | efReplaceAll;
            if ((SearchOptions & silent) != silent) editorDialog(edSearchFailed);
            return;
        }
        // A find stops at the first match and leaves it selected.
        if (!(SearchOptions & efDoReplace)) return;
        std::uint16_t answer = cmYes;
        if (SearchOptions & efPromptOnReplace) {
            // The occurrence is shown selected while the question is asked.
            doUpdate();
            TPoint at = makeGlobal({CaretXY.x - ScrollXY.x, CaretXY.y - ScrollXY.y});
            answer = editorDialog(edReplacePrompt, &at);
            if (answer == cmCancel) return;
        }
        // In a do-while, continue jumps to the loop condition: without efReplaceAll a "no" ends
        // the run, with it the search moves on.
        if (answer != cmYes) continue;
        int diff = static_cast<int>(ReplaceText.size()) - static_cast<int>(FindText.size());
        // Replacing "abc" with "abcde" gives diff 2; under word wrap the replacement is refused
        // when the caret column plus 2 passes RightMargin.
        if (WordWrap && CaretXY.x + diff > RightMargin) {
            editorDialog(edReplaceNotPossible);
            continue;
        }
        lock();
        ReplaceActive = true;
        // Marks are adjusted before the text changes: with diff -2 those in the two bytes before
        // Caret are deleted, else diff bytes are noted inserted at Caret.
        if (diff < 0)
            marksDeleted(static_cast<std::uint16_t>(Caret + diff), Caret);
        else
            marksInserted(Caret, static_cast<std::uint32_t>(diff));
        insertChars(ReplaceText, false);
        ReplaceActive = false;
        trackCursor(false);
        unlock();
    } while (SearchOptions & efReplaceAll);
}

void TTextEditor::find() {
    FindRecord record{FindText, SearchOptions};
    if (editorDialog(edFind, &record) == cmCancel) return;
    FindText = record.find.substr(0, kMaxSearchText);
    // Find clears efDoReplace so the shared loop only selects; replace sets it.
    SearchOptions = static_cast<std::uint16_t>(record.options & ~efDoReplace);
    doSearchReplace();
}

void TTextEditor::replace() {
    ReplaceRecord record{FindText, ReplaceText, SearchOptions};
    if (editorDialog(edReplace, &record) == cmCancel) return;
    FindText = record.find.substr(0, kMaxSearchText);
    ReplaceText = record.replace.substr(0, kMaxSearchText);
    SearchOptions = static_cast<std::uint16_t>(record.options | efDoReplace);
    doSearchReplace();
}

void TTextEditor::gotoLine(std::uint8_t selectMode) {
    std::string text = GotoLineText;
    if (editorDialog(edJumpToLine, &text) == cmCancel) return;
    // The entry is kept even when it is not a valid number.
    GotoLineText = text;
    if (text.empty() || text.size() > 4) return;
    int line = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return;  // not a number
        line = line * 10 + (c - '0');
    }
    // CaretXY.y counts from 0, so asking for the current line does nothing.
    if (line <= 0 || line >= 10000 || line == CaretXY.y + 1) return;
    std::uint16_t p = 0;
    for (int n = 1; n < line; ++n) {
        std::uint16_t next = nextLine(p);
        if (next == lineEnd(p)) break;  // the last line
        p = next;
    }
    setCurPtr(p, selectMode);
}

}  // namespace korvan
