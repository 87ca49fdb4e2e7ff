#pragma once
/// The reply list of a board (F9 in the message window): every entry of
/// its reply store, one line each, and a line for the requested files
/// (BBSID.REQ), in the lower half of the desktop, with Delete, Edit, View
/// and Cancel.

#include <functional>
#include <memory>
#include <string>

#include "outgoing/reply_store.h"
#include "tv/twindow.h"

namespace korvan {

class OpenBoard;
class Services;
class TListBox;
class TScrollBar;

/// Opens a window over the desktop showing the text file `path` of the
/// board and FOOTER.TXT as the board will show them. `closeOnKeys`:
/// Enter and Space close it. Nothing when the file cannot be read.
void showReplyPreview(Services& services, const OpenBoard& board, const std::string& path, bool closeOnKeys);

class TReplyHandler : public TWindow {
public:
    /// Called by Edit with the entry's number and header; the message editor
    /// window is opened through it.
    using EditEntry = std::function<void(long n, const TReplyHeader& header)>;

    /// `services` must outlive the window. Edit is disabled while
    /// `editEntry` is empty.
    TReplyHandler(const TRect& desktopExtent, std::shared_ptr<OpenBoard> board, Services& services,
                  EditEntry editEntry);

    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;

    void load_replies();
    void reread_list();
    void EditMsg();
    void delete_msg();
    void viewmsg();

    TListBox* list() const { return list_; }

private:
    /// The focused entry's number; 0 with nothing focused, -1 (after saying
    /// so) for a line that does not start with one.
    long selected();
    /// BBSID.REQ of the work directory, the files requested so far.
    std::string requestsPath() const;
    /// True when the focused line is the one that stands for BBSID.REQ.
    bool requestLineFocused() const;

    std::shared_ptr<OpenBoard> board_;
    Services& services_;
    ReplyStore& store_;
    EditEntry editEntry_;
    TListBox* list_ = nullptr;
    TScrollBar* scrollBar_ = nullptr;
    bool warned_ = false;  ///< what cannot be listed is said once
};

}  // namespace korvan
