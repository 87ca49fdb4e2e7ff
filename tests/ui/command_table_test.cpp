/*
 * Checks the command table and what is built from it. Each row of kCommandTable ties a command
 * number to a scope, a label in two languages, keys, a letter, a help context and a condition for
 * being enabled. The tests read every row and check that numbers, keys and letters don't clash
 * where they are seen together. They also check that each help context has a topic in both help
 * source files, read through helpTopics, and that conditions fit the scope that handles the
 * command. The last two tests compare statusLineDef, windowMenu, letterCommand, windowKeyCommand
 * and commandAllowed against fixed expected results.
 */
#include "ui/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "platform/key_codes.h"
#include "settings/language.h"

namespace korvan {
namespace {

// Rows of these three scopes all feed the one main menu bar, so the tests treat them as a single
// scope.
bool inMainMenu(Scope s) { return s == Scope::Application || s == Scope::Window || s == Scope::MessageWindow; }

TEST(CommandTable, EachNumberHasOneRowButALibraryAnswerOnePerWindow) {
    std::map<std::uint16_t, std::vector<const CommandRow*>> rows;
    // Groups the rows by command number, so every number that appears in more than one row can be
    // checked.
    for (const CommandRow& r : kCommandTable) rows[r.command].push_back(&r);
    for (const auto& [number, same] : rows) {
        if (same.size() == 1) continue;
        // Only the windowing library's commands (below 100) may stand in
        // more than one row, each in another window of its own, and in the
        // main menu bar at most once.
        EXPECT_LT(number, 100) << same[0]->name;
        std::set<Scope> scopes;
        int inMain = 0;
        for (const CommandRow* r : same) {
            inMain += inMainMenu(r->scope) ? 1 : 0;
            // Folding the main-menu scopes into Application makes a Window row and a MessageWindow
            // row with the same number collide; set::insert returns false in second for the
            // duplicate.
            EXPECT_TRUE(scopes.insert(inMainMenu(r->scope) ? Scope::Application : r->scope).second)
                << r->name << " twice in one scope";
        }
        EXPECT_LE(inMain, 1) << same[0]->name;
    }
}

TEST(CommandTable, EveryTextIsThereInBothLanguagesWithOneHotLetter) {
    for (const CommandRow& r : kCommandTable) {
        if (r.label.empty()) continue;
        for (std::uint8_t language : {kEnglish, kGerman}) {
            // A negative textId means the row has one fixed text, used for both languages.
            std::string text = r.label.textId >= 0 ? std::string(langText(r.label.textId, language)) : r.label.fixed;
            EXPECT_FALSE(text.empty()) << r.name << " in language " << int(language);
            // No tildes, or one pair around the letter that picks the item.
            auto tildes = std::count(text.begin(), text.end(), '~');
            // "~F~ile" passes with two tildes; a lone tilde, three tildes, or an adjacent "~~"
            // pair fails.
            EXPECT_TRUE(tildes == 0 || (tildes == 2 && text.find("~~") == std::string::npos)) << r.name << ": " << text;
        }
    }
}

TEST(CommandTable, NoKeyStandsForTwoCommandsWhereItCounts) {
    // The main menu bar's hot keys and the status line's keys are all seen
    // by the application; a window's own menu, letters and keys by it alone.
    std::map<std::pair<int, std::uint16_t>, const CommandRow*> keys;
    // The first row to take a (space, key) pair owns it. A later row passes only if it carries the
    // same command, since one number may have several rows. A zero key means none and is skipped.
    auto claim = [&](int space, std::uint16_t key, const CommandRow& r, const char* what) {
        if (key == 0) return;
        auto [at, fresh] = keys.emplace(std::make_pair(space, key), &r);
        EXPECT_TRUE(fresh || at->second->command == r.command)
            << what << " " << keyName(key) << " of " << r.name << " is " << at->second->name << "'s already";
    };
    // Window hot keys use the scope's own value, letters use 100 plus the scope, and window keys
    // use 200 plus the scope. The ranges stay apart only while scope values are below 100.
    constexpr int kMain = -1, kLetters = 100, kWindowKeys = 200;
    for (const CommandRow& r : kCommandTable) {
        int scope = static_cast<int>(r.scope);
        claim(inMainMenu(r.scope) ? kMain : scope, r.keyCode, r, "hot key");
        claim(kMain, r.statusKey, r, "status key");
        // Going through uint8_t keeps a letter above 0x7F from sign-extending when it widens to
        // the 16-bit key.
        claim(kLetters + scope, static_cast<std::uint8_t>(r.letter), r, "letter");
        claim(kWindowKeys + scope, r.windowKey, r, "window key");
        // A key label belongs to an item that shows it.
        if (*r.keyLabel) {
            EXPECT_FALSE(r.label.empty()) << r.name;
        }
        if (r.letter) {
            EXPECT_TRUE(r.letter >= 'A' && r.letter <= 'Z') << r.name << ": letters are upper case";
        }
    }
}

TEST(CommandTable, TheKeysItNamesAreTheOnesTheKeyboardMakes) {
    const struct { const char* name; std::uint16_t key; } cases[] = {
        {"Ctrl-F", kbCtrlF}, {"Ctrl-K", kbCtrlK}, {"Ctrl-L", kbCtrlL}, {"Ctrl-P", kbCtrlP},
        {"Ctrl-S", kbCtrlS}, {"Ctrl-T", kbCtrlT}, {"Ctrl-W", kbCtrlW}, {"Alt-I", kbAltI},
    };
    for (const auto& c : cases) {
        std::uint16_t key = 0;
        std::uint8_t shift = 0;
        // Only the key code is compared; the shift state keyFromName reports is ignored.
        ASSERT_TRUE(keyFromName(c.name, &key, &shift)) << c.name;
        EXPECT_EQ(key, c.key) << c.name;
    }
}

/// The help contexts a compiled help file has topics for.
std::set<std::uint16_t> helpTopics(const std::string& file) {
    // KORVAN_SOURCE_DIR must be defined at build time; the help sources are read from the source
    // tree, not installed files.
    std::ifstream in(std::string(KORVAN_SOURCE_DIR) + "/help/" + file);
    EXPECT_TRUE(in.good()) << file;
    std::set<std::uint16_t> topics;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        unsigned ctx = 0;
        // Only lines whose first word is ".topic" followed by a number count; ".topic 0 Main"
        // yields context 0.
        if (words >> tag >> ctx && tag == ".topic") topics.insert(static_cast<std::uint16_t>(ctx));
    }
    return topics;
}

TEST(CommandTable, EveryHelpContextHasATopicInBothLanguages) {
    // These contexts belong to windows, not to table rows, so they are listed by hand.
    std::vector<std::pair<std::string, std::uint16_t>> contexts = {
        {"hcMessageWindow", hcMessageWindow}, {"hcPacketManager", hcPacketManager},
        {"hcSystemManager", hcSystemManager}};
    for (const CommandRow& r : kCommandTable)
        if (r.helpCtx) contexts.emplace_back(r.name, r.helpCtx);
    for (const char* file : {"korvan_e.txt", "korvan_d.txt"}) {
        auto topics = helpTopics(file);
        for (const auto& [who, ctx] : contexts) EXPECT_TRUE(topics.count(ctx)) << file << " has no topic " << ctx << " for " << who;
    }
}

TEST(CommandTable, WhenACommandWorksFitsWhoHandlesIt) {
    TCommandSet boardOpen = commandsWhen(When::BoardOpen);
    for (const CommandRow& r : kCommandTable) {
        // Only the message window's commands wait for a board; only the
        // application's wait until none is open.
        if (r.when == When::BoardOpen) {
            EXPECT_EQ(r.scope, Scope::MessageWindow) << r.name;
        }
        if (r.when == When::NoBoard) {
            EXPECT_EQ(r.scope, Scope::Application) << r.name;
        }
        // A window's command follows one that the application switches.
        if (r.follows) {
            const CommandRow* followed = findMenuCommand(r.follows);
            ASSERT_NE(followed, nullptr) << r.name;
            // A follower of an Always command would never be switched off, so following it would
            // have no effect.
            EXPECT_NE(followed->when, When::Always) << r.name << " follows a command that is never switched";
        }
        // What the main menu bar binds as a hot key has a text to show.
        if (inMainMenu(r.scope) && r.keyCode) {
            EXPECT_FALSE(r.label.empty()) << r.name;
        }
    }
    // Together with the count check below, this requires kMessageCommands to contain as many
    // entries as there are BoardOpen rows, each enabled when a board is open.
    for (std::uint16_t c : kMessageCommands) EXPECT_TRUE(boardOpen.has(c)) << c;
    EXPECT_EQ(kMessageCommands.size(), countRows([](const CommandRow& r) { return r.when == When::BoardOpen; }));
}

TEST(CommandTable, StatusLineAndWindowMenus) {
    TStatusDef def = statusLineDef();
    std::string shown;
    for (const TStatusItem& i : def.items) shown += i.text + "|";
    // Nine items with separators between them; the status key of the last item, Reply, is checked
    // next.
    EXPECT_EQ(shown, "~ALT-X~ : Exit|\xB3|<--|\xB3|-->|\xB3|Next|\xB3|Reply|");
    EXPECT_EQ(def.items[8].keyCode, kbAltR);
    EXPECT_EQ(def.items[8].command, cmReply);

    // Each item is rendered as name/command/key; 0x0000 is what keyName gives an item with no key.
    const struct { Scope scope; const char* items; } menus[] = {
        {Scope::PacketManager, "~I~mport/10/Alt-I ~D~elete/132/Del "},
        {Scope::SystemManager, "~E~nter/10/Enter ~I~nfo/138/Alt-I ~D~elete/167/0x0000 ~C~onnection/172/0x0000 "},
    };
    for (const auto& m : menus) {
        std::string items;
        auto menu = windowMenu(m.scope);
        for (const TMenuItem& i : menu->items)
            items += i.name + "/" + std::to_string(i.command) + "/" + keyName(i.keyCode) + " ";
        EXPECT_EQ(items, m.items);
    }
}

TEST(CommandTable, LettersAndKeysOfAWindow) {
    const struct { Scope scope; std::uint8_t c; std::uint16_t command; } letters[] = {
        {Scope::MessageWindow, 'r', cmReply}, {Scope::MessageWindow, 'I', cmListMsgs},
        {Scope::MessageWindow, 'x', 0},       {Scope::PacketManager, 'i', cmOK},
        {Scope::PacketManager, 'D', cmDeletePacket}, {Scope::SystemManager, 'e', cmOK},
        {Scope::SystemManager, 'd', 0},       {Scope::SystemManager, 0, 0},
    };
    // Letters match in either case: lower 'r' finds Reply and upper 'D' finds Delete. An unused
    // letter or zero yields command 0.
    for (const auto& l : letters) EXPECT_EQ(letterCommand(l.scope, l.c), l.command) << l.c;
    EXPECT_EQ(windowKeyCommand(Scope::MessageWindow, kbHome), cmFirstMsg);
    EXPECT_EQ(windowKeyCommand(Scope::MessageWindow, kbSpace), cmSpace);
    EXPECT_EQ(windowKeyCommand(Scope::PacketManager, kbSpace), 0);
    // A window's command that follows an application command stops with it.
    TView::disableCommands(TCommandSet{cmOpenPacket});
    EXPECT_FALSE(commandAllowed(Scope::PacketManager, cmOK));
    EXPECT_TRUE(commandAllowed(Scope::SystemManager, cmOK));
    TView::enableCommands(TCommandSet{cmOpenPacket});
    EXPECT_TRUE(commandAllowed(Scope::PacketManager, cmOK));
}

}  // namespace
}  // namespace korvan
