// The text side of the editor: reading through the gap, the character,
// line and word steps, moving the cursor, inserting and deleting with the
// undo record, place marks and the clipboard.

#include <algorithm>
#include <cstring>

#include "editor/edit_indicator.h"
#include "editor/editor_dialog.h"
#include "editor/text_editor.h"
#include "platform/text_file.h"
#include "settings/language.h"

namespace korvan {

namespace {

// A CR ends a line for lineStart and lineEnd, and a CR followed by LF is stepped over as one
// character by nextChar and prevChar.
constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kTab = 9;

/// Word characters are everything from '!' up: blanks and control
/// characters separate words.
bool isWordChar(std::uint8_t c) { return c > 0x20; }

// Setting the low three bits and adding one gives the next multiple of 8: column 5 goes to 8, and
// column 8 goes to 16.
int nextTabColumn(int column) { return (column | 7) + 1; }

}  // namespace

// Maps a text position to its byte. Positions before the cursor are stored as they are; the rest
// lie GapLen bytes further on. There is no bounds check, so pos must be below TextLen.
std::uint8_t TTextEditor::charAt(std::uint32_t pos) const {
    return TextBuf[pos < Caret ? pos : pos + GapLen];
}

// Returns the text in at most two copies: the stored run before the gap, then the run behind it.
// `to` is clamped to TextLen, and an empty range or a missing buffer gives an empty string.
std::string TTextEditor::textRange(std::uint32_t from, std::uint32_t to) const {
    std::string s;
    if (!TextBuf) return s;
    to = std::min<std::uint32_t>(to, TextLen);
    if (from >= to) return s;
    s.reserve(to - from);
    // The part before the cursor, then the part behind the gap.
    const char* buf = reinterpret_cast<const char*>(TextBuf.get());
    if (from < Caret) s.append(buf + from, std::min<std::uint32_t>(to, Caret) - from);
    if (to > Caret) {
        std::uint32_t after = std::max<std::uint32_t>(from, Caret);
        s.append(buf + after + GapLen, to - after);
    }
    return s;
}

std::uint16_t TTextEditor::nextChar(std::uint16_t p) const {
    if (p >= TextLen) return TextLen;
    // A CR LF pair counts as one step, so the cursor never stops between the two bytes. At TextLen
    // the position stays put.
    if (charAt(p) == kCR && p + 1 < TextLen && charAt(p + 1u) == kLF) return static_cast<std::uint16_t>(p + 2);
    return static_cast<std::uint16_t>(p + 1);
}

std::uint16_t TTextEditor::prevChar(std::uint16_t p) const {
    if (p <= 1) return 0;
    // Going back from just after a CR LF lands on the CR. Positions 0 and 1 both give 0.
    if (charAt(p - 1u) == kLF && charAt(p - 2u) == kCR) return static_cast<std::uint16_t>(p - 2);
    return static_cast<std::uint16_t>(p - 1);
}

// The line steps look for CR in the text before the gap and behind it as
// two runs of bytes, not a byte at a time through charAt.
std::uint16_t TTextEditor::lineStart(std::uint16_t p) const {
    if (!TextBuf) return 0;
    const std::uint8_t* buf = TextBuf.get();
    std::uint32_t i = 0;
    if (p > Caret) {
        // Searches the p - Caret stored bytes behind the gap that lie before position p. The
        // buffer index found is turned back into a text position by subtracting GapLen, and the +1
        // gives the position after the CR.
        const void* cr = ::memrchr(buf + Caret + GapLen, kCR, p - Caret);
        if (cr) i = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(cr) - buf) - GapLen + 1;
    }
    if (i == 0) {
        // The part before the gap is searched only when no CR was found between the cursor and p.
        const void* cr = ::memrchr(buf, kCR, std::min<std::uint32_t>(p, Caret));
        if (cr) i = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(cr) - buf) + 1;
    }
    // An LF right after the CR belongs to the same line break, so the line starts after it. When
    // no CR is found, the line starts at 0.
    if (i > 0 && i < TextLen && charAt(i) == kLF) ++i;
    return static_cast<std::uint16_t>(i);
}

