/*
 * Builds 16-bit PC key codes from characters, modifiers and key names, and turns codes back into
 * readable names. kScanRows gives each US-layout character the scan code of its key, kPadRows
 * gives the codes of the cursor-pad and named keys for each modifier, and kNames lists the
 * spellings that are accepted. keyFromName strips Shift-, Ctrl- and Alt- prefixes, then tries
 * named keys, function keys and single characters in that order. keyName searches the same tables
 * to go back from a code to a name, and falls back to hex.
 */
#include "platform/key_codes.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/key_names.h"

namespace korvan {
namespace {

// Scan codes of the US layout, for the unshifted and shifted character of
// each key.
struct ScanRow {
    char plain;
    char shifted;
    std::uint8_t scan;
};
// Searched linearly, first match first; a character and its shifted form share one scan code, so
// '1' and '!' both give 0x02.
constexpr ScanRow kScanRows[] = {
    {'`', '~', 0x29}, {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04},
    {'4', '$', 0x05}, {'5', '%', 0x06}, {'6', '^', 0x07}, {'7', '&', 0x08},
    {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B}, {'-', '_', 0x0C},
    {'=', '+', 0x0D}, {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16},
    {'i', 'I', 0x17}, {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A},
    {']', '}', 0x1B}, {'a', 'A', 0x1E}, {'s', 'S', 0x1F}, {'d', 'D', 0x20},
    {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23}, {'j', 'J', 0x24},
    {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30}, {'n', 'N', 0x31}, {'m', 'M', 0x32},
    {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35}, {' ', ' ', 0x39},
};

// Codes of the cursor pad and the other named keys: plain, with Ctrl, with
// Alt, with Shift (0 = same as plain; Shift is then only in the shift state).
struct PadRow {
    NamedKey key;
    std::uint16_t plain, ctrl, alt, shift;
};
// A zero in the shift column makes namedKeyCode fall back to the plain code. GrayEnter has the
// same codes as Enter, so keyName reports both as "Enter", which comes first in kNames.
constexpr PadRow kPadRows[] = {
    {NamedKey::Up, 0x4800, 0x8D00, 0x9800, 0},
    {NamedKey::Down, 0x5000, 0x9100, 0xA000, 0},
    {NamedKey::Left, 0x4B00, 0x7300, 0x9B00, 0},
    {NamedKey::Right, 0x4D00, 0x7400, 0x9D00, 0},
    {NamedKey::Home, 0x4700, 0x7700, 0x9700, 0},
    {NamedKey::End, 0x4F00, 0x7500, 0x9F00, 0},
    {NamedKey::PgUp, 0x4900, 0x8400, 0x9900, 0},
    {NamedKey::PgDn, 0x5100, 0x7600, 0xA100, 0},
    {NamedKey::Ins, 0x5200, 0x0400, 0xA200, 0x0500},
    {NamedKey::Del, 0x5300, 0x0600, 0xA300, 0x0700},
    {NamedKey::Enter, 0x1C0D, 0x1C0A, 0x1C00, 0},
    {NamedKey::Tab, 0x0F09, 0x9400, 0xA500, 0x0F00},
    {NamedKey::Backspace, 0x0E08, 0x0E7F, 0x0E00, 0},
    {NamedKey::Esc, 0x011B, 0x011B, 0x0100, 0},
    {NamedKey::Space, 0x3920, 0x3920, 0x3920, 0},
    {NamedKey::GrayPlus, 0x4E2B, 0x9000, 0x4E00, 0},
    {NamedKey::GrayMinus, 0x4A2D, 0x8E00, 0x4A00, 0},
    {NamedKey::GrayStar, 0x372A, 0x9600, 0x3700, 0},
    // The keypad's / and Enter give what the main keys give, as the PC's
    // plain keyboard call reports them.
    {NamedKey::GraySlash, 0x352F, 0x9500, 0xA400, 0},
    {NamedKey::GrayEnter, 0x1C0D, 0x1C0A, 0x1C00, 0},
};

struct NameRow {
    const char* name;
    NamedKey key;
};
// "BS" is a second spelling of Backspace; keyName prints "Backspace", the first one listed.
constexpr NameRow kNames[] = {
    {"Up", NamedKey::Up},       {"Down", NamedKey::Down},
    {"Left", NamedKey::Left},   {"Right", NamedKey::Right},
    {"Home", NamedKey::Home},   {"End", NamedKey::End},
    {"PgUp", NamedKey::PgUp},   {"PgDn", NamedKey::PgDn},
    {"Ins", NamedKey::Ins},     {"Del", NamedKey::Del},
    {"Enter", NamedKey::Enter}, {"Tab", NamedKey::Tab},
    {"Backspace", NamedKey::Backspace}, {"BS", NamedKey::Backspace},
    {"Esc", NamedKey::Esc},     {"Space", NamedKey::Space},
    {"Gray+", NamedKey::GrayPlus}, {"Gray-", NamedKey::GrayMinus},
    {"Gray*", NamedKey::GrayStar}, {"Gray/", NamedKey::GraySlash},
    {"GrayEnter", NamedKey::GrayEnter},
};

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Returns 0 for characters that are not in the table, such as control bytes or bytes above 0x7F.
std::uint8_t scanCodeOf(char ch) {
    for (const auto& r : kScanRows)
        if (r.plain == ch || r.shifted == ch) return r.scan;
    return 0;
}

std::uint16_t charKey(std::uint8_t ch) {
    // These control bytes are not in kScanRows, so without the switch a carriage return would come
    // out as 0x000D instead of kbEnter 0x1C0D.
    switch (ch) {
        case 0x0D: return kbEnter;
        case 0x09: return kbTab;
        case 0x1B: return kbEsc;
        case 0x08: return kbBack;
    }
    std::uint8_t scan = ch < 0x80 ? scanCodeOf(static_cast<char>(ch)) : 0;
    // For example, 'a' gives 0x1E61 and 'A' gives 0x1E41, the same key with a different character.
    return static_cast<std::uint16_t>(scan << 8 | ch);
}

std::uint16_t ctrlKey(char letter) {
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (up < 'A' || up > 'Z') return 0;
    // 'o' becomes 'O', found in the shifted column with scan 0x18, and 'O' - 'A' + 1 = 15, giving
    // 0x180F (kbCtrlO).
    return static_cast<std::uint16_t>(scanCodeOf(up) << 8 | (up - 'A' + 1));
}

std::uint16_t altKey(char ch) {
    char low = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (low >= 'a' && low <= 'z') return static_cast<std::uint16_t>(scanCodeOf(low) << 8);
    // Alt with '1'..'9' uses scan codes 0x78..0x80, so Alt-3 is 0x7A00; Alt-0 is 0x8100.
    if (low >= '1' && low <= '9') return static_cast<std::uint16_t>((0x78 + low - '1') << 8);
    if (low == '0') return kbAlt0;
    if (low == '-') return 0x8200;
    if (low == '=') return 0x8300;
    return 0;
}

char altKeyChar(std::uint16_t keyCode) {
    // A nonzero low byte means a typed character, never an Alt code.
    if (keyCode & 0xFF) return 0;
    std::uint8_t scan = keyCode >> 8;
    // Scan codes 0x78..0x80 map back to '1'..'9', mirroring altKey.
    if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + scan - 0x78);
    if (scan == 0x81) return '0';
    for (const auto& r : kScanRows)
        if (r.scan == scan && r.plain >= 'a' && r.plain <= 'z')
            return static_cast<char>(std::toupper(r.plain));
    return 0;
}

std::uint16_t functionKey(int n, std::uint8_t shiftState) {
    if (n < 1 || n > 12) return 0;
    // F1-F10 and F11-F12 use separate scan ranges, and Alt takes precedence over Ctrl and Ctrl
    // over Shift: Ctrl-F3 is (0x5E+2)<<8 = 0x6000, and Shift-F12 is (0x87+1)<<8 = 0x8800.
    if (n <= 10) {
        std::uint8_t base = 0x3B;
        if (shiftState & kbAltShift) base = 0x68;
        else if (shiftState & kbCtrlShift) base = 0x5E;
        else if (shiftState & kbShift) base = 0x54;
        return static_cast<std::uint16_t>((base + n - 1) << 8);
    }
    std::uint8_t base = 0x85;
    if (shiftState & kbAltShift) base = 0x8B;
    else if (shiftState & kbCtrlShift) base = 0x89;
    else if (shiftState & kbShift) base = 0x87;
    return static_cast<std::uint16_t>((base + n - 11) << 8);
}

std::uint16_t namedKeyCode(NamedKey key, std::uint8_t shiftState) {
    // Alt takes precedence over Ctrl; Shift counts only when the row has its own shift code, so
    // Shift-Up is plain 0x4800 while Shift-Tab is 0x0F00. A key not in kPadRows gives 0.
    for (const auto& r : kPadRows) {
        if (r.key != key) continue;
        if (shiftState & kbAltShift) return r.alt;
        if (shiftState & kbCtrlShift) return r.ctrl;
        if ((shiftState & kbShift) && r.shift) return r.shift;
        return r.plain;
    }
    return 0;
}

bool keyFromName(std::string_view name, std::uint16_t* keyCode, std::uint8_t* shiftState) {
    std::uint8_t shift = 0;
    // Modifier prefixes; a name that is only "-" or ends in "-" is a character.
    for (;;) {
        std::size_t dash = name.find('-');
        // In "Ctrl--" the first dash strips "Ctrl" and leaves "-", which then stops the loop
        // because its dash is at index 0.
        if (dash == std::string_view::npos || dash + 1 >= name.size() || dash == 0) break;
        std::string_view mod = name.substr(0, dash);
        // "Shift" sets only the left-shift bit, and the later tests against kbShift accept either
        // bit.
        if (equalNoCase(mod, "Shift")) shift |= kbLeftShift;
        else if (equalNoCase(mod, "Ctrl")) shift |= kbCtrlShift;
        else if (equalNoCase(mod, "Alt")) shift |= kbAltShift;
        else break;
        name.remove_prefix(dash + 1);
    }
    *shiftState = shift;
    if (name.empty()) return false;
    for (const auto& n : kNames) {
        if (equalNoCase(name, n.name)) {
            *keyCode = namedKeyCode(n.key, shift);
            return true;
        }
    }
    // "F1".."F12" in either case; "F0" and "F13" fall through to the single-character test, which
    // rejects them, while "F" alone is the character 'F'.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() >= 2 && name.size() <= 3 &&
        std::isdigit(static_cast<unsigned char>(name[1]))) {
        int n = std::atoi(std::string(name.substr(1)).c_str());
        if (n >= 1 && n <= 12) {
            *keyCode = functionKey(n, shift);
            return true;
        }
    }
    if (name.size() != 1) return false;
    char ch = name[0];
    // Alt takes precedence over Ctrl; a character that has no such code, such as "Ctrl-1", gives 0
    // and fails.
    if (shift & kbAltShift) {
        *keyCode = altKey(ch);
        return *keyCode != 0;
    }
    if (shift & kbCtrlShift) {
        *keyCode = ctrlKey(ch);
        return *keyCode != 0;
    }
    // Shift only uppercases letters, so "Shift-1" is '1' and not '!'; "Shift-a" gives 0x1E41.
    if (shift & kbShift) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    *keyCode = charKey(static_cast<std::uint8_t>(ch));
    return true;
}

