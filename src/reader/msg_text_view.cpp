#include "reader/msg_text_view.h"

#include <algorithm>

#include "platform/swap_store.h"
#include "reader/line_wrap.h"
#include "settings/config.h"

namespace korvan {

std::uint32_t MsgViewSwapCounter = 0;

TMsgTextView::TMsgTextView(const TRect& bounds, TScrollBar* vScrollBar, std::size_t bufSize)
    : TTerminal(bounds, nullptr, vScrollBar, bufSize),
      SwapFileName("M" + std::to_string(++MsgViewSwapCounter) + ".SWP"),
      SwapStream(std::make_unique<SwapStore>(SwapFileName)) {
    growMode = gfGrowHiX | gfGrowHiY;
}

// The store erases its file when it goes.
TMsgTextView::~TMsgTextView() = default;

void TMsgTextView::swapOut() {
    std::uint16_t mode = runTimeCopies().msgSwapMode;
    if (mode == kSwapNone || SwappedOut) return;
    std::vector<char>& ring = ringBuffer();
    if (!SwapStream->put(mode, ring.data(), ring.size())) return;
    std::vector<char>().swap(ring);
    SwappedOut = true;
}

bool TMsgTextView::swapIn() {
    // Back whatever the setting is now: it may have changed meanwhile.
    if (!SwappedOut) return true;
    SwappedOut = false;
    std::vector<char>& ring = ringBuffer();
    ring.assign(bufSize(), '\0');
    bool ok = SwapStream->read(ring.data(), ring.size());
    SwapStream->release();
    if (!ok) {
        // The message is still in the base: the window shows it again.
        clear();
        swapFailed_ = true;
    }
    return ok;
}

void TMsgTextView::draw() {
    if (!SwappedOut) {
        TTerminal::draw();
        return;
    }
    // The inactive window is still seen: drawn from the stored copy, which
    // stays stored. A copy that cannot be read draws as empty.
    std::vector<char>& ring = ringBuffer();
    ring.assign(bufSize(), '\0');
    if (!SwapStream->read(ring.data(), ring.size())) {
        std::vector<char>().swap(ring);
        TView::draw();
        return;
    }
    TTerminal::draw();
    std::vector<char>().swap(ring);
}

void TMsgTextView::clear() {
    if (SwappedOut) {
        SwappedOut = false;
        ringBuffer().assign(bufSize(), '\0');
        SwapStream->release();
    }
    rows_.clear();
    rowBytes_ = 0;
    open_.clear();
    openShown_ = 0;
    TTerminal::clear();
    colour = ColourState{};
}

int TMsgTextView::wrapInto(std::string_view row, bool ended, std::string* out) const {
    int shown = 0;
    wrapLine(row, size.x, runTimeCopies().useColours, [&](std::string_view part) {
        if (shown++) out->push_back('\n');
        out->append(part);
    });
    if (ended) out->push_back('\n');
    return shown;
}

void TMsgTextView::endOpenRow(std::string* out) {
    int shown = wrapInto(open_, true, out);
    rowBytes_ += open_.size();
    rows_.push_back(Row{std::move(open_), shown});
    open_.clear();
    while (rows_.size() > 1 && rowBytes_ > bufSize()) {
        rowBytes_ -= rows_.front().text.size();
        rows_.pop_front();
    }
}

void TMsgTextView::write(std::string_view text) {
    (void)swapIn();
    // Text after a flush continues the row already on the screen: rare
    // enough to wrap everything again.
    bool again = openShown_ != 0;
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;  // the terminal drops them; they must not take a cell here
        if (c == '\n') {
            endOpenRow(&out);
        } else {
            open_.push_back(c);
            // One endless row ("_" on every line) is shown in rows of the
            // buffer's size; the buffer could never hold it whole.
            if (open_.size() >= bufSize()) endOpenRow(&out);
        }
    }
    if (again) {
        openShown_ = open_.empty() ? 0 : 1;
        out = wrapAll();
        TTerminal::clear();
        TTerminal::write(out);
    } else if (!out.empty()) {
        TTerminal::write(out);
    }
}

