#pragma once
/// Message box flags and the commands that close a box. Shared by the
/// windowing library's message box and by the file code that asks the user
/// through a UserPort, so both speak the same numbers.

#include <cstdint>

namespace korvan {

// Kind, in the low two bits; it picks the title.
constexpr std::uint16_t mfWarning = 0x0000;
constexpr std::uint16_t mfError = 0x0001;
constexpr std::uint16_t mfInformation = 0x0002;
constexpr std::uint16_t mfConfirmation = 0x0003;
/// Centre the box in the whole application screen instead of the desktop.
constexpr std::uint16_t mfInsideApplication = 0x0080;
constexpr std::uint16_t mfYesButton = 0x0100;
constexpr std::uint16_t mfNoButton = 0x0200;
constexpr std::uint16_t mfOKButton = 0x0400;
constexpr std::uint16_t mfCancelButton = 0x0800;

constexpr std::uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
constexpr std::uint16_t mfOKCancel = mfOKButton | mfCancelButton;

// The commands a message box returns.
constexpr std::uint16_t cmOK = 10;
constexpr std::uint16_t cmCancel = 11;
constexpr std::uint16_t cmYes = 12;
constexpr std::uint16_t cmNo = 13;

}  // namespace korvan
