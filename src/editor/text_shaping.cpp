// How the editor shapes text: new lines with indentation, trailing blanks,
// tab stops, wrapping at the right margin, reformatting paragraphs and
// centring lines. Lengths inside these rules are bytes from the line start
// (a tab counts 1); only the triggers look at the display column.

#include <algorithm>
#include <cstddef>
#include <cstring>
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

namespace {

// The text a reformat works on: the editor's own steps (lines, words, the
// trimming of blanks, new lines and wraps) over a gap buffer whose gap
// follows the edits, so that a paragraph of many lines costs no more than
// the editor's own buffer would. Every change is noted as a ShapeEdit.
class ShapingText {
public:
    ShapingText(std::string_view text, std::size_t caret, std::size_t capacity, std::vector<ShapeEdit>* edits)
        : gap_(caret), gapLen_(kGap), caret_(caret), capacity_(capacity), edits_(edits) {
        // The gap starts at the cursor, where the edits begin.
        buf_.reserve(text.size() + kGap);
        buf_.append(text.substr(0, caret)).append(kGap, '\0').append(text.substr(caret));
    }

    std::size_t size() const { return buf_.size() - gapLen_; }
    std::size_t caret() const { return caret_; }
    void setCaret(std::size_t p) { caret_ = p; }
    std::size_t paragraphEnd = 0;

    std::uint8_t at(std::size_t p) const { return static_cast<std::uint8_t>(buf_[p < gap_ ? p : p + gapLen_]); }
    std::string range(std::size_t from, std::size_t to) const {
        std::string out;
        out.reserve(to - from);
        if (from < gap_) out.append(buf_, from, std::min(to, gap_) - from);
        if (to > gap_) {
            std::size_t after = std::max(from, gap_);
            out.append(buf_, after + gapLen_, to - after);
        }
        return out;
    }

    // The editor's steps through the text.
    std::size_t nextChar(std::size_t p) const {
        if (p >= size()) return size();
        if (at(p) == kCR && p + 1 < size() && at(p + 1) == kLF) return p + 2;
        return p + 1;
    }
    std::size_t prevChar(std::size_t p) const {
        if (p <= 1) return 0;
        if (at(p - 1) == kLF && at(p - 2) == kCR) return p - 2;
        return p - 1;
    }
    std::size_t lineStart(std::size_t p) const {
        p = lastCRBefore(p);
        if (p > 0 && p < size() && at(p) == kLF) ++p;
        return p;
    }
    std::size_t lineEnd(std::size_t p) const {
        // The part before the gap, then the part behind it.
        if (p < gap_) {
            const void* cr = std::memchr(buf_.data() + p, kCR, gap_ - p);
            if (cr) return static_cast<std::size_t>(static_cast<const char*>(cr) - buf_.data());
            p = gap_;
        }
        const char* from = buf_.data() + p + gapLen_;
        const void* cr = std::memchr(from, kCR, size() - p);
        return cr ? p + static_cast<std::size_t>(static_cast<const char*>(cr) - from) : size();
    }
    std::size_t nextLine(std::size_t p) const { return nextChar(lineEnd(p)); }
    std::size_t prevLine(std::size_t p) const { return lineStart(prevChar(lineStart(p))); }
    std::size_t nextWord(std::size_t p) const {
        while (p < size() && isWordByte(at(p))) p = nextChar(p);
        while (p < size() && !isWordByte(at(p))) p = nextChar(p);
        return p;
    }
    std::size_t prevWord(std::size_t p) const {
        while (p > 0 && !isWordByte(at(p - 1))) p = prevChar(p);
        while (p > 0 && isWordByte(at(p - 1))) p = prevChar(p);
        return p;
    }

    // Changes; the paragraph end moves with them as a place mark would,
    // except that it is never cleared.
    void erase(std::size_t from, std::size_t to) {
        if (to <= from) return;
        std::size_t n = to - from;
        if (paragraphEnd >= from) paragraphEnd = paragraphEnd > n ? paragraphEnd - n : 0;
        moveGap(from);
        gapLen_ += n;
        note({from, n, {}, false});
    }
    /// Inserts at the cursor, which ends after the text.
    void insert(std::string_view text) {
        if (paragraphEnd >= caret_) paragraphEnd += text.size();
        moveGap(caret_);
        if (gapLen_ < text.size()) {
            std::size_t grow = std::max(text.size(), buf_.size() / 2 + 64);
            buf_.insert(gap_ + gapLen_, grow, '\0');
            gapLen_ += grow;
        }
        std::copy(text.begin(), text.end(), buf_.begin() + static_cast<std::ptrdiff_t>(gap_));
        gap_ += text.size();
        gapLen_ -= text.size();
        note({caret_, 0, std::string(text), false});
        caret_ += text.size();
    }
    /// The view follows the cursor here.
    void track() { note({caret_, 0, {}, true}); }

