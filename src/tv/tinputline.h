#pragma once
/// A one-line text field. The text is CP437 and holds at most `maxLen`
/// bytes; a text longer than the field scrolls, with arrows at the edges
/// showing that more is there. Keys: Left, Right, Ctrl+Left, Ctrl+Right,
/// Home, End (with Shift they select), Backspace, Del, Ins (insert or
/// overwrite), Ctrl+Y (clear). The mouse places the cursor, a drag selects,
/// a double click selects everything. A typed character replaces the
/// selection. The whole text is selected when the field gets the focus.

#include <string>

#include "tv/tview.h"

namespace korvan {

class TInputLine : public TView {
public:
    TInputLine(const TRect& bounds, int maxLen);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    const TPalette* getPalette() const override;

    /// The text; setData cuts it to maxLen and selects it all.
    const std::string& getData() const { return data; }
    void setData(std::string_view text);
    void selectAll(bool enable);
    /// Puts text pasted into the terminal (UTF-8 or CP437) at the cursor,
    /// over the selection: its first line, tabs as blanks, other control
    /// characters left out, as much as the field holds.
    void paste(std::string_view bytes);
    bool overwrite() const { return (state & sfCursorIns) != 0; }

    std::string data;
    int maxLen;
    int curPos = 0;
    int firstPos = 0;
    int selStart = 0;
    int selEnd = 0;

private:
    int fieldWidth() const { return std::max(1, size.x - 2); }
    void makeVisible();
    void deleteSelection();
    /// Moves the cursor to `pos`; with `extend` the selection grows from
    /// the anchor, otherwise it is dropped.
    void moveTo(int pos, bool extend);
    int mousePos(const TEvent& event);
    int anchor_ = 0;
};

}  // namespace korvan
