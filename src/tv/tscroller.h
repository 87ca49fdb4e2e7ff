#pragma once
/// A view onto something larger than itself: `delta` is the top-left corner
/// shown, `limit` the size of the whole. Optional scroll bars are kept in
/// step both ways: scrolling sets them, and moving them scrolls the view.

#include "tv/tview.h"

namespace korvan {

class TScrollBar;

class TScroller : public TView {
public:
    TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

    void handleEvent(TEvent& event) override;
    void changeBounds(const TRect& bounds) override;
    void setState(std::uint16_t flag, bool enable) override;
    const TPalette* getPalette() const override;

    void scrollTo(int x, int y);
    void setLimit(int x, int y);
    /// Takes the scroll bars' values as the new delta and redraws.
    virtual void scrollDraw();

    TPoint delta;
    TPoint limit;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;

protected:
    /// Sets the scroll bars' ranges, steps and values from limit and delta.
    void updateBars();

private:
    bool updatingBars_ = false;
};

}  // namespace korvan