    void trimLineEnd() {
        std::size_t end = lineEnd(caret_);
        std::size_t start = lineStart(caret_);
        std::size_t from = end;
        while (from > start && at(from - 1) == ' ') --from;
        if (from == end) return;
        // A cursor inside the removed blanks lands on the new line end.
        std::size_t caret = caret_;
        erase(from, end);
        caret_ = caret >= end ? caret - (end - from) : std::min(caret, from);
    }
    void newLine(bool indentMode) {
        std::size_t start = lineStart(caret_);
        trimLineEnd();
        std::size_t indentEnd = start;
        while (indentEnd < caret_ && (at(indentEnd) == ' ' || at(indentEnd) == kTab)) ++indentEnd;
        std::string indent = range(start, indentEnd);
        insert("\r\n");
        if (indentMode && !indent.empty()) insert(indent);
        // Neither the ended line nor the new one keeps trailing blanks.
        std::size_t here = caret_;
        std::size_t before = size();
        caret_ = prevLine(caret_);
        trimLineEnd();
        caret_ = here - (before - size());
    }
    /// The editor's wrap of the cursor's line; false when it refuses.
    /// A break at the line start or before it shortens nothing (the line's
    /// first word alone passes the margin); a reformat, which wraps until
    /// the line fits, takes it as a refusal rather than add empty lines.
    bool wrap(int margin, bool indentMode) {
        if (capacity_ < size() + 2) return false;
        std::size_t p = caret_;
        std::size_t len = size();
        std::size_t start = lineStart(caret_);
        WrapPlan plan = wrapPlan(range(start, lineEnd(caret_)), caret_ - start, margin, indentMode);
        trimLineEnd();
        switch (plan.kind) {
            case WrapPlan::Kind::NewLineAtCursor:
                newLine(indentMode);
                return true;
            case WrapPlan::Kind::NoBreak:
                return false;
            case WrapPlan::Kind::BlankLine:
                newLine(false);
                break;
            case WrapPlan::Kind::Keep:
                break;
            case WrapPlan::Kind::BreakAt:
                if (plan.at == 0) return false;
                caret_ = start + plan.at;
                newLine(indentMode);
                break;
            case WrapPlan::Kind::BreakBeforeLine:
                return false;
        }
        track();
        caret_ = p + size() - len;
        return true;
    }

private:
    static bool isWordByte(std::uint8_t c) { return c > ' '; }
    /// An insertion right where the last edit ended becomes part of it, so
    /// that the editor makes one change where it would have made two.
    void note(ShapeEdit edit) {
        if (!edits_->empty()) {
            ShapeEdit& last = edits_->back();
            if (!last.track && !edit.track && edit.erase == 0 && edit.at == last.at + last.insert.size()) {
                last.insert += edit.insert;
                return;
            }
        }
        edits_->push_back(std::move(edit));
    }
    /// Just after the last CR before `p`; 0 when there is none.
    std::size_t lastCRBefore(std::size_t p) const {
        if (p > gap_) {
            const void* cr = ::memrchr(buf_.data() + gap_ + gapLen_, kCR, p - gap_);
            if (cr) return static_cast<std::size_t>(static_cast<const char*>(cr) - buf_.data()) - gapLen_ + 1;
            p = gap_;
        }
        const void* cr = ::memrchr(buf_.data(), kCR, p);
        return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - buf_.data()) + 1 : 0;
    }
    void moveGap(std::size_t p) {
        if (p < gap_) {
            std::copy_backward(buf_.begin() + static_cast<std::ptrdiff_t>(p),
                               buf_.begin() + static_cast<std::ptrdiff_t>(gap_),
                               buf_.begin() + static_cast<std::ptrdiff_t>(gap_ + gapLen_));
        } else if (p > gap_) {
            std::copy(buf_.begin() + static_cast<std::ptrdiff_t>(gap_ + gapLen_),
                      buf_.begin() + static_cast<std::ptrdiff_t>(p + gapLen_),
                      buf_.begin() + static_cast<std::ptrdiff_t>(gap_));
        }
        gap_ = p;
    }

    static constexpr std::size_t kGap = 4096;
    std::string buf_;
    std::size_t gap_;
    std::size_t gapLen_;
    std::size_t caret_;
    std::size_t capacity_;
    std::vector<ShapeEdit>* edits_;
};

}  // namespace

