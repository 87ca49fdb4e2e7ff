#pragma once
/// The help window: a topic of a help file in a scrolling view. Tab and
/// Shift+Tab move between the topic's cross-references, Enter (or a double
/// click) follows the one selected, Backspace goes back to the topic before,
/// the cursor and page keys scroll, Esc closes the window.

#include <string>
#include <vector>

#include "tv/help_file.h"
#include "tv/tscroller.h"
#include "tv/twindow.h"

namespace korvan {

class FileSystem;

/// Finds help file `name` beside the running program, then in
/// ../share/korvan from there; empty when it is in neither.
std::string findHelpFile(FileSystem& fs, std::string_view name, std::string_view exeDir = {});

/// The directory of the running program, ending in "/".
std::string programDirectory();

class THelpViewer : public TScroller {
public:
    THelpViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar, const HelpFile& file,
                std::uint16_t context);

    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;

    /// Shows the topic of `context`, remembering the one shown now.
    void switchToTopic(std::uint16_t context);
    const HelpTopic& topic() const { return topic_; }
    /// The selected cross-reference (-1 when the topic has none).
    int selected() const { return selected_; }

private:
    void selectLink(int index);
    int linkAt(TPoint local) const;

    const HelpFile& file_;
    HelpTopic topic_;
    int selected_ = -1;
    std::vector<std::uint16_t> back_;
};

class THelpWindow : public TWindow {
public:
    THelpWindow(const TRect& bounds, const HelpFile& file, std::uint16_t context);
    void handleEvent(TEvent& event) override;
    THelpViewer* viewer;
};

}  // namespace korvan
