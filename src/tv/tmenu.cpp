/*
 * Builds menu items of three kinds: a command item, an item that owns a newly made submenu holding
 * the given items, and a separator.
 */
#include "tv/tmenu.h"

namespace korvan {

TMenuItem menuItem(std::string name, std::uint16_t command, std::uint16_t keyCode,
                   std::uint16_t helpCtx, std::string param) {
    TMenuItem i;
    i.name = std::move(name);
    i.command = command;
    i.keyCode = keyCode;
    i.helpCtx = helpCtx;
    i.param = std::move(param);
    return i;
}

TMenuItem subMenu(std::string name, std::vector<TMenuItem> items, std::uint16_t keyCode,
                  std::uint16_t helpCtx) {
    TMenuItem i;
    i.name = std::move(name);
    i.keyCode = keyCode;
    i.helpCtx = helpCtx;
    i.subMenu = std::make_shared<TMenu>();
    i.subMenu->items = std::move(items);
    return i;
}

// A default item has an empty name, which makes isSeparator true.
TMenuItem menuLine() { return TMenuItem{}; }

}  // namespace korvan
