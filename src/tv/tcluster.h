#pragma once
/// Check boxes and radio buttons: a block of items with "~" hot letters,
/// laid out down columns as tall as the view. The cursor keys move between
/// items, Space or a click presses one, Alt with an item's letter (or the
/// letter alone when no other view takes it) presses it from anywhere in
/// the dialog. Items can be disabled one by one (enableMask bit i clear),
/// and the whole control can be hidden and disabled.
///
/// TCheckBoxes: `value` has bit i set when item i is checked.
/// TRadioButtons: `value` is the index of the chosen item.

#include <cstdint>
#include <string>
#include <vector>

#include "tv/tview.h"

namespace korvan {

class TCluster : public TView {
public:
    TCluster(const TRect& bounds, std::vector<std::string> items);

    void draw() override = 0;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    const TPalette* getPalette() const override;

    virtual bool mark(int item) const = 0;
    virtual void press(int item) = 0;
    /// Called when the cursor moves to `item` (radio buttons follow it).
    virtual void movedTo(int item) { (void)item; }
    bool buttonState(int item) const;
    /// Enables or disables item `item`.
    void setButtonState(int item, bool enable);

    std::uint32_t getData() const { return value; }
    virtual void setData(std::uint32_t v) { value = v; drawView(); }
    int itemCount() const { return static_cast<int>(strings.size()); }

    std::uint32_t value = 0;
    int sel = 0;
    std::uint32_t enableMask = 0xFFFFFFFF;
    std::vector<std::string> strings;

protected:
    /// Draws every item as `icon` (e.g. " [ ] ") with `marker` in column
    /// `markerCol` of the icon when the item is marked.
    void drawBox(const char* icon, std::uint8_t marker, int markerCol);

private:
    int column(int item) const;
    int row(int item) const { return size.y > 0 ? item % size.y : 0; }
    int findSel(TPoint local) const;
    void moveSel(int step);
};

class TCheckBoxes : public TCluster {
public:
    using TCluster::TCluster;
    void draw() override;
    bool mark(int item) const override;
    void press(int item) override;
};

class TRadioButtons : public TCluster {
public:
    using TCluster::TCluster;
    void draw() override;
    bool mark(int item) const override;
    void press(int item) override;
    void movedTo(int item) override;
    void setData(std::uint32_t v) override { value = v; sel = static_cast<int>(v); drawView(); }
};

}  // namespace korvan
