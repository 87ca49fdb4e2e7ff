#include "replies/edit_msg.h"

#include <algorithm>

#include "editor/edit_indicator.h"
#include "editor/editor_commands.h"
#include "editor/editor_window.h"
#include "editor/file_editor.h"
#include "outgoing/open_board.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "platform/user_port.h"
#include "qwk/text_lines.h"
#include "replies/header_dialog.h"
#include "replies/reply_handler.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/palettes.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tmenu.h"
#include "tv/tmenuview.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"
#include "ui/command_table.h"
#include "ui/commands.h"
#include "ui/services.h"

namespace korvan {
namespace {

constexpr std::uint16_t hcMessageEditor = 28;
// The indicator's place on the top frame line: columns 5 to 19.
constexpr int kIndicatorStart = 5;
constexpr int kIndicatorEnd = 20;

}  // namespace

TCommandSet messageEditorCommands() {
    TCommandSet set;
    for (std::uint16_t c : {cmQuit, cmSessionInfo, cmNextMsg, cmPrevMsg, cmReply, cmExport, cmWrite, cmChangeArea,
                            cmListMsgs, cmType, cmPrint, cmShowMsg, cmDoorInfo, cmStealTag, cmNextOrPage, cmFirstMsg,
                            cmLastMsg, cmBulletins, cmNewFiles, cmReplies, cmAreaManagement, cmGotoMsg})
        set.enable(c);
    return set;
}

bool mostlyQuoted(const std::vector<std::string>& lines) {
    if (lines.empty()) return false;
    std::size_t quoted = 0;
    for (const std::string& line : lines) {
        std::size_t at = line.find('>');
        if (at != std::string::npos && at < 3) ++quoted;
    }
    return static_cast<double>(quoted) > 0.75 * static_cast<double>(lines.size());
}

TEditMsg::TEditMsg(const TRect& bounds, std::shared_ptr<OpenBoard> board, std::int16_t area, long replyNumber,
                   const TReplyHeader& h, bool isReply, Services& services)
    : TWindow(bounds, lang(txt::kPostMessageInArea) + board->areaName(static_cast<std::uint16_t>(area)), wnNoNumber),
      header(h),
      board_(std::move(board)),
      area_(area),
      replyNumber_(replyNumber),
      isReply_(isReply),
      services_(services) {
    ensureClipboard(services_.desktop(), services_.fs());
    Indicator = new TEditIndicator(TRect(kIndicatorStart, 0, kIndicatorEnd, 1));
    // On the top frame line it stays there whatever the window's size.
    Indicator->growMode = 0;
    insert(Indicator);
    SearchOptions = 0;
    ReplyFile = store().textPath(replyNumber);
    const int w = size.x, hgt = size.y;
    auto* hbar = new TScrollBar(TRect(18, hgt - 1, w - 2, hgt));
    auto* vbar = new TScrollBar(TRect(w - 1, 1, w, hgt - 1));
    insert(hbar);
    insert(vbar);
    // A link in WORK is never read through.
    Editor = new TFileTextEditor(TRect(1, 2, w - 1, hgt - 1), hbar, vbar, Indicator, ReplyFile, false,
                                 services_.fs());
    Editor->helpCtx = hcMessageEditor;
    Editor->setWordWrap(true);
    // n.OUT goes into the REP as it is: always CP437 with CR LF.
    Editor->useStoredForm();
    insert(Editor);
    makeinterior();
    TView::disableCommands(messageEditorCommands());
}

TEditMsg::~TEditMsg() = default;

void TEditMsg::done() {
    services_.broadcast(cmReplyStoreChanged);
    // The message commands come back only while their board is open.
    TCommandSet again;
    again.enable(cmQuit);
    if (!services_.currentBoard().empty()) {
        again = messageEditorCommands();
        again.enable(cmScan);
    }
    TView::enableCommands(again);
}

void TEditMsg::makeinterior() {
    // Only the layout lives here; texts, keys and hints are the command
    // table's rows of this window.
    auto item = [](std::uint16_t command) { return windowItem(Scope::MessageEditor, command); };
    auto menu = std::make_unique<TMenu>();
    menu->items = {
        subMenu(lang(txt::kFile), {item(cmChangeHeader), item(cmPreview), item(cmEdInsertFile), menuLine(), item(cmClose)}),
        subMenu(lang(txt::kEdit), {
            item(cmUndo), item(cmCut), item(cmCopy), item(cmPaste),
            subMenu(lang(txt::kFormat), {item(cmEdCenter), item(cmEdReformatPara), item(cmEdReformatText), item(cmEdGotoLine)}),
        }),
        subMenu(lang(txt::kSearchMenu), {item(cmEdFind), item(cmEdReplace), item(cmEdFindNext)}),
    };
    MenuBar = new TMenuBar(TRect(1, 1, size.x - 1, 2), std::move(menu));
    insert(MenuBar);
}

const TPalette* TEditMsg::getPalette() const { return TWindow::getPalette(); }

void TEditMsg::setState(std::uint16_t flag, bool enable) {
    if (flag == sfActive && enable && Editor) (void)Editor->swapIn();
    TWindow::setState(flag, enable);
    if (flag == sfActive && !enable && Editor) Editor->swapOut();
}

void TEditMsg::change_header() {
    auto* dialog = new TMsgHeaderDlg(TRect(10, 3, 70, 20), header, *board_, services_);
    if (services_.desktop().execView(dialog) == cmOK) {
        dialog->get_header(&header);
        HeaderChanged = true;
    }
    delete dialog;
    // The header dialog turns the message window's Enter off; this window
    // keeps it off until it closes.
}

ReplyStore& TEditMsg::store() const { return board_->replies(); }

const std::string& TEditMsg::bbsId() const { return board_->bbsId(); }

std::string TEditMsg::savedText() const { return textToFile(Editor->text(), Editor->Form); }

namespace {

std::vector<std::string> linesOfText(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// "Error saving file 1.OUT" and why, in a box wide enough for both.
void saveFailed(const std::string& path, const std::string& err) {
    std::string why = err;
    if (std::size_t colon = err.rfind(": "); colon != std::string::npos) why = err.substr(colon + 2);
    TRect r(9, 7, 71, 16);
    messageBoxRect(r, lang(txt::kErrorSavingFile) + baseName(path) + (why.empty() ? "" : "\r\r" + why),
                   mfError | mfOKButton);
}

}  // namespace

void TEditMsg::MsgPreview() {
    if (!Editor->swapIn()) return;
    std::string err;
    if (Editor->Loaded == LoadResult::Unreadable || Editor->Loaded == LoadResult::TooBig ||
        !store().writeText(replyNumber_, savedText(), &err)) {
        saveFailed(ReplyFile, err);
        return;
    }
    showReplyPreview(services_, *board_, ReplyFile, false);
    markUnsent();
}

void TEditMsg::markUnsent() {
    // Saved for a look is not sent: the text still counts as changed, and
    // the indicator's "M" says so.
    Editor->markChanged();
    Editor->update(ufUpdate);
}

std::string TEditMsg::getTitle(int maxSize) {
    // The indicator holds the top line's columns 5-19 and the zoom icon its
    // right end: the title goes between, a blank away from each, shortened
    // from the right ("...") when it does not fit. The frame centres what
    // it gets; leading blanks move the title right, clear of the indicator.
    const int w = size.x;
    const int from = kIndicatorEnd + 1, last = w - 7;
    int room = std::min(last - from + 1, maxSize);
    if (room <= 0) return {};
    std::string shown = title;
    if (static_cast<int>(shown.size()) > room)
        shown = room <= 3 ? shown.substr(0, static_cast<std::size_t>(room))
                          : shown.substr(0, static_cast<std::size_t>(room - 3)) + "...";
    const int t = static_cast<int>(shown.size());
    for (int pad = 0; pad + t <= maxSize; ++pad) {
        // Where the frame puts the text: it adds a blank on each side that
        // has none.
        int len = (pad == 0 ? 1 : pad) + t + 1;
        int start = (w - len) / 2 + (pad == 0 ? 1 : pad);
        if (start >= from) return std::string(static_cast<std::size_t>(pad), ' ') + shown;
    }
    return shown;
}

bool TEditMsg::confirm_close() {
    Send = false;
    if (!Editor->TextChanged && !EditingExisting)
        return services_.port().ask(lang(txt::kExitEditor), mfConfirmation | mfYesButton | mfNoButton) == cmYes;
    std::uint16_t answer = services_.port().ask(lang(txt::kSendMessage), mfConfirmation | mfYesNoCancel);
    if (answer == cmCancel) return false;
    if (answer != cmYes) return true;
    Send = true;
    // The share of quoted lines is judged on the text as it stands; nothing
    // is written before the answer.
    if (!Editor->swapIn() || !mostlyQuoted(linesOfText(Editor->text()))) return true;
    auto* dialog = new TDialog(TRect(16, 8, 64, 15), lang(txt::kAttention));
    dialog->insert(new TStaticText(TRect(10, 2, 40, 3), lang(txt::kTooMuchQuoted)));
    dialog->insert(new TButton(TRect(1, 4, 22, 6), lang(txt::kSaveAnyway), cmOK, bfNormal));
    dialog->insert(new TButton(TRect(24, 4, 45, 6), lang(txt::kReturnToEditor), cmCancel, bfDefault));
    std::uint16_t result = services_.desktop().execView(dialog);
    delete dialog;
    if (result == cmOK) return true;
    markUnsent();
    Send = false;
    return false;
}

void TEditMsg::save_header() {
    ReplyStore& store = this->store();
    if (!store.writeHeader(replyNumber_, header, nullptr))
        services_.port().ask(lang(txt::kErrorCreatingFile) + store.headerPath(replyNumber_), mfError | mfOKButton);
}

bool TEditMsg::saveEntry(ReplyStore::EntryState state, std::string* err) {
    ReplyStore& store = this->store();
    if (!Editor->swapIn()) {
        if (err) *err = "The text could not be read back.";
        return false;
    }
    // A text that could not be loaded is never saved over its file: the
    // entry then keeps the text it had.
    if (Editor->Loaded == LoadResult::Unreadable || Editor->Loaded == LoadResult::TooBig) {
        if (!store.writeHeader(replyNumber_, header, err)) return false;
        if (state == ReplyStore::EntryState::Ready && store.isDraft(replyNumber_) &&
            !removeFile(services_.fs(), store.draftPath(replyNumber_), err))
            return false;
        return true;
    }
    return store.saveEntry(replyNumber_, header, savedText(), state, err);
}

bool TEditMsg::holdsUnsentText() {
    if (Editor->Loaded == LoadResult::Unreadable || Editor->Loaded == LoadResult::TooBig) return HeaderChanged;
    if (Editor->TextChanged || HeaderChanged) return true;
    // A new message that is not stored yet: whatever it holds (a quote).
    return !EditingExisting && Editor->TextLen > 0;
}

bool TEditMsg::saveDraft(std::string* err) {
    if (!holdsUnsentText()) return true;
    if (!saveEntry(ReplyStore::EntryState::Draft, err)) return false;
    Editor->markUnchanged();
    HeaderChanged = false;
    EditingExisting = true;
    return true;
}

void TEditMsg::close() {
    if (Send) {
        std::string err;
        if (!saveEntry(ReplyStore::EntryState::Ready, &err)) {
            // Nothing is lost: the window stays with its text.
            Send = false;
            Editor->markChanged();
            saveFailed(ReplyFile, err);
            return;
        }
    } else {
        // The header first: without it there is no entry to send.
        ReplyStore& store = this->store();
        removeIfPresent(services_.fs(), store.headerPath(replyNumber_));
        removeIfPresent(services_.fs(), ReplyFile);
        removeIfPresent(services_.fs(), store.draftPath(replyNumber_));
        removeIfPresent(services_.fs(), store.sentPath(replyNumber_));
    }
    Editor->markUnchanged();
    TWindow::close();
    // Gone from the desktop: the reply lists and the message commands
    // hear of it now, not when the window is freed later.
    if (!owner) done();
}

void TEditMsg::handleEvent(TEvent& event) {
    if (event.what == evCommand) {
        switch (event.message.command) {
            case cmClose:
                if (event.message.infoPtr == nullptr || event.message.infoPtr == this) {
                    clearEvent(event);
                    if (confirm_close()) close();
                    return;
                }
                break;
            case cmChangeHeader: clearEvent(event); change_header(); return;
            case cmPreview: clearEvent(event); MsgPreview(); return;
            default: break;
        }
    }
    TWindow::handleEvent(event);
}

}  // namespace korvan
