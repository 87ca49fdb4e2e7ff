#pragma once
/// The colour dialog: a list of colour groups, the items of the selected
/// group, a foreground and a background selector and a sample of the
/// chosen colour. Its data is a whole application palette; each item names
/// one entry of it. The selected group and the selected item of every
/// group can be read and set, so that the dialog can open where it was
/// left. The bottom row has room left of OK and Cancel for one more button.

#include <cstdint>
#include <string>
#include <vector>

#include "tv/tdialog.h"
#include "tv/tlistviewer.h"

namespace korvan {

constexpr std::uint16_t cmColorForegroundChanged = 71;
constexpr std::uint16_t cmColorBackgroundChanged = 72;
constexpr std::uint16_t cmNewColorItem = 73;
constexpr std::uint16_t cmNewColorGroup = 74;

struct TColorItem {
    std::string name;
    std::uint8_t index = 0;  ///< application palette entry (from 1)
};

struct TColorGroup {
    std::string name;
    std::vector<TColorItem> items;
    int selected = 0;  ///< the item shown when the group is chosen
};

// The items of the standard views, by application palette entry.
std::vector<TColorItem> desktopColorItems();
std::vector<TColorItem> menuColorItems();
std::vector<TColorItem> dialogColorItems();
/// The items of a window whose eight entries start at `base` (8 blue,
/// 16 cyan, 24 gray).
std::vector<TColorItem> windowColorItems(std::uint8_t base);

class TColorGroupList : public TListViewer {
public:
    TColorGroupList(const TRect& bounds, TScrollBar* vScrollBar, std::vector<TColorGroup>* groups);
    std::string getText(int item, int maxLen) override;
    void focusItem(int item) override;
    std::vector<TColorGroup>* groups;
};

class TColorItemList : public TListViewer {
public:
    TColorItemList(const TRect& bounds, TScrollBar* vScrollBar);
    std::string getText(int item, int maxLen) override;
    void focusItem(int item) override;
    void setGroup(TColorGroup* group);
    TColorGroup* group = nullptr;
};

/// Sixteen foreground or eight background colours as blocks; the chosen
/// one is marked. Cursor keys and clicks choose.
class TColorSelector : public TView {
public:
    enum Kind { foreground, background };
    TColorSelector(const TRect& bounds, Kind kind);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setColor(std::uint8_t c);
    Kind kind;
    std::uint8_t color = 0;

private:
    int count() const { return kind == foreground ? 16 : 8; }
    void choose(int c);
};

/// A sample text in the chosen attribute.
class TColorDisplay : public TView {
public:
    TColorDisplay(const TRect& bounds, std::string text);
    void draw() override;
    std::string text;
    std::uint8_t attr = 0x07;
};

class TColorDialog : public TDialog {
public:
    TColorDialog(std::vector<TColorGroup> groups, std::string title = "Colors");

    void handleEvent(TEvent& event) override;

    /// The palette being edited.
    const TPalette& getData() const { return pal_; }
    void setData(const TPalette& palette);

    /// The selected group and, for every group, its selected item.
    int groupIndex() const;
    std::vector<int> itemIndexes() const;
    /// Sets both; values outside the lists are clamped.
    void setIndexes(int group, const std::vector<int>& items);

    TColorGroupList* groupList;
    TColorItemList* itemList;
    TColorSelector* fgSelector;
    TColorSelector* bgSelector;
    TColorDisplay* display;

private:
    void showEntry();
    std::vector<TColorGroup> groups_;
    TPalette pal_;
    std::uint8_t entry_ = 0;
};

}  // namespace korvan
