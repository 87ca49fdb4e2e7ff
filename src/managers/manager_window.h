#pragma once
/// What the packet manager and the system manager windows share: their
/// place on the desktop, their frame and grow behaviour, their palette and
/// the one-line menu bar inside them.

#include <memory>

#include "tv/tmenuview.h"
#include "tv/twindow.h"

namespace korvan {

/// A blue window whose scroll bar uses the scroll-bar controls colour for
/// its page area too, whose labels and list take dialog colours (entries
/// 9-32) and whose menu bar takes the application's menu colours (33-38).
const TPalette& managerPalette();

/// Columns [left, right) of the last 16 lines of `desktop` (all of them on
/// a shorter desktop).
TRect managerBounds(const TRect& desktop, int left, int right);

/// Makes `window` a manager window: movable only (no close or zoom icon,
/// no resizing), no shadow, and keeping its distance to the desktop's
/// lower-right corner when the desktop changes size.
void setUpManagerWindow(TWindow& window);

/// A menu bar inside a manager window: its six colours are the window's
/// entries 33-38.
class TWindowMenuBar : public TMenuBar {
public:
    TWindowMenuBar(const TRect& bounds, std::unique_ptr<TMenu> menu) : TMenuBar(bounds, std::move(menu)) {}
    const TPalette* getPalette() const override;
};

}  // namespace korvan
