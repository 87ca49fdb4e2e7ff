#pragma once
/// The status line on the bottom screen line: items chosen by the help
/// context of the focused view, each with a text, a key and a command, and
/// a hint text after them. Its keys are seen before any view sees them;
/// keys of disabled commands do nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tv/tview.h"

namespace korvan {

struct TStatusItem {
    std::string text;       ///< "~ALT-X~ : Exit"; empty: a key without text
    std::uint16_t keyCode = 0;
    std::uint16_t command = 0;
};

struct TStatusDef {
    std::uint16_t min = 0;
    std::uint16_t max = 0xFFFF;
    std::vector<TStatusItem> items;
};

class TStatusLine : public TView {
public:
    TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    /// The hint for a help context; by default what the hint hook gives.
    virtual std::string hint(std::uint16_t helpCtx);
    /// Takes the help context of the focused view (or of the highlighted
    /// menu item) and redraws on a change.
    void update();

    /// Supplies the hint text (for example "System : " and a board name).
    std::function<std::string(std::uint16_t)> hintHook;

    /// The items shown now.
    const std::vector<TStatusItem>* items() const { return items_; }

private:
    void findItems();
    /// The item drawn at column `x`, or null.
    const TStatusItem* itemAt(int x) const;

    std::vector<TStatusDef> defs_;
    const std::vector<TStatusItem>* items_ = nullptr;
    std::uint16_t helpCtx_ = 0;
    const TStatusItem* pressed_ = nullptr;
};

}  // namespace korvan
