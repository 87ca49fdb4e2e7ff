#pragma once
/// What the program reads from the command table (ui/commands.h): menu
/// items, the status line, a window's own menu bar and keys, and the sets of
/// commands that are switched on and off together.

#include <cstdint>
#include <memory>
#include <string>

#include "tv/commands.h"
#include "tv/tmenu.h"
#include "tv/tstatusline.h"
#include "ui/commands.h"

namespace korvan {

class TButton;

/// The row of `command` in `scope`; null when the table has none.
const CommandRow* findCommand(std::uint16_t command, Scope scope);
/// The row of `command` among those of the main menu bar (the application,
/// window and message window scopes); null when the table has none.
const CommandRow* findMenuCommand(std::uint16_t command);

/// A row's menu text in the current language.
std::string commandText(const CommandRow& row);

/// The main menu bar's item for `command`: its text, hot key, help context
/// and key label. A command missing from the table is a programming error
/// and aborts.
TMenuItem commandItem(std::uint16_t command);
/// The item of `command` in `scope`'s own menu bar, likewise.
TMenuItem windowItem(Scope scope, std::uint16_t command);

/// The button of `command` in `scope`'s dialog: the row's text, the
/// command, `flags` (bfNormal, bfDefault). A command missing from the
/// table is a programming error and aborts.
TButton* commandButton(Scope scope, std::uint16_t command, const TRect& bounds, std::uint16_t flags);

/// The one-line menu bar of a window: every row of `scope` with a text, in
/// table order.
std::unique_ptr<TMenu> windowMenu(Scope scope);

/// The status line's items: the rows with a status item in table order,
/// a bar between two.
TStatusDef statusLineDef();

/// The commands that work only at `when`.
TCommandSet commandsWhen(When when);
/// The commands whose windows are not built yet: greyed.
TCommandSet notYetBuilt();

/// The command `scope`'s window maps the letter `c` (either case) or the
/// key `keyCode` to; 0 for none.
std::uint16_t letterCommand(Scope scope, std::uint8_t c);
std::uint16_t windowKeyCommand(Scope scope, std::uint16_t keyCode);

/// Whether `scope`'s window may do `command` now: not while the command its
/// row follows is disabled.
bool commandAllowed(Scope scope, std::uint16_t command);

}  // namespace korvan
