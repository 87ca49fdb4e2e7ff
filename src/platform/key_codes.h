#pragma once
/// Keys are 16-bit PC keyboard codes: the scan code in the high byte and the
/// character in the low byte, as a US-layout PC keyboard gives them. Keys
/// without a character (function keys, Alt-letters, cursor keys) have a zero
/// low byte. The shift state travels beside the code, for the few users that
/// care whether Shift is held with a cursor key.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvan {

// Shift state bits.
constexpr std::uint8_t kbRightShift = 0x01;
constexpr std::uint8_t kbLeftShift = 0x02;
constexpr std::uint8_t kbShift = kbLeftShift | kbRightShift;
constexpr std::uint8_t kbCtrlShift = 0x04;
constexpr std::uint8_t kbAltShift = 0x08;

constexpr std::uint16_t kbNoKey = 0x0000;
constexpr std::uint16_t kbEsc = 0x011B;
constexpr std::uint16_t kbAltEsc = 0x0100;
constexpr std::uint16_t kbBack = 0x0E08;
constexpr std::uint16_t kbCtrlBack = 0x0E7F;
constexpr std::uint16_t kbAltBack = 0x0E00;
constexpr std::uint16_t kbTab = 0x0F09;
constexpr std::uint16_t kbShiftTab = 0x0F00;
constexpr std::uint16_t kbCtrlTab = 0x9400;
constexpr std::uint16_t kbEnter = 0x1C0D;
constexpr std::uint16_t kbCtrlEnter = 0x1C0A;
constexpr std::uint16_t kbAltEnter = 0x1C00;
constexpr std::uint16_t kbSpace = 0x3920;
constexpr std::uint16_t kbGrayStar = 0x372A;
constexpr std::uint16_t kbGrayMinus = 0x4A2D;
constexpr std::uint16_t kbGrayPlus = 0x4E2B;

constexpr std::uint16_t kbHome = 0x4700;
constexpr std::uint16_t kbUp = 0x4800;
constexpr std::uint16_t kbPgUp = 0x4900;
constexpr std::uint16_t kbLeft = 0x4B00;
constexpr std::uint16_t kbRight = 0x4D00;
constexpr std::uint16_t kbEnd = 0x4F00;
constexpr std::uint16_t kbDown = 0x5000;
constexpr std::uint16_t kbPgDn = 0x5100;
constexpr std::uint16_t kbIns = 0x5200;
constexpr std::uint16_t kbDel = 0x5300;

constexpr std::uint16_t kbCtrlLeft = 0x7300;
constexpr std::uint16_t kbCtrlRight = 0x7400;
constexpr std::uint16_t kbCtrlEnd = 0x7500;
constexpr std::uint16_t kbCtrlPgDn = 0x7600;
constexpr std::uint16_t kbCtrlHome = 0x7700;
constexpr std::uint16_t kbCtrlPgUp = 0x8400;
constexpr std::uint16_t kbCtrlUp = 0x8D00;
constexpr std::uint16_t kbCtrlDown = 0x9100;
constexpr std::uint16_t kbCtrlIns = 0x0400;
constexpr std::uint16_t kbShiftIns = 0x0500;
constexpr std::uint16_t kbCtrlDel = 0x0600;
constexpr std::uint16_t kbShiftDel = 0x0700;

constexpr std::uint16_t kbAltHome = 0x9700;
constexpr std::uint16_t kbAltUp = 0x9800;
constexpr std::uint16_t kbAltPgUp = 0x9900;
constexpr std::uint16_t kbAltLeft = 0x9B00;
constexpr std::uint16_t kbAltRight = 0x9D00;
constexpr std::uint16_t kbAltEnd = 0x9F00;
constexpr std::uint16_t kbAltDown = 0xA000;
constexpr std::uint16_t kbAltPgDn = 0xA100;
constexpr std::uint16_t kbAltIns = 0xA200;
constexpr std::uint16_t kbAltDel = 0xA300;

constexpr std::uint16_t kbF1 = 0x3B00;
constexpr std::uint16_t kbF2 = 0x3C00;
constexpr std::uint16_t kbF3 = 0x3D00;
constexpr std::uint16_t kbF4 = 0x3E00;
constexpr std::uint16_t kbF5 = 0x3F00;
constexpr std::uint16_t kbF6 = 0x4000;
constexpr std::uint16_t kbF7 = 0x4100;
constexpr std::uint16_t kbF8 = 0x4200;
constexpr std::uint16_t kbF9 = 0x4300;
constexpr std::uint16_t kbF10 = 0x4400;
constexpr std::uint16_t kbShiftF1 = 0x5400;
constexpr std::uint16_t kbCtrlF1 = 0x5E00;
constexpr std::uint16_t kbAltF1 = 0x6800;
constexpr std::uint16_t kbAltF5 = 0x6C00;
constexpr std::uint16_t kbF11 = 0x8500;
constexpr std::uint16_t kbF12 = 0x8600;

constexpr std::uint16_t kbCtrlA = 0x1E01;
constexpr std::uint16_t kbCtrlG = 0x2207;
constexpr std::uint16_t kbCtrlO = 0x180F;
constexpr std::uint16_t kbCtrlR = 0x1312;
constexpr std::uint16_t kbCtrlF = 0x2106;
constexpr std::uint16_t kbCtrlK = 0x250B;
constexpr std::uint16_t kbCtrlL = 0x260C;
constexpr std::uint16_t kbCtrlP = 0x1910;
constexpr std::uint16_t kbCtrlS = 0x1F13;
constexpr std::uint16_t kbCtrlT = 0x1414;
constexpr std::uint16_t kbCtrlW = 0x1117;
constexpr std::uint16_t kbAltC = 0x2E00;
constexpr std::uint16_t kbAltI = 0x1700;
constexpr std::uint16_t kbAltR = 0x1300;
constexpr std::uint16_t kbAltX = 0x2D00;
constexpr std::uint16_t kbAlt1 = 0x7800;
constexpr std::uint16_t kbAlt0 = 0x8100;

/// The PC scan code of an ASCII character on a US keyboard (0 for none).
std::uint8_t scanCodeOf(char ch);

/// The code of a typed character: scan code of its key plus the character.
/// Bytes above 0x7F (CP437 letters) get no scan code.
std::uint16_t charKey(std::uint8_t ch);

/// Ctrl with a letter 'A'..'Z' (either case): scan code plus 1..26.
std::uint16_t ctrlKey(char letter);

/// Alt with a letter or digit: scan code, no character; 0 for other keys.
std::uint16_t altKey(char ch);

/// The letter or digit whose Alt code this is (0 when it is none).
char altKeyChar(std::uint16_t keyCode);

/// Function key `n` (1-12) with the given shift state (Shift, Ctrl or Alt).
std::uint16_t functionKey(int n, std::uint8_t shiftState = 0);

/// Parses a key name as tests and scripts write it: "Alt-X", "Ctrl-O",
/// "Shift-F1", "F10", "Enter", "Esc", "Gray+", "Ctrl-Enter", "a", "Space" ...
/// Returns false for a name it does not know.
bool keyFromName(std::string_view name, std::uint16_t* keyCode, std::uint8_t* shiftState);

/// A readable name for a key code ("Alt-X", "0x1234" when unknown), for
/// test messages.
std::string keyName(std::uint16_t keyCode);

}  // namespace korvan
