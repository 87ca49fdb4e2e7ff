#pragma once
/// Gives the windowing library's own button texts from the language table,
/// so that message boxes and standard dialogs follow the configured language.

namespace korvan {

/// Installs the language table as the windowing library's text source.
void installLanguageTexts();

}  // namespace korvan
