#pragma once
/// DOOR.ID, the door's description: lines of KEY=VALUE, looked up only.

#include <string>
#include <vector>

namespace korvan {

constexpr const char* kDoorId = "DOOR.ID";

/// The value of `key` (upper-cased): the first line (blanks trimmed at the
/// end, upper-cased) that contains the key and gives a value loses
/// everything up to and including the character after the key, trailing
/// blanks, a leading "=", and trailing blanks again. So "CONTROLNAME =
/// MAILDOOR" gives " MAILDOOR". Empty when no line gives one.
std::string doorIdValue(const std::vector<std::string>& lines, const std::string& key);

/// True when a line, upper-cased, holds both "CONTROLTYPE" and `word`.
bool doorIdHasFeature(const std::vector<std::string>& lines, const std::string& word);

}  // namespace korvan
