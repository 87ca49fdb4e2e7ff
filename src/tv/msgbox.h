#pragma once
/// The program's message box: a 40x9 gray dialog with a title chosen by the
/// kind in the flags, the text in a static text, and the buttons the flags
/// ask for (Yes, No, OK, Cancel, in that order) with captions that follow
/// the language. Returns the command of the button pressed; Esc gives
/// cmCancel.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "platform/message_flags.h"
#include "tv/objects.h"

namespace korvan {

class TDialog;

/// Shows `text` (CP437) in a message box run modally in the desktop, or in
/// the whole application screen with mfInsideApplication.
std::uint16_t messageBox(std::string_view text, std::uint16_t flags);

/// The same with `%s`/`%d` parameters, formatted by formatStr.
using FormatArg = std::variant<long, std::string_view>;
std::uint16_t messageBox(std::string_view format, std::initializer_list<FormatArg> params,
                         std::uint16_t flags);

/// Builds the box without running it (for tests and callers that place it
/// themselves); `owner` is the size of the area it is centred in.
TDialog* makeMessageBox(std::string_view text, std::uint16_t flags, TPoint owner);

/// A box of the size and place `bounds` gives (desktop coordinates), its
/// buttons on its last lines but one; run modally in the desktop.
TDialog* makeMessageBoxRect(const TRect& bounds, std::string_view text, std::uint16_t flags);
std::uint16_t messageBoxRect(const TRect& bounds, std::string_view text, std::uint16_t flags);
/// Formats `format` with parameters: %s takes a text, %d a number, %x a
/// number in hex, %c a character code, %% a percent sign; a width and "-"
/// for left alignment and "0" for zero padding may come after the "%".
/// Missing or mismatched parameters give an empty field.
std::string formatStr(std::string_view format, std::initializer_list<FormatArg> params);

}  // namespace korvan
