/*
 * Builds a dialog that edits the attribute bytes of a palette copy through a group list, an item
 * list, two colour grids and a sample. The views talk through broadcasts. Focusing a group
 * broadcasts cmNewColorGroup, and the dialog then hands that group to the item list. Focusing an
 * item broadcasts cmNewColorItem, and showEntry then loads that item's palette entry into the
 * grids and the sample. Picking a colour broadcasts a change, which the dialog writes into the
 * matching bits of that entry.
 */
#include "tv/tcolordialog.h"

#include <algorithm>

#include "tv/std_texts.h"
#include "tv/tbutton.h"
#include "tv/tlabel.h"
#include "tv/tscrollbar.h"

namespace korvan {

namespace {
constexpr int kWidth = 61;
constexpr int kHeight = 18;
constexpr std::uint8_t kBlock = 0xDB;
constexpr std::uint8_t kMarker = 0x08;
}  // namespace

// Each item pairs a caption with the 1-based application palette entry it edits.
std::vector<TColorItem> desktopColorItems() { return {{"Color", 1}}; }

std::vector<TColorItem> menuColorItems() {
    return {{"Normal", 2}, {"Disabled", 3}, {"Shortcut", 4},
            {"Selected", 5}, {"Selected disabled", 6}, {"Shortcut selected", 7}};
}

std::vector<TColorItem> dialogColorItems() {
    const char* const names[] = {
        "Frame/background", "Frame icons", "Scroll bar page", "Scroll bar icons", "Static text",
        "Label normal", "Label selected", "Label shortcut", "Button normal", "Button default",
        "Button selected", "Button disabled", "Button shortcut", "Button shadow", "Cluster normal",
        "Cluster selected", "Cluster shortcut", "Input normal", "Input selected", "Input arrow",
        "History button", "History sides", "History bar page", "History bar icons", "List normal",
        "List focused", "List selected", "List divider", "Information pane", "Cluster disabled"};
    std::vector<TColorItem> items;
    // Dialog items start at entry 33, one past the gray dialog's first entry, so the 30 names
    // cover entries 33 to 62.
    std::uint8_t entry = 33;
    for (const char* n : names) items.push_back({n, entry++});
    return items;
}

// Covers seven consecutive entries from base, the first seven of a window's eight.
std::vector<TColorItem> windowColorItems(std::uint8_t base) {
    const char* const names[] = {"Frame passive", "Frame active", "Frame icons", "Scroll bar page",
                                 "Scroll bar icons", "Normal text", "Selected text"};
    std::vector<TColorItem> items;
    std::uint8_t entry = base;
    for (const char* n : names) items.push_back({n, entry++});
    return items;
}

TColorGroupList::TColorGroupList(const TRect& bounds, TScrollBar* v, std::vector<TColorGroup>* g)
    : TListViewer(bounds, 1, nullptr, v), groups(g) {
    // The range is fixed at construction from the number of groups.
    setRange(static_cast<int>(groups->size()));
}

std::string TColorGroupList::getText(int item, int maxLen) {
    if (item < 0 || item >= static_cast<int>(groups->size())) return std::string();
    return (*groups)[static_cast<std::size_t>(item)].name.substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void TColorGroupList::focusItem(int item) {
    TListViewer::focusItem(item);
    if (owner) message(owner, evBroadcast, cmNewColorGroup, this);
}

TColorItemList::TColorItemList(const TRect& bounds, TScrollBar* v) : TListViewer(bounds, 1, nullptr, v) {}

std::string TColorItemList::getText(int item, int maxLen) {
    if (!group || item < 0 || item >= static_cast<int>(group->items.size())) return std::string();
    return group->items[static_cast<std::size_t>(item)].name.substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void TColorItemList::setGroup(TColorGroup* g) {
    group = g;
    // Resets the scroll position and focus before setRange, so a shorter group cannot leave them
    // past its end, then refocuses the item last chosen in this group.
    topItem = focused = 0;
    setRange(g ? static_cast<int>(g->items.size()) : 0);
    if (g && range > 0) focusItemNum(g->selected);
    drawView();
}

void TColorItemList::focusItem(int item) {
    TListViewer::focusItem(item);
    // Remembers the focused item for each group, so coming back to a group refocuses that item.
    if (group) group->selected = item;
    if (owner) message(owner, evBroadcast, cmNewColorItem, this);
}

TColorSelector::TColorSelector(const TRect& bounds, Kind k) : TView(bounds), kind(k) {
    options |= ofSelectable | ofFirstClick | ofFramed;
    eventMask |= evBroadcast;
}

void TColorSelector::draw() {
    // Four colours a row, each three cells wide.
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        // The colour cells themselves use raw attribute c, so each block shows colour c on black.
        b.moveChar(0, ' ', mapColor(1), size.x);  // the dialog's background
        for (int i = 0; i < 4; ++i) {
            int c = y * 4 + i;
            if (c >= count()) break;
            b.moveChar(i * 3, kBlock, static_cast<std::uint8_t>(c), 3);
            if (c == color) {
                b.putChar(i * 3 + 1, kMarker);
                // Colour 0 would draw black on black, so its marker gets attribute 0x70 to stay
                // visible.
                if (c == 0) b.putAttribute(i * 3 + 1, 0x70);
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
}

void TColorSelector::setColor(std::uint8_t c) {
    // Out-of-range values wrap around: for example, 18 becomes 2 when count() is 16.
    color = static_cast<std::uint8_t>(c % count());
    drawView();
}

void TColorSelector::choose(int c) {
    c = std::clamp(c, 0, count() - 1);
    color = static_cast<std::uint8_t>(c);
    drawView();
    // The change goes straight to the owner's handleEvent rather than through the queue, carrying
    // the colour in infoLong.
    TEvent e = TEvent::command(evBroadcast,
                               kind == foreground ? cmColorForegroundChanged : cmColorBackgroundChanged, this);
    e.message.infoLong = color;
    if (owner) owner->handleEvent(e);
}

void TColorSelector::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        TEvent e = event;
        do {
            TPoint p = makeLocal(e.mouse.where);
            // Columns from 12 on lie outside the four-wide grid. A cell is row*4 + x/3, so local
            // point (7,1) gives 1*4 + 2 = 6.
            if (getExtent().contains(p) && p.x < 12) {
                int c = p.y * 4 + p.x / 3;
                if (c < count() && c != color) choose(c);
            }
        } while (mouseEvent(e, evMouseMove | evMouseAuto));
        clearEvent(event);
    } else if (event.what == evKeyDown) {
        int c = color;
        switch (event.keyDown.keyCode) {
            // The arrow keys wrap around count(); Up and Down step a whole row of four.
            case kbLeft: c = (c + count() - 1) % count(); break;
            case kbRight: c = (c + 1) % count(); break;
            case kbUp: c = (c + count() - 4) % count(); break;
            case kbDown: c = (c + 4) % count(); break;
            default: return;
        }
        choose(c);
        clearEvent(event);
    }
}

TColorDisplay::TColorDisplay(const TRect& bounds, std::string t) : TView(bounds), text(std::move(t)) {}

void TColorDisplay::draw() {
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        // Repeats text across the row, with the last copy cut off at the right edge.
        for (int x = 0; x < size.x; x += static_cast<int>(text.size()))
            b.moveStr(x, text, attr, size.x - x);
        writeLine(0, y, size.x, 1, b);
    }
}

TColorDialog::TColorDialog(std::vector<TColorGroup> groups, std::string title)
    : TDialog(TRect(0, 0, kWidth, kHeight), std::move(title)), groups_(std::move(groups)) {
    options |= ofCentered;
    auto* groupBar = new TScrollBar(TRect(18, 3, 19, 14));
    groupList = new TColorGroupList(TRect(3, 3, 18, 14), groupBar, &groups_);
    // 41 - 3 places the item scroll bar in column 38, right after the item list's right edge.
    auto* itemBar = new TScrollBar(TRect(41 - 3, 3, 41 - 2, 14));
    itemList = new TColorItemList(TRect(21, 3, 38, 14), itemBar);
    fgSelector = new TColorSelector(TRect(41, 3, 53, 7), TColorSelector::foreground);
    bgSelector = new TColorSelector(TRect(41, 9, 53, 11), TColorSelector::background);
    display = new TColorDisplay(TRect(44, 12, 58, 14), "Text ");

    insert(groupBar);
    insert(groupList);
    insert(new TLabel(TRect(2, 2, 9, 3), "~G~roup", groupList));
    insert(itemBar);
    insert(itemList);
    insert(new TLabel(TRect(20, 2, 26, 3), "~I~tem", itemList));
    insert(fgSelector);
    insert(new TLabel(TRect(40, 2, 53, 3), "~F~oreground", fgSelector));
    insert(bgSelector);
    insert(new TLabel(TRect(40, 8, 53, 9), "~B~ackground", bgSelector));
    insert(display);
    insert(new TButton(TRect(36, 15, 46, 17), "~O~K", cmOK, bfDefault));
    insert(new TButton(TRect(48, 15, 58, 17), stdText(StdText::Cancel), cmCancel, bfNormal));
    // Focusing group 0 broadcasts cmNewColorGroup, which fills the item list; with no groups, the
    // item list stays empty.
    groupList->select();
    if (!groups_.empty()) groupList->focusItem(0);
}

void TColorDialog::setData(const TPalette& palette) {
    pal_ = palette;
    showEntry();
}

void TColorDialog::showEntry() {
    entry_ = 0;
    TColorGroup* g = itemList->group;
    if (g && itemList->focused >= 0 && itemList->focused < static_cast<int>(g->items.size()))
        entry_ = g->items[static_cast<std::size_t>(itemList->focused)].index;
    // Entries are 1-based; entry 0, or an entry past the end of the palette, shows attribute 0.
    std::uint8_t attr = entry_ > 0 && entry_ <= pal_.size() ? static_cast<std::uint8_t>(pal_[entry_ - 1u]) : 0;
    // The low nibble is the foreground and bits 4-6 are the background; bit 7 is shown by neither
    // grid.
    fgSelector->setColor(attr & 0x0F);
    bgSelector->setColor((attr >> 4) & 0x07);
    display->attr = attr;
    display->drawView();
}

int TColorDialog::groupIndex() const { return groupList->focused; }

std::vector<int> TColorDialog::itemIndexes() const {
    std::vector<int> v;
    for (const auto& g : groups_) v.push_back(g.selected);
    return v;
}

void TColorDialog::setIndexes(int group, const std::vector<int>& items) {
    for (std::size_t i = 0; i < groups_.size() && i < items.size(); ++i) {
        int n = static_cast<int>(groups_[i].items.size());
        // Clamps each saved item into its group's range: 9 in a group of 6 items becomes 5.
        groups_[i].selected = n > 0 ? std::clamp(items[i], 0, n - 1) : 0;
    }
    // Moving the group focus triggers its broadcast, which reloads the item list with the restored
    // selection.
    if (!groups_.empty()) groupList->focusItemNum(group);
}

void TColorDialog::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    if (event.what != evBroadcast) return;
    switch (event.message.command) {
        case cmNewColorGroup:
            if (groupList->focused >= 0 && groupList->focused < static_cast<int>(groups_.size()))
                itemList->setGroup(&groups_[static_cast<std::size_t>(groupList->focused)]);
            showEntry();
            break;
        case cmNewColorItem:
            showEntry();
            break;
        case cmColorForegroundChanged:
        case cmColorBackgroundChanged: {
            // With no entry chosen, or one past the palette, the colour change is not stored.
            if (entry_ == 0 || entry_ > pal_.size()) break;
            auto a = static_cast<std::uint8_t>(pal_[entry_ - 1u]);
            auto c = static_cast<std::uint8_t>(event.message.infoLong);
            // The foreground replaces bits 0-3. The background replaces bits 4-6 and keeps bit 7
            // through mask 0x8F: attribute 0x1F with background 3 gives 0x0F | 0x30 = 0x3F.
            if (event.message.command == cmColorForegroundChanged)
                a = static_cast<std::uint8_t>((a & 0xF0) | (c & 0x0F));
            else
                a = static_cast<std::uint8_t>((a & 0x8F) | ((c & 0x07) << 4));
            pal_[entry_ - 1u] = static_cast<char>(a);
            display->attr = a;
            display->drawView();
            break;
        }
    }
}

}  // namespace korvan
