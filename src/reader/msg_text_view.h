#pragma once
/// The scrolling text of the message window: a view whose stored rows
/// carry colour codes. Each row is drawn by parsing its codes, so a row
/// keeps its colours whatever is above it; colour index c (0-31, 16-31
/// blinking) is drawn with entry c + 8 of the owner's palette.
///
/// The view holds the whole text written to it, however long: the rows are
/// indexed, and once the rows in memory pass the memory budget they move to
/// an unnamed spill file, so only the rows on the screen are read back.
/// Rows wider than the view are wrapped when shown (the rows of an ANSI
/// picture are cut instead), so a change of width wraps them anew. A
/// background mark in a row replaces the palette's background.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/disk.h"
#include "platform/unique_fd.h"
#include "reader/colour_codes.h"
#include "reader/line_wrap.h"
#include "reader/text_render.h"
#include "tv/tscroller.h"

namespace korvan {

class SwapStore;
class TDrawBuffer;

/// Counts the message text views made; numbers their swap files.
extern std::uint32_t MsgViewSwapCounter;

class TMsgTextView : public TScroller, public TextChannel {
public:
    /// `memoryBudget` bytes of rows stay in memory; the rest of a longer
    /// text goes to the spill file.
    /// The spill file's steps go through `fs`.
    TMsgTextView(const TRect& bounds, TScrollBar* vScrollBar, std::size_t memoryBudget, FileSystem& fs);
    ~TMsgTextView() override;

    /// Gives up the rows held in memory while the window is inactive, to
    /// the store the message windows' swap setting names; they stay when
    /// the store cannot take them. Rows already spilled stay in the spill
    /// file.
    void swapOut();
    /// Brings swapped rows back; when they cannot be read, the view goes on
    /// empty and swapFailed() tells so once.
    bool swapIn();
    /// True once after swapped rows could not be read back.
    bool swapFailed() { return std::exchange(swapFailed_, false); }
    void draw() override;

    /// Empties the view; the colour state starts again at white, blinking off,
    /// and the rows are read as CP437 again, without quote hanging.
    void clear();
    /// How the rows written next are read: as Unicode message text (UTF-8)
    /// or CP437, and whether quoted rows hang their quote marks when they
    /// wrap. Set it on an empty view.
    void setWrapStyle(WrapStyle style) { style_ = style; }
    const WrapStyle& wrapStyle() const { return style_; }
    /// TextChannel: appends rendered text ("\n" ends a row, "\r" is
    /// dropped); the view then shows its newest row.
    void write(std::string_view text) override;
    /// TextChannel: shows the row still open, if any.
    void flush() override;
    /// A new width wraps the text again, the row at the top staying there.
    void changeBounds(const TRect& bounds) override;
    const TPalette* getPalette() const override;

    /// Screen rows at the view's width (the empty row after a final line
    /// end counts, as a terminal's would).
    int lineCount() const;
    /// Screen row k (0 the first) as drawn: a part of a stored row, with
    /// the colour prefix a continuation gets.
    std::string line(int k) const;
    /// Stored rows (ended ones), whatever the width.
    std::size_t rowCount() const { return starts_.size(); }
    /// Stored row i, unwrapped.
    std::string row(std::size_t i) const;
    /// Bytes of rows held in memory now (the rest is in the spill file).
    std::size_t bytesInMemory() const { return memory_.size(); }
    std::size_t memoryBudget() const { return budget_; }

    ColourState colour;

private:
    void drawLine(TDrawBuffer& b, std::string_view line, int width);
    /// The screen rows of `text` at the view's width.
    std::vector<std::string> wrapped(std::string_view text) const;
    int shownRows(std::string_view text) const;
    void addRow(std::string_view text);
    void endOpenRow();
    /// Moves the rows in memory to the spill file; false (rows kept) when
    /// it cannot be made or written.
    bool spill();
    /// Wraps every row anew at the current width.
    void rewrap();
    /// Limits, the newest row in sight, the cursor after the text.
    void afterWrite();
    /// The stored row and the part of it at screen row k.
    std::pair<std::size_t, int> rowAt(long k) const;
    long totalRows() const;

    FileSystem& fs_;
    std::size_t budget_;
    WrapStyle style_;
    mutable TPalette palette_;
    ColourState drawState_;

    // Row i's bytes start at starts_[i] in the text (the spill file, then
    // memory_), each row ended by a line feed; its first screen row is
    // firstShown_[i].
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> firstShown_;
    std::string memory_;
    UniqueFd spill_;
    std::uint64_t spilled_ = 0;  ///< bytes in the spill file
    long shownEnded_ = 0;        ///< screen rows of the ended rows
    bool full_ = false;          ///< offsets ran out: later text is dropped
    bool noSpill_ = false;       ///< the spill file failed: rows stay in memory

    std::string open_;   ///< the row not ended yet
    int openShown_ = 0;  ///< screen rows of open_ shown by flush()
    bool openVisible_ = false;  ///< flush() showed open_: it stays shown

public:
    std::string SwapFileName;
    bool SwappedOut = false;
    std::unique_ptr<SwapStore> SwapStream;

private:
    std::size_t swappedSize_ = 0;
    bool swapFailed_ = false;
};

}  // namespace korvan
