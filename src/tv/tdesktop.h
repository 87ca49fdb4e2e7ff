#pragma once
/// The desktop holds the windows above a patterned background and cycles
/// between them: next brings the back-most window to the front, previous
/// sends the front window to the back.

#include "tv/tgroup.h"

namespace korvan {

class TBackground : public TView {
public:
    TBackground(const TRect& bounds, std::uint8_t pattern);
    void draw() override;
    const TPalette* getPalette() const override;
    std::uint8_t pattern;
};

class TDeskTop : public TGroup {
public:
    static constexpr std::uint8_t kDefaultPattern = 0xB0;
    explicit TDeskTop(const TRect& bounds);
    void handleEvent(TEvent& event) override;
    /// The front-most window that can be selected (null when none).
    TView* frontWindow() const;
    TBackground* background = nullptr;
};

}  // namespace korvan
