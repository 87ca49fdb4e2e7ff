#pragma once
/// The file dialog: an input line with a label and a history list, the
/// files of a directory that match a wildcard (without regard to case)
/// followed by its subdirectories, Open (or OK) and Cancel, and a line that
/// shows the directory and the focused file. Choosing a directory, or
/// typing one, changes into it; typing a wildcard shows that; a name ends
/// the dialog, and getFileName gives it with its full path.
///
/// The dialog starts in the directory it is given. When that cannot be
/// read it says so and shows no files rather than another directory.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "tv/tdialog.h"
#include "tv/tlistviewer.h"

namespace korvan {

class FileSystem;
class TInputLine;
class TScrollBar;

// Which button ends the dialog with a name.
constexpr std::uint16_t fdOKButton = 0x0001;
constexpr std::uint16_t fdOpenButton = 0x0002;

constexpr std::uint16_t cmFileOpen = 1001;
constexpr std::uint16_t cmFileFocused = 57;

struct FileListEntry {
    std::string name;   ///< as on disk
    std::string shown;  ///< CP437, directories with a "/" after the name
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::time_t modified = 0;
};

class TFileList : public TListViewer {
public:
    TFileList(const TRect& bounds, TScrollBar* vScrollBar);
    std::string getText(int item, int maxLen) override;
    void focusItem(int item) override;
    void setEntries(std::vector<FileListEntry> entries);
    const FileListEntry* focusedEntry() const;

    std::vector<FileListEntry> entries;
};

/// The two lines under the list: the directory and wildcard, and the
/// focused file's size and date (or why the directory cannot be shown).
class TFileInfoPane : public TView {
public:
    explicit TFileInfoPane(const TRect& bounds);
    void draw() override;
    const TPalette* getPalette() const override;
    std::string top;
    std::string bottom;
};

class TFileDialog : public TDialog {
public:
    TFileDialog(std::string_view wildcard, std::string title, std::string inputLabel, std::uint16_t options,
                std::uint8_t historyId, std::string_view directory, FileSystem& fs);

    void handleEvent(TEvent& event) override;
    bool valid(std::uint16_t command) override;

    /// The chosen file with its full path (after the dialog ended with its
    /// Open or OK command).
    const std::string& getFileName() const { return fileName_; }
    /// The directory shown, ending in "/".
    const std::string& directory() const { return directory_; }
    const std::string& wildcard() const { return wildcard_; }
    /// Why the directory could not be read; empty when it could.
    const std::string& error() const { return error_; }
    /// Shows `dir` (absolute or relative to the one shown). False, with the
    /// reason in the info line, when it cannot be read.
    bool changeDir(const std::string& dir);

    TInputLine* fileName;
    TFileList* fileList;
    TFileInfoPane* info;

private:
    void updateInfo();
    /// Acts on the text of the input line: true when it names a file.
    bool takeInput();

    FileSystem& fs_;
    std::string directory_;
    std::string wildcard_;
    std::string fileName_;
    std::string error_;
};

/// `path` with "." and ".." components and doubled "/" removed.
std::string normalizePath(std::string_view path);

}  // namespace korvan
