#pragma once
/// The scan dialog, which copies the messages holding a text into the
/// scan-result area 999, and the list of the personal messages of
/// PERSONAL.DIR.

#include <optional>
#include <string>
#include <vector>

#include "msgbase/records.h"
#include "tv/tdialog.h"

namespace korvan {

class MessageBase;
class OpenBoard;
class TCheckBoxes;
class TInputLine;
class TRadioButtons;
class TListBox;
class UserPort;

/// Its Search button scans and then closes the dialog; found() tells
/// whether area 999 now holds the result.
class TScanDialog : public TDialog {
public:
    /// `port` says what the scan found or why it failed.
    TScanDialog(MessageBase& base, int area, UserPort& port);
    void handleEvent(TEvent& event) override;
    bool found() const { return found_; }

    TInputLine* input = nullptr;
    TRadioButtons* what = nullptr;  ///< subject, body, all
    TCheckBoxes* flags = nullptr;   ///< case sensitive, all areas

private:
    void doScan();

    MessageBase& base_;
    int area_;
    UserPort& port_;
    bool found_ = false;
};

/// A personal-list line: the area's name in 15 columns, " ", the sender in
/// 27 and the subject in 27.
std::string personalLine(const std::string& areaName, const TPersonalRec& rec);

/// The records of PERSONAL.DIR in file order; none when it cannot be read.
/// A partial record at the end is left out.
std::vector<TPersonalRec> readPersonal(const MessageBase& base);

/// Which message follows (area, msg) in PERSONAL.DIR order: the first record
/// of the same area with a higher number or of a higher area, else the
/// first record. Nothing for an empty list.
std::optional<TPersonalRec> nextPersonal(const std::vector<TPersonalRec>& list, int area, long msg);

/// The personal messages dialog; OK (Goto, a double click) picks the
/// focused line's message.
class TPersonalDlg : public TDialog {
public:
    /// Lists the board's personal messages, naming their areas as the
    /// board's CONTROL.DAT did when it was opened; `board` outlives it.
    TPersonalDlg(const TRect& bounds, const OpenBoard& board, int area, long msg);
    void handleEvent(TEvent& event) override;

    bool chosen = false;
    int chosenArea = 0;
    long chosenMsg = 0;
    TListBox* list = nullptr;

private:
    const MessageBase& base_;
};

}  // namespace korvan