std::string keyName(std::uint16_t keyCode) {
    for (const auto& n : kNames)
        for (std::uint8_t s : {std::uint8_t(0), kbCtrlShift, kbAltShift, kbLeftShift}) {
            std::uint16_t c = namedKeyCode(n.key, s);
            // A Shift name is given only when the row's Shift code differs from the plain code, so
            // 0x4800 is named "Up" and not "Shift-Up".
            if (c != keyCode || (s == kbLeftShift && c == namedKeyCode(n.key, 0))) continue;
            std::string prefix = s == kbCtrlShift ? "Ctrl-" : s == kbAltShift ? "Alt-"
                               : s == kbLeftShift ? "Shift-" : "";
            return prefix + n.name;
        }
    for (int f = 1; f <= 12; ++f)
        for (std::uint8_t s : {std::uint8_t(0), kbCtrlShift, kbAltShift, kbLeftShift})
            if (functionKey(f, s) == keyCode) {
                std::string prefix = s == kbCtrlShift ? "Ctrl-" : s == kbAltShift ? "Alt-"
                                   : s == kbLeftShift ? "Shift-" : "";
                return prefix + "F" + std::to_string(f);
            }
    if (char c = altKeyChar(keyCode)) return std::string("Alt-") + c;
    std::uint8_t low = keyCode & 0xFF;
    // The round trip through ctrlKey keeps codes with the wrong scan out: 0x000D has low byte 13,
    // but ctrlKey('M') is 0x320D, so no Ctrl name is given.
    if (low >= 1 && low <= 26 && ctrlKey(static_cast<char>('A' + low - 1)) == keyCode)
        return std::string("Ctrl-") + static_cast<char>('A' + low - 1);
    // Only a printable character together with its own key's scan code is named as that character.
    if (low >= 0x20 && low < 0x7F && charKey(low) == keyCode) return std::string(1, static_cast<char>(low));
    char buf[8];
    // Anything else is written as four hex digits, such as "0x000D"; buf holds "0x", four digits
    // and the NUL.
    std::snprintf(buf, sizeof buf, "0x%04X", keyCode);
    return buf;
}

}  // namespace korvan
