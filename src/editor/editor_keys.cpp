/*
 * Maps editor key codes to commands through constant tables. editorKeyCommand scans one map in
 * order and returns the command of the first matching entry. An entry whose command is kEdPrefix
 * plus a map index sends the next key to that map. prefixedKey normalises that next key so
 * control, lower-case and upper-case letters all match the same upper-case entries.
 */
#include "editor/editor_keys.h"

#include <iterator>

#include "editor/editor_commands.h"
#include "platform/key_codes.h"

namespace korvan {

namespace {

struct KeyEntry {
    std::uint16_t key;
    std::uint16_t command;
};

// Works for upper-case letters only: ctrl('A') is 1 and ctrl('Z') is 26, which gives key codes
// with a zero scan byte.
constexpr std::uint16_t ctrl(char letter) { return static_cast<std::uint16_t>(letter - 'A' + 1); }
// The cast goes through uint8_t, so a char above 127 does not sign-extend into the scan byte.
constexpr std::uint16_t ch(char c) { return static_cast<std::uint8_t>(c); }

// The ctrl entries have no scan byte and match any key with that character. The kb entries are
// compared in full. The first match wins, so an earlier entry hides a later one with the same key.
constexpr KeyEntry kMainMap[] = {
    {ctrl('A'), cmEdWordBack},     {ctrl('B'), cmEdReformatPara},
    {ctrl('C'), cmEdPageNext},     {ctrl('D'), cmEdRight},
    {ctrl('E'), cmEdUp},           {ctrl('F'), cmEdWordNext},
    {ctrl('G'), cmEdDelete},       {ctrl('H'), cmEdBackspace},
    {ctrl('I'), cmEdTab},          {ctrl('J'), kEdPrefix + kEdJMap},
    {ctrl('K'), kEdPrefix + kEdKMap}, {ctrl('L'), cmEdFindNext},
    {ctrl('M'), cmEdBreak},        {ctrl('N'), cmEdOpenLine},
    {ctrl('O'), kEdPrefix + kEdOMap}, {ctrl('Q'), kEdPrefix + kEdQMap},
    {ctrl('R'), cmEdPageBack},     {ctrl('S'), cmEdLeft},
    {ctrl('T'), cmEdDelWord},      {ctrl('U'), cmUndo},
    {ctrl('V'), cmEdInsertMode},   {ctrl('W'), cmEdScrollUp},
    {ctrl('X'), cmEdDown},         {ctrl('Y'), cmEdDelLine},
    {ctrl('Z'), cmEdScrollDown},
    {kbLeft, cmEdLeft},            {kbRight, cmEdRight},
    {kbCtrlLeft, cmEdWordBack},    {kbCtrlRight, cmEdWordNext},
    {kbHome, cmEdHome},            {kbEnd, cmEdEnd},
    {kbCtrlHome, cmEdWindowTop},   {kbCtrlEnd, cmEdWindowBottom},
    {kbUp, cmEdUp},                {kbDown, cmEdDown},
    {kbPgUp, cmEdPageBack},        {kbPgDn, cmEdPageNext},
    {kbCtrlPgUp, cmEdTop},         {kbCtrlPgDn, cmEdBottom},
    {kbIns, cmEdInsertMode},       {kbDel, cmEdDelete},
    {kbCtrlBack, cmEdDelToHome},   {kbShiftIns, cmPaste},
    {kbShiftDel, cmCut},           {kbCtrlIns, cmCopy},
    {kbCtrlDel, cmClear},
};

constexpr KeyEntry kQMap[] = {
    {ch('0'), cmEdGotoMark0},     {ch('1'), cmEdGotoMark0 + 1}, {ch('2'), cmEdGotoMark0 + 2},
    {ch('3'), cmEdGotoMark0 + 3}, {ch('4'), cmEdGotoMark0 + 4}, {ch('5'), cmEdGotoMark0 + 5},
    {ch('6'), cmEdGotoMark0 + 6}, {ch('7'), cmEdGotoMark0 + 7}, {ch('8'), cmEdGotoMark0 + 8},
    {ch('9'), cmEdGotoMark9},
    {ch('A'), cmEdReplace},       {ch('C'), cmEdBottom},        {ch('D'), cmEdEnd},
    {ch('F'), cmEdFind},          {ch('H'), cmEdDelToHome},     {ch('I'), cmEdIndentMode},
    {ch('L'), cmUndo},            {ch('R'), cmEdTop},           {ch('S'), cmEdHome},
    {ch('U'), cmEdReformatText},  {ch('Y'), cmEdDelToEnd},
};

// As in kQMap, digit n gives cmEdSetMark0 + n, and 222 + 9 = 231 equals cmEdSetMark9.
constexpr KeyEntry kKMap[] = {
    {ch('0'), cmEdSetMark0},     {ch('1'), cmEdSetMark0 + 1}, {ch('2'), cmEdSetMark0 + 2},
    {ch('3'), cmEdSetMark0 + 3}, {ch('4'), cmEdSetMark0 + 4}, {ch('5'), cmEdSetMark0 + 5},
    {ch('6'), cmEdSetMark0 + 6}, {ch('7'), cmEdSetMark0 + 7}, {ch('8'), cmEdSetMark0 + 8},
    {ch('9'), cmEdSetMark9},
    {ch('B'), cmEdBlockBegin},   {ch('C'), cmPaste},          {ch('H'), cmEdBlockHide},
    {ch('K'), cmCopy},           {ch('R'), cmEdInsertFile},   {ch('T'), cmEdCopyWord},
    {ch('Y'), cmCut},
};

constexpr KeyEntry kOMap[] = {
    {ch('C'), cmEdCenter}, {ch('I'), cmEdTabDialog}, {ch('R'), cmEdMarginDialog}, {ch('W'), cmEdWrapMode},
};

constexpr KeyEntry kJMap[] = {
    {ch('L'), cmEdGotoLine},
};

struct KeyMap {
    const KeyEntry* begin;
    const KeyEntry* end;
};

// The order must match kEdMainMap through kEdJMap (0 to 4), because the map index of a prefix
// command selects an element of this array.
constexpr KeyMap kMaps[kEdMapCount] = {
    {std::begin(kMainMap), std::end(kMainMap)}, {std::begin(kQMap), std::end(kQMap)},
    {std::begin(kKMap), std::end(kKMap)},       {std::begin(kOMap), std::end(kOMap)},
    {std::begin(kJMap), std::end(kJMap)},
};

}  // namespace

std::uint16_t editorKeyCommand(int map, std::uint16_t keyCode) {
    // A map index out of range answers 0, the same as a key that has no entry.
    if (map < 0 || map >= kEdMapCount) return 0;
    for (const KeyEntry* e = kMaps[map].begin; e != kMaps[map].end; ++e) {
        // Worked example: ctrl('M') is 0x000D, so it has no scan byte and matches any key code
        // whose low byte is 13. An entry that does have a scan byte must equal keyCode in full.
        bool anyScan = (e->key >> 8) == 0;
        if (anyScan ? (e->key & 0xFF) == (keyCode & 0xFF) : e->key == keyCode) return e->command;
    }
    return 0;
}

std::uint16_t prefixedKey(std::uint16_t keyCode) {
    std::uint8_t c = keyCode & 0xFF;
    // Worked example: ^B has low byte 2 and becomes 'B', and 'b' also becomes 'B'. Any other
    // character, a digit for instance, stays as it is.
    if (c >= 1 && c <= 26)
        c = static_cast<std::uint8_t>('A' + c - 1);
    else if (c >= 'a' && c <= 'z')
        c = static_cast<std::uint8_t>(c - 'a' + 'A');
    // The scan byte is put back unchanged. Prefix-map entries carry none, so they match on the
    // character alone.
    return static_cast<std::uint16_t>((keyCode & 0xFF00) | c);
}

}  // namespace korvan
