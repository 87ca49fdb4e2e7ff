#pragma once
/// A list of items in one or more columns, with a focused item that follows
/// the cursor keys and the mouse. Items are read through getText, so a
/// derived class can show anything that has a count. With several columns
/// the items run down the first column, then the next; Left and Right move
/// by a column. An empty list shows "<empty>". Space, or a double click,
/// selects the focused item: the owner hears cmListItemSelected. A double
/// click can also put a command of the owner's choosing into the event
/// queue (doubleClickCommand), so that it works like OK.

#include <string>

#include "tv/tview.h"

namespace korvan {

class TScrollBar;

constexpr std::uint16_t cmListItemSelected = 56;

class TListViewer : public TView {
public:
    TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    void changeBounds(const TRect& bounds) override;
    const TPalette* getPalette() const override;

    /// The text of item `item`, at most `maxLen` characters.
    virtual std::string getText(int item, int maxLen);
    virtual bool isSelected(int item) const { return item == focused; }
    virtual void selectItem(int item);
    /// Moves the focus to `item` and scrolls it into view.
    virtual void focusItem(int item);
    /// focusItem with `item` clamped to the list.
    void focusItemNum(int item);
    void setRange(int count);

    int numCols;
    int topItem = 0;
    int focused = 0;
    int range = 0;
    /// Put into the event queue on a double click on an item (0: none).
    std::uint16_t doubleClickCommand = 0;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;

private:
    int colWidth() const;
    /// The item under a point of the view, or -1.
    int itemAt(TPoint local) const;
};

}  // namespace korvan
