#pragma once
/// The configuration dialog (Options > Setup) and the archiver dialog
/// (Options > Programs). Both edit the configuration record and save it to
/// KORVAN.CFG when OK is pressed; Cancel leaves everything as it was.

#include <cstdint>
#include <functional>
#include <string>

#include "settings/config.h"
#include "tv/tcluster.h"
#include "tv/tdialog.h"
#include "tv/tinputline.h"

namespace korvan {

// Help contexts of the two dialogs and their controls.
constexpr std::uint16_t hcConfigDialog = 17;
constexpr std::uint16_t hcQwkPath = 18;
constexpr std::uint16_t hcRepPath = 19;
constexpr std::uint16_t hcPackerDir = 20;
constexpr std::uint16_t hcMsgBasePath = 21;
constexpr std::uint16_t hcLanguage = 22;
constexpr std::uint16_t hcScreen = 23;
constexpr std::uint16_t hcMaxMsgs = 24;
constexpr std::uint16_t hcOptionFlags = 25;
constexpr std::uint16_t hcSwapping = 26;
constexpr std::uint16_t hcProgramsDialog = 1003;

/// What the configuration dialog asks of the application once OK is pressed.
struct ConfigDlgHost {
    std::function<void()> help;                       ///< help on the focused control
    std::function<void()> rebuildMenu;                ///< the language changed
    std::function<void(std::uint16_t)> command;       ///< 103 or 104: the screen follows
    std::function<void()> packetDirectoryChanged;     ///< broadcast 159
};

/// The most messages per area as typed: leading blanks are skipped; a text
/// that is not wholly a number of 0 to 65535 gives 0.
std::uint16_t parseMaxMsgs(std::string_view text);

/// `dir` with a "/" appended when it is not empty, does not end in one and
/// the field of `capacity` bytes has room for it.
std::string withSeparator(std::string dir, std::size_t capacity);

/// Creates `path` and every missing parent (mode 0755 under the umask).
/// False when a part exists as something else than a directory or cannot
/// be made.
bool createDirectories(FileSystem& fs, const std::string& path);

/// Asks to create a missing directory and creates it on Yes; an empty or
/// existing path passes without a question.
void checkPath(FileSystem& fs, const std::string& path);

class TConfigDlg : public TDialog {
public:
    /// The set-up is saved, and missing directories made, through `fs`.
    TConfigDlg(TConfigRec& rec, ConfigDlgHost host, FileSystem& fs);
    void handleEvent(TEvent& event) override;

    /// Copies the controls into the record (steps 1-8 of OK without the save).
    void apply();

    TInputLine* QwkPath;
    TInputLine* RepPath;
    TInputLine* PackerDir;
    TInputLine* MaxMsgs;
    TInputLine* MsgBasePath;
    TRadioButtons* Swap;
    TRadioButtons* Language;
    TRadioButtons* Screen;
    TCheckBoxes* Flags;

private:
    void confirm();
    TConfigRec& rec_;
    ConfigDlgHost host_;
    FileSystem& fs_;
};

class TPackerDlg : public TDialog {
public:
    /// The set-up is saved through `fs`.
    TPackerDlg(TConfigRec& rec, FileSystem& fs);
    void handleEvent(TEvent& event) override;

    /// Row k-1 holds archiver k: pack program, pack options, unpack program,
    /// unpack options.
    TInputLine* Lines[kArchivers][4];

private:
    TConfigRec& rec_;
    FileSystem& fs_;
};

}  // namespace korvan