std::uint16_t TTextEditor::lineEnd(std::uint16_t p) const {
    if (!TextBuf) return TextLen;
    const std::uint8_t* buf = TextBuf.get();
    // Gives the position of the line's CR, or TextLen on the last line. The search goes on behind
    // the gap when none is found before it.
    if (p < Caret) {
        const void* cr = std::memchr(buf + p, kCR, Caret - p);
        if (cr) return static_cast<std::uint16_t>(static_cast<const std::uint8_t*>(cr) - buf);
        p = Caret;
    }
    if (p >= TextLen) return TextLen;
    const void* cr = std::memchr(buf + p + GapLen, kCR, TextLen - p);
    return cr ? static_cast<std::uint16_t>(static_cast<const std::uint8_t*>(cr) - buf - GapLen) : TextLen;
}

std::uint16_t TTextEditor::nextLine(std::uint16_t p) const { return nextChar(lineEnd(p)); }

// Steps to this line's start, back over the line break, then to the start of the previous line. On
// the first line the result is 0.
std::uint16_t TTextEditor::prevLine(std::uint16_t p) const { return lineStart(prevChar(lineStart(p))); }

// Skips the rest of the current word, then the blanks and line breaks after it. The result is the
// next word's first character, or TextLen.
std::uint16_t TTextEditor::nextWord(std::uint16_t p) const {
    while (p < TextLen && isWordChar(charAt(p))) p = nextChar(p);
    while (p < TextLen && !isWordChar(charAt(p))) p = nextChar(p);
    return p;
}

std::uint16_t TTextEditor::prevWord(std::uint16_t p) const {
    while (p > 0 && !isWordChar(charAt(p - 1u))) p = prevChar(p);
    while (p > 0 && isWordChar(charAt(p - 1u))) p = prevChar(p);
    return p;
}

int TTextEditor::charPos(std::uint16_t from, std::uint16_t target) const {
    int column = 0;
    for (std::uint32_t p = from; p < target; ++p) column = charAt(p) == kTab ? nextTabColumn(column) : column + 1;
    return column;
}

// Stops at the line's CR, and before a tab that would jump past `column`. With a tab at column 8
// and column 10 asked for, the result is the tab's position, at display column 8.
std::uint16_t TTextEditor::charPtr(std::uint16_t from, int column) const {
    std::uint32_t p = from;
    int c = 0;
    while (p < TextLen && c < column) {
        std::uint8_t ch = charAt(p);
        if (ch == kCR) break;
        int next = ch == kTab ? nextTabColumn(c) : c + 1;
        if (next > column && ch == kTab) break;  // stop before a tab that jumps past
        c = next;
        ++p;
    }
    return static_cast<std::uint16_t>(p);
}

std::uint16_t TTextEditor::lineMove(std::uint16_t p, int count) const {
    // When the target line is shorter than the kept column, charPtr stops at that line's end.
    int column = charPos(lineStart(p), p);
    std::uint16_t s = lineStart(p);
    for (; count < 0; ++count) s = prevLine(s);
    for (; count > 0; --count) s = nextLine(s);
    return charPtr(s, column);
}

// Counts lines from the cursor's known line CaretXY.y, so the work grows with the distance from
// the cursor. The loop stops at the last line, where nextLine gives the same position as lineEnd.
std::uint16_t TTextEditor::lineStartOf(int line) const {
    std::uint16_t s = lineStart(Caret);
    for (int n = CaretXY.y; n > line && s > 0; --n) s = prevLine(s);
    for (int n = CaretXY.y; n < line && s < TextLen; ++n) {
        std::uint16_t next = nextLine(s);
        if (next == lineEnd(s)) break;  // the last line
        s = next;
    }
    return s;
}

// bufFrom is a buffer index, not a text position, so the range must lie wholly on one side of the
// gap.
int TTextEditor::countLines(std::uint32_t bufFrom, std::uint32_t count) const {
    int n = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        if (TextBuf[bufFrom + i] == kCR) ++n;
    return n;
}

bool TTextEditor::isClipboard() const { return ClipboardEditor == this; }

