#pragma once
/// Command numbers, state, option and grow-mode flags of the views. Commands
/// 1 to 13 are the program-wide ones (quit, close, zoom ... the dialog
/// answers); 50 to 99 are broadcasts among views; the application's own
/// commands start at 100.

#include <bitset>
#include <cstdint>
#include <initializer_list>

#include "platform/message_flags.h"

namespace korvan {

constexpr std::uint16_t cmValid = 0;
constexpr std::uint16_t cmQuit = 1;
constexpr std::uint16_t cmError = 2;
constexpr std::uint16_t cmMenu = 3;
constexpr std::uint16_t cmClose = 4;
constexpr std::uint16_t cmZoom = 5;
constexpr std::uint16_t cmResize = 6;
constexpr std::uint16_t cmNext = 7;
constexpr std::uint16_t cmPrev = 8;
constexpr std::uint16_t cmHelp = 9;
// cmOK 10, cmCancel 11, cmYes 12, cmNo 13 come from message_flags.h.
constexpr std::uint16_t cmDefault = 14;

// Editing commands that any text view may answer.
constexpr std::uint16_t cmCut = 20;
constexpr std::uint16_t cmCopy = 21;
constexpr std::uint16_t cmPaste = 22;
constexpr std::uint16_t cmUndo = 23;
constexpr std::uint16_t cmClear = 24;

constexpr std::uint16_t cmReceivedFocus = 50;
constexpr std::uint16_t cmReleasedFocus = 51;
constexpr std::uint16_t cmCommandSetChanged = 52;
constexpr std::uint16_t cmSelectWindowNum = 55;
constexpr std::uint16_t cmRecordHistory = 60;
constexpr std::uint16_t cmGrabDefault = 61;
constexpr std::uint16_t cmReleaseDefault = 62;
/// Text pasted into the terminal; infoPtr is the std::string of its bytes
/// as the terminal sent them.
constexpr std::uint16_t cmPasteText = 63;

// View state.
constexpr std::uint16_t sfVisible = 0x0001;
constexpr std::uint16_t sfCursorVis = 0x0002;
constexpr std::uint16_t sfCursorIns = 0x0004;
constexpr std::uint16_t sfShadow = 0x0008;
constexpr std::uint16_t sfActive = 0x0010;
constexpr std::uint16_t sfSelected = 0x0020;
constexpr std::uint16_t sfFocused = 0x0040;
constexpr std::uint16_t sfDragging = 0x0080;
constexpr std::uint16_t sfDisabled = 0x0100;
constexpr std::uint16_t sfModal = 0x0200;
constexpr std::uint16_t sfDefault = 0x0400;
constexpr std::uint16_t sfExposed = 0x0800;

// View options.
constexpr std::uint16_t ofSelectable = 0x0001;
constexpr std::uint16_t ofTopSelect = 0x0002;
constexpr std::uint16_t ofFirstClick = 0x0004;
constexpr std::uint16_t ofFramed = 0x0008;
constexpr std::uint16_t ofPreProcess = 0x0010;
constexpr std::uint16_t ofPostProcess = 0x0020;
constexpr std::uint16_t ofBuffered = 0x0040;
constexpr std::uint16_t ofTileable = 0x0080;
constexpr std::uint16_t ofCenterX = 0x0100;
constexpr std::uint16_t ofCenterY = 0x0200;
constexpr std::uint16_t ofCentered = 0x0300;
/// Asked (valid) before the focus leaves it; other views let it go freely.
constexpr std::uint16_t ofValidate = 0x0400;

// Grow modes: which edges follow the owner's bottom-right corner.
constexpr std::uint8_t gfGrowLoX = 0x01;
constexpr std::uint8_t gfGrowLoY = 0x02;
constexpr std::uint8_t gfGrowHiX = 0x04;
constexpr std::uint8_t gfGrowHiY = 0x08;
constexpr std::uint8_t gfGrowAll = 0x0F;
constexpr std::uint8_t gfGrowRel = 0x10;

// Drag modes.
constexpr std::uint8_t dmDragMove = 0x01;
constexpr std::uint8_t dmDragGrow = 0x02;

// Help contexts.
constexpr std::uint16_t hcNoContext = 0;

/// A set of commands 0..255; commands above 255 are always enabled.
class TCommandSet {
public:
    TCommandSet() = default;
    TCommandSet(std::initializer_list<std::uint16_t> cmds) {
        for (auto c : cmds) enable(c);
    }
    bool has(std::uint16_t cmd) const { return cmd > 255 || bits_.test(cmd); }
    void enable(std::uint16_t cmd) { if (cmd <= 255) bits_.set(cmd); }
    void disable(std::uint16_t cmd) { if (cmd <= 255) bits_.reset(cmd); }
    void enable(const TCommandSet& s) { bits_ |= s.bits_; }
    void disable(const TCommandSet& s) { bits_ &= ~s.bits_; }
    void enableAll() { bits_.set(); }
    bool empty() const { return bits_.none(); }
    bool operator==(const TCommandSet&) const = default;

private:
    std::bitset<256> bits_;
};

}  // namespace korvan
