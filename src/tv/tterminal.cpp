#include "tv/tterminal.h"

#include <algorithm>

#include "tv/tscrollbar.h"

namespace korvan {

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

TTerminal::TTerminal(const TRect& bounds, TScrollBar* h, TScrollBar* v, std::size_t bufSize)
    : TScroller(bounds, h, v),
      bufSize_(std::max<std::size_t>(bufSize, 2)),
      buffer_(bufSize_, '\0'),
      streamBuf_(*this),
      out_(&streamBuf_) {
    growMode = gfGrowHiX | gfGrowHiY;
    state |= sfCursorVis;
    setLimit(0, 1);
    setCursor(0, 0);
}

std::size_t TTerminal::used() const {
    return queFront >= queBack ? queFront - queBack : buffer_.size() - queBack + queFront;
}

void TTerminal::dropFirstLine() {
    // Everything up to and including the first line feed goes; without one,
    // the whole (single, unfinished) line goes.
    while (queBack != queFront) {
        char c = buffer_[queBack];
        queBack = next(queBack);
        if (c == '\n') {
            --lineCount_;
            return;
        }
    }
}

void TTerminal::recount() {
    lineCount_ = 1;
    maxWidth_ = 0;
    int width = 0;
    for (std::size_t p = queBack; p != queFront; p = next(p)) {
        if (buffer_[p] == '\n') {
            ++lineCount_;
            width = 0;
        } else {
            maxWidth_ = std::max(maxWidth_, ++width);
        }
    }
}

void TTerminal::write(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r') clean.push_back(c);
    std::size_t cap = buffer_.size() - 1;
    std::string_view add = clean;
    if (add.size() > cap) {
        // More than the buffer holds: only whole lines from its end are kept.
        std::size_t from = add.size() - cap;
        std::size_t cut = add.find('\n', from - 1);
        from = cut == std::string_view::npos ? add.size() : cut + 1;
        add = add.substr(from);
        queBack = queFront = 0;
        lineCount_ = 1;
    }
    // The length of the unfinished last line, which the new text continues.
    int run = 0;
    for (std::size_t p = queFront; p != queBack;) {
        std::size_t prev = p == 0 ? buffer_.size() - 1 : p - 1;
        if (buffer_[prev] == '\n') break;
        p = prev;
        ++run;
    }
    bool dropped = false;
    while (cap - used() < add.size()) {
        dropFirstLine();
        dropped = true;
    }
    for (char c : add) {
        buffer_[queFront] = c;
        queFront = next(queFront);
    }
    if (dropped || add.size() != clean.size()) {
        recount();
    } else {
        for (char c : add) {
            if (c == '\n') {
                ++lineCount_;
                run = 0;
            } else {
                maxWidth_ = std::max(maxWidth_, ++run);
            }
        }
    }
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
    lineCount_ = 1;
    maxWidth_ = 0;
    setLimit(0, 1);
    scrollTo(0, 0);
    setCursor(0, 0);
    showCursor();
    drawView();
}

void TTerminal::afterWrite() {
    setLimit(maxWidth_, lineCount_);
    scrollTo(0, lineCount_ - size.y);
    std::string last = line(lineCount_ - 1);
    setCursor(static_cast<int>(last.size()) - delta.x, lineCount_ - 1 - delta.y);
    drawView();
}

std::string TTerminal::line(int k) const {
    if (k < 0 || k >= lineCount_) return std::string();
    std::size_t p = queBack;
    for (int i = 0; i < k; ++i) {
        while (p != queFront && buffer_[p] != '\n') p = next(p);
        if (p != queFront) p = next(p);
    }
    std::string s;
    while (p != queFront && buffer_[p] != '\n') {
        s.push_back(buffer_[p]);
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
    b.moveChar(0, ' ', color, width);
    if (indent < static_cast<int>(text.size())) b.moveStr(0, text.substr(static_cast<std::size_t>(indent)), color, width);
}

void TTerminal::draw() {
    beginDraw();
    // Only the rows on view are looked at: find their lines in one pass.
    std::vector<std::string> rows(static_cast<std::size_t>(std::max(0, size.y)));
    int first = delta.y;
    int k = 0;
    std::string cur;
    auto take = [&](int idx, std::string& s) {
        if (idx >= first && idx < first + size.y) rows[static_cast<std::size_t>(idx - first)] = std::move(s);
    };
    for (std::size_t p = queBack; p != queFront && k < first + size.y; p = next(p)) {
        if (buffer_[p] == '\n') {
            take(k, cur);
            cur.clear();
            ++k;
        } else if (k >= first) {
            cur.push_back(buffer_[p]);
        }
    }
    if (k < first + size.y) take(k, cur);
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        if (first + y < lineCount_) {
            drawLine(b, rows[static_cast<std::size_t>(y)], delta.x, size.x);
        } else {
            b.moveChar(0, ' ', mapColor(1), size.x);
        }
        writeLine(0, y, size.x, 1, b);
    }
}

}  // namespace korvan
