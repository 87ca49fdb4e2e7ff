#pragma once
/// Which archiver a packet needs, told by its first bytes, and the command
/// that runs it. Archivers run directly, never through a shell: the option
/// string is split at blanks into words and every file is a word of its own,
/// so no file name can change the command.

#include <string>
#include <vector>

#include "platform/user_port.h"

namespace korvan {

struct TConfigRec;

constexpr int kUnknownArchiver = 0;  ///< otherwise 1 zip, 2 arj, 3 lha, 4 pak

/// The archiver type of the file: "PK" at 0 is 1, "-lh" at 2 is 3, 0x60 0xEA
/// at 0 is 2, 0x1A at 0 is 4, tested in that order on as many of the first
/// five bytes as the file has. 0 when none fits or it cannot be read.
int archiverType(const std::string& path);

/// The command for archiver `type`: the program PackProg/UnpackProg[type],
/// found along PATH when PackerDir is empty, else PackerDir + the name; the
/// option words, then `files`; run in `workDir`.
ProcessSpec archiverCommand(const TConfigRec& config, int type, bool pack,
                            const std::vector<std::string>& files, const std::string& workDir);

}  // namespace korvan
