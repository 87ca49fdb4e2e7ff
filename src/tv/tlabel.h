#pragma once
/// The caption of a control. It lights up while its control has the focus;
/// clicking it, or Alt with its "~" letter, moves the focus to the control.

#include <string>

#include "tv/tstatictext.h"

namespace korvan {

class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, std::string text, TView* link);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;

    TView* link;
    bool light = false;

private:
    void focusLink(TEvent& event);
};

}  // namespace korvan