// Moving the cursor moves the gap. The bytes between the old and new cursor are copied across the
// gap, and CaretXY.y changes by the CRs among them.
void TTextEditor::setSelect(std::uint16_t from, std::uint16_t to, bool caretAtStart) {
    if (!TextBuf) return;
    std::uint8_t flags = ufUpdate;
    std::uint16_t p = caretAtStart ? from : to;
    if (p != Caret) {
        if (p > Caret) {
            std::uint32_t n = p - Caret;
            std::memmove(&TextBuf[Caret], &TextBuf[Caret + GapLen], n);
            CaretXY.y += countLines(Caret, n);
        } else {
            std::uint32_t n = Caret - p;
            CaretXY.y -= countLines(p, n);
            std::memmove(&TextBuf[p + GapLen], &TextBuf[p], n);
        }
        Caret = p;
        CaretXY.x = charPos(lineStart(Caret), Caret);
        // The bytes at the gap's end were overwritten by the move.
        UndoDeleted = 0;
        UndoInserted = 0;
    }
    if (from != SelFrom || to != SelTo) {
        bool wasSelection = SelFrom != SelTo;
        SelFrom = from;
        SelTo = to;
        // A selection confined to the cursor's line needs only that line.
        bool oneLine = lineStart(SelFrom) == lineStart(SelTo);
        // A new selection within one line redraws only that line. Changing or clearing an existing
        // selection redraws the whole view.
        flags |= (oneLine && !wasSelection) ? ufLine : ufView;
        if (wasSelection) flags |= ufView;
    }
    update(flags);
}

void TTextEditor::setCurPtr(std::uint16_t p, std::uint8_t selectMode) {
    std::uint16_t anchor = p;
    // With smExtend, the anchor is the end of the current selection that the cursor is not at.
    // Otherwise the selection collapses to p.
    if (selectMode & smExtend) anchor = Caret == SelFrom ? SelTo : SelFrom;
    if (p < anchor) {
        if (selectMode & smDouble) {
            p = lineStart(p);
            // Taking nextLine of the character before the anchor keeps an anchor that is already
            // at a line start from taking in the following line.
            anchor = nextLine(prevChar(anchor));
        }
        setSelect(p, anchor, true);
    } else {
        if (selectMode & smDouble) {
            p = nextLine(p);
            anchor = lineStart(anchor);
        }
        setSelect(anchor, p, false);
    }
}

void TTextEditor::selectRange(std::uint16_t from, std::uint16_t to, bool caretAtStart) {
    from = std::min(from, TextLen);
    to = std::clamp(to, from, TextLen);
    setSelect(from, to, caretAtStart);
}

// The undo record is UndoInserted bytes typed just before the cursor and UndoDeleted bytes kept at
// the gap's end. Both grow while the cursor is moved only by edits.
bool TTextEditor::insertBuffer(const std::uint8_t* src, std::uint32_t offset, std::uint32_t length,
                               bool allowUndo, bool selectText) {
    if (!TextBuf) return false;
    BlockMode = false;
    std::uint32_t selLen = SelTo - SelFrom;
    if (selLen == 0 && length == 0) return true;

    // What of the selection was not typed in this run counts as deleted.
    std::uint32_t delLen = 0;
    // Example: 10 bytes are selected with the cursor at their end, and UndoInserted is 4. The last
    // 4 bytes were typed in this run and are simply dropped, so delLen is 6.
    if (allowUndo) {
        if (Caret == SelFrom)
            delLen = selLen;
        else if (selLen > UndoInserted)
            delLen = selLen - UndoInserted;
    }
    // The kept undo bytes occupy buffer space, so they count toward the size needed.
    std::uint32_t oldSize = TextLen + UndoDeleted;
    std::uint32_t newSize = oldSize - selLen + delLen + length;
    // Only growth is checked, against the 65520-byte limit and then resizeBuffer. On failure the
    // text stays unchanged and the selection collapses to its start.
    if (newSize > oldSize && (newSize > kMaxEditorText || !resizeBuffer(newSize))) {
        editorDialog(edOutOfMemory);
        setSelect(SelFrom, SelFrom, false);
        return false;
    }
    const std::uint8_t* from = src == nullptr ? nullptr : src + offset;

    // The cursor is at one end of the selection, so the selection lies wholly before or wholly
    // behind the gap.
    int selLines = countLines(SelFrom < Caret ? SelFrom : SelFrom + GapLen, selLen);
    if (Caret == SelTo) {
        if (allowUndo) {
            if (delLen > 0)
                std::memmove(&TextBuf[Caret + GapLen - UndoDeleted - delLen], &TextBuf[SelFrom], delLen);
            UndoInserted = static_cast<std::uint16_t>(UndoInserted - (selLen - delLen));
        }
        Caret = SelFrom;
        CaretXY.y -= selLines;
    }
    // With the cursor at the selection's start, the selection lies just
    // behind the gap and after the earlier undo bytes: it joins them as is.
    TextLen = static_cast<std::uint16_t>(TextLen - selLen);
    // The gap grows over the removed selection.
    GapLen = static_cast<std::uint16_t>(Capacity - TextLen);

    // memmove is used because undo passes TextBuf itself as the source.
    if (length > 0) std::memmove(&TextBuf[Caret], from, length);
    int lines = countLines(Caret, length);
    Caret = static_cast<std::uint16_t>(Caret + length);
    TextLen = static_cast<std::uint16_t>(TextLen + length);
    GapLen = static_cast<std::uint16_t>(Capacity - TextLen);
    CaretXY.y += lines;
    // ExtentXY.y holds the text's line count for the vertical scroll range.
    ExtentXY.y += lines - selLines;
    CaretXY.x = charPos(lineStart(Caret), Caret);
    if (selectText) {
        SelFrom = static_cast<std::uint16_t>(Caret - length);
        SelTo = Caret;
    } else {
        SelFrom = SelTo = Caret;
    }
    if (allowUndo) {
        UndoDeleted = static_cast<std::uint16_t>(UndoDeleted + delLen);
        UndoInserted = static_cast<std::uint16_t>(UndoInserted + length);
    }
    if (!isClipboard()) TextChanged = true;
    // An edit that neither removes nor adds a line break redraws only the cursor's line.
    update(selLines == 0 && lines == 0 ? ufLine : ufView);
    return true;
}

