/*
 * Shows a text file through a TLineIndex, reading only the rows on screen, and builds the small
 * windows that host such views. draw() fetches each visible line, first converting any line that
 * holds an ESC with AnsiColourConverter. drawLine() then consumes the colour codes while it writes
 * the text. The current colour lives in the member `colour`. getPalette() reads it on every
 * mapColor call, so a code changes the attribute of the text put after it and carries on into the
 * rows drawn later.
 */
#include "reader/file_viewer.h"

#include "outgoing/open_board.h"
#include "qwk/door_id.h"
#include "qwk/text_lines.h"
#include "platform/file_system.h"
#include "reader/ansi_canvas.h"
#include "reader/colour_codes.h"
#include "reader/msg_view.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/drawbuf.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"

namespace korvan {

TFileViewer::TFileViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         const std::string& fileName, FileSystem& fs, const std::string& indexDir)
    : TScroller(bounds, hScrollBar, vScrollBar), index_(std::make_unique<TLineIndex>(fileName, indexDir, fs)) {
    growMode = gfGrowHiX | gfGrowHiY;
    setLimits();
}

void TFileViewer::setLimits() {
    // The last line counts only as the end of the range: a file ended by a
    // line feed has an empty line after it.
    long lines = std::max(0L, index_->lineCount() - 1);
    // Widths are capped at 0x7FFF columns and rows at the int range; "ab\ncd\n" indexes 3 lines
    // and so gives 2 as the vertical limit.
    setLimit(static_cast<int>(std::min(index_->maxWidth(), 0x7FFFL)), static_cast<int>(std::min(lines, 0x7FFFFFFFL)));
}

void TFileViewer::setState(std::uint16_t flag, bool enable) {
    TScroller::setState(flag, enable);
    if (flag == sfExposed && enable) setLimits();
}

const TPalette* TFileViewer::getPalette() const {
    // Rebuilt on each call so that entry 1 always follows the current `colour`, mapping to
    // colour+8 in the owner's palette; entry 2 maps to 7.
    palette_.assign(2, '\0');
    palette_[0] = static_cast<char>(colour + 8);
    palette_[1] = 7;
    return &palette_;
}

void TFileViewer::drawLine(TDrawBuffer& b, std::string_view line, int width) {
    const bool useColours = forceColours || runTimeCopies().useColours;
    int x = 0;
    // Writes text at x, clipped to the columns left before `width`, and advances x by what moveStr
    // reports; once x reaches width nothing more is drawn.
    auto put = [&](std::string_view text) {
        x += b.moveStr(x, text.substr(0, static_cast<std::size_t>(std::max(0, width - x))), mapColor(1));
    };
    while (!line.empty()) {
        std::size_t at = line.find('\\');
        if (at == std::string_view::npos) break;
        put(line.substr(0, at));
        line.remove_prefix(at);
        // The viewer's codes: the 16 "#" ones and the plain ones but "\BI";
        // "\NO" is white here, and nothing blinks.
        int code = matchHashCode(line);
        // A "#" code takes four characters and a plain code three; "\BI" is left unmatched, so it
        // is drawn as text.
        std::size_t used = code >= 0 ? 4 : 0;
        if (code < 0) {
            code = matchPlainCode(line);
            used = code >= 0 && code != kCodeBlink ? 3 : 0;
        }
        // An unrecognised backslash is drawn as a character of its own, and scanning goes on from
        // the character after it.
        if (!used) {
            put("\\");
            line.remove_prefix(1);
            continue;
        }
        line.remove_prefix(used);
        // With colours off the code is still consumed, so it never shows, but the colour stays as
        // it was; "\IV" likewise leaves it.
        if (!useColours || code == kCodeKeep) continue;
        colour = code == kCodeNormal ? kWhite : code;
    }
    put(line);
}

void TFileViewer::draw() {
    std::string line;
    for (int r = 0; r < size.y; ++r) {
        TDrawBuffer b;
        b.moveChar(0, ' ', mapColor(1), size.x);
        // k is the file line for screen row r; rows past the last line stay blank in the colour
        // current at that row.
        long k = static_cast<long>(delta.y) + r;
        if (k < index_->lineCount()) {
            index_->getLine(k, &line);
            if (line.find('\x1B') != std::string::npos) {
                // Sequences the colours cannot say are dropped.
                AnsiColourConverter ansi;
                ColourState start;
                start.index = colour;
                line = ansi.convert(line, start);
            }
            drawLine(b, line, size.x);
        }
        writeLine(0, r, size.x, 1, b);
    }
}

TWindow* makeDoorInfoWindow(const OpenBoard& board) {
    // A fixed window 50 columns by 7 rows, titled with the board's id; its flags allow moving and
    // closing only.
    auto* w = new TWindow(TRect(15, 5, 65, 12), lang(txt::kInfoOnDoor) + board.bbsId(), wnNoNumber);
    w->flags = wfMove | wfClose;
    const std::vector<std::string>& lines = board.doorId();
    const struct { int label; const char* key; } rows[] = {
        {txt::kDoorProgramLabel, "DOOR"}, {txt::kDoorVersion, "VERSION"}, {txt::kBbsSystem, "SYSTEM"}};
    // The labels sit two rows apart, at 1, 3 and 5, each followed by the value doorIdValue finds
    // for its key.
    int y = 1;
    for (const auto& row : rows) {
        std::string value = doorIdValue(lines, row.key);
        if (value.empty()) value = lang(txt::kUnknown);
        w->insert(new TStaticText(TRect(2, y, 45, y + 1), lang(row.label) + value));
        y += 2;
    }
    return w;
}

namespace {

class TTextFileWindow : public TWindow {
public:
    TTextFileWindow(const TRect& bounds, const std::string& title, const std::string& fileName, FileSystem& fs,
                    bool forceColours)
        : TWindow(bounds, title, wnNoNumber) {
        // The viewer fills the window inside its frame; only a vertical scroll bar is made.
        TRect r = getExtent();
        r.grow(-1, -1);
        auto* viewer = new TFileViewer(r, nullptr, standardScrollBar(this, sbVertical | sbHandleKeyboard), fileName, fs);
        viewer->forceColours = forceColours;
        insert(viewer);
    }
    const TPalette* getPalette() const override { return &msgViewPalette(); }
};

}  // namespace

TWindow* makeTextFileWindow(const TRect& bounds, const std::string& title, const std::string& fileName,
                            FileSystem& fs, bool forceColours) {
    return new TTextFileWindow(bounds, title, fileName, fs, forceColours);
}

}  // namespace korvan
