#pragma once
/// The few texts the windowing library's own dialogs show: button captions
/// of message boxes and the standard dialogs. The library knows no language;
/// the application installs a source that gives them in its own. Without
/// one they are English.

#include <functional>
#include <string>

namespace korvan {

enum class StdText { Yes, No, Cancel, Open };

using StdTextSource = std::function<std::string(StdText)>;

/// Installs `source`; an empty one brings the English texts back.
void setStdTextSource(StdTextSource source);

/// The text as the installed source gives it (CP437, "~" marks the hot key).
std::string stdText(StdText text);

}  // namespace korvan
