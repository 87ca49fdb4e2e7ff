#pragma once
/// TFileTextEditor binds an editor to a file: it loads the text when made
/// and saves it back. Files from outside may be UTF-8 or CP437 with any
/// line ends (platform/text_file.h); a file is saved in the form it was
/// loaded in, through a new file in the same directory that then replaces
/// the old one, so a failed save leaves the old file whole.

#include <string>

#include "editor/text_editor.h"
#include "platform/text_file.h"

namespace korvan {

constexpr std::uint16_t cmEdSave = 32;
constexpr std::uint16_t cmEdSaveAs = 33;
constexpr std::uint16_t cmEdSaveClose = 85;
constexpr std::uint16_t cmEdTitleChanged = 523;
constexpr std::uint16_t cmEdRedraw = 524;

/// The block a file editor starts with and grows by.
extern std::uint16_t FileEditorBufSize;

/// What loading a file came to.
enum class LoadResult : std::uint8_t {
    Loaded,
    Missing,     ///< no such file: an empty text that saving creates
    Unreadable,  ///< not a regular file, no permission, a read error
    TooBig,      ///< more than 65520 bytes of text
};

class TFileTextEditor : public TTextEditor {
public:
    /// Loads `fileName` (made a full path) unless it is empty. Without
    /// `followLinks` a symbolic link of that name is not read (Unreadable).
    TFileTextEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                    TEditIndicator* indicator, std::string_view fileName, bool followLinks,
                    FileSystem& fs);

    void handleEvent(TEvent& event) override;
    bool valid(std::uint16_t command) override;
    bool resizeBuffer(std::uint32_t newSize) override;
    void refreshCommands() override;
    void setState(std::uint16_t flag, bool enable) override;

    /// Saves the text as one of KORVAN's stored formats, CP437 with CR LF,
    /// whatever form the file was loaded in; right after making the editor.
    void useStoredForm() {
        StoredForm = true;
        Form = TextFileForm{};
    }

    bool loadFile();
    bool save();
    bool saveAs();
    bool saveFile();

    std::string FileName;
    TextFileForm Form;
    /// The file is one of KORVAN's stored formats (a reply's n.OUT): it is
    /// saved as CP437 with CR LF whatever form it was loaded in. Set by
    /// useStoredForm().
    bool StoredForm = false;
    /// How the last load ended. A text that failed to load for any reason
    /// but a missing file is never saved over that file.
    LoadResult Loaded = LoadResult::Missing;
    bool FollowLinks = true;
    /// Characters of the last load that had no CP437 form of their own.
    std::size_t Replaced = 0;

protected:
    /// Reloads the file, when it was loaded from one, after the swapped
    /// text could not be read back.
    void textLost() override;
};

/// The block size of a file editor for `size` bytes: a multiple of 4096
/// (4096 for nothing), 65520 above 61440.
std::uint16_t fileEditorBlock(std::uint32_t size);

/// `name` as a full path (relative names joined to the working directory).
std::string fullPath(std::string_view name);

/// Reads the text file `path` as CP437 with CR LF line ends (at most
/// kMaxEditorText bytes of it); never blocks on a FIFO. Without
/// `followLinks` a symbolic link is Unreadable. `replaced`, when given,
/// counts characters that took a look-alike.
LoadResult readTextFile(const std::string& path, std::string* text, TextFileForm* form, bool followLinks,
                        std::size_t* replaced, FileSystem& fs);

/// Writes `bytes` to `path` through a new file in its directory renamed
/// over it (writeFileVia); false with `*creating` set when that file could
/// not be made. A file replaced keeps its permissions. Without
/// `followLinks` a link of that name is replaced, not followed.
bool writeFileSafely(const std::string& path, std::string_view bytes, bool* creating, bool followLinks,
                     FileSystem& fs);

}  // namespace korvan
