#pragma once
/// The editor's control keys as data: a main map and four prefix maps
/// (^Q, ^K, ^O, ^J). An entry is a key code and a command; an entry with
/// no scan code matches every key with its character, so Enter is ^M,
/// Backspace ^H and Tab ^I. A command of kEdPrefix + n makes the next key
/// be looked up in map n.

#include <cstdint>

namespace korvan {

constexpr int kEdMainMap = 0;
constexpr int kEdQMap = 1;
constexpr int kEdKMap = 2;
constexpr int kEdOMap = 3;
constexpr int kEdJMap = 4;
constexpr int kEdMapCount = 5;

constexpr std::uint16_t kEdPrefix = 0xFF00;
constexpr bool isEdPrefix(std::uint16_t command) { return (command & 0xFF00) == kEdPrefix; }

/// The command of `keyCode` in key map `map`; 0 when the map has no entry.
std::uint16_t editorKeyCommand(int map, std::uint16_t keyCode);

/// What the key after a prefix is looked up as: ^A..^Z become the letters
/// 'A'..'Z' and lower-case letters upper case, so ^K^B, ^KB and ^Kb agree.
std::uint16_t prefixedKey(std::uint16_t keyCode);

}  // namespace korvan
