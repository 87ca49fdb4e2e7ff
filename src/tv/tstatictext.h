#pragma once
/// A block of fixed text. Lines wrap at word boundaries to the view's
/// width, a carriage return starts a new line, and a line that begins with
/// character 3 is centred (and so is every line after it). What does not fit
/// is cut off.

#include <string>
#include <vector>

#include "tv/tview.h"

namespace korvan {

class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, std::string text);
    void draw() override;
    const TPalette* getPalette() const override;
    virtual std::string getText() const { return text; }

    /// The lines the text is shown as at `width`; each line says whether it
    /// is centred.
    static std::vector<std::pair<std::string, bool>> layout(const std::string& text, int width);

    std::string text;
};

}  // namespace korvan
