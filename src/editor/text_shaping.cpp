// How the editor shapes text: new lines with indentation, trailing blanks,
// tab stops, wrapping at the right margin, reformatting paragraphs and
// centring lines. Lengths inside these rules are bytes from the line start
// (a tab counts 1); only the triggers look at the display column.

#include <string>

#include "editor/editor_dialog.h"
#include "editor/text_editor.h"

namespace korvan {

namespace {

constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kTab = 9;

}  // namespace

void TTextEditor::trimLineEnd() {
    std::uint16_t end = lineEnd(Caret);
    std::uint16_t start = lineStart(Caret);
    std::uint16_t from = end;
    while (from > start && charAt(from - 1u) == ' ') --from;
    if (from == end) return;
    std::uint16_t n = static_cast<std::uint16_t>(end - from);
    std::uint16_t caret = Caret, selFrom = SelFrom, selTo = SelTo;
    bool caretAtStart = Caret == SelFrom && SelFrom != SelTo;
    // Positions inside the removed blanks land on the new line end.
    auto shifted = [&](std::uint16_t p) -> std::uint16_t {
        if (p >= end) return static_cast<std::uint16_t>(p - n);
        return std::min(p, from);
    };
    marksDeleted(from, end);
    setSelect(from, end, false);
    deleteSelection();
    if (selFrom != selTo)
        setSelect(shifted(selFrom), shifted(selTo), caretAtStart);
    else
        setSelect(shifted(caret), shifted(caret), false);
}

void TTextEditor::newLine() {
    static const std::uint8_t kBreak[] = {kCR, kLF};
    std::uint16_t start = lineStart(Caret);
    trimLineEnd();
    std::uint16_t indentEnd = start;
    while (indentEnd < Caret && (charAt(indentEnd) == ' ' || charAt(indentEnd) == kTab)) ++indentEnd;
    std::string indent = textRange(start, indentEnd);
    if (!insertText(kBreak, 2, false)) return;
    if (IndentMode && !indent.empty()) insertChars(indent, false);
    // Neither the ended line nor the new one keeps trailing blanks.
    std::uint16_t here = Caret;
    std::uint16_t before = TextLen;
    setCurPtr(lineMove(Caret, -1), 0);
    trimLineEnd();
    setCurPtr(static_cast<std::uint16_t>(here - (before - TextLen)), 0);
}

void TTextEditor::tabToStop() {
    int x = CaretXY.x;
    int rulerLen = static_cast<int>(TabRuler.size());
    int stop = 0;
    for (int t = x + 2; t <= rulerLen; ++t)
        if (TabRuler[static_cast<std::size_t>(t - 1)] != ' ') {
            stop = t;
            break;
        }
    if (stop == 0) stop = x + 2 > rulerLen ? x + 2 : rulerLen;
    auto toNextLine = [this] { setCurPtr(nextLine(Caret), 0); };
    if (!OverwriteMode) {
        if (stop > RightMargin || stop > rulerLen) {
            toNextLine();
            return;
        }
        insertChars(std::string(static_cast<std::size_t>(stop - x - 1), ' '), false);
        return;
    }
    int lineBytes = lineEnd(Caret) - lineStart(Caret);
    if (stop > lineBytes || stop > rulerLen) {
        toNextLine();
        return;
    }
    for (int i = 0; i < stop - x - 1; ++i) setCurPtr(nextChar(Caret), 0);
}

}  // namespace korvan
