#pragma once
/// The keys that have names rather than characters, shared by the terminal
/// decoder and the key-name parser so that both give the same codes for the
/// same key and modifiers.

#include <cstdint>

namespace korvan {

enum class NamedKey {
    Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
    Enter, Tab, Backspace, Esc, Space,
    GrayPlus, GrayMinus, GrayStar, GraySlash, GrayEnter,
};

/// The PC code of a named key with the given shift state (kbShift,
/// kbCtrlShift, kbAltShift bits; Alt wins over Ctrl, Ctrl over Shift).
std::uint16_t namedKeyCode(NamedKey key, std::uint8_t shiftState);

}  // namespace korvan
