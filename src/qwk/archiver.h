#pragma once
/// Which archiver a packet needs, told by its first bytes, and the command
/// that runs it. Archivers run directly, never through a shell: the option
/// string is split at blanks into words and every file is a word of its own,
/// so no file name can change the command.

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/user_port.h"

namespace korvan {

struct TConfigRec;

/// The archivers KORVAN knows. The values are the configuration record's
/// numbering (PackProg[1] is zip's); use configIndex() where a number is
/// stored or indexed, never the enum's value directly.
enum class ArchiverType { Unknown = 0, Zip = 1, Arj = 2, Lha = 3, Pak = 4 };

/// The configuration record's index of the archiver, 1-4; 0 for Unknown.
int configIndex(ArchiverType type);
/// The archiver of configuration index 1-4; Unknown for any other number.
ArchiverType archiverOfIndex(int index);
/// Writes the configuration index, for test messages.
std::ostream& operator<<(std::ostream& os, ArchiverType type);

/// The archiver type of the file: "PK" at 0 is zip, "-lh" at 2 is lha, 0x60
/// 0xEA at 0 is arj, 0x1A at 0 is pak, tested in that order on as many of
/// the first five bytes as the file has. Unknown when none fits or it
/// cannot be read.
/// `err` (when given) says why a file that could not be opened or read is
/// Unknown; it stays empty for a file that was read.
ArchiverType archiverType(const std::string& path, FileSystem& fs, std::string* err = nullptr);

/// The extension an archive of `type` carries (".zip", ".arj", ".lzh",
/// ".pak"); empty for Unknown. Given the archive's name with it, no
/// archiver adds one of its own.
std::string archiveExtension(ArchiverType type);

/// The command for archiver `type`: the program PackProg/UnpackProg of its
/// configuration index, found along PATH when PackerDir is empty, else
/// PackerDir + the name; the option words, then `files`; run in `workDir`.
/// An empty program for Unknown.
ProcessSpec archiverCommand(const TConfigRec& config, ArchiverType type, bool pack,
                            const std::vector<std::string>& files, const std::string& workDir);

/// The command that lists the member names of `archive` on standard
/// output, made for the unpacker of the slot as far as it is known: unzip
/// (-Z1), arj, lha and 7z (l). An empty program when the unpacker is not
/// one of these.
ProcessSpec archiverListCommand(const TConfigRec& config, ArchiverType type, const std::string& archive,
                                const std::string& workDir);

/// Whether an archiver's listing names the member `name` at the archive's
/// root (any case): a word of a line on its own, not part of another name.
bool listingNames(const std::string& listing, const std::string& name);

}  // namespace korvan