bool TTextEditor::insertText(const std::uint8_t* text, std::uint32_t length, bool selectText) {
    // While ReplaceActive is set, place marks are left where they are.
    if (!ReplaceActive) marksInserted(Caret, length);
    return insertBuffer(text, 0, length, UndoEnabled, selectText);
}

bool TTextEditor::insertChars(std::string_view text, bool selectText) {
    return insertText(reinterpret_cast<const std::uint8_t*>(text.data()),
                      static_cast<std::uint32_t>(text.size()), selectText);
}

bool TTextEditor::insertFromEditor(TTextEditor* editor) {
    if (!editor || !editor->TextBuf) return false;
    std::uint16_t from = editor->SelFrom;
    // Converts the other editor's selection start to its buffer index. That selection is one run,
    // because its cursor is at one of its ends. The inserted text is selected when this editor is
    // the clipboard, so the clipboard's selection is always what it last received.
    std::uint32_t at = from < editor->Caret ? from : from + editor->GapLen;
    return insertBuffer(editor->TextBuf.get(), at, editor->SelTo - editor->SelFrom, UndoEnabled,
                        isClipboard());
}

void TTextEditor::deleteSelection() { insertBuffer(nullptr, 0, 0, UndoEnabled, false); }

// Without a selection, the range is removed in two parts split at the cursor: first from the
// cursor to `to`, then from `from` to the cursor. insertBuffer needs the cursor at one end of the
// selection.
void TTextEditor::deleteRange(std::uint16_t from, std::uint16_t to, bool deleteSelected) {
    marksDeleted(from, to);
    if (hasSelection() && deleteSelected) {
        deleteSelection();
        return;
    }
    setSelect(Caret, to, true);
    deleteSelection();
    setSelect(from, Caret, false);
    deleteSelection();
}

// Example: "xy" is deleted, then "abc" is typed. Undo selects "abc" (UndoInserted 3) and replaces
// it with "xy" (UndoDeleted 2), leaving "xy" selected. allowUndo is false and both counts are
// cleared, so a second undo does nothing.
void TTextEditor::undo() {
    if (UndoDeleted == 0 && UndoInserted == 0) return;
    marksInserted(Caret, UndoDeleted);
    std::uint16_t length = UndoDeleted;
    // The kept bytes end where the gap ends; that place does not move
    // when the typed bytes before the cursor are dropped.
    std::uint32_t keptAt = Caret + GapLen - length;
    SelFrom = static_cast<std::uint16_t>(Caret - UndoInserted);
    SelTo = Caret;
    UndoDeleted = 0;
    UndoInserted = 0;
    insertBuffer(TextBuf.get(), keptAt, length, false, true);
}

