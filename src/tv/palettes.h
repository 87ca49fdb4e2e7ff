#pragma once
/// Colours reach a view through palettes: a view's palette maps its colour
/// index to an index of its owner's palette, and so on up to the application
/// palette, whose entries are attribute bytes. Index i is byte i-1.

#include <cstdint>
#include <string>

namespace korvan {

using TPalette = std::string;

/// The attribute shown for a colour index that no palette can map.
constexpr std::uint8_t kErrorAttr = 0xCF;

/// The application palettes of the standard views (63 entries): colour,
/// black-and-white and monochrome.
const TPalette& standardColorPalette();
const TPalette& blackWhitePalette();
const TPalette& monochromePalette();

/// A palette whose entry i is i, so that attribute bytes on the screen
/// name the application palette entry they came from (for tests).
TPalette identityPalette(int entries = 255);

// Application palette entries of the standard views.
constexpr std::uint8_t kPalBackground = 1;
constexpr std::uint8_t kPalMenuNormal = 2;
constexpr std::uint8_t kPalMenuDisabled = 3;
constexpr std::uint8_t kPalMenuShortcut = 4;
constexpr std::uint8_t kPalMenuSelected = 5;
constexpr std::uint8_t kPalMenuSelDisabled = 6;
constexpr std::uint8_t kPalMenuSelShortcut = 7;
constexpr std::uint8_t kPalBlueWindow = 8;    // 8 entries from here
constexpr std::uint8_t kPalCyanWindow = 16;
constexpr std::uint8_t kPalGrayWindow = 24;
constexpr std::uint8_t kPalGrayDialog = 32;   // 32 entries from here
constexpr std::uint8_t kPalDialogStaticText = 37;
constexpr std::uint8_t kPalButtonNormal = 41;
constexpr std::uint8_t kPalButtonDefault = 42;
constexpr std::uint8_t kPalButtonSelected = 43;
constexpr std::uint8_t kPalButtonDisabled = 44;
constexpr std::uint8_t kPalButtonShortcut = 45;
constexpr std::uint8_t kPalButtonShadow = 46;

}  // namespace korvan
