#pragma once
/// A scrolling view of text written to it, like a terminal: the text lives
/// in a circular buffer of a fixed size, lines are separated by line feeds,
/// carriage returns are dropped, and when new text does not fit, whole
/// lines are dropped from the start. After each write the view scrolls so
/// that the newest line is visible and the cursor stands after the last
/// character.
///
/// Derived views can draw each line their own way (colour codes) by
/// overriding drawLine, and prepare a drawing in beginDraw.

#include <cstdint>
#include <deque>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "tv/tscroller.h"

namespace korvan {

class TTerminal;

/// The output channel of a terminal view as a stream buffer, so that
/// `std::ostream out(&channel)` writes into the view.
class TTerminalBuf : public std::streambuf {
public:
    explicit TTerminalBuf(TTerminal& term) : term_(term) {}

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    TTerminal& term_;
};

class TTerminal : public TScroller {
public:
    /// `bufSize` bytes of text are kept (at least 2).
    TTerminal(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar, std::size_t bufSize);

    void draw() override;

    /// Appends text; "\n" ends a line, "\r" is dropped.
    virtual void write(std::string_view text);
    /// Appends `line` and a line end.
    void writeLine(std::string_view line);
    using TView::writeLine;
    /// Empties the buffer.
    virtual void clear();
    /// An ostream that writes into the view.
    std::ostream& out() { return out_; }

    std::size_t bufSize() const { return bufSize_; }
    /// Bytes of text held now.
    std::size_t used() const;
    /// The number of lines (the line after a final line feed counts).
    int lineCount() const { return lineCount_; }
    /// Line `k` (0 the oldest) without its line end.
    std::string line(int k) const;
    /// The whole text held, oldest first.
    std::string text() const;

    // The circular buffer: text runs from queBack up to queFront.
    std::size_t queFront = 0;
    std::size_t queBack = 0;

protected:
    /// Called once at the start of every draw.
    virtual void beginDraw() {}
    /// Draws `line` into `b` over `width` cells, from horizontal offset
    /// `indent`; the rest of the row must be filled too.
    virtual void drawLine(TDrawBuffer& b, std::string_view line, int indent, int width);
    /// Updates limits, scrolls to the newest line and places the cursor.
    void afterWrite();
    /// The ring buffer itself, for a view that moves it out of memory and
    /// back: it must hold the same bufSize() bytes again before the view
    /// draws or is written to.
    std::vector<char>& ringBuffer() { return buffer_; }

private:
    /// Where a line starts in the ring buffer and how long it is (without
    /// its line end). Every line is indexed, so writing a line costs its
    /// length and dropping one costs nothing more, however full the buffer.
    struct LineSpan {
        std::size_t start;
        std::size_t length;
    };
    /// A candidate for the widest line: lines only join at the end and
    /// leave at the start, so the widest one is kept in a queue of lines
    /// each wider than every later one.
    struct WidthMark {
        std::uint64_t serial;  ///< which line, counted from the first ever written
        std::size_t length;
    };

    std::size_t next(std::size_t p) const { return p + 1 == bufSize_ ? 0 : p + 1; }
    void dropFirstLine();
    void resetLines();
    void lastLineGrew();

    std::size_t bufSize_;
    std::vector<char> buffer_;
    std::deque<LineSpan> lines_;
    std::uint64_t firstSerial_ = 0;  ///< serial of lines_.front()
    std::deque<WidthMark> widths_;
    int lineCount_ = 1;
    int maxWidth_ = 0;
    TTerminalBuf streamBuf_;
    std::ostream out_;
};

}  // namespace korvan
