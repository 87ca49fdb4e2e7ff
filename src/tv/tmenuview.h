#pragma once
/// The menu bar on the top line and the boxes that drop down from it. The
/// bar opens with F10, with Alt and an item's hot letter, or with the mouse;
/// inside, the arrows move, letters pick items, Enter fires, Esc steps back.
/// Key codes bound to items work at any time, unless their command is
/// disabled: then they do nothing and the item is greyed.

#include <memory>
#include <vector>

#include "tv/tmenu.h"
#include "tv/tview.h"

namespace korvan {

class TMenuBox;

class TMenuView : public TView {
public:
    TMenuView(const TRect& bounds, TMenu* menu);
    const TPalette* getPalette() const override;
    std::uint16_t getHelpCtx() override;
    /// The item that binds `keyCode`, searched through all submenus.
    const TMenuItem* findHotKey(std::uint16_t keyCode) const;
    /// Whether an item can fire now.
    static bool itemEnabled(const TMenuItem& item);

    TMenu* menu;
    int current = -1;  ///< the highlighted item; -1 when none
};

class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& bounds, std::unique_ptr<TMenu> menu);
    ~TMenuBar() override;
    void draw() override;
    void handleEvent(TEvent& event) override;
    /// Runs the menu, starting on bar item `item`, its box open when
    /// `open`; returns the chosen command (0 when none). `first` is a mouse
    /// event that started it, or null.
    std::uint16_t run(int item, bool open, TEvent* first = nullptr);
    /// Where bar item `i` is drawn, in the bar's coordinates.
    TRect itemRect(int i) const;

private:
    std::unique_ptr<TMenu> owned_;
};

class TMenuBox : public TMenuView {
public:
    TMenuBox(const TRect& bounds, TMenu* menu);
    void draw() override;
    /// The size a box needs to show `menu`.
    static TPoint sizeFor(const TMenu& menu);
    /// The item on the box's row `y`, -1 for none.
    int itemAt(int y) const;
};

}  // namespace korvan
