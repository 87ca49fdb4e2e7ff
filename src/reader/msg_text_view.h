#pragma once
/// The scrolling text of the message window: a terminal view whose stored
/// lines carry colour codes. Each line is drawn by parsing its codes, so a
/// line keeps its colours whatever is above it; colour index c (0-31, 16-31
/// blinking) is drawn with entry c + 8 of the owner's palette.
///
/// Rows wider than the view are wrapped as they are written (the rows of an
/// ANSI picture are cut instead); the view also keeps them unwrapped, so
/// that a change of width wraps them anew. A background mark in a row
/// replaces the palette's background.

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "reader/colour_codes.h"
#include "reader/text_render.h"
#include "tv/tterminal.h"

namespace korvan {

class SwapStore;

/// Counts the message text views made; numbers their swap files.
extern std::uint32_t MsgViewSwapCounter;

class TMsgTextView : public TTerminal, public TextChannel {
public:
    TMsgTextView(const TRect& bounds, TScrollBar* vScrollBar, std::size_t bufSize);
    ~TMsgTextView() override;

    /// Gives up the ring buffer while the window is inactive, to the store
    /// the message windows' swap setting names; it stays when the store
    /// cannot take it.
    void swapOut();
    /// Brings a swapped ring buffer back; when it cannot be read, the view
    /// goes on empty and swapFailed() tells so once.
    bool swapIn();
    /// True once after a swapped buffer could not be read back.
    bool swapFailed() { return std::exchange(swapFailed_, false); }
    void draw() override;

    /// Empties the buffer; the colour state starts again at white, blinking off.
    void clear() override;
    /// TextChannel: appends rendered text; a row goes to the screen, wrapped
    /// to the view's width, once its line end comes.
    void write(std::string_view text) override;
    /// TextChannel: shows the row still open, if any.
    void flush() override;
    /// A new width wraps the text again, the row at the top staying there.
    void changeBounds(const TRect& bounds) override;
    const TPalette* getPalette() const override;

    ColourState colour;

protected:
    void beginDraw() override;
    void drawLine(TDrawBuffer& b, std::string_view line, int indent, int width) override;

private:
    /// A row as rendered, and how many screen rows it wrapped into.
    struct Row {
        std::string text;
        int shown;
    };
    int wrapInto(std::string_view row, bool ended, std::string* out) const;
    void endOpenRow(std::string* out);
    /// Wraps every stored row (and the open one, when shown) anew.
    std::string wrapAll();
    void rewrap();

    mutable TPalette palette_;
    ColourState drawState_;
    /// The newest ended rows, about as many bytes as the buffer holds
    /// (wrapped, they take at least as many).
    std::deque<Row> rows_;
    std::size_t rowBytes_ = 0;
    std::string open_;         ///< the row not ended yet
    int openShown_ = 0;        ///< screen rows of open_ written by flush()

public:
    std::string SwapFileName;
    bool SwappedOut = false;
    std::unique_ptr<SwapStore> SwapStream;

private:
    bool swapFailed_ = false;
};

}  // namespace korvan
