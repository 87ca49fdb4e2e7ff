#pragma once
/// A scrolling view of a text file of any size with the colour codes and
/// ANSI colours of its lines, and the information windows built on it:
/// the door's identification, the session log and the board's bulletins.

#include <memory>
#include <string>
#include <string_view>

#include "reader/line_index.h"
#include "tv/tscroller.h"
#include "tv/twindow.h"

namespace korvan {

class OpenBoard;

class TFileViewer : public TScroller {
public:
    /// Indexes `fileName` (FC<n>.TMP in `indexDir`, see TLineIndex); a file
    /// that cannot be read gives an empty view.
    TFileViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar, const std::string& fileName,
                FileSystem& fs, const std::string& indexDir = "");

    void draw() override;
    const TPalette* getPalette() const override;
    void setState(std::uint16_t flag, bool enable) override;

    TLineIndex& index() { return *index_; }
    /// The colour the next row starts in: rows and drawings carry it on.
    int colour = 15;
    /// Shows colour codes even when the colour switch is off (bulletins are
    /// the board's own art, meant in colour).
    bool forceColours = false;

private:
    void setLimits();
    /// Draws `line` from column 0, its colour codes changing the colour.
    void drawLine(TDrawBuffer& b, std::string_view line, int width);

    std::unique_ptr<TLineIndex> index_;
    mutable TPalette palette_;
};

/// The door's identification from DOOR.ID: DOOR, VERSION and SYSTEM, each
/// "<unknown>" when the file does not give it. Not modal.
TWindow* makeDoorInfoWindow(const OpenBoard& board);

/// A window over `bounds` with the message window's colours showing the
/// file in a viewer with a vertical scroll bar; `forceColours` as for
/// TFileViewer.
TWindow* makeTextFileWindow(const TRect& bounds, const std::string& title, const std::string& fileName,
                            FileSystem& fs, bool forceColours = false);

}  // namespace korvan
