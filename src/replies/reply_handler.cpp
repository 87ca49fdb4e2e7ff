/*
 * Shows a board's reply store as a list window and opens previews of its entries. The constructor
 * builds the list through load_replies, which reads each entry's header from the store and appends
 * one line for BBSID.REQ when it names any files. Delete, Edit and View read the focused line: a
 * line starting with kRequestLineStart stands for the request file, and any other line is parsed
 * by selected() for its entry number. A cmReplyStoreChanged broadcast reloads the list, and View
 * of an entry goes through showReplyPreview, which renders the stored text and FOOTER.TXT into a
 * TReplyPreview.
 */
#include "replies/reply_handler.h"

#include <algorithm>
#include <memory>

#include "outgoing/file_requests.h"
#include "outgoing/open_board.h"
#include "platform/file_system.h"
#include "qwk/door_id.h"
#include "platform/text_file.h"
#include "platform/user_port.h"
#include "qwk/text_lines.h"
#include "reader/file_viewer.h"
#include "reader/msg_text_view.h"
#include "reader/msg_view.h"
#include "reader/text_render.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/palettes.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tlistbox.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"
#include "ui/command_table.h"
#include "ui/commands.h"
#include "ui/services.h"

namespace korvan {
namespace {

// The line of the file-request list starts so; entries start with their number.
constexpr const char* kRequestLineStart = "REQ ";

// Buffer size handed to the preview's TMsgTextView.
constexpr std::size_t kPreviewBuffer = 16384;

// Keeps the bottom edge and moves the top to half of it: a desktop from row 0 to 25 gives rows 12
// to 25.
TRect lowerHalf(TRect r) {
    r.a.y = r.b.y / 2;
    return r;
}

// The preview of an entry: its text and the footer as the board will show
// them, in the message window's colours; Enter or Space closes it.
class TReplyPreview : public TWindow {
public:
    // The scroll bar sits in the frame's right column beside the text, which fills the area inside
    // the frame.
    TReplyPreview(const TRect& bounds, bool closeOnKeys, FileSystem& fs)
        : TWindow(bounds, lang(txt::kMessagePreview), wnNoNumber), closeOnKeys_(closeOnKeys) {
        TRect inner = getExtent();
        inner.grow(-1, -1);
        auto* bar = new TScrollBar(TRect(inner.b.x, inner.a.y, inner.b.x + 1, inner.b.y));
        bar->options |= ofPostProcess;  // it takes the keyboard: a long text is read with the keys
        insert(bar);
        text = new TMsgTextView(inner, bar, kPreviewBuffer, fs);
        insert(text);
    }
    // The preview uses the message window's palette rather than a dialog's, so the text has the
    // same colours as in the message window.
    const TPalette* getPalette() const override { return &msgViewPalette(); }
    void handleEvent(TEvent& event) override {
        // Only when built with closeOnKeys; otherwise Enter and Space reach the window and its
        // text view as usual.
        if (closeOnKeys_ && event.what == evKeyDown &&
            (event.keyDown.keyCode == kbEnter || event.keyDown.keyCode == kbSpace)) {
            clearEvent(event);
            close();
            return;
        }
        TWindow::handleEvent(event);
    }
    // Left public so that showReplyPreview can fill it after construction.
    TMsgTextView* text;

private:
    bool closeOnKeys_;
};

}  // namespace

void showReplyPreview(Services& services, const OpenBoard& board, const std::string& path, bool closeOnKeys) {
    std::vector<std::string> lines;
    // A stored text that cannot be read opens no window at all.
    if (!readStoredTextLines(path, &lines, services.fs())) return;
    std::vector<std::string> footer;
    // A missing or unreadable FOOTER.TXT only leaves the footer out; the preview still opens.
    if (!readUserTextLines("FOOTER.TXT", &footer, nullptr, services.fs())) footer.clear();
    lines.insert(lines.end(), footer.begin(), footer.end());

    // The preview covers the whole desktop.
    auto* preview = new TReplyPreview(services.desktop().getExtent(), closeOnKeys, services.fs());
    RenderOptions options;
    // The preview shows the colours the board will show.
    options.useColours = true;
    // Include lines are only expanded when the configuration asks for it, as on the board.
    options.showIncludes = services.config().ShowIncludes != 0;
    options.boardDir = board.dir() + "/";
    options.msgBasePath = services.config().MsgBasePath;
    // Text starts in white until a colour code in the text changes it.
    preview->text->colour.index = kWhite;
    LineWriter writer(*preview->text, preview->text->colour, options, board.fs());
    for (const std::string& line : lines) {
        // A line of "%%" followed by at least one character is an include directive; with
        // ShowIncludes off it is dropped, not shown as text, and a bare "%%" is written as an
        // ordinary line.
        if (line.size() >= 3 && line.compare(0, 2, "%%") == 0) {
            if (options.showIncludes) writer.include(line);
        } else {
            writer.writeLine(line);
        }
    }
    // The view is flushed before the window is inserted, so it shows the complete text from its
    // first draw.
    preview->text->flush();
    services.desktop().insert(preview);
}

// Window number 2, placed in the lower half of the desktop, titled with the board's BBS id.
TReplyHandler::TReplyHandler(const TRect& desktopExtent, std::shared_ptr<OpenBoard> board, Services& services,
                             EditEntry editEntry)
    : TWindow(lowerHalf(desktopExtent), lang(txt::kHandleRepliesTo) + board->bbsId(), 2),
      board_(std::move(board)),
      services_(services),
      store_(board_->replies()),
      editEntry_(std::move(editEntry)) {
    // Movable and closable only: no zoom or resize.
    flags = wfMove | wfClose;
    // Broadcasts are needed for cmReplyStoreChanged, which other windows send when the store
    // changes.
    eventMask |= evBroadcast;
    int h = size.y;
    // The buttons keep to the right edge: on a terminal wider than 80
    // columns the list grows, and long subjects show further.
    const int bar = std::max(65, size.x - 15);
    // Column headings over the list; the Area/To column of a line is 29 characters wide, see
    // replyListLine.
    insert(new TStaticText(TRect(5, 1, 13, 2), "Area/To"));
    insert(new TStaticText(TRect(35, 1, 43, 2), "Subject"));
    // bar is at least column 65; an 80-column window gives 65, a 120-column one 105, and the
    // buttons stay 2 columns right of it.
    scrollBar_ = new TScrollBar(TRect(bar, 2, bar + 1, h - 1));
    insert(scrollBar_);
    insert(commandButton(Scope::ReplyList, cmDeleteReply, TRect(bar + 2, 2, bar + 13, 4), bfNormal));
    insert(commandButton(Scope::ReplyList, cmEditReply, TRect(bar + 2, 4, bar + 13, 6), bfNormal));
    insert(commandButton(Scope::ReplyList, cmViewReply, TRect(bar + 2, 6, bar + 13, 8), bfNormal));
    // Cancel sends cmClose, which handleEvent directs at this window.
    insert(new TButton(TRect(bar + 2, 9, bar + 13, 11), lang(txt::kCancel), cmClose, bfDefault));
    // One column, from x = 1 up to the scroll bar.
    list_ = new TListBox(TRect(1, 2, bar, h - 1), 1, scrollBar_);
    insert(list_);
    // The list must exist before loading, since load_replies hands it the new collection.
    load_replies();
    if (!editEntry_) disableCommand(cmEditReply);
}

// The colours of a dialog.
const TPalette* TReplyHandler::getPalette() const { return &grayDialogPalette(); }

// Rebuilds the whole collection on each call and replaces the list's contents; the focused line
// may change.
void TReplyHandler::load_replies() {
    auto items = std::make_unique<TStringCollection>();
    std::vector<std::string> skipped;
    for (long n : store_.entries(&skipped)) {
        TReplyHeader header;
        // An entry whose header cannot be read is left out of the list without a message.
        if (!store_.readHeader(n, &header)) continue;
        // Private entries need no area name, since their line shows the recipient instead.
        std::string area = header.Private ? "" : board_->areaName(static_cast<std::uint16_t>(header.Area));
        items->insert(replyListLine(n, header, area, store_.isDraft(n)));
    }
    // Requested files leave as one REQUEST message when the packet is
    // built: listed too, so that they can be seen and cancelled.
    std::vector<std::string> requested;
    // Blank lines of the file are skipped, the rest are trimmed and joined with single spaces, so
    // "A.ZIP" and "B.ZIP" become "A.ZIP B.ZIP".
    if (fileExists(services_.fs(), requestsPath()) && readTextLines(requestsPath(), &requested, services_.fs())) {
        std::string names;
        for (const std::string& r : requested)
            if (std::string name = trimBlanks(r); !name.empty()) names += (names.empty() ? "" : " ") + name;
        // A file with only blank lines gives no line.
        if (!names.empty()) {
            std::string to = controlName(board_->doorId());
            // Padded or cut to 29 characters, the width replyListLine gives the Area/To column.
            to.resize(29, ' ');
            // The line starts with kRequestLineStart instead of a number, which requestLineFocused
            // relies on and which keeps selected() from being asked for it.
            items->insert(std::string(kRequestLineStart) + to + " REQUEST: " + names);
        }
    }
    list_->newList(std::move(items));
    // After the first warning, later reloads stay silent, even when new problems appear.
    if (warned_) return;
    std::string why = store_.problem();
    for (const std::string& name : skipped)
        why += (why.empty() ? "" : "\r") + name + (language() == kGerman ? " ist ein Verweis: \x81" "bergangen" : " is a symbolic link: skipped");
    // Nothing to report leaves warned_ false, so a later problem is still shown.
    if (why.empty()) return;
    warned_ = true;
    services_.port().ask(why, mfError | mfOKButton);
}

std::string TReplyHandler::requestsPath() const { return requestListPath(*board_); }

bool TReplyHandler::requestLineFocused() const {
    // True only when the focused text starts with "REQ "; an empty list gives false.
    return list_->focusedText().rfind(kRequestLineStart, 0) == 0;
}

void TReplyHandler::reread_list() {
    load_replies();
    list_->drawView();
}

// Reads the number back from the line's text: "07 Sysop ..." gives 7. Only the first 50 characters
// are looked at, leading blanks are skipped, and the number ends at the first space.
long TReplyHandler::selected() {
    std::string text = list_->focusedText();
    // An empty list or no focus gives 0 without a message, which every caller treats as nothing to
    // do.
    if (text.empty()) return 0;
    text = text.substr(0, 50);
    text.erase(0, text.find_first_not_of(' '));
    std::size_t space = text.find(' ');
    long n = 0;
    // A line with no space, a non-decimal start or a negative number is reported to the user and
    // gives -1.
    if (space == std::string::npos || !parseDecimal(text.substr(0, space), &n) || n < 0) {
        services_.port().ask(lang(txt::kInvalidSelection), mfError | mfOKButton);
        return -1;
    }
    return n;
}

void TReplyHandler::delete_msg() {
    // Nothing focused: no question is asked.
    if (list_->focusedText().empty()) return;
    // The user is asked before either kind of line is deleted; anything but Yes leaves everything
    // as is.
    if (services_.port().ask(lang(txt::kReallyDeleteMessage), mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
    if (requestLineFocused()) {
        // Deleting the request line removes the whole request file, every requested file at once.
        if (fileExists(services_.fs(), requestsPath()) && !removeFile(services_.fs(), requestsPath(), nullptr))
            services_.port().ask(lang(txt::kErrorErasing) + requestsPath(), mfError | mfOKButton);
        // The list is reread even after a failed removal, so it shows what is actually on disk.
        reread_list();
        return;
    }
    long n = selected();
    // 0 or -1 from selected(): the error, if any, has already been shown.
    if (n <= 0) return;
    // The header first: without it nothing of the entry is sent.
    for (const std::string& path : {store_.headerPath(n), store_.textPath(n), store_.draftPath(n), store_.sentPath(n)})
        if (fileExists(services_.fs(), path) && !removeFile(services_.fs(), path, nullptr))
            services_.port().ask(lang(txt::kErrorErasing) + path, mfError | mfOKButton);
    // An error erasing one file does not stop the others from being tried.
    reread_list();
}

void TReplyHandler::viewmsg() {
    if (requestLineFocused()) {
        // The request file opens as a plain text window titled BBSID.REQ, read through the board's
        // file system.
        services_.desktop().insert(makeTextFileWindow(services_.desktop().getExtent(), board_->bbsId() + ".REQ", requestsPath(), board_->fs()));
        return;
    }
    long n = selected();
    // The entry's text is previewed with Enter and Space closing the window.
    if (n > 0) showReplyPreview(services_, *board_, store_.textPath(n), true);
}

void TReplyHandler::EditMsg() {
    if (requestLineFocused()) return;  // the list is made by requests, not edited
    long n = selected();
    // Edit without a callback does nothing, even when the command reaches the window.
    if (n <= 0 || !editEntry_) return;
    TReplyHeader header;
    // The header is read fresh from disk, so the editor gets what is stored now, not what the list
    // showed.
    if (!store_.readHeader(n, &header)) {
        services_.port().ask(lang(txt::kErrorOpeningFile) + store_.headerPath(n), mfError | mfOKButton);
        return;
    }
    editEntry_(n, header);
}

void TReplyHandler::handleEvent(TEvent& event) {
    // Handled first so the list is reread before any other processing, and consumed so it goes no
    // further.
    if (event.what == evBroadcast && event.message.command == cmReplyStoreChanged) {
        reread_list();
        clearEvent(event);
        return;
    }
    // Keys are looked up in the ReplyList command table, so the delete key bound there works
    // without focusing the Delete button.
    if (event.what == evKeyDown && windowKeyCommand(Scope::ReplyList, event.keyDown.keyCode) == cmDeleteReply) {
        clearEvent(event);
        delete_msg();
        return;
    }
    if (event.what == evCommand) {
        switch (event.message.command) {
            case cmDeleteReply: clearEvent(event); delete_msg(); return;
            case cmEditReply: clearEvent(event); EditMsg(); return;
            case cmViewReply: clearEvent(event); viewmsg(); return;
            // The Cancel button closes this window, whoever sent it.
            case cmClose: event.message.infoPtr = nullptr; break;
            default: break;
        }
    }
    // Everything else, including cmClose with its target set to this window, is handled by
    // TWindow.
    TWindow::handleEvent(event);
}

}  // namespace korvan
