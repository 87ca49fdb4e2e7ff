/*
 * Shows an owned string collection in the list viewer. getText reads the collection, newList swaps
 * in another collection and resets scrolling and focus, and focusedText reads the focused item.
 */
#include "tv/tlistbox.h"

namespace korvan {

TListBox::TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar)
    : TListViewer(bounds, numCols, nullptr, vScrollBar) {
    setRange(0);
}

std::string TListBox::getText(int item, int maxLen) {
    if (!items_ || item < 0 || item >= static_cast<int>(items_->size())) return std::string();
    return items_->at(static_cast<std::size_t>(item)).substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void TListBox::newList(std::unique_ptr<TStringCollection> list) {
    items_ = std::move(list);
    // These are reset before setRange, so the scroll bar starts at the top of the new list.
    topItem = 0;
    focused = 0;
    setRange(items_ ? static_cast<int>(items_->size()) : 0);
    if (range > 0) focusItem(0);
    drawView();
}

std::string TListBox::focusedText() { return range > 0 ? getText(focused, 255) : std::string(); }

}  // namespace korvan
