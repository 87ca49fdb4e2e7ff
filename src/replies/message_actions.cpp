/*
 * Carries out the message window's actions that write something: forwarding the shown message into
 * a reply store, posting a new message, replying with an optional quote, and copying a tagline
 * into the user's tagline file. Forwarding builds the whole text and header itself and writes both
 * without an editor. Posting and replying first run the header dialog through editHeader. They
 * then insert a TEditMsg window on the desktop with the store's next free reply number. A reply
 * with Quote checked writes the quoted text under that number first, so the editor starts from it.
 */
#include "replies/message_actions.h"

#include "outgoing/open_board.h"
#include "outgoing/shown_message.h"
#include "platform/cp437.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "platform/user_port.h"
#include "qwk/text_lines.h"
#include "outgoing/compose.h"
#include "replies/quoted_text.h"
#include "replies/edit_msg.h"
#include "replies/header_dialog.h"
#include "outgoing/reply_store.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tinputline.h"
#include "tv/tstatictext.h"
#include "msgbase/records.h"
#include "ui/command_table.h"
#include "ui/commands.h"
#include "ui/services.h"

namespace korvan {
namespace {

// Separator written between the forwarding lines and the forwarded message's own text.
const std::string kForwardRule = " - - - - - - - - - - - - - - - - - - - - - - - - -";

// Drops every '~', so a hotkey-marked label such as the Select System text can serve as a plain
// chooser title.
std::string withoutTilde(std::string s) {
    std::erase(s, '~');
    return s;
}

// The forward dialog: the addressee, and another board through the chooser.
class TForwardDialog : public TDialog {
public:
    // Starts with `board` set to the current board; the addressee line takes up to 25 characters
    // and gets focus, so the name can be typed at once.
    TForwardDialog(const ChooseBoard& chooseBoard, std::string board)
        : TDialog(TRect(15, 6, 65, 14), lang(txt::kForwardMessage)), board(std::move(board)), choose_(chooseBoard) {
        insert(new TStaticText(TRect(2, 2, 15, 3), lang(txt::kForwardTo)));
        to = new TInputLine(TRect(16, 2, 45, 3), 25);
        insert(to);
        insert(new TButton(TRect(2, 5, 14, 7), "~O~K", cmOK, bfDefault));
        insert(new TButton(TRect(17, 5, 29, 7), lang(txt::kCancel), cmCancel, bfNormal));
        // The Select System button comes from the command table for this dialog's scope and sends
        // cmSelectSystem, which handleEvent catches.
        insert(commandButton(Scope::ForwardDialog, cmSelectSystem, TRect(30, 5, 47, 7), bfNormal));
        to->select();
    }
    void handleEvent(TEvent& event) override {
        // cmSelectSystem is consumed here and keeps the dialog open; only a non-empty choice
        // replaces `board`, so an empty chooser function or a cancelled choice leaves it as it
        // was.
        if (event.what == evCommand && event.message.command == cmSelectSystem) {
            clearEvent(event);
            std::string chosen = choose_ ? choose_(withoutTilde(lang(txt::kSelectSystem))) : "";
            if (!chosen.empty()) board = chosen;
            return;
        }
        TDialog::handleEvent(event);
    }
    // Both public fields are read by forward_msg after execView returns and before the dialog is
    // deleted.
    TInputLine* to;
    // The BBSID the message goes to.
    std::string board;

private:
    // Held by reference, so the ChooseBoard must outlive the dialog; in forward_msg the dialog is
    // deleted before that function returns.
    const ChooseBoard& choose_;
};

}  // namespace

// Example: to "BOB" with otherBoard "XYZ" gives "Message forwarded to BOB on XYZ."; an empty
// otherBoard leaves out the board part. Only German has its own wording; every other language gets
// the English one.
std::string forwardedText(const std::string& to, const std::string& otherBoard) {
    if (language() == kGerman)
        return "Nachricht an " + to + (otherBoard.empty() ? "" : " in " + otherBoard) + " weitergeleitet.";
    return "Message forwarded to " + to + (otherBoard.empty() ? "" : " on " + otherBoard) + ".";
}

void forward_msg(Services& services, OpenBoard& board, const ShownMessage& message, const ChooseBoard& chooseBoard) {
    const std::string& here = board.bbsId();
    const std::string& userName = board.settings().userName;
    auto* dialog = new TForwardDialog(chooseBoard, here);
    std::uint16_t result = services.desktop().execView(dialog);
    // The fields are copied before the delete below; the addressee is trimmed and upper-cased in
    // CP437, so " bob " becomes "BOB".
    std::string to = upperCp437(trimBlanks(dialog->to->getData()));
    std::string target = dialog->board;
    delete dialog;
    // A cancelled dialog or an empty addressee stores nothing.
    if (result != cmOK || to.empty()) return;

    // Another board is opened for as long as the message goes into it.
    std::unique_ptr<OpenBoard> other;
    // A different board gets its own OpenBoard; the unique_ptr keeps it alive until the function
    // returns, so `store` stays valid through the writes.
    if (target != here)
        other = std::make_unique<OpenBoard>(services.config(), target, kSystemsInf, services.fs());
    ReplyStore& store = other ? other->replies() : board.replies();
    (void)makeDirectory(services.fs(), store.dir(), nullptr);
    // The store's next free number names both the text file and the header file written below.
    long n = store.nextFreeNumber();

    // The header file must still exist on disk; a missing one is reported with its path.
    if (!fileExists(services.fs(), message.headerPath)) {
        services.port().ask(lang(txt::kErrorOpeningFile) + message.headerPath, mfError | mfOKButton);
        return;
    }
    // Without a parsed header there are no names or subject to build from, and the action ends
    // without a message.
    if (!message.header) return;
    const TMsgHdrRec h = *message.fullHeader();

    // The text starts with who forwarded it and the original sender, then the current board when
    // the message leaves it, then the rule and the original lines, unquoted and with colour codes
    // kept.
    std::vector<std::string> lines = {lang(txt::kForwardedBy) + userName, lang(txt::kOriginallyFrom) + h.FromName};
    if (target != here) lines.push_back("In System : " + here);
    lines.push_back(kForwardRule);
    for (std::string& line : messageLines(cp437TextOf(message.text.value_or(""), message.extended), "", false))
        lines.push_back(std::move(line));
    std::string text;
    // Every line, the last included, ends in CR LF.
    for (const std::string& line : lines) text += line + "\r\n";

    TReplyHeader header;
    header.From = userName.substr(0, 25);
    header.To = to;
    header.Subject = h.Subject;
    // A forward always goes to area 0 as private mail; the sender is cut to 25 characters and the
    // subject is the original's.
    header.Area = 0;
    header.Private = true;
    // The text first: an entry exists once its header does.
    if (!store.writeText(n, text, nullptr)) {
        services.port().ask(lang(txt::kErrorCreatingFile) + store.textPath(n), mfError | mfOKButton);
        return;
    }
    if (!store.writeHeader(n, header, nullptr)) {
        services.port().ask(lang(txt::kErrorCreatingFile) + store.headerPath(n), mfError | mfOKButton);
        return;
    }
    // Tells open views that the store changed, so whatever shows it can update.
    services.broadcast(cmReplyStoreChanged);
    // No editor opens: without a word the user cannot tell it happened.
    services.port().ask(forwardedText(to, target == here ? "" : target), mfInformation | mfOKButton);
}

namespace {

// Runs the header dialog; false when it was cancelled (the message
// window's Enter is then on again).
bool editHeader(Services& services, const OpenBoard& board, TReplyHeader* header, bool reply, bool* quote,
                bool* strip) {
    // The dialog starts from *header; only a reply shows the Quote and Strip boxes.
    auto* dialog = new TMsgHeaderDlg(TRect(10, 3, 70, 20), *header, board, services);
    if (reply) {
        dialog->show_quote();
        dialog->show_strip();
    }
    // On OK the edited header is copied back, and the boxes are read into `quote` and `strip` when
    // those pointers are given. On cancel, *header and the flags stay unchanged.
    bool ok = services.desktop().execView(dialog) == cmOK;
    if (ok) {
        dialog->get_header(header);
        if (quote) *quote = dialog->quote_checked();
        if (strip) *strip = dialog->strip_checked();
    }
    delete dialog;
    if (!ok) TView::enableCommand(cmNextOrPage);
    return ok;
}

// The editor window fills the desktop and gets the shared board, the header's area and the reply
// number `n`. It is inserted, not run modally, so this returns at once.
void openEditor(Services& services, const std::shared_ptr<OpenBoard>& board, const TReplyHeader& header, long n,
                bool reply) {
    services.desktop().insert(
        new TEditMsg(services.desktop().getExtent(), board, header.Area, n, header, reply, services));
}

}  // namespace

void post_message(Services& services, const std::shared_ptr<OpenBoard>& board, int area) {
    // The scan area cannot take a new message.
    if (area == kScanArea) {
        services.port().ask(lang(txt::kCantPostInThisArea), mfInformation | mfOKButton);
        return;
    }
    TReplyHeader header;
    // The defaults are the user name cut to 25 characters, ALL as addressee and the given area;
    // the header dialog may change each of them.
    header.From = board->settings().userName.substr(0, 25);
    header.To = "ALL";
    header.Area = static_cast<std::int16_t>(area);
    if (!editHeader(services, *board, &header, false, nullptr, nullptr)) return;
    // Nothing is written before the editor opens.
    openEditor(services, board, header, board->replies().nextFreeNumber(), false);
}

void reply_msg(Services& services, const std::shared_ptr<OpenBoard>& board, const ShownMessage& message) {
    TMsgHdrRec quoted;
    if (message.header) {
        // The full names and subject: the "Re: " subject and the quote
        // header are built from them.
        quoted = *message.fullHeader();
    } else {
        services.port().ask(lang(txt::kNoMessageToReplyTo), mfError | mfOKButton);
    }
    // replyArea picks the area from the message's area and header; a negative result means no area
    // can take the reply.
    int area = replyArea(message.area, quoted);
    if (area < 0) {
        services.port().ask(lang(txt::kCantPostInThisArea), mfInformation | mfOKButton);
        return;
    }
    TReplyHeader header;
    header.From = board->settings().userName.substr(0, 25);
    header.To = quoted.FromName;
    // replySubject builds the "Re: " subject, limited to 25 characters for a plain header, or to
    // kLongFieldLength when the message carried an extended subject.
    header.Subject = replySubject(quoted.Subject, message.extended.subject.empty() ? 25 : kLongFieldLength);
    header.Area = static_cast<std::int16_t>(area);

    // The sender as the board sent it whole, when it did; a reply is CP437.
    std::string sender = message.extended.utf8.value_or(false) ? utf8ToCp437(message.extended.from) : message.extended.from;
    // An extended sender replaces the header's FromName, converted from UTF-8 when flagged and cut
    // to kLongFieldLength.
    if (!sender.empty()) header.To = sender.substr(0, kLongFieldLength);
    // The message ID ties the reply to what it answers; Reference gets the answered number only
    // when a header was read.
    header.InReplyTo = message.extended.messageId;
    if (message.header) header.Reference = answeredNumber(quoted, message.extended);
    // Quote starts checked and Strip unchecked.
    bool quote = true, strip = false;
    if (!editHeader(services, *board, &header, true, &quote, &strip)) return;
    ReplyStore& store = board->replies();
    (void)makeDirectory(services.fs(), store.dir(), nullptr);
    long n = store.nextFreeNumber();
    // The quote is stored as the text file of number n before the editor opens, so the editor
    // starts from it.
    if (quote) {
        std::vector<std::string> lines;
        std::vector<std::string> templ;
        // The quote header comes from the user's template file when it can be read; otherwise the
        // quote is the text lines alone.
        if (readUserTextLines(kQuoteTemplate, &templ, nullptr, services.fs())) lines = expandQuoteHeader(templ, quoted);
        // Example prefix: the sender's initials followed by ">" when QuoteInitials is on, or just
        // ">" when it is off.
        std::string prefix = (services.config().QuoteInitials ? quoteInitials(quoted.FromName) : "") + ">";
        // The editor is CP437: another set comes in as look-alikes.
        for (std::string& line : messageLines(cp437TextOf(message.text.value_or(""), message.extended), prefix, strip))
            lines.push_back(std::move(line));
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        // A leftover text of that number (without a header) is replaced.
        if (!store.writeText(n, text, nullptr)) {
            services.port().ask(lang(txt::kErrorCreatingFile) + store.textPath(n), mfError | mfOKButton);
            return;
        }
    } else {
        // Without a quote, any text file left at this number is removed, so the editor starts
        // empty.
        removeIfPresent(services.fs(), store.textPath(n));
    }
    openEditor(services, board, header, n, true);
}

void steal_tag(Services& services, const ShownMessage& message) {
    std::optional<std::string> tag;
    // A tagline is looked for only when a header was read, in the text converted to CP437.
    if (message.header) tag = tagLineOf(cp437TextOf(message.text.value_or(""), message.extended));
    if (!tag) {
        services.port().ask(lang(txt::kNoTaglineFound), mfInformation | mfOKButton);
        return;
    }
    // The found tagline is offered in an editable line of up to 60 characters; Save stores the
    // edited, trimmed text.
    auto* dialog = new TDialog(TRect(1, 7, 78, 14), "Tagline");
    dialog->insert(new TStaticText(TRect(2, 2, 12, 3), "Tagline : "));
    auto* input = new TInputLine(TRect(13, 2, 75, 3), 60);
    input->setData(*tag);
    dialog->insert(input);
    dialog->insert(new TButton(TRect(12, 4, 25, 6), lang(txt::kSave), cmOK, bfDefault));
    dialog->insert(new TButton(TRect(32, 4, 45, 6), lang(txt::kCancel), cmCancel, bfNormal));
    input->select();
    std::uint16_t result = services.desktop().execView(dialog);
    std::string text = trimBlanks(input->getData());
    delete dialog;
    // Cancel or an empty line saves nothing.
    if (result != cmOK || text.empty()) return;
    std::string err;
    // The line is appended to kTaglineFile; on failure, the file layer's error text is shown under
    // the file name.
    if (!appendUserLines(services.fs(), kTaglineFile, {text}, &err))
        services.port().ask(lang(txt::kErrorSavingFile) + kTaglineFile + "\n" + err, mfError | mfOKButton);
}

}  // namespace korvan
