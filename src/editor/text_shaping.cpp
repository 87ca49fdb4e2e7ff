// How the editor shapes text: new lines with indentation, trailing blanks,
// tab stops, wrapping at the right margin, reformatting paragraphs and
// centring lines. Lengths inside these rules are bytes from the line start
// (a tab counts 1); only the triggers look at the display column.

#include <algorithm>
#include <cstddef>
#include <string>

#include "editor/editor_dialog.h"
#include "editor/text_editor.h"
#include "editor/text_shaping.h"

namespace korvan {

namespace {

constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kTab = 9;

}  // namespace

std::vector<std::string> wrapAtMargin(std::string_view line, std::size_t width, std::size_t firstWidth) {
    std::vector<std::string> pieces;
    std::size_t room = firstWidth;
    width = std::max<std::size_t>(width, 1);
    while (line.size() > room) {
        // The last blank that leaves the piece within its room, else the
        // first blank after a word too long for any piece.
        std::size_t cut = line.rfind(' ', room);
        std::size_t piece = cut;
        if (cut != std::string_view::npos)
            while (piece > 0 && line[piece - 1] == ' ') --piece;
        if (cut == std::string_view::npos || piece == 0) {
            std::size_t wordEnd = line.find_first_not_of(' ');
            wordEnd = wordEnd == std::string_view::npos ? line.size() : line.find(' ', wordEnd);
            if (wordEnd == std::string_view::npos) break;
            cut = piece = wordEnd;
        }
        pieces.emplace_back(line.substr(0, piece));
        std::size_t next = line.find_first_not_of(' ', cut);
        line.remove_prefix(next == std::string_view::npos ? line.size() : next);
        room = width;
    }
    if (!line.empty() || pieces.empty()) pieces.emplace_back(line);
    return pieces;
}

std::string wrapTextAtMargin(std::string_view text, std::size_t width, std::size_t firstWidth) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    std::size_t room = firstWidth;
    for (;;) {
        std::size_t end = text.find("\r\n");
        std::string_view line = text.substr(0, end);
        bool firstPiece = true;
        for (const std::string& piece : wrapAtMargin(line, width, room)) {
            if (!firstPiece) out += "\r\n";
            out += piece;
            firstPiece = false;
        }
        room = width;
        if (end == std::string_view::npos) break;
        out += "\r\n";
        text.remove_prefix(end + 2);
    }
    return out;
}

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

WrapPlan wrapPlan(std::string_view line, std::size_t caret, int margin, bool indentMode) {
    using Kind = WrapPlan::Kind;
    auto wordChar = [](char c) { return static_cast<std::uint8_t>(c) > ' '; };
    constexpr std::size_t beyond = std::string_view::npos;  // past the line
    // The first place a break may go: after the indentation of an indented
    // line, else after the line's first word. (A line of one word never
    // gets as far as asking.)
    std::size_t first = 0;
    if (indentMode && !line.empty() && line.front() == ' ') {
        while (first < caret && first < line.size() && (line[first] == ' ' || line[first] == kTab)) ++first;
    } else {
        while (first < line.size() && wordChar(line[first])) ++first;
        while (first < line.size() && !wordChar(line[first])) ++first;
    }
    // The trailing blanks go first; a cursor among them lands on the new end.
    std::size_t kept = line.size();
    while (kept > 0 && line[kept - 1] == ' ') --kept;
    line = line.substr(0, kept);
    caret = std::min(caret, kept);
    if (caret == 0) return {Kind::NewLineAtCursor};
    // The start of the word before `p` on the line; beyond when none starts
    // there and the search runs on into the lines before.
    auto prevWord = [&](std::size_t p) {
        while (p > 0 && !wordChar(line[p - 1])) --p;
        if (p == 0) return beyond;
        while (p > 0 && wordChar(line[p - 1])) --p;
        return p;
    };
    std::size_t before = prevWord(caret);
    if (before == beyond || before == 0) {
        // The cursor is in the line's first word.
        bool anyBlank = false, allBlank = true;
        for (std::size_t i = 1; i < caret; ++i) {
            bool blank = line[i] == ' ';
            anyBlank = anyBlank || blank;
            allBlank = allBlank && blank;
        }
        // One continuous word has no place to break: it grows past the
        // margin rather than lose what was typed (the REP continues a line
        // too long for it on the next).
        if (!anyBlank) return {Kind::NoBreak};
        return {allBlank ? Kind::BlankLine : Kind::Keep};
    }
    std::size_t q = caret;
    while (q != beyond && static_cast<std::ptrdiff_t>(q) > margin) q = prevWord(q);
    if (q == beyond) return {Kind::BreakBeforeLine};
    if (q == first) return {Kind::NoBreak};  // the only break would leave the first word alone
    return {Kind::BreakAt, q};
}

