#pragma once
/// The configuration record: one global of 622 bytes, stored byte for byte
/// as the only content of KORVAN.CFG in the working directory.
///
///   offset size field
///      0   81  PackerDir      string[80]
///     81   81  RepPath        string[80]
///    162   81  QwkPath        string[80]
///    243   41  reserved       string[40]
///    284   41  reserved       string[40]
///    325   41  MsgBasePath    string[40]
///    366 4x16  PackProg[1..4]   string[15]
///    430 4x16  UnpackProg[1..4] string[15]
///    494 4x11  PackOpts[1..4]   string[10]
///    538 4x11  UnpackOpts[1..4] string[10]
///    582    2  MaxMsgsPerArea word
///    584    2  Language       word, 1 = German, 2 = English
///    586    1  MarkRead       587 UseColours   588 Lines4350
///    589    2  reserved word  591 KeepMsgBase  592 reserved word
///    594    2  SwapMode       word, 0 none, 1 memory store, 2 disk
///    596   16  reserved, eight words
///    612    1  ShowWelcome    613 ShowIncludes 614 AdlibSound
///    615    1  RandomTagline  616 GenerateTagline 617 ConfirmExit
///    618    1  QuoteInitials  619 StartInAreaList
///    620    2  reserved word
/// Flags are one byte, 0 or 1; words are little-endian.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/record_io.h"

namespace korvan {

class UserPort;

constexpr std::size_t kConfigSize = 622;
constexpr int kArchivers = 4;  ///< 1 = zip, 2 = arj, 3 = lha, 4 = pak

struct TConfigRec {
    std::string PackerDir;
    std::string RepPath;
    std::string QwkPath;
    std::string Reserved243;
    std::string Reserved284;
    std::string MsgBasePath;
    /// Index 1..4 is the archiver type; index 0 is unused.
    std::array<std::string, kArchivers + 1> PackProg;
    std::array<std::string, kArchivers + 1> UnpackProg;
    std::array<std::string, kArchivers + 1> PackOpts;
    std::array<std::string, kArchivers + 1> UnpackOpts;
    std::uint16_t MaxMsgsPerArea = 0;
    std::uint16_t Language = 2;
    std::uint8_t MarkRead = 1;
    std::uint8_t UseColours = 1;
    std::uint8_t Lines4350 = 0;
    std::uint16_t Reserved589 = 0;
    std::uint8_t KeepMsgBase = 1;
    std::uint16_t Reserved592 = 0;
    std::uint16_t SwapMode = 0;
    std::array<std::uint16_t, 8> Reserved596{};
    std::uint8_t ShowWelcome = 1;
    std::uint8_t ShowIncludes = 1;
    std::uint8_t AdlibSound = 0;
    std::uint8_t RandomTagline = 0;
    std::uint8_t GenerateTagline = 1;
    std::uint8_t ConfirmExit = 0;
    std::uint8_t QuoteInitials = 0;
    std::uint8_t StartInAreaList = 0;
    std::uint16_t Reserved620 = 0;

    bool operator==(const TConfigRec&) const = default;
};

/// The defaults, with `currentDir` (ending in "/") as the directory fields.
/// A directory field that the current directory does not fit is left empty,
/// which means the working directory: a cut path would name a wrong one.
TConfigRec defaultConfig(std::string_view currentDir);

/// The 622 bytes of KORVAN.CFG for `rec`.
Bytes encodeConfig(const TConfigRec& rec);
/// The record held in the first 622 bytes at `p`.
TConfigRec decodeConfig(const std::uint8_t* p);

enum class ConfigLoad { Missing, TooShort, Loaded };

/// Loads KORVAN.CFG from `path` into `rec` after setting the defaults for
/// `currentDir`. A missing file leaves the defaults silently; a file shorter
/// than the record leaves them too and tells the user (in German, whatever
/// the language) through `port`; a longer file is read from its first 622
/// bytes.
ConfigLoad loadConfig(const std::string& path, std::string_view currentDir, TConfigRec* rec,
                      UserPort* port, FileSystem& fs);

/// Writes the whole record to `path` through a temporary file that takes
/// its place, so a failure leaves the old file as it was. False with `err`
/// saying which file and why.
[[nodiscard]] bool saveConfig(const std::string& path, const TConfigRec& rec, std::string* err,
                              FileSystem& fs);

/// The program's configuration record.
TConfigRec& config();

/// Copies of configuration fields kept where their users look; made when
/// the record is loaded or confirmed in the configuration dialog.
struct RunTimeCopies {
    bool useColours = true;            ///< tested before showing colour codes
    std::uint16_t msgSwapMode = 0;     ///< swap mode of the message window
    std::uint16_t editorSwapMode = 0;  ///< swap mode of the editor
};
RunTimeCopies& runTimeCopies();

/// Makes the run-time copies of `rec`: the language selector (low byte of
/// Language), the colour flag and both swap modes.
void applyRunTimeCopies(const TConfigRec& rec);

/// The name of the configuration file.
constexpr const char* kConfigFileName = "KORVAN.CFG";

}  // namespace korvan
