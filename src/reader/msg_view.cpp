/*
 * Runs one board's message window: five static header texts above a TMsgTextView body, with
 * CurArea and CurMsg as the shared place that every navigation method reads and moves. handleEvent
 * turns keys into commands, and its switch calls the navigation methods. These end in
 * Show_Message, which reads the header and text from the base, rebuilds the header texts and
 * renders the body. Activating the window swaps the body back in, and deactivating it swaps the
 * body out. Closing runs done() once, which drops the scan result, builds the reply packet and
 * restores the command set used when no board is open.
 */
#include "reader/msg_view.h"

#include "reader/full_header.h"

#include "ui/command_table.h"
#include "ui/services.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "msgbase/systems_list.h"
#include "outgoing/shown_message.h"
#include "platform/charset.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/key_codes.h"
#include "platform/user_port.h"
#include "reader/choose_dialogs.h"
#include "reader/list_lines.h"
#include "reader/msg_text_view.h"
#include "reader/shown_text.h"
#include "reader/text_render.h"
#include "runtime/operation.h"
#include "tv/msgbox.h"
#include "tv/tdesktop.h"
#include "tv/tprogram.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"

namespace korvan {
namespace {

// Rows of a message kept in memory; a longer text waits in the view's
// spill file.
constexpr std::size_t kTextMemoryBudget = 16384;

// The commands of the no-board state. The constructor disables them and done() enables them again,
// the reverse of messageCommandSet.
TCommandSet openingCommands() { return commandsWhen(When::NoBoard); }

}  // namespace

TCommandSet messageCommandSet() { return commandsWhen(When::BoardOpen); }

// Built once on first use. 39 entries: eight for the frame, scroll bar and header, then 16 text
// colours from entry 8 and 15 blinking ones from entry 24. A colour index therefore finds its
// entry at an offset of 8.
const TPalette& msgViewPalette() {
    static const TPalette p = [] {
        std::string s(39, '\0');
        s[0] = 70;  // frame passive
        s[1] = 74;  // frame active
        s[2] = 73;  // frame icons
        s[3] = 11;  // scroll bar page
        s[4] = 12;  // scroll bar controls
        s[5] = 81;  // "Msg.Header"
        s[6] = 14;
        s[7] = 15;
        for (int i = 0; i < 16; ++i) s[8 + i] = static_cast<char>(64 + i);   // text colours
        for (int i = 0; i < 15; ++i) s[24 + i] = static_cast<char>(87 + i);  // blinking colours
        return s;
    }();
    return p;
}

// Order matters here. The text view must exist before the first Show_Message, and the place starts
// at the first area's first message to show before next_unread may move it on.
TMsgView::TMsgView(const TRect& bounds, std::shared_ptr<OpenBoard> board, int number, bool askClearReplies,
                   MsgViewHost& host, Services& services)
    : TWindow(bounds, lang(txt::kQwkPacketFrom) + board->bbsId().substr(0, 80), number),
      host_(host),
      services_(services),
      board_(std::move(board)) {
    setOperation("TMsgView.Init");
    helpCtx = hcMessageWindow;
    const std::string& bbsId = board_->bbsId();
    BoardDir = bbsId;
    UserName = board_->settings().userName;
    services_.setCurrentBoard(bbsId, board_);

    TRect r = getExtent();
    VScroll = standardScrollBar(this, sbVertical | sbHandleKeyboard);
    TextView = new TMsgTextView(TRect(1, 5, r.b.x - 1, r.b.y - 1), VScroll, kTextMemoryBudget, board_->fs());
    insert(TextView);

    // Commands that are not built yet stay off even inside the board's command set.
    TCommandSet enabled = messageCommandSet();
    enabled.disable(notYetBuilt());
    TView::enableCommands(enabled);
    TView::disableCommands(openingCommands());

    std::vector<TAreaRec> areas;
    // With no areas, CurArea and CurMsg keep their starting values, and a CurMsg of 0 makes
    // Show_Message return at once.
    if (base().readAreas(&areas) && !areas.empty()) {
        CurArea = areas.front().AreaNum;
        CurMsg = base().firstToShow(CurArea);
    }
    next_unread();
    Show_Message(CurMsg);
    // A failed directory creation is only reported; the window still opens.
    if (!makeDirectory(services_.fs(), workDir(), nullptr)) services_.port().ask(lang(txt::kErrorCreatingFile) + workDir(), mfError | mfOKButton);
    if (askClearReplies) clear_replies();
    host_.showWelcome(bbsId);
}

TMsgView::~TMsgView() = default;

const TPalette* TMsgView::getPalette() const { return &msgViewPalette(); }

void TMsgView::setState(std::uint16_t flag, bool enable) {
    // Set while the read-back error is shown: the box deactivates the window.
    static bool reporting = false;
    // The rows are read back before TWindow::setState handles activation.
    if (flag == sfActive && enable && TextView) (void)TextView->swapIn();
    TWindow::setState(flag, enable);
    if (flag != sfActive || !TextView || reporting) return;
    if (!enable) {
        TextView->swapOut();
    } else if (TextView->swapFailed()) {
        reporting = true;
        services_.port().ask("Error swapping Message view back!", mfError | mfOKButton);
        reporting = false;
        // The text is gone, the message is not: it is shown again.
        if (CurMsg != 0 && base().messageExists(CurArea, CurMsg)) showUnmarked(CurArea, CurMsg);
    }
}

std::string TMsgView::workDir() const { return board_->workDir(); }

ShownMessage TMsgView::message(long n) const { return readShownMessage(*board_, CurArea, n); }

// Guarded by done_, so a second call, for example from close() after an earlier done(), does
// nothing.
void TMsgView::done() {
    if (done_) return;
    done_ = true;
    setOperation("TMsgView.done");
    // The scan result goes without a word; what stays is tried again at
    // the next close.
    if (fileExists(base().fs(), base().textPath(kScanArea))) (void)base().removeArea(kScanArea);
    // Clears the current board before the reply packet is built.
    services_.setCurrentBoard("");
    // A failed build loses nothing: the replies stay and are packed again
    // the next time the board is left.
    if (int result = host_.buildRep(*board_); result != 0)
        services_.port().ask(lang(txt::kErrorCompressingRepFile) + std::to_string(result), mfError | mfOKButton);
    // Swaps the command sets back to the state with no board open.
    TView::disableCommands(messageCommandSet());
    TView::enableCommands(openingCommands());
    host_.showGoodbye(BoardDir);
    // The board is removed from the systems list unless the base is kept. The broadcast goes out
    // even when the removal failed.
    if (!services_.config().KeepMsgBase) {
        if (Status removed = SystemsList(services_.config(), kSystemsInf, services_.fs()).removeBoard(BoardDir); !removed)
            services_.port().ask(removed.text(), mfError | mfOKButton);
        // The system manager must not go on listing a board that is gone.
        services_.broadcast(cmSystemsListChanged);
    }
}

void TMsgView::close() {
    // With ConfirmExit on, any answer but Yes leaves the window open and skips done().
    if (services_.config().ConfirmExit && services_.port().ask(lang(txt::kClosePacket), mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
    done();
    TWindow::close();
}

// Leaves the place unchanged when nothing unread is found. A change of area plays the area tune
// before the place moves.
void TMsgView::next_unread() {
    auto found = nextUnread(base(), {CurArea, CurMsg});
    if (!found) return;
    if (found->area != CurArea) host_.playTune(Tune::Area);
    CurArea = found->area;
    CurMsg = found->msg;
}

void TMsgView::Show_Message(long n) {
    // A missing header or text file returns silently. Only a failed header read shows an error
    // box. The old text stays until both files are found.
    setOperation("TMsgView.Show_Message");
    if (n == 0) return;
    if (!fileExists(base().fs(), base().headerPath(CurArea))) return;
    TMsgHdrRec h;
    if (!base().readHeader(CurArea, n, &h)) {
        services_.port().ask(lang(txt::kErrorReadingMessage), mfError | mfOKButton);
        return;
    }
    if (!fileExists(base().fs(), base().textPath(CurArea))) return;
    std::string text = base().readText(CurArea, h);

    // Hidden while it is cleared and refilled, then shown again below.
    TextView->hide();
    TextView->clear();

    // In the scan area the title names the area the found message came from, taken from its
    // header.
    title = CurArea == kScanArea ? lang(txt::kFoundInArea) + board_->areaName(h.AreaNum)
                                 : "Area : " + board_->areaName(CurArea);
    if (frame) frame->drawView();

    // The old header texts are removed and deleted first. On the first show the slots are still
    // null and are skipped.
    for (TStaticText*& line : HeaderLines) {
        if (!line) continue;
        remove(line);
        delete line;
        line = nullptr;
    }
    // The full names and subject where the board sent them.
    ExtendedHeader x = base().extendedHeader(CurArea, n);
    std::string from = shownField(x, x.from, h.FromName), to = shownField(x, x.to, h.ToName);
    std::string subject = shownField(x, x.subject, h.Subject);
    std::string zone = whenWrittenTime(x.whenWritten);
    // Keeps the part after the first blank. With no blank, find gives npos and npos + 1 wraps to
    // 0, so the whole text is kept.
    if (!zone.empty()) zone = zone.substr(zone.find(' ') + 1);
    // Kept only when IsKept is exactly 1, but read for any nonzero IsRead.
    HeaderFields fields{from, to, subject, h.MsgDate, h.MsgTime, h.IsKept == 1, h.IsRead != 0, zone};
    HeaderTexts t = headerTexts(fields, n, base().messageCount(CurArea));
    int right = size.x - 1;
    int numberWidth = static_cast<int>(t.number.size()) + 1;
    // Example: " Msg # 12/340" is 13 characters, so numberWidth is 14. In an 80-wide window, where
    // right is 79, it sits from column 65 to 79 on the separator row, or from column 37 on the
    // subject row.
    TRect numberAt = t.numberOnSeparator ? TRect(std::max(1, right - numberWidth), 4, right, 5) : TRect(37, 3, right, 4);
    const struct { TRect r; std::string* text; } places[] = {
        {TRect(1, 1, right, 2), &t.from},      {TRect(1, 2, right, 3), &t.to},
        {TRect(1, 3, right, 4), &t.subject},   {TRect(1, 4, right, 5), &t.separator},
        {numberAt, &t.number},
    };
    for (int i = 0; i < 5; ++i) {
        HeaderLines[i] = new TStaticText(places[i].r, *places[i].text);
        // A number on the separator keeps to its right end.
        HeaderLines[i]->growMode = i == 4 && t.numberOnSeparator ? gfGrowLoX | gfGrowHiX : gfGrowHiX;
        insert(HeaderLines[i]);
    }
    // The personal tune plays only on an exact, case-sensitive match of the addressee with the
    // user name.
    if (h.ToName == UserName) host_.playTune(Tune::Personal);

    RenderOptions options;
    options.useColours = runTimeCopies().useColours;
    options.showIncludes = services_.config().ShowIncludes != 0;
    options.boardDir = base().boardDir() + "/";
    options.msgBasePath = services_.config().MsgBasePath;
    // The text in its own character set, flowed paragraphs joined for the
    // view to wrap.
    WrapStyle form = prepareShownText(x, &text);
    TextView->setWrapStyle(form);
    options.unicode = form.unicode;
    // Rendering starts from white, whatever colour the last message ended in.
    TextView->colour.index = kWhite;
    LineWriter(*TextView, TextView->colour, options, base().fs()).render(text);

    TextView->show();
    // A new message always opens at its top, even though rendering left the view at its newest
    // row.
    TextView->scrollTo(0, 0);
    VScroll->setValue(0);
    CurMsg = n;
    // Marked read only when both the setting and MarkOnShow allow it; a failed mark is reported
    // under the area's name.
    if (services_.config().MarkRead && MarkOnShow) {
        if (Status marked = base().markRead(CurArea, n); !marked)
            services_.port().ask(marked.under(lang(txt::kErrorUpdatingArea) + board_->areaName(CurArea)).text(),
                                 mfError | mfOKButton);
    }
}

void TMsgView::next_msg() {
    // At the last message, the next area is chosen instead of moving past the count.
    if (CurMsg == base().messageCount(CurArea)) {
        host_.playTune(Tune::Area);
        switch_area(true);
    } else {
        Show_Message(++CurMsg);
    }
}

void TMsgView::prev_msg() {
    // Compared as unsigned 16-bit, so a CurMsg of 0 or 1 goes to area choice and 2 shows message
    // 1.
    if (1 < static_cast<std::uint16_t>(CurMsg)) {
        Show_Message(--CurMsg);
    } else {
        host_.playTune(Tune::Area);
        switch_area(true);
    }
}

void TMsgView::first_msg() { Show_Message(1); }
void TMsgView::last_msg() { Show_Message(base().messageCount(CurArea)); }

// If choose_area leaves the area unchanged (the same area, or none chosen), nothing is shown. A
// new area starts at its first message to show, or at 1 when that is 0.
void TMsgView::switch_area(bool advance) {
    int before = CurArea;
    choose_area(advance);
    if (CurArea == before) return;
    CurMsg = base().firstToShow(CurArea);
    if (CurMsg == 0) CurMsg = 1;
    Show_Message(CurMsg);
}

bool TMsgView::choose_area(bool advance) {
    setOperation("TMsgView.choose_area");
    return chooseArea(services_, base(), advance, &CurArea);
}

void TMsgView::choose_msg() {
    setOperation("TMsgView.choose_msg");
    chooseMessage(*this);
}

void TMsgView::goto_msg_num() {
    setOperation("TMsgView.goto_msg_num");
    long count = base().messageCount(CurArea);
    // Silent when the area has no header file. Numbers outside 1 to count leave the message
    // unchanged.
    if (!fileExists(base().fs(), base().headerPath(CurArea))) return;
    long n = askMessageNumber(services_.desktop(), count);
    if (n >= 1 && n <= count) {
        CurMsg = n;
        Show_Message(n);
    }
}

void TMsgView::toggle_keep(long n) {
    // A missing header file is said as it is; a failed write under the area's name.
    bool present = fileExists(base().fs(), base().headerPath(CurArea));
    if (Status kept = base().toggleKeep(CurArea, n); !kept)
        services_.port().ask(present ? kept.under(lang(txt::kErrorUpdatingArea) + board_->areaName(CurArea)).text()
                                     : kept.text(),
                             mfError | mfOKButton);
    if (present) Show_Message(n);
}

void TMsgView::clear_replies() {
    std::vector<DirEntry> files;
    if (!listDirectory(base().fs(), workDir(), "*", &files, nullptr)) return;
    bool any = false;
    // Only plain files count. A work directory holding only subdirectories asks nothing.
    for (const auto& f : files) any = any || !f.isDirectory;
    if (!any) return;
    if (services_.port().ask(lang(txt::kClearOldRepliesTo) + BoardDir + lang(txt::kQuestionEnd), mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
    // Each failed removal is reported and the loop goes on with the next file.
    for (const auto& f : files)
        if (!f.isDirectory && !removeFile(base().fs(), joinPath(workDir(), f.name), nullptr))
            // Said without stopping the clearing: a box without buttons, Esc goes on.
            services_.port().ask(withReason(lang(txt::kErrorErasing) + joinPath(workDir(), f.name)), mfConfirmation);
}

void TMsgView::type_msg(long n) {
    TMsgHdrRec h;
    // Silent when there is no message, no header file or the header cannot be read.
    if (n == 0 || !fileExists(base().fs(), base().headerPath(CurArea)) || !base().readHeader(CurArea, n, &h)) return;
    if (!fileExists(base().fs(), base().textPath(CurArea))) return;
    std::string text = base().readText(CurArea, h);
    // The console is written in CP437: another set goes there in look-alikes.
    const ExtendedHeader ext = base().extendedHeader(CurArea, n);
    text = messageTextToCp437(text, messageCharset(ext.utf8, ext.charset, text));
    RenderOptions options;
    options.showIncludes = services_.config().ShowIncludes != 0;
    options.boardDir = base().boardDir() + "/";
    options.msgBasePath = services_.config().MsgBasePath;
    // The window is suspended while the console shows the text, and a final key press returns to
    // it.
    services_.program().runSuspended([&] {
        consoleClear();
        typeText(
            text, options, base().fs(), [](std::string_view line) { consoleWriteCp437(std::string(line) + "\r\n"); },
            [] {
                consoleWriteCp437(lang(txt::kMore));
                consoleWaitKey();
                // Steps back over twelve cells and blanks them before the next page is written.
                for (int i = 0; i < 12; ++i) consoleWrite("\b \b");
            });
        consoleWaitKey();
        return 0;
    });
}

void TMsgView::all_headers() {
    TMsgHdrRec h;
    if (CurMsg == 0 || !base().readHeader(CurArea, CurMsg, &h)) return;
    TDeskTop& desktop = services_.desktop();
    TRect r = desktop.getExtent();
    // The full-header window is inset two cells on each side of the desktop.
    r.grow(-2, -2);
    desktop.insert(makeFullHeaderWindow(r, base().extendedHeader(CurArea, CurMsg), h));
}

void TMsgView::space() {
    MessagePlace before{CurArea, CurMsg};
    next_unread();
    // An unchanged place means nothing unread is left, so the end-of-packet box shows instead of a
    // message.
    if (CurArea == before.area && CurMsg == before.msg) {
        host_.playTune(Tune::Area);
        services_.port().ask(lang(txt::kEndOfPacket), mfInformation | mfOKButton);
    } else {
        Show_Message(CurMsg);
    }
}

void TMsgView::enterKey() {
    // Pages down, clamped to the end. For example, value 10, pgStep 20 and maxVal 25 give 25. Only
    // at the bottom does Enter act as Space.
    if (VScroll->value < VScroll->maxVal) {
        VScroll->setValue(std::min(VScroll->value + VScroll->pgStep, VScroll->maxVal));
    } else {
        space();
    }
}

void TMsgView::handleEvent(TEvent& event) {
    setOperation("TMsgView.HandleEvent");
    TWindow::handleEvent(event);
    if (event.what == evKeyDown && (state & sfActive)) {
        std::uint16_t command = letterCommand(Scope::MessageWindow, event.keyDown.charCode());
        // A window key overrides a letter command from the same key press.
        if (std::uint16_t key = windowKeyCommand(Scope::MessageWindow, event.keyDown.keyCode)) command = key;
        if (command) {
            // A key that maps to a command is always consumed, even when the command is off and
            // nothing runs.
            clearEvent(event);
            // A command that works without a board (Space) is never switched off.
            if (commandEnabled(command) || findCommand(command, Scope::MessageWindow)->when == When::Always) {
                event.what = evCommand;
                event.message.command = command;
            }
        }
    }
    if (event.what != evCommand) return;
    switch (event.message.command) {
        case cmNextMsg: next_msg(); break;
        case cmPrevMsg: prev_msg(); break;
        case cmChangeArea: switch_area(false); break;
        case cmListMsgs: choose_msg(); break;
        case cmType: type_msg(CurMsg); break;
        case cmNextOrPage: enterKey(); break;
        case cmFirstMsg: first_msg(); break;
        case cmLastMsg: last_msg(); break;
        case cmGotoMsg: goto_msg_num(); break;
        case cmKeep: toggle_keep(CurMsg); break;
        case cmSpace: space(); break;
        case cmReplies: host_.openReplies(board_); break;
        case cmAreaManagement: host_.manageAreas(*board_); break;
        case cmForward:
        case cmWrite:
        case cmReply:
        case cmPrint:
        case cmExport:
        case cmStealTag: host_.compose(event.message.command, *this); break;
        case cmScan: search_msgs(); break;
        case cmMessagesToMe: personal_msgs(); break;
        case cmNextPersonal: next_personal(); break;
        case cmDoorInfo: system_info(); break;
        case cmAllHeaders: all_headers(); break;
        case cmNewFiles: show_new_files(); break;
        case cmSessionInfo: session_info(); break;
        case cmBulletins: show_bulletins(); break;
        // Commands not handled here stay in the event for other views.
        default: return;
    }
    clearEvent(event);
}

}  // namespace korvan
