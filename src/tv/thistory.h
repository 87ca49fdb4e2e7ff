#pragma once
/// History lists keyed by an id (1 packet names, 2 and 101 file names, 3
/// carbon-copy lists, 10-14 the editor's dialogs ...): the texts entered in
/// input lines, newest first, each text once. THistory is the small button
/// right of an input line; clicking it, or Down in the input line, opens
/// the list in a window under the line, and the chosen text goes into the
/// line. The line's text is recorded when the dialog's buttons are pressed
/// or the line loses the focus.

#include <string>
#include <string_view>

#include "tv/tlistviewer.h"
#include "tv/twindow.h"

namespace korvan {

class TInputLine;

/// The longest a history list gets; the oldest texts fall off.
constexpr int kHistoryMax = 20;

/// Adds `text` to list `id` as its newest entry (an empty text is ignored;
/// an equal entry moves to the front).
void historyAdd(std::uint8_t id, std::string_view text);
int historyCount(std::uint8_t id);
/// Entry `index` of list `id`, 0 the newest; empty when there is none.
std::string historyStr(std::uint8_t id, int index);
void clearHistory();

/// The list inside the history window.
class THistoryViewer : public TListViewer {
public:
    THistoryViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar, std::uint8_t id);
    std::string getText(int item, int maxLen) override;
    void handleEvent(TEvent& event) override;
    std::uint8_t historyId;
};

/// The window the history list opens in; ends with cmOK and the chosen
/// text, or cmCancel.
class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& bounds, std::uint8_t id);
    const TPalette* getPalette() const override;
    std::string getSelection();
    THistoryViewer* viewer;
};

class THistory : public TView {
public:
    THistory(const TRect& bounds, TInputLine* link, std::uint8_t id);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    /// Opens the history window under the input line.
    void openList();
    void recordHistory();

    TInputLine* link;
    std::uint8_t historyId;
};

}  // namespace korvan
