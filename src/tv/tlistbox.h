#pragma once
/// A list viewer over a string collection. The list box owns the collection
/// it shows; newList swaps in another one and focuses its first item.

#include <memory>

#include "tv/string_collection.h"
#include "tv/tlistviewer.h"

namespace korvan {

/// What a list box gives and takes as its data.
struct TListBoxRec {
    const TStringCollection* items = nullptr;
    int selection = 0;
};

class TListBox : public TListViewer {
public:
    TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);

    std::string getText(int item, int maxLen) override;
    /// Shows `list` from now on (an empty list when null).
    virtual void newList(std::unique_ptr<TStringCollection> list);
    TStringCollection* list() const { return items_.get(); }
    /// The focused item's text, empty when the list is empty.
    std::string focusedText();

    TListBoxRec getData() const { return {items_.get(), focused}; }
    /// Focuses `selection` (the collection stays).
    void setData(int selection) { focusItemNum(selection); }

private:
    std::unique_ptr<TStringCollection> items_;
};

}  // namespace korvan
