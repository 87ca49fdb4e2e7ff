/*
 * Provides the dialogs that choose an area, a message, or a message number. chooseArea reads the
 * area records and builds one line per area that has messages, using the full conference name from
 * the control file where it agrees. It lays the lines out in as many columns as show them whole,
 * then maps the chosen line back to an area number. TMsgList lists the current area's messages and
 * drives its TMsgView: OK shows the message and ends the dialog, Show shows it and keeps the list
 * up. Each dialog runs modally through the desktop's execView and is deleted by its caller.
 */
#include "reader/choose_dialogs.h"

#include <algorithm>
#include <map>

#include "ui/commands.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "msgbase/message_base.h"
#include "platform/file_system.h"
#include "qwk/control_file.h"
#include "qwk/text_lines.h"
#include "platform/key_codes.h"
#include "platform/user_port.h"
#include "reader/list_lines.h"
#include "reader/msg_view.h"
#include "ui/services.h"
#include "runtime/operation.h"
#include "tv/msgbox.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tinputline.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"

namespace korvan {

// Every focus change refreshes the whole-item line below the list.
void TWholeItemListBox::focusItem(int item) {
    TListBox::focusItem(item);
    showWhole();
}

// A new list also refreshes that line, so the first focused item is shown before any key is
// pressed.
void TWholeItemListBox::newList(std::unique_ptr<TStringCollection> list) {
    TListBox::newList(std::move(list));
    showWhole();
}

// With nothing focused, the line is cleared. The redraw is skipped when the text has not changed.
void TWholeItemListBox::showWhole() {
    if (!whole_) return;
    std::string text = range > 0 && focused < range ? getText(focused, 0x7FFF) : std::string();
    // One row, cut at its end (a static text would wrap it at a blank).
    text.resize(std::min(text.size(), static_cast<std::size_t>(std::max(0, whole_->size.x))));
    if (text == whole_->text) return;
    whole_->text = std::move(text);
    whole_->drawView();
}

// Each column costs the longest item plus one divider cell. For example, width 61 and longest 29
// give 61 / 30 = 2 columns. A longest of 0 counts as 1, and a `most` below 1 counts as 1.
int columnsThatFit(int width, std::size_t longest, int most) {
    int fit = width / static_cast<int>(std::max<std::size_t>(longest, 1) + 1);
    return std::clamp(fit, 1, std::max(1, most));
}

void TChooseDlg::handleEvent(TEvent& event) {
    setOperation("TChooseDlg.handleevent");
    // The application reads a plain "+" as gray +, but no key reaches it while
    // this dialog runs: read it here, as the status line would.
    if (event.what == evKeyDown && event.keyDown.keyCode == charKey('+') && commandEnabled(cmNextMsg))
        event = TEvent::command(evCommand, cmNextMsg);
    // Both the "+" key and a cmNextMsg from elsewhere end the dialog exactly as OK would.
    if (event.what == evCommand && event.message.command == cmNextMsg) event.message.command = cmOK;
    TDialog::handleEvent(event);
}

std::uint16_t chooseArea(Services& services, const MessageBase& base, bool advance, int* area) {
    TDeskTop& desktop = services.desktop();
    std::vector<TAreaRec> areas;
    // Without area records the dialog is never shown, and `*area` is left as it was.
    if (!base.readAreas(&areas)) return cmCancel;
    // 76 columns wide as on an 80-column screen, wider on a wider one.
    int width = std::max(76, desktop.size.x - 4);
    auto* dialog = new TChooseDlg(TRect(2, 1, 2 + width, 22), lang(txt::kSelectArea));
    dialog->helpCtx = hcMessageWindow;  // F1 there: the message window's help
    auto lines = std::make_unique<TStringCollection>(compareAreaLines);
    std::string current;
    std::size_t longest = 1;
    // AREAS.INF keeps 13 characters of a name: the board's own list has
    // them whole.
    std::map<long, std::string> names;
    std::string control;
    std::vector<std::string> controlLines;
    // If the control file is missing or unreadable, `names` stays empty and every line uses its
    // stored name.
    if (findFileNoCase(base.fs(), base.boardDir() + "/", kControlDat, &control) &&
        readTextLines(control, &controlLines, base.fs()))
        names = conferenceNames(controlLines);
    for (const TAreaRec& a : areas) {
        // Areas with no messages get no line, so they cannot be chosen.
        if (a.HighMsg <= 0) continue;
        auto whole = names.find(a.AreaNum);
        // Only a name that begins as the stored one does: a board that
        // renamed a conference since is not trusted with the stored area.
        std::string name = whole != names.end() && !a.AreaName.empty() && whole->second.starts_with(a.AreaName)
                               ? trimRight(whole->second)
                               : a.AreaName;
        std::string line = areaListLine(a.AreaNum, name, a.HighMsg, a.LastRead);
        longest = std::max(longest, line.size());
        lines->insert(line);
        // The current area's line is remembered as text. Its index is only known once every line
        // is in the sorted collection.
        if (a.AreaNum == *area) current = line;
    }
    // A focus of -1 means the current area has no line.
    int focus = current.empty() ? -1 : lines->indexOf(current);
    int count = static_cast<int>(lines->size());
    // The list ends 13 columns before the right edge. The scroll bar sits at `right`, and the
    // buttons take columns right + 2 to right + 12.
    int right = width - 13;
    auto* bar = new TScrollBar(TRect(right, 1, right + 1, 19));
    dialog->insert(bar);
    // As many columns as show every line whole, new counts included; a
    // line too long for one column is shown whole under the list.
    auto* whole = new TStaticText(TRect(2, 19, width - 2, 20), "");
    dialog->insert(whole);
    // `most` is 1024, large enough that only the width limits the column count.
    int columns = columnsThatFit(right - 2, longest, 1 << 10);
    auto* list = new TWholeItemListBox(TRect(2, 1, right, 19), columns, bar, whole);
    list->doubleClickCommand = cmOK;
    list->newList(std::move(lines));
    dialog->insert(list);
    // Advancing from -1 focuses the first line. Advancing past the last line shows the
    // end-of-packet notice and wraps. For example, with 5 lines and the current area at index 4,
    // focus becomes 5, the notice is shown, and focus returns to 0.
    if (advance) ++focus;
    if (focus >= count && advance) services.port().ask(lang(txt::kEndOfPacket), mfInformation | mfOKButton);
    if (focus < 0 || focus >= count) focus = 0;
    list->focusItemNum(focus);
    dialog->insert(new TButton(TRect(right + 2, 5, right + 12, 7), "~O~K", cmOK, bfDefault));
    dialog->insert(new TButton(TRect(right + 2, 10, right + 12, 12), lang(txt::kCancel), cmCancel, bfNormal));
    list->select();

    // The chosen line is read after execView returns and before the dialog, which owns the list
    // box, is deleted.
    std::uint16_t result = desktop.execView(dialog);
    if (result == cmOK && list->range > 0) {
        // If no area number can be read from the line, an error is shown and `*area` keeps its old
        // value, although the result is still cmOK.
        if (auto chosen = areaOfLine(list->focusedText()))
            *area = *chosen;
        else
            services.port().ask(lang(txt::kInvalidSelection), mfError | mfOKButton);
    }
    delete dialog;
    return result;
}

// The title ends with the current area's number.
TMsgList::TMsgList(const TRect& bounds, TMsgView& window)
    : TDialog(bounds, lang(txt::kListOfMessagesInArea) + std::to_string(window.CurArea)), window_(window) {
    setOperation("TMsgList.init");
    helpCtx = hcMessageWindow;
    TRect r = getExtent();
    int w = r.b.x, h = r.b.y;
    // The list and scroll bar leave the rightmost 15 columns for the button column at w - 13 to w
    // - 2.
    auto* bar = new TScrollBar(TRect(w - 15, 2, w - 14, h - 1));
    insert(bar);
    list_ = new TListBox(TRect(1, 2, w - 15, h - 1), 1, bar);
    list_->doubleClickCommand = cmOK;
    insert(new TStaticText(TRect(1, 1, 4, 2), "Num"));
    insert(new TStaticText(TRect(6, 1, 8, 2), "RP"));
    insert(new TStaticText(TRect(9, 1, 13, 2), lang(txt::kFromColumn)));
    insert(new TStaticText(TRect(35, 1, 41, 2), lang(txt::kSubjColumn)));

    auto lines = std::make_unique<TStringCollection>(TStringCollection::unsorted());
    int focus = 0;
    MessageBase& base = window.base();
    std::vector<TAreaRec> areas;
    bool listed = false;
    // A current area missing from the area records gives an empty list.
    if (base.readAreas(&areas))
        for (const auto& a : areas) listed = listed || a.AreaNum == window.CurArea;
    std::vector<TMsgHdrRec> headers, shown;
    // The stored name marks a message to the user; the full ones are shown.
    if (listed && base.readHeaders(window.CurArea, &headers) && base.readShownHeaders(window.CurArea, &shown) &&
        shown.size() == headers.size()) {
        for (std::size_t i = 0; i < headers.size(); ++i) {
            const TMsgHdrRec& hdr = headers[i];
            // A message's number is its position plus one. The list focuses the line of CurMsg, or
            // the first line if no line matches.
            long k = static_cast<long>(i) + 1;
            lines->insert(messageListLine(k, hdr.IsRead != 0, hdr.ToName == window.UserName, shown[i].FromName,
                                          shown[i].Subject));
            if (k == window.CurMsg) focus = static_cast<int>(i);
        }
    }
    list_->newList(std::move(lines));
    list_->focusItemNum(focus);
    insert(list_);
    const struct { int text; const char* fixed; std::uint16_t command; std::uint16_t flags; } buttons[] = {
        {81, nullptr, cmOK, bfDefault}, {82, nullptr, cmShowMsg, bfNormal}, {32, nullptr, cmExport, bfNormal},
        {33, nullptr, cmPrint, bfNormal}, {54, nullptr, cmCancel, bfNormal},
    };
    // The buttons are stacked two rows apart, at y = 1, 3, 5, 7 and 9.
    int y = 1;
    for (const auto& b : buttons) {
        insert(new TButton(TRect(w - 13, y, w - 2, y + 2), lang(b.text), b.command, b.flags));
        y += 2;
    }
    list_->select();
}

TMsgList::~TMsgList() { setOperation("TMsgList.done"); }

// The number is parsed back from the focused line's text, so it is 0 for an empty list or a line
// that cannot be read.
long TMsgList::focusedMessage() {
    if (list_->range <= 0) return 0;
    return messageOfLine(list_->focusedText()).value_or(0);
}

// CurMsg is set before Show_Message, so the view and its current message agree.
void TMsgList::showFocused() {
    if (long n = focusedMessage()) {
        window_.CurMsg = n;
        window_.Show_Message(n);
    }
}

void TMsgList::handleEvent(TEvent& event) {
    if (event.what == evCommand) {
        switch (event.message.command) {
            case cmOK:
                // OK on a line with no message number neither shows anything nor closes the
                // dialog.
                if (focusedMessage()) {
                    showFocused();
                    endModal(cmOK);
                }
                clearEvent(event);
                return;
            case cmShowMsg:
                // The window behind is redrawn while the list stays up.
                setState(sfModal, false);
                showFocused();
                setState(sfModal, true);
                clearEvent(event);
                return;
            default:
                break;
        }
    }
    TDialog::handleEvent(event);
}

void chooseMessage(TMsgView& window) {
    TDeskTop& desktop = window.services().desktop();
    TRect r = desktop.getExtent();
    // The dialog takes the desktop's lower half. For example, a desktop 24 rows high gives rows 12
    // to 24.
    r.a.y = r.b.y / 2;
    auto* dialog = new TMsgList(r, window);
    desktop.execView(dialog);
    delete dialog;
}

long askMessageNumber(TDeskTop& desktop, long count) {
    auto* dialog = new TDialog(TRect(23, 5, 57, 14), lang(txt::kGoToMessageTitle));
    dialog->helpCtx = hcMessageWindow;
    dialog->insert(new TStaticText(TRect(2, 2, 30, 3), lang(txt::kEnterMsgNumber)));
    dialog->insert(new TStaticText(TRect(2, 4, 12, 5), "(1-" + std::to_string(count) + ") : "));
    // The input line accepts at most 5 characters.
    auto* input = new TInputLine(TRect(12, 4, 18, 5), 5);
    dialog->insert(input);
    dialog->insert(new TButton(TRect(2, 6, 12, 8), "~O~K", cmOK, bfDefault));
    dialog->insert(new TButton(TRect(17, 6, 27, 8), lang(txt::kCancel), cmCancel, bfNormal));
    input->select();
    long n = 0;
    // The number is returned without checking it against `count`, so the caller decides whether it
    // is in range.
    if (desktop.execView(dialog) == cmOK) n = readDecimal(input->getData());
    delete dialog;
    return n;
}

}  // namespace korvan