void TTextEditor::setPlaceMark(int number) {
    if (isClipboard()) return;
    PlaceMarks[number - 1] = Caret;
}

void TTextEditor::gotoPlaceMark(int number, std::uint8_t selectMode) {
    if (isClipboard()) return;
    std::uint16_t p = PlaceMarks[number - 1];
    // A mark value of 0 means unset, so a mark at the text's start cannot be visited.
    if (p == 0) return;
    setCurPtr(std::min(p, TextLen), selectMode);
}

void TTextEditor::marksInserted(std::uint16_t at, std::uint32_t count) {
    for (auto& m : PlaceMarks)
        if (m != 0 && m >= at) m = static_cast<std::uint16_t>(m + count);
    if (ParagraphEnd >= at) ParagraphEnd = static_cast<std::uint16_t>(ParagraphEnd + count);
}

void TTextEditor::marksDeleted(std::uint16_t from, std::uint16_t to) {
    if (to <= from) return;
    std::uint16_t n = static_cast<std::uint16_t>(to - from);
    for (auto& m : PlaceMarks) {
        if (m == 0 || m < from) continue;
        // Marks inside [from, to) are cleared, and marks after the range move back by its length.
        m = m < to ? 0 : static_cast<std::uint16_t>(m > n ? m - n : 0);
    }
    // The reformatter's paragraph end is never cleared, only moved.
    if (ParagraphEnd >= from) ParagraphEnd = static_cast<std::uint16_t>(ParagraphEnd > n ? ParagraphEnd - n : 0);
}

bool TTextEditor::clipCopy() {
    if (!ClipboardEditor || isClipboard()) return false;
    // The clipboard replaces its own selection with this editor's selection.
    bool ok = ClipboardEditor->insertFromEditor(this);
    BlockMode = false;
    update(ufUpdate);  // paste may have become possible
    return ok;
}

void TTextEditor::clipCut() {
    if (!clipCopy()) return;
    // deleteSelection does not adjust the marks, so this is done first, while SelFrom and SelTo
    // still name the range.
    marksDeleted(SelFrom, SelTo);
    deleteSelection();
}

void TTextEditor::clipPaste() {
    if (!ClipboardEditor || isClipboard()) return;
    // With word wrap on, pasting is refused while the cursor stands past the right margin.
    if (WordWrap && CaretXY.x > RightMargin) {
        editorDialog(edPasteNotPossible);
        return;
    }
    if (Caret == SelFrom) marksInserted(Caret, ClipboardEditor->SelTo - ClipboardEditor->SelFrom);
    insertFromEditor(ClipboardEditor);
}

bool TTextEditor::pasteText(std::string_view bytes) {
    TextFileForm form;
    std::size_t replaced = 0;
    std::string text = textFromFile(bytes, &form, &replaced);
    // Paragraphs pasted as one line each are wrapped as they go in, the way
    // typing would wrap them.
    if (WordWrap && RightMargin > 0) {
        auto margin = static_cast<std::size_t>(RightMargin);
        // The column is counted in bytes from the line start, so a tab counts as one. At margin 76
        // and column 70, the first line has room for 6.
        std::size_t column = Caret - lineStart(Caret);
        text = wrapTextAtMargin(text, margin, column < margin ? margin - column : 0);
    }
    bool ok = insertChars(text, false);
    if (replaced > 0) noteReplaced();
    return ok;
}

void TTextEditor::noteReplaced() {
    if (Indicator) Indicator->setNotice(replacedNotice());
}

std::string replacedNotice() {
    return language() == kGerman ? "Zeichen ohne CP437-Form ersetzt" : "Characters without CP437 form replaced";
}

void TTextEditor::copyWord() {
    // Copies the run of non-blank characters from the cursor to the end of the line into the
    // clipboard, leaving it selected. A blank at the cursor, or a cursor at the line's end, does
    // nothing.
    if (Caret >= lineEnd(Caret) || charAt(Caret) <= ' ') return;
    setSelect(Caret, Caret, false);
    std::uint16_t end = lineEnd(Caret);
    std::uint16_t p = Caret;
    while (p + 1 < end && charAt(p + 1u) > ' ') ++p;
    setCurPtr(static_cast<std::uint16_t>(p + 1), smExtend);
    clipCopy();
}

}  // namespace korvan
