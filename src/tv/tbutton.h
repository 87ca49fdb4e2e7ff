#pragma once
/// A push button with a "~" hot letter and a shadow. Pressing it (mouse,
/// Space when focused, Alt and the letter, the plain letter when no other
/// view took it, or Enter on the default button) sends its command. A focused
/// button acts as the default while it has the focus. A button whose command
/// is disabled is greyed and does nothing.

#include <string>

#include "tv/tview.h"

namespace korvan {

constexpr std::uint16_t bfNormal = 0x00;
constexpr std::uint16_t bfDefault = 0x01;
constexpr std::uint16_t bfLeftJust = 0x02;
constexpr std::uint16_t bfBroadcast = 0x04;
constexpr std::uint16_t bfGrabFocus = 0x08;

class TButton : public TView {
public:
    TButton(const TRect& bounds, std::string title, std::uint16_t command, std::uint16_t flags);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    const TPalette* getPalette() const override;
    virtual void press();
    void makeDefault(bool enable);

    std::string title;
    std::uint16_t command;
    std::uint16_t flags;
    bool amDefault;

private:
    void drawState(bool down);
    bool down_ = false;
};

}  // namespace korvan
