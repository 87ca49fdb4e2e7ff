/*
 * Holds the text of a terminal view in a ring buffer and draws it through TScroller. write strips
 * carriage returns and drops whole lines from the oldest end until the new text fits. It then
 * stores the characters and updates a per-line index and a queue of width candidates. Finally
 * afterWrite sets the scroll limits, scrolls to the newest line and moves the cursor. draw and
 * line() read through that index, so they never search the buffer for line feeds.
 */
#include "tv/tterminal.h"

#include <algorithm>

#include "tv/tscrollbar.h"

namespace korvan {

// TTerminalBuf sets no put area, so each single character arrives here; EOF writes nothing, and
// not_eof keeps the stream from seeing a failure.
TTerminalBuf::int_type TTerminalBuf::overflow(int_type ch) {
    if (ch != traits_type::eof()) {
        char c = static_cast<char>(ch);
        term_.write(std::string_view(&c, 1));
    }
    return traits_type::not_eof(ch);
}

std::streamsize TTerminalBuf::xsputn(const char* s, std::streamsize n) {
    term_.write(std::string_view(s, static_cast<std::size_t>(n)));
    return n;
}

// bufSize_ is declared before buffer_, so the buffer gets the corrected size; 2 bytes leave room
// for one character beside the slot write keeps free.
TTerminal::TTerminal(const TRect& bounds, TScrollBar* h, TScrollBar* v, std::size_t bufSize)
    : TScroller(bounds, h, v),
      bufSize_(std::max<std::size_t>(bufSize, 2)),
      buffer_(bufSize_, '\0'),
      streamBuf_(*this),
      out_(&streamBuf_) {
    growMode = gfGrowHiX | gfGrowHiY;
    state |= sfCursorVis;
    resetLines();
    setLimit(0, 1);
    setCursor(0, 0);
}

std::size_t TTerminal::used() const {
    // One slot always stays free, so queFront == queBack means empty. Example: size 10, queBack 7
    // and queFront 3 give 10 - 7 + 3 = 6 bytes.
    return queFront >= queBack ? queFront - queBack : bufSize_ - queBack + queFront;
}

void TTerminal::resetLines() {
    lines_.assign(1, LineSpan{queFront, 0});
    firstSerial_ += 1;  // earlier marks must never match a new line
    widths_.clear();
    lineCount_ = 1;
    maxWidth_ = 0;
}

void TTerminal::lastLineGrew() {
    // Keeps widths_ falling from front to back. Marks no wider than the grown line are popped,
    // including its own older mark, since a line only grows. So the front is the widest line held.
    // Example: lengths 9, 5, 3 and a last line now 6 leave 9, 6.
    std::uint64_t serial = firstSerial_ + lines_.size() - 1;
    std::size_t length = lines_.back().length;
    while (!widths_.empty() && widths_.back().length <= length) widths_.pop_back();
    widths_.push_back(WidthMark{serial, length});
    maxWidth_ = static_cast<int>(widths_.front().length);
}

void TTerminal::dropFirstLine() {
    // Everything up to and including the first line feed goes; without one,
    // the whole (single, unfinished) line goes.
    if (lines_.size() == 1) {
        queBack = queFront;
        resetLines();
        return;
    }
    const LineSpan& first = lines_.front();
    // The + 1 skips the line feed that ends every line but the last.
    queBack = (first.start + first.length + 1) % buffer_.size();
    // The front mark goes only if it is this line; otherwise the widest line is a later one and
    // stays.
    if (!widths_.empty() && widths_.front().serial == firstSerial_) widths_.pop_front();
    lines_.pop_front();
    ++firstSerial_;
    lineCount_ = static_cast<int>(lines_.size());
    maxWidth_ = widths_.empty() ? 0 : static_cast<int>(widths_.front().length);
}

void TTerminal::write(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r') clean.push_back(c);
    // One less than the buffer, so the buffer never fills completely (see used).
    std::size_t cap = buffer_.size() - 1;
    std::string_view add = clean;
    if (add.size() > cap) {
        // More than the buffer holds: only whole lines from its end are kept.
        std::size_t from = add.size() - cap;
        // Searching from from - 1 lets a line feed just before the last cap bytes keep exactly cap
        // bytes. Example: cap 9 and 15 bytes give from 6. A line feed at index 5 keeps bytes 6 to
        // 14; with no line feed at or after 5, nothing is kept.
        std::size_t cut = add.find('\n', from - 1);
        from = cut == std::string_view::npos ? add.size() : cut + 1;
        add = add.substr(from);
        queBack = queFront = 0;
        resetLines();
    }
    while (cap - used() < add.size()) dropFirstLine();
    bool grew = false;
    for (char c : add) {
        buffer_[queFront] = c;
        queFront = next(queFront);
        if (c == '\n') {
            // A line only gets a new mark if it gained characters in this write; an earlier write
            // already marked what it held then.
            if (grew) lastLineGrew();
            grew = false;
            lines_.push_back(LineSpan{queFront, 0});
        } else {
            ++lines_.back().length;
            grew = true;
        }
    }
    if (grew) lastLineGrew();
    lineCount_ = static_cast<int>(lines_.size());
    afterWrite();
}

void TTerminal::writeLine(std::string_view line) {
    std::string s(line);
    s.push_back('\n');
    write(s);
}

void TTerminal::clear() {
    queBack = queFront = 0;
    std::fill(buffer_.begin(), buffer_.end(), '\0');
    resetLines();
    setLimit(0, 1);
    scrollTo(0, 0);
    setCursor(0, 0);
    showCursor();
    drawView();
}

void TTerminal::afterWrite() {
    setLimit(maxWidth_, lineCount_);
    scrollTo(0, lineCount_ - size.y);
    // The cursor is in view coordinates, so the scroll offset just set by scrollTo is subtracted
    // from the end of the last line.
    setCursor(static_cast<int>(lines_.back().length) - delta.x, lineCount_ - 1 - delta.y);
    drawView();
}

std::string TTerminal::line(int k) const {
    if (k < 0 || k >= lineCount_) return std::string();
    const LineSpan& span = lines_[static_cast<std::size_t>(k)];
    std::string s(span.length, '\0');
    std::size_t p = span.start;
    // Stepping with next lets a line that wraps past the buffer's end come out whole.
    for (char& c : s) {
        c = buffer_[p];
        p = next(p);
    }
    return s;
}

std::string TTerminal::text() const {
    std::string s;
    s.reserve(used());
    for (std::size_t p = queBack; p != queFront; p = next(p)) s.push_back(buffer_[p]);
    return s;
}

void TTerminal::drawLine(TDrawBuffer& b, std::string_view text, int indent, int width) {
    std::uint8_t color = mapColor(1);
    // The row is blanked over its full width first, so columns past the line's end, and lines
    // shorter than indent, show as spaces.
    b.moveChar(0, ' ', color, width);
    if (indent < static_cast<int>(text.size())) b.moveStr(0, text.substr(static_cast<std::size_t>(indent)), color, width);
}

void TTerminal::draw() {
    beginDraw();
    int first = delta.y;
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        if (first + y < lineCount_) {
            drawLine(b, line(first + y), delta.x, size.x);
        } else {
            // Rows below the last line stay blank.
            b.moveChar(0, ' ', mapColor(1), size.x);
        }
        // This is TView's writeLine, reached through the using declaration, not the one that
        // appends text.
        writeLine(0, y, size.x, 1, b);
    }
}

}  // namespace korvan