bool TTextEditor::wrap() {
    if (Capacity - TextLen < 2) return false;
    std::uint16_t p = Caret;
    std::uint16_t len = TextLen;
    std::uint16_t start = lineStart(Caret);
    WrapPlan plan = wrapPlan(textRange(start, lineEnd(Caret)), Caret - start, RightMargin, IndentMode);
    trimLineEnd();
    switch (plan.kind) {
        case WrapPlan::Kind::NewLineAtCursor:
            newLine();
            return true;
        case WrapPlan::Kind::NoBreak:
            return false;
        case WrapPlan::Kind::BlankLine: {
            bool indent = IndentMode;
            IndentMode = false;
            newLine();
            IndentMode = indent;
            break;
        }
        case WrapPlan::Kind::Keep:
            break;
        case WrapPlan::Kind::BreakAt:
            setCurPtr(static_cast<std::uint16_t>(start + plan.at), 0);
            newLine();
            break;
        case WrapPlan::Kind::BreakBeforeLine:
            setCurPtr(prevWord(start), 0);
            newLine();
            break;
    }
    trackCursor(false);
    setCurPtr(static_cast<std::uint16_t>(p + (TextLen - len)), 0);
    return true;
}

bool TTextEditor::reformatParagraph() {
    if (!WordWrap) {
        WordWrap = true;
        update(ufUpdate);
    }
    if (lineStart(Caret) == lineEnd(Caret)) {
        setCurPtr(nextLine(Caret), 0);
        return true;
    }
    std::uint16_t start = lineStart(Caret);
    if (nextWord(start) - start >= RightMargin - 1) {
        editorDialog(edReformatNotPossible);
        return false;
    }
    // The paragraph runs down to the text end or an empty line.
    std::uint16_t line = start;
    for (;;) {
        if (lineEnd(line) == TextLen) {
            ParagraphEnd = TextLen;
            break;
        }
        line = nextLine(line);
        if (lineStart(line) == lineEnd(line)) {
            ParagraphEnd = line;
            break;
        }
    }
    // Each round joins the next line on and wraps what has grown too long;
    // every round shortens the text or moves on, so a bound is a safety net.
    for (std::uint32_t round = 0; round <= kMaxEditorText; ++round) {
        setCurPtr(lineEnd(Caret), 0);
        trimLineEnd();
        if (Caret + 2 != ParagraphEnd) deleteRange(Caret, nextWord(Caret), false);
        trimLineEnd();
        std::uint8_t before = Caret > 0 ? charAt(Caret - 1u) : 0;
        bool sentenceEnd = before == '!' || before == '.' || before == ':' || before == '?';
        insertChars(sentenceEnd ? "  " : " ", false);
        setCurPtr(lineEnd(Caret), 0);
        while (lineEnd(Caret) - lineStart(Caret) > RightMargin) {
            // A line of one word longer than the margin cannot be broken.
            if (prevWord(Caret) <= lineStart(Caret)) return false;
            if (!wrap()) return false;
        }
        std::uint16_t ls = lineStart(Caret);
        if (lineEnd(Caret) - ls > RightMargin)
            setCurPtr(static_cast<std::uint16_t>(ls + RightMargin), 0);
        else
            setCurPtr(lineEnd(Caret), 0);
        if (Caret == TextLen || Caret + 2 == ParagraphEnd) break;
    }
    if (Caret != TextLen) setCurPtr(nextLine(Caret), 0);
    return true;
}

void TTextEditor::reformatDocument() {
    if (!WordWrap) {
        WordWrap = true;
        update(ufUpdate);
    }
    std::uint16_t choice = 0;
    if (editorDialog(edReformatDocument, &choice) == cmCancel) return;
    if (choice == 1) setCurPtr(0, 0);
    while (Caret != TextLen) {
        if (!reformatParagraph()) break;
        drawView();
    }
}

std::optional<CentreEdit> centreLinePlan(std::string_view line, int margin) {
    CentreEdit edit;
    if (!line.empty() && line.front() == ' ') {
        std::size_t text = line.find_first_not_of(' ');
        if (text == std::string_view::npos) return std::nullopt;
        if (static_cast<int>(line.size() - text) > margin) return std::nullopt;
        edit.dropLeading = text;
    } else if (static_cast<int>(line.size()) > margin) {
        return std::nullopt;
    }
    int n = (margin - static_cast<int>(line.size() - edit.dropLeading)) / 2;
    if (n > 0) edit.addLeading = static_cast<std::size_t>(n);
    return edit;
}

void TTextEditor::centreLine() {
    if (lineStart(Caret) == lineEnd(Caret)) return;
    setCurPtr(lineStart(Caret), 0);
    trimLineEnd();
    std::uint16_t start = lineStart(Caret);
    std::optional<CentreEdit> edit = centreLinePlan(textRange(start, lineEnd(Caret)), RightMargin);
    if (!edit) return;
    if (edit->dropLeading > 0) deleteRange(start, static_cast<std::uint16_t>(start + edit->dropLeading), false);
    if (edit->addLeading > 0) insertChars(std::string(edit->addLeading, ' '), false);
    setCurPtr(lineEnd(Caret), 0);
}

void TTextEditor::marginDialog() {
    std::string text = std::to_string(RightMargin);
    if (editorDialog(edRightMargin, &text) == cmCancel) return;
    int margin = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || margin > 1000) return;  // not a number
        margin = margin * 10 + (c - '0');
    }
    if (!text.empty() && margin >= 10 && margin <= 256) RightMargin = margin;
}

void TTextEditor::tabDialog() {
    std::string text = TabRuler.substr(0, kMaxTabRuler);
    if (editorDialog(edSetTabStops, &text) == cmCancel) return;
    while (!text.empty() && static_cast<std::uint8_t>(text.back()) <= ' ') text.pop_back();
    TabRuler = text.substr(0, kMaxTabRuler);
}

}  // namespace korvan
