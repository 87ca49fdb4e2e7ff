#pragma once
/// DOOR.ID, the door's description: lines of KEY=VALUE, looked up only.

#include <string>
#include <vector>

#include "platform/disk.h"

namespace korvan {

constexpr const char* kDoorId = "DOOR.ID";

/// The value of `key` (upper-cased): the first line (blanks trimmed at the
/// end, upper-cased) that contains the key and gives a value loses
/// everything up to and including the character after the key, trailing
/// blanks, a leading "=", and trailing blanks again. So "CONTROLNAME =
/// MAILDOOR" gives " MAILDOOR". Empty when no line gives one.
std::string doorIdValue(const std::vector<std::string>& lines, const std::string& key);

/// The lines of the DOOR.ID in `boardDir` (any case of the name); none
/// when there is none or it cannot be read.
std::vector<std::string> readDoorId(const std::string& boardDir, FileSystem& fs);

/// The name control messages go to: CONTROLNAME without the blanks around
/// it (the door would not know a message to " MAILDOOR"); empty for none.
std::string controlName(const std::vector<std::string>& lines);

/// True when a line, upper-cased, holds both "CONTROLTYPE" and `word`.
bool doorIdHasFeature(const std::vector<std::string>& lines, const std::string& word);

}  // namespace korvan
