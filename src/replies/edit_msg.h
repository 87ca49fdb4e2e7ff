#pragma once
/// The window in which a message is written: the file editor on the
/// entry's text n.OUT with a menu bar of its own, a preview, the header to
/// change, and on closing the question whether to send. Sent, n.OUT and
/// n.HDR make an entry of the reply store in one step; when that fails
/// the window stays open with the text and says why. Not sent, the entry
/// is removed. On a hangup or termination the text is kept as a draft.
/// While it is open the message window's commands are off.

#include <memory>
#include <string>

#include "outgoing/reply_store.h"
#include "tv/twindow.h"

namespace korvan {

class OpenBoard;
class Services;
class TEditIndicator;
class TFileTextEditor;
class TMenuBar;

class TEditMsg : public TWindow {
public:
    /// Writes entry `replyNumber` of `board`'s reply store; the window keeps
    /// the board while it is open.
    TEditMsg(const TRect& bounds, std::shared_ptr<OpenBoard> board, std::int16_t area, long replyNumber,
             const TReplyHeader& header, bool isReply, Services& services);
    ~TEditMsg() override;

    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    /// Inactive, the editor's text is swapped out (when the swap setting
    /// says so); active again, it comes back.
    void setState(std::uint16_t flag, bool enable) override;
    void close() override;
    /// The title, shortened from the right so that it clears the indicator.
    std::string getTitle(int maxSize) override;

    /// Whether the window may close: asks "Exit Editor?" or "Send
    /// message?" and, to send, checks the share of quoted lines.
    bool confirm_close();
    void MsgPreview();
    void save_header();
    void change_header();
    /// Stores text and header as the entry, sent (Ready) or kept unsent
    /// (Draft). False, with the reason in `err`, when nothing was stored.
    bool saveEntry(ReplyStore::EntryState state, std::string* err);
    /// Whether the window holds something the store does not have yet.
    bool holdsUnsentText();
    /// Keeps what the window holds as an unsent draft (nothing to do
    /// counts as done); for the end of the program on a signal.
    bool saveDraft(std::string* err);
    long replyNumber() const { return replyNumber_; }
    const std::string& bbsId() const;
    /// The window has closed: reply lists re-read, the message commands
    /// are back.
    void done();

    TReplyHeader header;
    std::string ReplyFile;
    TFileTextEditor* Editor = nullptr;
    TMenuBar* MenuBar = nullptr;
    TEditIndicator* Indicator = nullptr;
    bool EditingExisting = false;
    bool Send = false;
    bool HeaderChanged = false;

private:
    void makeinterior();
    /// The bytes n.OUT gets for the editor's text.
    std::string savedText() const;
    ReplyStore& store() const;
    void markUnsent();

    std::shared_ptr<OpenBoard> board_;
    std::int16_t area_;
    long replyNumber_;
    bool isReply_;
    Services& services_;
};

/// A line counts as quoted when its first ">" is among its first three
/// characters. True when more than three quarters of the lines are.
bool mostlyQuoted(const std::vector<std::string>& lines);

/// The commands that are off while a message is written.
TCommandSet messageEditorCommands();

}  // namespace korvan
