#pragma once
/// The current operation name: the program's own constructors, destructors
/// and main operations store their name ("TMyApp.unpack") here first, so a
/// run-time error report can say what was running. The idle step empties it.

#include <string>
#include <string_view>

namespace korvan {

/// Stores `name` (cut to 255 characters) as the current operation.
void setOperation(std::string_view name);
/// The current operation name; empty when none is recorded.
const std::string& currentOperation();
/// Empties the current operation name.
void clearOperation();

}  // namespace korvan
