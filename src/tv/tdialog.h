#pragma once
/// A dialog is a gray window that can be moved and closed but not resized
/// or zoomed. Esc cancels it, Enter presses its default button, and when it
/// runs modally the commands OK, Cancel, Yes and No end it.

#include "tv/twindow.h"

namespace korvan {

/// The 32 gray-dialog entries of the application palette: the colours of
/// a dialog, also for windows that look like one.
const TPalette& grayDialogPalette();

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, std::string title);
    const TPalette* getPalette() const override;
    void handleEvent(TEvent& event) override;
    bool valid(std::uint16_t command) override;
};

}  // namespace korvan
