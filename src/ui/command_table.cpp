/*
 * Searches kCommandTable linearly and builds menu items, buttons, window menus, the status line
 * and command sets from its rows. findCommand matches command and scope exactly; findMenuCommand
 * takes the first row from any of the three main-menu scopes. The item and button builders abort
 * the program when the row is missing or has no label. Table order decides menu and status-line
 * order, and the first matching row wins.
 */
#include "ui/command_table.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "settings/language.h"
#include "tv/tbutton.h"
#include "tv/tview.h"

namespace korvan {
namespace {

// The three scopes whose rows share the main menu bar and status line.
bool inMainMenu(Scope s) { return s == Scope::Application || s == Scope::Window || s == Scope::MessageWindow; }

}  // namespace

const CommandRow* findCommand(std::uint16_t command, Scope scope) {
    for (const CommandRow& r : kCommandTable)
        if (r.command == command && r.scope == scope) return &r;
    return nullptr;
}

const CommandRow* findMenuCommand(std::uint16_t command) {
    for (const CommandRow& r : kCommandTable)
        if (r.command == command && inMainMenu(r.scope)) return &r;
    return nullptr;
}

std::string commandText(const CommandRow& row) {
    // A language id takes precedence over a fixed text; with neither the result is empty.
    if (row.label.textId >= 0) return lang(row.label.textId);
    return row.label.fixed ? row.label.fixed : "";
}

namespace {

TMenuItem itemOf(const CommandRow& r) { return menuItem(commandText(r), r.command, r.keyCode, r.helpCtx, r.keyLabel); }

}  // namespace

namespace {

const CommandRow& labelledRow(const CommandRow* row, std::uint16_t command) {
    // A missing row or an empty label ends the program with a message naming the command number.
    if (!row || row->label.empty()) {
        std::fprintf(stderr, "korvan: command %u has no row with a text in the command table\n", command);
        std::abort();
    }
    return *row;
}

}  // namespace

TMenuItem commandItem(std::uint16_t command) { return itemOf(labelledRow(findMenuCommand(command), command)); }

TMenuItem windowItem(Scope scope, std::uint16_t command) {
    return itemOf(labelledRow(findCommand(command, scope), command));
}

TButton* commandButton(Scope scope, std::uint16_t command, const TRect& bounds, std::uint16_t flags) {
    const CommandRow& row = labelledRow(findCommand(command, scope), command);
    return new TButton(bounds, commandText(row), command, flags);
}

std::unique_ptr<TMenu> windowMenu(Scope scope) {
    auto menu = std::make_unique<TMenu>();
    for (const CommandRow& r : kCommandTable)
        if (r.scope == scope && !r.label.empty()) menu->items.push_back(itemOf(r));
    return menu;
}

TStatusDef statusLineDef() {
    TStatusDef def;
    def.min = 0;
    def.max = 0xFFFF;
    for (const CommandRow& r : kCommandTable) {
        if (!r.status) continue;
        // A separator goes between consecutive items, none before the first: the five status rows
        // (Quit, PrevMsg, NextMsg, NextOrPage, Reply) give nine entries.
        if (!def.items.empty()) def.items.push_back({"\xB3", 0, 0});
        def.items.push_back({r.status, r.statusKey, r.command});
    }
    return def;
}

TCommandSet commandsWhen(When when) {
    TCommandSet set;
    for (const CommandRow& r : kCommandTable)
        if (r.when == when) set.enable(r.command);
    return set;
}

TCommandSet notYetBuilt() {
    TCommandSet set;
    for (const CommandRow& r : kCommandTable)
        if (!r.built) set.enable(r.command);
    return set;
}

std::uint16_t letterCommand(Scope scope, std::uint8_t c) {
    // Table letters are upper case, so 'r' in MessageWindow matches 'R' and returns cmReply.
    int up = std::toupper(c);
    for (const CommandRow& r : kCommandTable)
        if (r.scope == scope && r.letter != 0 && r.letter == up) return r.command;
    return 0;
}

std::uint16_t windowKeyCommand(Scope scope, std::uint16_t keyCode) {
    for (const CommandRow& r : kCommandTable)
        if (r.scope == scope && r.windowKey != 0 && r.windowKey == keyCode) return r.command;
    return 0;
}

bool commandAllowed(Scope scope, std::uint16_t command) {
    const CommandRow* row = findCommand(command, scope);
    // Commands with no row or no follows value are always allowed; cmOK in PacketManager is
    // allowed only while cmOpenPacket is enabled.
    return !row || row->follows == 0 || TView::commandEnabled(row->follows);
}

}  // namespace korvan
