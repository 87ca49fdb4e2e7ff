#pragma once
/// `korvan --import PACKET`: imports a packet without the windowed
/// interface, for scripts, tests and benchmarks.

#include <string>

#include "platform/disk.h"

namespace korvan {

/// Loads KORVAN.CFG from the working directory (defaults when missing),
/// then opens the packet as the packet manager would (QwkPath in front of a
/// name without "/"). Every message box is printed to standard error; the
/// already-imported question and the erase question are answered No, and
/// archivers read no input and write to standard error. Returns 0 when the
/// packet was imported, 1 otherwise.
int runImportCommand(const std::string& packet, FileSystem& fs);

}  // namespace korvan
