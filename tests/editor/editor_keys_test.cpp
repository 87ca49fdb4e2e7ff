/*
 * Checks the editor's key maps by looking up named keys and prefix letters in each map through
 * editorKeyCommand, and checks through a fixture editor that a shifted keypad key becomes a
 * command and not a typed digit. The main map is looked up with the plain key code, each prefix
 * map with the code wrapped by prefixedKey. A command of 0 in a table means the map has no entry
 * for that key.
 */
#include "editor/editor_keys.h"

#include <gtest/gtest.h>

#include "editor/editor_commands.h"
#include "editor_fixture.h"
#include "platform/key_codes.h"

namespace korvan {
namespace {

std::uint16_t code(const char* name) {
    // Only the key code is returned; the shift state keyFromName fills in is dropped, so entries
    // such as Ins and Shift-Ins are told apart by their key codes alone.
    std::uint16_t key = 0;
    std::uint8_t shift = 0;
    // An unknown name fails the test here but still returns 0, so the lookup below then runs with
    // key 0.
    EXPECT_TRUE(keyFromName(name, &key, &shift)) << name;
    return key;
}

TEST(EditorKeys, MainMap) {
    const struct {
        const char* key;
        std::uint16_t command;
    } cases[] = {
        {"Ctrl-A", cmEdWordBack},   {"Ctrl-B", cmEdReformatPara}, {"Ctrl-C", cmEdPageNext},
        {"Ctrl-D", cmEdRight},      {"Ctrl-E", cmEdUp},           {"Ctrl-F", cmEdWordNext},
        {"Ctrl-G", cmEdDelete},     {"Ctrl-H", cmEdBackspace},    {"Backspace", cmEdBackspace},
        {"Ctrl-I", cmEdTab},        {"Tab", cmEdTab},             {"Ctrl-J", kEdPrefix + kEdJMap},
        {"Ctrl-Enter", kEdPrefix + kEdJMap},                      {"Ctrl-K", kEdPrefix + kEdKMap},
        {"Ctrl-L", cmEdFindNext},   {"Ctrl-M", cmEdBreak},        {"Enter", cmEdBreak},
        {"Ctrl-N", cmEdOpenLine},   {"Ctrl-O", kEdPrefix + kEdOMap}, {"Ctrl-Q", kEdPrefix + kEdQMap},
        {"Ctrl-R", cmEdPageBack},   {"Ctrl-S", cmEdLeft},         {"Ctrl-T", cmEdDelWord},
        {"Ctrl-U", cmUndo},         {"Ctrl-V", cmEdInsertMode},   {"Ctrl-W", cmEdScrollUp},
        {"Ctrl-X", cmEdDown},       {"Ctrl-Y", cmEdDelLine},      {"Ctrl-Z", cmEdScrollDown},
        {"Left", cmEdLeft},         {"Right", cmEdRight},         {"Ctrl-Left", cmEdWordBack},
        {"Ctrl-Right", cmEdWordNext}, {"Home", cmEdHome},         {"End", cmEdEnd},
        {"Ctrl-Home", cmEdWindowTop}, {"Ctrl-End", cmEdWindowBottom}, {"Up", cmEdUp},
        {"Down", cmEdDown},         {"PgUp", cmEdPageBack},       {"PgDn", cmEdPageNext},
        {"Ctrl-PgUp", cmEdTop},     {"Ctrl-PgDn", cmEdBottom},    {"Ins", cmEdInsertMode},
        {"Del", cmEdDelete},        {"Ctrl-Backspace", cmEdDelToHome}, {"Shift-Ins", cmPaste},
        {"Shift-Del", cmCut},       {"Ctrl-Ins", cmCopy},         {"Ctrl-Del", cmClear},
        // Not the editor's.
        {"Ctrl-P", 0},              {"Esc", 0},                   {"Alt-X", 0},
        {"a", 0},                   {"F1", 0},
    };
    // Keys the main map lacks must come back as 0, which is why Ctrl-P, Esc, Alt-X, a plain letter
    // and F1 are listed.
    for (const auto& c : cases) EXPECT_EQ(editorKeyCommand(kEdMainMap, code(c.key)), c.command) << c.key;
}

TEST(EditorKeys, PrefixMaps) {
    const struct {
        int map;
        char key;
        std::uint16_t command;
    } cases[] = {
        {kEdQMap, '0', cmEdGotoMark0}, {kEdQMap, '5', 211},         {kEdQMap, '9', cmEdGotoMark9},
        {kEdQMap, 'A', cmEdReplace},   {kEdQMap, 'C', cmEdBottom},   {kEdQMap, 'D', cmEdEnd},
        {kEdQMap, 'F', cmEdFind},      {kEdQMap, 'H', cmEdDelToHome}, {kEdQMap, 'I', cmEdIndentMode},
        {kEdQMap, 'L', cmUndo},        {kEdQMap, 'R', cmEdTop},      {kEdQMap, 'S', cmEdHome},
        {kEdQMap, 'U', cmEdReformatText}, {kEdQMap, 'Y', cmEdDelToEnd}, {kEdQMap, 'B', 0},
        {kEdKMap, '0', cmEdSetMark0},  {kEdKMap, '5', 227},          {kEdKMap, '9', cmEdSetMark9},
        {kEdKMap, 'B', cmEdBlockBegin}, {kEdKMap, 'C', cmPaste},     {kEdKMap, 'H', cmEdBlockHide},
        {kEdKMap, 'K', cmCopy},        {kEdKMap, 'R', cmEdInsertFile}, {kEdKMap, 'T', cmEdCopyWord},
        {kEdKMap, 'Y', cmCut},         {kEdKMap, 'D', 0},
        {kEdOMap, 'C', cmEdCenter},    {kEdOMap, 'I', cmEdTabDialog}, {kEdOMap, 'R', cmEdMarginDialog},
        {kEdOMap, 'W', cmEdWrapMode},  {kEdOMap, 'L', 0},
        {kEdJMap, 'L', cmEdGotoLine},  {kEdJMap, 'W', 0},
    };
    // Each table row is tried as up to three keys: the upper-case character, the lower-case
    // character and the Ctrl form.
    for (const auto& c : cases) {
        // The second key counts with or without Ctrl, in either case.
        for (std::uint16_t key : {charKey(static_cast<std::uint8_t>(c.key)),
                                  charKey(static_cast<std::uint8_t>(std::tolower(c.key))), ctrlKey(c.key)}) {
            // For a digit, ctrlKey may give 0, as there is no Ctrl form of a digit, and that key
            // is skipped rather than looked up; letters are always checked in all three forms.
            if (c.key >= '0' && c.key <= '9' && key == 0) continue;
            EXPECT_EQ(editorKeyCommand(c.map, prefixedKey(key)), c.command) << c.map << " " << c.key;
        }
    }
}

TEST(EditorKeys, ShiftedKeypadKeysSelectInsteadOfTypingDigits) {
    EditorFixture f;
    // The same key code with a shift flag must be turned into cmEdLeft, while without it the event
    // stays a key press carrying '4'.
    TEvent left = TEvent::key(0x4B34, kbLeftShift);  // keypad 4 with Num Lock
    f.ed->mapKeyToCommand(left);
    EXPECT_EQ(left.what, evCommand);
    EXPECT_EQ(left.message.command, cmEdLeft);
    TEvent digit = TEvent::key(0x4B34);
    f.ed->mapKeyToCommand(digit);
    EXPECT_EQ(digit.what, evKeyDown);
    EXPECT_EQ(digit.keyDown.charCode(), '4');
    // Through the event loop: shifted, it selects.
    f.type("ab");
    // After typing "ab" the caret is at 2; a shifted keypad left moves it to 1 and selects the "b"
    // it passed over, shown as "a[|b]".
    f.h.backend().pushKey(0x4B34, kbLeftShift);
    f.h.runUntilIdle();
    EXPECT_EQ(f.shown(), "a[|b]");
}

}  // namespace
}  // namespace korvan
