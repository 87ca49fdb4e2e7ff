/*
 * Answers every UserPort question with a desktop message box, returning messageBox's result.
 */
#include "managers/box_port.h"

#include "tv/msgbox.h"

namespace korvan {

std::uint16_t MessageBoxPort::ask(std::string_view text, std::uint16_t flags) { return messageBox(text, flags); }

}  // namespace korvan
