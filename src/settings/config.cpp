/*
 * Converts the configuration record to and from its fixed 622-byte image, and moves it between
 * KORVAN.CFG and the two process-wide objects reached through config() and runTimeCopies().
 * loadConfig always starts from defaultConfig, so every early return leaves the defaults in place.
 * Only a full read replaces them with decodeConfig's result and then refreshes the run-time copies
 * through applyRunTimeCopies. encodeConfig and decodeConfig walk the same offsets in the same
 * field order, and saveConfig writes encodeConfig's bytes as a whole.
 */
#include "settings/config.h"

#include "settings/language.h"
#include "platform/user_port.h"

namespace korvan {
namespace {

// Each offset is the previous one plus the size of its field, a string[n] taking n + 1 bytes:
// RepPath at 81 = 0 + 81, and PackProg's four 16-byte slots end at 366 + 64 = 430.
constexpr std::size_t kPackerDir = 0, kRepPath = 81, kQwkPath = 162, kReserved243 = 243,
                      kReserved284 = 284, kMsgBasePath = 325, kPackProg = 366, kUnpackProg = 430,
                      kPackOpts = 494, kUnpackOpts = 538, kMaxMsgs = 582, kLanguage = 584,
                      kMarkRead = 586, kUseColours = 587, kLines4350 = 588, kReserved589 = 589,
                      kKeepMsgBase = 591, kReserved592 = 592, kSwapMode = 594, kReserved596 = 596,
                      kShowWelcome = 612, kReserved620 = 620;

// All or nothing: a 50-character directory fits the 80-character paths, but MsgBasePath (capacity
// 40) gets an empty string.
std::string fitted(std::string_view dir, std::size_t capacity) {
    return dir.size() <= capacity ? std::string(dir) : std::string();
}

// Reached only through config() and runTimeCopies() below.
TConfigRec gConfig;
RunTimeCopies gCopies;

}  // namespace

TConfigRec defaultConfig(std::string_view currentDir) {
    TConfigRec rec;
    rec.RepPath = fitted(currentDir, 80);
    rec.QwkPath = fitted(currentDir, 80);
    rec.MsgBasePath = fitted(currentDir, 40);
    rec.PackProg = {"", "zip", "arj", "jlha", "pak"};
    rec.UnpackProg = {"", "unzip", "arj", "lha", "pak"};
    rec.PackOpts = {"", "-jm", "m", "m", "M"};
    rec.UnpackOpts = {"", "-oj", "e", "e", "E"};
    return rec;
}

Bytes encodeConfig(const TConfigRec& rec) {
    // Starts zero-filled, so any byte that no field writes stays 0.
    Bytes b(kConfigSize, 0);
    std::uint8_t* p = b.data();
    writePascal(p + kPackerDir, 80, rec.PackerDir);
    writePascal(p + kRepPath, 80, rec.RepPath);
    writePascal(p + kQwkPath, 80, rec.QwkPath);
    writePascal(p + kReserved243, 40, rec.Reserved243);
    writePascal(p + kReserved284, 40, rec.Reserved284);
    writePascal(p + kMsgBasePath, 40, rec.MsgBasePath);
    // Index 0 of the archiver arrays is skipped; slot k sits at base + size * (k - 1), e.g.
    // PackOpts[3] at 494 + 22 = 516.
    for (int k = 1; k <= kArchivers; ++k) {
        writePascal(p + kPackProg + 16 * (k - 1), 15, rec.PackProg[k]);
        writePascal(p + kUnpackProg + 16 * (k - 1), 15, rec.UnpackProg[k]);
        writePascal(p + kPackOpts + 11 * (k - 1), 10, rec.PackOpts[k]);
        writePascal(p + kUnpackOpts + 11 * (k - 1), 10, rec.UnpackOpts[k]);
    }
    writeLe16(p + kMaxMsgs, rec.MaxMsgsPerArea);
    writeLe16(p + kLanguage, rec.Language);
    p[kMarkRead] = rec.MarkRead;
    p[kUseColours] = rec.UseColours;
    p[kLines4350] = rec.Lines4350;
    writeLe16(p + kReserved589, rec.Reserved589);
    p[kKeepMsgBase] = rec.KeepMsgBase;
    writeLe16(p + kReserved592, rec.Reserved592);
    writeLe16(p + kSwapMode, rec.SwapMode);
    for (int i = 0; i < 8; ++i) writeLe16(p + kReserved596 + 2 * i, rec.Reserved596[i]);
    // Same order as the eight flag bytes 612 to 619 of the layout; the pointer list in
    // decodeConfig must keep that order too.
    const std::uint8_t flags[] = {rec.ShowWelcome,   rec.ShowIncludes,    rec.AdlibSound,
                                  rec.RandomTagline, rec.GenerateTagline, rec.ConfirmExit,
                                  rec.QuoteInitials, rec.StartInAreaList};
    for (std::size_t i = 0; i < sizeof flags; ++i) p[kShowWelcome + i] = flags[i];
    writeLe16(p + kReserved620, rec.Reserved620);
    return b;
}

// p must point at 622 readable bytes; flag bytes are taken as read and are not limited to 0 or 1.
TConfigRec decodeConfig(const std::uint8_t* p) {
    TConfigRec rec;
    rec.PackerDir = readPascal(p + kPackerDir, 80);
    rec.RepPath = readPascal(p + kRepPath, 80);
    rec.QwkPath = readPascal(p + kQwkPath, 80);
    rec.Reserved243 = readPascal(p + kReserved243, 40);
    rec.Reserved284 = readPascal(p + kReserved284, 40);
    rec.MsgBasePath = readPascal(p + kMsgBasePath, 40);
    for (int k = 1; k <= kArchivers; ++k) {
        rec.PackProg[k] = readPascal(p + kPackProg + 16 * (k - 1), 15);
        rec.UnpackProg[k] = readPascal(p + kUnpackProg + 16 * (k - 1), 15);
        rec.PackOpts[k] = readPascal(p + kPackOpts + 11 * (k - 1), 10);
        rec.UnpackOpts[k] = readPascal(p + kUnpackOpts + 11 * (k - 1), 10);
    }
    rec.MaxMsgsPerArea = readLe16(p + kMaxMsgs);
    rec.Language = readLe16(p + kLanguage);
    rec.MarkRead = p[kMarkRead];
    rec.UseColours = p[kUseColours];
    rec.Lines4350 = p[kLines4350];
    rec.Reserved589 = readLe16(p + kReserved589);
    rec.KeepMsgBase = p[kKeepMsgBase];
    rec.Reserved592 = readLe16(p + kReserved592);
    rec.SwapMode = readLe16(p + kSwapMode);
    for (int i = 0; i < 8; ++i) rec.Reserved596[i] = readLe16(p + kReserved596 + 2 * i);
    std::uint8_t* flags[] = {&rec.ShowWelcome,   &rec.ShowIncludes,    &rec.AdlibSound,
                             &rec.RandomTagline, &rec.GenerateTagline, &rec.ConfirmExit,
                             &rec.QuoteInitials, &rec.StartInAreaList};
    for (std::size_t i = 0; i < std::size(flags); ++i) *flags[i] = p[kShowWelcome + i];
    rec.Reserved620 = readLe16(p + kReserved620);
    return rec;
}

ConfigLoad loadConfig(const std::string& path, std::string_view currentDir, TConfigRec* rec,
                      UserPort* port, FileSystem& fs) {
    *rec = defaultConfig(currentDir);
    // Reset together with the defaults; the other run-time copies are set only after a successful
    // read, in applyRunTimeCopies.
    runTimeCopies().useColours = true;
    RecordFile file(kConfigSize, fs);
    // Missing covers any failure to open, not only an absent file.
    if (!file.open(path, RecordFile::Mode::Read, nullptr)) return ConfigLoad::Missing;
    Bytes bytes(kConfigSize);
    // Reads record 0 of 622 bytes, so a shorter file fails here; when port is null, no message is
    // shown.
    if (!file.read(0, bytes.data(), nullptr)) {
        file.close();
        // "You forgot to delete the config file!": an old, shorter record.
        if (port) port->ask("Du hast vergessen, die Config-Datei zu l\x94schen!", mfError | mfOKButton);
        return ConfigLoad::TooShort;
    }
    file.close();
    *rec = decodeConfig(bytes.data());
    // Only a fully read record gets here, so the language selector and swap modes change only on
    // success.
    applyRunTimeCopies(*rec);
    return ConfigLoad::Loaded;
}

bool saveConfig(const std::string& path, const TConfigRec& rec, std::string* err, FileSystem& fs) {
    // Through a temporary file, so a full disk cannot leave a cut record behind.
    Bytes bytes = encodeConfig(rec);
    // The bytes go out as one view of all 622 bytes, zeros included.
    return writeFileAtomically(fs, path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               err);
}

TConfigRec& config() { return gConfig; }
RunTimeCopies& runTimeCopies() { return gCopies; }

void applyRunTimeCopies(const TConfigRec& rec) {
    // Only the low byte selects the language: Language 0x0102 selects 2.
    setLanguage(static_cast<std::uint8_t>(rec.Language & 0xFF));
    gCopies.useColours = rec.UseColours != 0;
    gCopies.msgSwapMode = rec.SwapMode;
    // Both copies take the one SwapMode field.
    gCopies.editorSwapMode = rec.SwapMode;
}

}  // namespace korvan
