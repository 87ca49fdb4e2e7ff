#pragma once
/// The scrolling text of the message window: a terminal view whose stored
/// lines carry colour codes. Each line is drawn by parsing its codes, so a
/// line keeps its colours whatever is above it; colour index c (0-31, 16-31
/// blinking) is drawn with entry c + 8 of the owner's palette.

#include "reader/colour_codes.h"
#include "reader/text_render.h"
#include "tv/tterminal.h"

namespace korvan {

class TMsgTextView : public TTerminal, public TextChannel {
public:
    TMsgTextView(const TRect& bounds, TScrollBar* vScrollBar, std::size_t bufSize);

    /// Empties the buffer; the colour state starts again at white, blinking off.
    void clear() override;
    /// TextChannel: appends rendered text.
    void write(std::string_view text) override { TTerminal::write(text); }
    const TPalette* getPalette() const override;

    ColourState colour;

protected:
    void beginDraw() override;
    void drawLine(TDrawBuffer& b, std::string_view line, int indent, int width) override;

private:
    mutable TPalette palette_;
    ColourState drawState_;
};

}  // namespace korvan
