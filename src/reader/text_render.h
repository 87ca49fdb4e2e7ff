#pragma once
/// Turns stored message text (QWK blocks with 0xE3 line ends, colour codes,
/// ANSI sequences and "%%NAME" include lines) into the lines of a text
/// view. Every line written gets a full colour prefix ("\NO\YE" ...), so a
/// line can be drawn without looking at the lines above it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/ansi_canvas.h"
#include "reader/colour_codes.h"

namespace korvan {

/// Where rendered text goes: appended to a text view's buffer, where "\n"
/// ends a line and "\r" is dropped.
class FileSystem;

class TextChannel {
public:
    virtual ~TextChannel() = default;
    virtual void write(std::string_view text) = 0;
    /// The text is complete: a row still open (a last line ending in "_")
    /// is shown as it stands.
    virtual void flush() {}
};

/// Where include files are looked for, and the switches that apply.
struct RenderOptions {
    bool useColours = true;     ///< the run-time colour flag
    bool showIncludes = true;   ///< ShowIncludes
    std::string boardDir;       ///< the board directory, "" or ending in "/"
    std::string msgBasePath;    ///< MsgBasePath, "" or ending in "/"
    /// The text is Unicode message text (see platform/charset.h): an 0xE3
    /// that starts a character ends no line.
    bool unicode = false;
};

/// The longest line that can still be an include line.
constexpr std::size_t kMaxRenderedLine = 200;

/// Finds an include file: `name` must be a plain file name; it is looked for
/// (without regard to case) in the board's INCLUDE directory, then in the
/// message base's. Empty when not found or when the name would leave the
/// directory.
std::string findIncludeFile(FileSystem& fs, const RenderOptions& options, std::string_view name);

/// Writes lines into a channel with the view's colour state.
class LineWriter {
public:
    /// Include files are read through `fs`.
    LineWriter(TextChannel& channel, ColourState& state, const RenderOptions& options, FileSystem& fs)
        : channel_(channel), state_(state), options_(options), fs_(fs) {}

    /// Writes a line with the current colour prefix; a line ending in "_"
    /// continues on the same row (the "_" becomes a blank).
    void writeLine(std::string_view line);
    /// Expands an include line ("%%NAME"), or writes the "not found" line.
    void include(std::string_view line);
    /// Renders message text: 0xE3 ends a line; every line is written whole,
    /// for the view to wrap. Flushes the channel at the end.
    /// Text that paints a screen with ANSI is drawn on one instead, and its
    /// rows are written.
    void render(std::string_view text);

private:
    /// The lines of the file an include line names, TABs expanded, or the
    /// "not found" line (false). Call only with ShowIncludes on.
    bool readInclude(std::string_view line, std::vector<std::string>* lines) const;
    void renderScreen(std::string_view text);

    TextChannel& channel_;
    ColourState& state_;
    const RenderOptions& options_;
    FileSystem& fs_;
    AnsiColourConverter ansi_;
};

/// Type mode: the text as ANSI for the console, one call of `out` per line
/// (without line end), and `more` after the first 23 screen rows and every
/// 24 rows after that (a line takes the rows it takes on an 80-column
/// screen: long lines more than one, cursor movements fewer). Backquotes are read as ESC; "%%NAME" lines show
/// NAME.ANS from the include directories. Lines longer than 250 characters
/// are written in pieces.
void typeText(std::string_view text, const RenderOptions& options, FileSystem& fs,
              const std::function<void(std::string_view)>& out, const std::function<void()>& more);

}  // namespace korvan
