#pragma once
/// Menus as data: items with a "~" hot letter, a command or a submenu, a key
/// code bound to the command, the key hint shown beside it and a help
/// context. An item with an empty name is a separator line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvan {

struct TMenu;

struct TMenuItem {
    std::string name;        ///< "~O~pen"; empty: a separator line
    std::uint16_t command = 0;
    bool disabled = false;   ///< greyed whatever the command set says
    std::uint16_t keyCode = 0;
    std::uint16_t helpCtx = 0;
    std::string param;       ///< the key hint shown at the right ("CTRL-O")
    std::shared_ptr<TMenu> subMenu;

    bool isSeparator() const { return name.empty(); }
};

struct TMenu {
    std::vector<TMenuItem> items;
    int deflt = 0;  ///< the item selected when the menu opens
};

/// An item that fires `command`.
TMenuItem menuItem(std::string name, std::uint16_t command, std::uint16_t keyCode = 0,
                   std::uint16_t helpCtx = 0, std::string param = {});
/// An item that opens a submenu.
TMenuItem subMenu(std::string name, std::vector<TMenuItem> items, std::uint16_t keyCode = 0,
                  std::uint16_t helpCtx = 0);
/// A separator line.
TMenuItem menuLine();

}  // namespace korvan
