#pragma once
/// Events travel through the views: keys and commands to the focused view
/// (with pre- and post-process phases), mouse events to the view under the
/// mouse, broadcasts to every view of a group.

#include <cstdint>

#include "platform/key_codes.h"
#include "tv/objects.h"

namespace korvan {

constexpr std::uint16_t evNothing = 0x0000;
constexpr std::uint16_t evMouseDown = 0x0001;
constexpr std::uint16_t evMouseUp = 0x0002;
constexpr std::uint16_t evMouseMove = 0x0004;
constexpr std::uint16_t evMouseAuto = 0x0008;
constexpr std::uint16_t evKeyDown = 0x0010;
constexpr std::uint16_t evCommand = 0x0100;
constexpr std::uint16_t evBroadcast = 0x0200;
constexpr std::uint16_t evMouse = 0x000F;
constexpr std::uint16_t evKeyboard = 0x0010;
constexpr std::uint16_t evMessage = 0xFF00;

// Mouse buttons.
constexpr std::uint8_t mbLeftButton = 0x01;
constexpr std::uint8_t mbRightButton = 0x02;

struct TMouseData {
    TPoint where;          ///< in screen coordinates
    std::uint8_t buttons = 0;
    bool doubleClick = false;
    std::uint8_t shiftState = 0;
};

struct TKeyData {
    std::uint16_t keyCode = 0;
    std::uint8_t shiftState = 0;
    std::uint8_t charCode() const { return keyCode & 0xFF; }
    std::uint8_t scanCode() const { return keyCode >> 8; }
};

struct TMessageData {
    std::uint16_t command = 0;
    void* infoPtr = nullptr;
    long infoLong = 0;
};

struct TEvent {
    std::uint16_t what = evNothing;
    TMouseData mouse;
    TKeyData keyDown;
    TMessageData message;

    static TEvent key(std::uint16_t code, std::uint8_t shift = 0) {
        TEvent e;
        e.what = evKeyDown;
        e.keyDown.keyCode = code;
        e.keyDown.shiftState = shift;
        return e;
    }
    static TEvent command(std::uint16_t what, std::uint16_t cmd, void* info = nullptr) {
        TEvent e;
        e.what = what;
        e.message.command = cmd;
        e.message.infoPtr = info;
        return e;
    }
};

}  // namespace korvan
