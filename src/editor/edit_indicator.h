#pragma once
/// TEditIndicator is the one-line field on an editor window's bottom frame
/// that shows the cursor's line and column and the I (indent), M
/// (modified) and W (word wrap) marks. The editor hands it its state after
/// every screen update.

#include <string>

#include "tv/tview.h"

namespace korvan {

class TEditIndicator : public TView {
public:
    explicit TEditIndicator(const TRect& bounds);

    void draw() override;
    const TPalette* getPalette() const override;
    void setState(std::uint16_t flag, bool enable) override;

    /// Takes the editor's cursor (column, line from 0) and modes.
    void setValue(TPoint caretAt, bool textChanged, bool indentMode, bool wordWrap);
    /// Shows `text` after the position, the field widened over the frame
    /// as far as its owner allows, until it is cleared with "".
    void setNotice(const std::string& text);

    TPoint CaretAt;
    bool TextChanged = false;
    bool IndentMode = false;
    bool WordWrap = false;
    std::string Notice;

private:
    int plainWidth_ = 0;
};

}  // namespace korvan
