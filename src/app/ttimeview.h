#pragma once
/// The clock in the top right corner: the time of day as hh:mm:ss, redrawn
/// from the application's idle step whenever the second changes.

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "tv/tview.h"

namespace korvan {

class TTimeView : public TView {
public:
    explicit TTimeView(const TRect& bounds);
    /// Reads the clock; redraws when the seconds moved on by the interval.
    void update(const Clock& clock);
    void draw() override;
    const std::string& text() const { return text_; }

    std::uint8_t refresh = 1;  ///< seconds between redraws

private:
    std::uint16_t lastSecond_ = 0xFFFF;  // all bits set: the first update always draws
    std::string text_;
};

/// "09:05:03".
std::string clockText(int hour, int minute, int second);

}  // namespace korvan
