#pragma once
/// TMsgView is the window in which one board's messages are read: a header
/// of four lines above the message text, moving between messages and
/// areas, marking messages read and kept, and the lists. While it is open
/// the message commands work and opening another packet does not.

#include <memory>
#include <string>

#include "msgbase/message_base.h"
#include "outgoing/open_board.h"
#include "outgoing/shown_message.h"
#include "reader/navigation.h"
#include "tv/twindow.h"

namespace korvan {

class Services;
class TMsgTextView;
class TMsgView;
class TScrollBar;
class TStaticText;

/// The signals the reader asks for.
enum class Tune { Personal, Area };

/// What the message window asks of the application.
class MsgViewHost {
public:
    virtual ~MsgViewHost() = default;
    virtual void showWelcome(const std::string& bbsId) = 0;
    virtual void showGoodbye(const std::string& bbsId) = 0;
    virtual void playTune(Tune tune) = 0;
    /// Builds the board's REP packet from its replies; 0 when it was packed
    /// or there was nothing to pack, else the archiver's status.
    virtual int buildRep(const OpenBoard& board) = 0;
    /// Opens the board's reply list.
    virtual void openReplies(const std::shared_ptr<OpenBoard>& board) = 0;
    /// Runs the board's Area Management dialog.
    virtual void manageAreas(OpenBoard& board) = 0;
    /// A command that writes something from the current message (forward,
    /// steal tagline ...): the reply store is the application's.
    virtual void compose(std::uint16_t command, TMsgView& view) = 0;
    /// Opens the board's new-files window on `path` (its NEWFILES.DAT),
    /// from which files are requested.
    virtual void openNewFiles(const std::shared_ptr<OpenBoard>& board, const std::string& path) = 0;
};

class TMsgView : public TWindow {
public:
    /// Opens the board's window: number `number`, and when `askClearReplies`
    /// the question whether to delete old replies. Shows the first unread
    /// message and makes the board the services' open board until the
    /// window closes. `host` and `services` must outlive the window.
    TMsgView(const TRect& bounds, std::shared_ptr<OpenBoard> board, int number, bool askClearReplies,
             MsgViewHost& host, Services& services);
    ~TMsgView() override;

    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    /// Inactive, the text view's buffer is swapped out (when the swap
    /// setting says so); active again, it comes back.
    void setState(std::uint16_t flag, bool enable) override;
    /// Closing the window: removes the scan result, builds the REP packet,
    /// gives the commands back, shows the goodbye screen and, without
    /// KeepMsgBase, removes the board.
    void close() override;
    /// The closing steps without freeing the window (the application calls
    /// it when it quits with the window open); runs once.
    void done();

    // Operations.
    void next_msg();
    void prev_msg();
    void first_msg();
    void last_msg();
    void next_unread();
    void Show_Message(long n);
    void type_msg(long n);
    /// Opens the full-header view of the message shown.
    void all_headers();
    void switch_area(bool advance);
    bool choose_area(bool advance);
    void choose_msg();
    void goto_msg_num();
    void toggle_keep(long n);
    void clear_replies();
    void search_msgs();
    void personal_msgs();
    void next_personal();
    void system_info();
    void show_new_files();
    void session_info();
    void show_bulletins();
    /// Shows message n of `area` leaving it unread.
    void showUnmarked(int area, long n);

    bool MarkOnShow = true;
    TMsgTextView* TextView = nullptr;
    TScrollBar* VScroll = nullptr;
    std::string BoardDir;
    int CurArea = 0;
    long CurMsg = 0;
    std::string UserName;
    TStaticText* HeaderLines[5] = {};

    MessageBase& base() { return board_->base(); }
    OpenBoard& board() { return *board_; }
    const std::shared_ptr<OpenBoard>& sharedBoard() const { return board_; }
    Services& services() { return services_; }

    /// Message `n` of the current area (CurMsg: the one shown), for what a
    /// command does with it.
    ShownMessage message(long n) const;

private:
    void space();
    void enterKey();
    std::string workDir() const;

    MsgViewHost& host_;
    Services& services_;
    std::shared_ptr<OpenBoard> board_;
    bool done_ = false;
};

/// The commands that work only while a message window is open, as a set.
TCommandSet messageCommandSet();

/// The message window's palette: frame, scroll bar and header entries, then
/// the 16 text colours and the 15 blinking ones.
const TPalette& msgViewPalette();

}  // namespace korvan
