#pragma once
/// A scroll bar: arrows at both ends, a page area and a thumb that shows the
/// value between the minimum and the maximum. Clicking an arrow moves by the
/// arrow step (repeating while the button is held), clicking the page area
/// by the page step, and the thumb can be dragged. With keyboard handling
/// (ofPostProcess) the cursor and page keys move it too. Every change is
/// broadcast to the owner as cmScrollBarChanged, so the view it steers can
/// follow.

#include "tv/tview.h"

namespace korvan {

class TWindow;

constexpr std::uint16_t cmScrollBarChanged = 53;
constexpr std::uint16_t cmScrollBarClicked = 54;

// Options of standardScrollBar.
constexpr std::uint16_t sbHorizontal = 0x0000;
constexpr std::uint16_t sbVertical = 0x0001;
constexpr std::uint16_t sbHandleKeyboard = 0x0002;

class TScrollBar : public TView {
public:
    /// Vertical when one column wide, horizontal otherwise.
    explicit TScrollBar(const TRect& bounds);

    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;

    void setParams(int value, int min, int max, int pageStep, int arrowStep);
    void setRange(int min, int max) { setParams(value, min, max, pgStep, arStep); }
    void setStep(int pageStep, int arrowStep) { setParams(value, minVal, maxVal, pageStep, arrowStep); }
    void setValue(int v) { setParams(v, minVal, maxVal, pgStep, arStep); }
    /// Called after every change of the value; broadcasts it.
    virtual void scrollDraw();

    bool vertical() const { return size.x == 1; }
    /// Where the thumb stands, counted in cells from the first arrow.
    int thumbPos() const;

    int value = 0;
    int minVal = 0;
    int maxVal = 0;
    int pgStep = 1;
    int arStep = 1;

private:
    int trackLength() const;  ///< cells between the arrows
    int partAt(TPoint local) const;
    int valueAt(int pos) const;
};

/// The scroll bar a window has on its right edge (sbVertical) or bottom
/// edge; with sbHandleKeyboard it also takes the cursor keys.
TScrollBar* standardScrollBar(TWindow* window, std::uint16_t options);

}  // namespace korvan