ReformatPlan reformatPlan(std::string_view text, std::size_t caret, int margin, bool indentMode,
                          std::size_t capacity) {
    using Outcome = ReformatPlan::Outcome;
    ReformatPlan plan;
    ShapingText t(text, std::min(caret, text.size()), capacity, &plan.edits);
    auto finish = [&](Outcome outcome) {
        plan.outcome = outcome;
        plan.caret = t.caret();
        return plan;
    };
    if (t.lineStart(t.caret()) == t.lineEnd(t.caret())) {
        t.setCaret(t.nextLine(t.caret()));
        return finish(Outcome::Done);
    }
    std::size_t start = t.lineStart(t.caret());
    if (static_cast<long>(t.nextWord(start) - start) >= margin - 1) return finish(Outcome::NotPossible);
    // The paragraph runs down to the text end or an empty line.
    for (std::size_t line = start;;) {
        if (t.lineEnd(line) == t.size()) {
            t.paragraphEnd = t.size();
            break;
        }
        line = t.nextLine(line);
        if (t.lineStart(line) == t.lineEnd(line)) {
            t.paragraphEnd = line;
            break;
        }
    }
    plan.paragraphEnd = t.paragraphEnd;
    // A few edits a line: a join, the blanks it leaves and a break.
    plan.edits.reserve((t.paragraphEnd - start) / 16 + 8);
    auto lineLength = [&](std::size_t p) { return static_cast<long>(t.lineEnd(p) - t.lineStart(p)); };
    // Each round joins the next line on and wraps what has grown too long;
    // every round shortens the text or moves on, so a bound is a safety net.
    for (std::uint32_t round = 0; round <= kMaxEditorText; ++round) {
        t.setCaret(t.lineEnd(t.caret()));
        t.trimLineEnd();
        if (t.caret() + 2 != t.paragraphEnd) t.erase(t.caret(), t.nextWord(t.caret()));
        t.trimLineEnd();
        std::uint8_t before = t.caret() > 0 ? t.at(t.caret() - 1) : 0;
        bool sentenceEnd = before == '!' || before == '.' || before == ':' || before == '?';
        t.insert(sentenceEnd ? "  " : " ");
        t.setCaret(t.lineEnd(t.caret()));
        while (lineLength(t.caret()) > margin) {
            // A line of one word longer than the margin cannot be broken.
            if (t.prevWord(t.caret()) <= t.lineStart(t.caret())) return finish(Outcome::Stopped);
            long before = lineLength(t.caret());
            if (!t.wrap(margin, indentMode) || lineLength(t.caret()) >= before) return finish(Outcome::Stopped);
        }
        std::size_t ls = t.lineStart(t.caret());
        t.setCaret(lineLength(t.caret()) > margin ? ls + static_cast<std::size_t>(margin) : t.lineEnd(t.caret()));
        if (t.caret() == t.size() || t.caret() + 2 == t.paragraphEnd) break;
    }
    if (t.caret() != t.size()) t.setCaret(t.nextLine(t.caret()));
    return finish(Outcome::Done);
}

bool TTextEditor::reformatParagraph() {
    if (!WordWrap) setWordWrap(true);
    // The plan never looks above the cursor's line.
    std::uint16_t from = lineStart(Caret);
    ReformatPlan plan = reformatPlan(textRange(from, TextLen), Caret - from, RightMargin, IndentMode,
                                     Capacity - from);
    if (plan.outcome == ReformatPlan::Outcome::NotPossible) {
        editorDialog(edReformatNotPossible);
        return false;
    }
    if (plan.paragraphEnd) ParagraphEnd = static_cast<std::uint16_t>(from + *plan.paragraphEnd);
    if (!makeEdits(plan.edits, from)) return false;
    setCurPtr(static_cast<std::uint16_t>(from + plan.caret), 0);
    return plan.outcome == ReformatPlan::Outcome::Done;
}

bool TTextEditor::makeEdits(const std::vector<ShapeEdit>& edits, std::uint16_t from) {
    for (const ShapeEdit& edit : edits) {
        auto at = static_cast<std::uint16_t>(from + edit.at);
        if (edit.erase > 0) {
            // What goes is selected, and replaced by what comes.
            auto to = static_cast<std::uint16_t>(at + edit.erase);
            marksDeleted(at, to);
            setSelect(at, to, true);
            if (edit.insert.empty()) deleteSelection();
        } else {
            setCurPtr(at, 0);
        }
        // An insertion that finds no memory has said so; the text stays
        // whole as far as it got.
        if (!edit.insert.empty() && !insertChars(edit.insert, false)) return false;
        if (edit.track) trackCursor(false);
    }
    return true;
}

void TTextEditor::reformatDocument() {
    if (!WordWrap) setWordWrap(true);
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
