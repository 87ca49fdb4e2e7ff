/*
 * Builds the scan and personal-messages dialogs and the helpers that read PERSONAL.DIR.
 * TScanDialog collects the search text and options, runs scanBoard on its Search command, records
 * in found_ whether a result exists and reports every other outcome through the port. readPersonal
 * decodes the fixed-size records. nextPersonal and personalLine work on that list, and
 * TPersonalDlg shows it with names taken from each message's extended header, reading the file
 * again when a line is picked.
 */
#include "reader/search_dialogs.h"

#include "msgbase/message_base.h"
#include "msgbase/scan.h"
#include "outgoing/open_board.h"
#include "platform/record_io.h"
#include "platform/user_port.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/tbutton.h"
#include "tv/tcluster.h"
#include "tv/tinputline.h"
#include "tv/tlistbox.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"
#include "ui/command_table.h"
#include "ui/commands.h"

namespace korvan {
namespace {

constexpr int kMaxSearch = 80;

// Pads with spaces or cuts to exactly `width`: "ab" at 4 gives "ab  ", and "abcdef" at 4 gives
// "abcd".
std::string fit(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

}  // namespace

TScanDialog::TScanDialog(MessageBase& base, int area, UserPort& port)
    : TDialog(TRect(15, 6, 65, 18), lang(txt::kScanMessages)), base_(base), area_(area), port_(port) {
    helpCtx = hcMessageWindow;
    insert(new TStaticText(TRect(2, 2, 30, 3), lang(txt::kStringToLookFor)));
    input = new TInputLine(TRect(2, 3, 45, 4), kMaxSearch);
    insert(input);
    what = new TRadioButtons(TRect(2, 5, 22, 8),
                             {lang(txt::kScanSubject), lang(txt::kScanBody), lang(txt::kScanAll)});
    // Starts on the third choice, which searches both subjects and bodies.
    what->setData(2);
    insert(what);
    flags = new TCheckBoxes(TRect(24, 5, 45, 7), {lang(txt::kCaseSensitive), lang(txt::kScanAllAreas)});
    insert(flags);
    // Search scans, then the dialog closes as cancelled.
    insert(commandButton(Scope::ScanDialog, cmDoScan, TRect(2, 9, 12, 11), bfDefault));
    insert(new TButton(TRect(14, 9, 24, 11), lang(txt::kCancel), cmCancel, bfNormal));
    input->select();
}

void TScanDialog::handleEvent(TEvent& event) {
    if (event.what == evCommand && event.message.command == cmDoScan) {
        doScan();
        // The command becomes cmCancel so that TDialog ends the modal run as if Cancel were
        // pressed. The caller learns the result from found(), not from the ending command.
        event.message.command = cmCancel;
    }
    TDialog::handleEvent(event);
}

void TScanDialog::doScan() {
    ScanQuery q;
    q.text = input->getData();
    // Empty text scans nothing, and the dialog still closes with found_ false.
    if (q.text.empty()) return;
    // Choice 0 searches subjects only, 1 bodies only, and 2 both.
    q.subjects = what->value != 1;
    q.bodies = what->value != 0;
    q.caseSensitive = (flags->value & 1) != 0;
    // Bit 1 of the check boxes is case sensitivity and bit 2 is all areas. Without bit 2, area_
    // limits the scan.
    ScanOutcome out = scanBoard(base_, q, (flags->value & 2) != 0, area_);
    switch (out.status) {
        case ScanOutcome::Status::Found: found_ = true; break;
        case ScanOutcome::Status::NotFound: port_.ask(lang(txt::kStringNotFound), mfInformation | mfOKButton); break;
        case ScanOutcome::Status::NoAreaList: port_.ask(lang(txt::kNoAreaListPresent), mfConfirmation); break;
        case ScanOutcome::Status::WriteFailed:
            // A failure on AREAS.INF names that file. Any other failed path is shown in full.
            if (out.failedPath == base_.path(kAreasInf))
                port_.ask(lang(txt::kErrorOpeningFile) + " " + kAreasInf, mfError | mfOKButton);
            else
                port_.ask(lang(txt::kErrorCreatingFile) + out.failedPath, mfError | mfOKButton);
            break;
    }
}

std::string personalLine(const std::string& areaName, const TPersonalRec& rec) {
    // A full subject runs on to the end of the row.
    return fit(areaName, 15) + " " + fit(rec.FromName, 27) + fit(rec.Subject, std::max<std::size_t>(27, rec.Subject.size()));
}

std::vector<TPersonalRec> readPersonal(const MessageBase& base) {
    std::vector<TPersonalRec> out;
    std::string data;
    // A file that cannot be read gives an empty list.
    if (!readWholeRecords(base.fs(), base.path(kPersonalDir), kPersonalRecSize, &data)) return out;
    // Integer division drops a trailing partial record: 2.5 records' worth of bytes yields 2.
    for (std::size_t i = 0; i < data.size() / kPersonalRecSize; ++i)
        out.push_back(decodePersonalRec(recordAt<kPersonalRecSize>(data, i)));
    return out;
}

std::optional<TPersonalRec> nextPersonal(const std::vector<TPersonalRec>& list, int area, long msg) {
    if (list.empty()) return std::nullopt;
    for (const TPersonalRec& r : list)
        if ((r.AreaNum == area && r.MsgNum > msg) || r.AreaNum > area) return r;
    return list.front();
}

TPersonalDlg::TPersonalDlg(const TRect& bounds, const OpenBoard& board, int area, long msg)
    : TDialog(bounds, "Personal Messages"), base_(board.base()) {
    helpCtx = hcMessageWindow;
    TRect r = getExtent();
    // The extent starts at 0,0, so b.x and b.y are the dialog's width and height.
    int w = r.b.x, h = r.b.y;
    TScrollBar* bar = standardScrollBar(this, sbVertical);
    insert(new TStaticText(TRect(1, 1, w - 1, 2), fit(" Area", 15) + " " + fit("From", 27) + " " + fit("Subject", 27)));
    list = new TListBox(TRect(1, 2, w - 1, h - 4), 1, bar);
    // A double click acts like the Goto button.
    list->doubleClickCommand = cmOK;
    auto lines = std::make_unique<TStringCollection>(TStringCollection::unsorted());
    int focus = -1;
    std::vector<TPersonalRec> records = readPersonal(base_);
    for (std::size_t i = 0; i < records.size(); ++i) {
        TPersonalRec rec = records[i];
        // The index holds the cut names; the message itself may know more.
        ExtendedHeader x = base_.extendedHeader(rec.AreaNum, rec.MsgNum);
        rec.FromName = shownField(x, x.from, rec.FromName);
        rec.Subject = shownField(x, x.subject, rec.Subject);
        lines->insert(personalLine(board.areaName(rec.AreaNum), rec));
        // Focus goes to the first line naming the current message. Without one, the list keeps its
        // default focus.
        if (focus < 0 && rec.AreaNum == area && rec.MsgNum == msg) focus = static_cast<int>(i);
    }
    list->newList(std::move(lines));
    if (focus >= 0) list->focusItemNum(focus);
    insert(list);
    insert(new TButton(TRect(4, h - 3, 20, h - 1), lang(txt::kGoto), cmOK, bfDefault));
    insert(new TButton(TRect(24, h - 3, 40, h - 1), lang(txt::kCancel), cmCancel, bfNormal));
    list->select();
}

void TPersonalDlg::handleEvent(TEvent& event) {
    // An empty list never sets chosen, and the OK still ends the dialog.
    if (event.what == evCommand && event.message.command == cmOK && list->range > 0) {
        // The file is read again: the line may name a record gone since.
        std::vector<TPersonalRec> records = readPersonal(base_);
        // A focused line past the end of the re-read file leaves chosen false.
        if (list->focused >= 0 && static_cast<std::size_t>(list->focused) < records.size()) {
            chosen = true;
            chosenArea = records[static_cast<std::size_t>(list->focused)].AreaNum;
            chosenMsg = records[static_cast<std::size_t>(list->focused)].MsgNum;
        }
    }
    TDialog::handleEvent(event);
}

}  // namespace korvan
