#pragma once
/// The header of a message before it is written: addressee, subject,
/// tagline, private flag, area and carbon copies (TMsgHeaderDlg), with the
/// area chooser (TAreaDlg), the copies dialog (TCopyDlg, lists saved as
/// .CCL files) and the tagline chooser over QWKTAGL.TXT (TChooseTagline).

#include <array>
#include <string>

#include "outgoing/reply_store.h"
#include "tv/tdialog.h"

namespace korvan {

class FileSystem;
class OpenBoard;
class Services;
class TCheckBoxes;
class TInputLine;
class TListBox;
class TWholeItemListBox;
class TStaticText;

constexpr const char* kTaglineFile = "QWKTAGL.TXT";
constexpr std::size_t kCopyListSize = 260;

class TMsgHeaderDlg : public TDialog {
public:
    /// The dialog on `bounds` for `header` of a message to `board`, which
    /// must outlive it. Disables the message window's Enter command (130)
    /// while a header is edited: the caller enables it again when the
    /// dialog is cancelled.
    TMsgHeaderDlg(const TRect& bounds, const TReplyHeader& header, const OpenBoard& board, Services& services);

    void handleEvent(TEvent& event) override;
    bool valid(std::uint16_t command) override;

    void random_tagline();
    void choose_tagline();
    /// The dialog's values into `header` (From stays).
    void get_header(TReplyHeader* header) const;
    void show_quote();
    void show_strip();
    bool quote_checked() const;
    bool strip_checked() const;
    void change_area();
    void edit_copies();

    TInputLine* To = nullptr;
    TInputLine* Subject = nullptr;
    TInputLine* Tagline = nullptr;
    TCheckBoxes* Private = nullptr;
    TCheckBoxes* Quote = nullptr;
    TCheckBoxes* Strip = nullptr;
    TStaticText* AreaName = nullptr;
    std::int16_t Area = 0;
    std::array<std::string, kReplyCopies> Copies;

private:
    const OpenBoard& board_;
    Services& services_;
};

/// Chooses one of the board's conferences; chosen() after OK.
class TAreaDlg : public TDialog {
public:
    TAreaDlg(const OpenBoard& board, Services& services);
    void read_area_list();
    bool valid(std::uint16_t command) override;
    long chosen() const { return chosen_; }
    TWholeItemListBox* List = nullptr;

private:
    const OpenBoard& board_;
    Services& services_;
    long chosen_ = -1;
};

/// Ten carbon-copy addressees; Save and Load keep lists in .CCL files.
class TCopyDlg : public TDialog {
public:
    TCopyDlg(const std::array<std::string, kReplyCopies>& copies, Services& services);
    void handleEvent(TEvent& event) override;
    std::array<std::string, kReplyCopies> get_copies() const;
    void save_list();
    void load_list();
    std::array<TInputLine*, kReplyCopies> Inputs{};

private:
    Services& services_;
};

/// The lines of QWKTAGL.TXT in a list, read through a line index.
class TChooseTagline : public TDialog {
public:
    /// QWKTAGL.TXT is read through `fs`.
    explicit TChooseTagline(FileSystem& fs);
    /// The focused line, at most 60 characters.
    std::string chosen() const;
    TListBox* List = nullptr;
};

/// A .CCL record: ten string[25] at 26-byte steps.
std::array<std::uint8_t, kCopyListSize> encodeCopyList(const std::array<std::string, kReplyCopies>& copies);
std::array<std::string, kReplyCopies> decodeCopyList(const std::array<std::uint8_t, kCopyListSize>& record);

/// Line k (1-based) of the user's text file `path` (decoded like every
/// user file); the number of lines with `count`. False when the file
/// cannot be read. Read through `fs`.
bool countLines(FileSystem& fs, const std::string& path, long* count);
bool nthLine(FileSystem& fs, const std::string& path, long k, std::string* line);

}  // namespace korvan
