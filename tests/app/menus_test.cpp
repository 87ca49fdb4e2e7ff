/*
 * Checks the menu bar and status line that buildMenuBar and buildStatusLine produce. Each command
 * item's text must equal its command-table row, and the whole layout in English and then German
 * must match a stored text file byte for byte. Each Options item must also have a hot letter of
 * its own. The language is global state changed with setLanguage, so the tests that switch it set
 * English back before they finish.
 */
#include "app/menus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "settings/language.h"
#include "settings/text_ids.h"
#include "ui/command_table.h"

namespace korvan {
namespace {

/// Every item of `menu` as "path|name|command|key|help|label", one a line.
void dump(const TMenu& menu, const std::string& path, std::string* out) {
    // Recurses into each submenu with the path extended by ">" and the item name, so nested items
    // carry the chain of titles that leads to them.
    for (const TMenuItem& i : menu.items) {
        // A longer line is cut to 159 characters by snprintf rather than overrunning the buffer;
        // the key code prints as four hex digits, so 0x0F gives "000F".
        char line[160];
        std::snprintf(line, sizeof line, "%s|%s|%u|%04X|%u|%s\n", path.c_str(), i.name.c_str(), i.command, i.keyCode,
                      i.helpCtx, i.param.c_str());
        *out += line;
        if (i.subMenu) dump(*i.subMenu, path + ">" + i.name, out);
    }
}

// Builds a fresh bar and status line each call, so the result follows whatever language is set at
// that moment; status items come after every menu item.
std::string menuText() {
    std::unique_ptr<TMenuBar> bar(buildMenuBar(TRect(0, 0, 80, 25)));
    std::string out;
    dump(*bar->menu, "", &out);
    std::unique_ptr<TStatusLine> status(buildStatusLine(TRect(0, 0, 80, 25)));
    for (const TStatusItem& i : *status->items()) {
        char line[80];
        std::snprintf(line, sizeof line, "status|%s|%04X|%u\n", i.text.c_str(), i.keyCode, i.command);
        out += line;
    }
    return out;
}

TEST(Menus, EveryItemComesFromTheCommandTable) {
    std::vector<const TMenu*> menus;
    std::unique_ptr<TMenuBar> bar(buildMenuBar(TRect(0, 0, 80, 25)));
    menus.push_back(bar->menu);
    // Depth-first walk with an explicit stack: submenu holders are pushed and then skipped,
    // because only leaf items carry a command to look up.
    while (!menus.empty()) {
        const TMenu* m = menus.back();
        menus.pop_back();
        for (const TMenuItem& i : m->items) {
            if (i.subMenu) menus.push_back(i.subMenu.get());
            if (i.isSeparator() || i.subMenu) continue;
            const CommandRow* row = findMenuCommand(i.command);
            ASSERT_NE(row, nullptr) << i.name;
            EXPECT_EQ(i.name, commandText(*row));
        }
    }
}

// menuText reads the global language, so German is set between the two calls and English restored
// before the comparison.
TEST(Menus, LayoutInBothLanguages) {
    // menu_layout.txt holds every item of the menu bar and the status line,
    // English then German: texts, commands, keys, help contexts and key
    // labels are exact.
    std::ifstream in(std::string(KORVAN_SOURCE_DIR) + "/tests/app/menu_layout.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string got = menuText();
    setLanguage(kGerman);
    got += menuText();
    setLanguage(kEnglish);
    EXPECT_EQ(got, want);
}

// The letter that picks an item: the one between the tildes.
char hotLetter(const std::string& name) {
    // Takes the character after the first tilde, upper-cased so that "a" and "A" count as one
    // letter; a tilde as the last character gives 0.
    std::size_t at = name.find('~');
    return at + 1 < name.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(name[at + 1]))) : 0;
}

TEST(Menus, TheOptionsMenuPicksEachItemByALetterOfItsOwn) {
    // Each language builds its own bar, and the Options submenu is found by its translated title
    // from lang().
    for (int language : {kEnglish, kGerman}) {
        setLanguage(language);
        std::unique_ptr<TMenuBar> bar(buildMenuBar(TRect(0, 0, 80, 25)));
        const TMenu* options = nullptr;
        for (const TMenuItem& i : bar->menu->items)
            if (i.name == lang(txt::kOptionsMenu)) options = i.subMenu.get();
        ASSERT_NE(options, nullptr);
        std::string seen;
        for (const TMenuItem& i : options->items) {
            if (i.isSeparator()) continue;
            char c = hotLetter(i.name);
            EXPECT_NE(c, 0) << i.name;
            // Letters found so far build up in seen, so a second item with the same letter fails
            // here.
            EXPECT_EQ(seen.find(c), std::string::npos) << language << ": " << i.name << " repeats " << c;
            seen += c;
        }
    }
    setLanguage(kEnglish);
}

}  // namespace
}  // namespace korvan