void TMsgTextView::flush() {
    (void)swapIn();
    if (open_.empty() || openShown_) return;
    std::string out;
    openShown_ = wrapInto(open_, false, &out);
    TTerminal::write(out);
}

void TMsgTextView::changeBounds(const TRect& bounds) {
    // Wrapping again writes the text anew.
    (void)swapIn();
    int width = size.x;
    TTerminal::changeBounds(bounds);
    if (size.x != width) rewrap();
}

std::string TMsgTextView::wrapAll() {
    std::string out;
    for (Row& r : rows_) r.shown = wrapInto(r.text, true, &out);
    if (openShown_) openShown_ = wrapInto(open_, false, &out);
    return out;
}

void TMsgTextView::rewrap() {
    // Which stored row is at the top, and how far down into it: the buffer
    // may have dropped the first screen rows of what is stored.
    long total = openShown_;
    for (const Row& r : rows_) total += r.shown;
    long onScreen = lineCount() - (openShown_ ? 0 : 1);
    long top = std::max(0L, total - onScreen) + delta.y;
    std::size_t topRow = 0;
    long into = top;
    while (topRow < rows_.size() && into >= rows_[topRow].shown) into -= rows_[topRow++].shown;

    std::string out = wrapAll();
    long before = 0;  // screen rows above the top row, now
    for (std::size_t i = 0; i < topRow; ++i) before += rows_[i].shown;
    int topShown = topRow < rows_.size() ? rows_[topRow].shown : openShown_;
    before += std::min<long>(into, std::max(0, topShown - 1));

    int x = delta.x;
    TTerminal::clear();
    TTerminal::write(out);
    total = openShown_;
    for (const Row& r : rows_) total += r.shown;
    onScreen = lineCount() - (openShown_ ? 0 : 1);
    scrollTo(x, static_cast<int>(before - std::max(0L, total - onScreen)));
}

// Entry 1 follows the colour being drawn; entry 2 is the normal text colour.
const TPalette* TMsgTextView::getPalette() const {
    palette_.assign(2, '\0');
    palette_[0] = static_cast<char>(drawState_.index + 8);
    palette_[1] = 7;
    return &palette_;
}

void TMsgTextView::beginDraw() { drawState_ = ColourState{}; }

void TMsgTextView::drawLine(TDrawBuffer& b, std::string_view line, int indent, int width) {
    // Every stored line starts with its own colour prefix; the rest (the last
    // piece of a text, a "not found" line) is drawn from white.
    drawState_ = ColourState{};
    const bool useColours = runTimeCopies().useColours;
    // The palette follows drawState_; a background from an ANSI picture
    // replaces the palette's, and black letters stay black on it.
    auto attribute = [&] {
        std::uint8_t attr = mapColor(1);
        if (!useColours || drawState_.background == kOwnBackground) return attr;
        int fg = drawState_.index % 16 == 0 ? 0 : attr & 0x0F;
        return static_cast<std::uint8_t>((drawState_.index >= 16 ? 0x80 : 0) | drawState_.background << 4 | fg);
    };
    int x = -indent;
    b.moveChar(0, ' ', mapColor(1), width);
    walkLine(line, &drawState_, useColours, [&](std::string_view text, int) {
        std::uint8_t attr = attribute();
        for (char c : text) {
            if (x >= 0 && x < width) {
                b.putChar(x, static_cast<std::uint8_t>(c));
                b.putAttribute(x, attr);
            }
            ++x;
        }
    });
    // The rest of the row in the colour the line ended with.
    std::uint8_t attr = attribute();
    for (int fill = x < 0 ? 0 : x; fill < width; ++fill) b.putAttribute(fill, attr);
}

}  // namespace korvan
