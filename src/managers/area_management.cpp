/*
 * Builds the Area Management dialog's sorted list of a board's conferences and carries out the
 * three actions on the focused line. FillList formats each conference with areaManagementLine and
 * sorts the lines with compareManagedAreaLines at one shared number width. DoSelected recovers the
 * conference number from the focused text with lineNumber and dispatches the action. ADD and DROP
 * write a control message or a QWKE line into the reply store through writeControlMsg. Delete
 * removes the area's header and text files from the message base and zeroes its tallies.
 */
#include "managers/area_management.h"

#include <memory>

#include "msgbase/message_base.h"
#include "platform/file_system.h"
#include "platform/user_port.h"
#include "qwk/control_file.h"
#include "qwk/door_id.h"
#include "qwk/text_lines.h"
#include "qwk/to_reader.h"
#include "outgoing/open_board.h"
#include "outgoing/reply_store.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/string_collection.h"
#include "tv/tbutton.h"
#include "tv/tlistbox.h"
#include "tv/tscrollbar.h"
#include "ui/command_table.h"
#include "ui/commands.h"
#include "ui/services.h"

namespace korvan {
namespace {

constexpr std::uint16_t hcAreaManagement = 30;

// The leading number of a list line; -1 when it does not start with one.
long lineNumber(std::string_view line) {
    // Leading blanks are skipped, so a padded line such as "  42 * Name" yields 42; a line
    // starting with anything but a digit yields -1.
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos || line[i] < '0' || line[i] > '9') return -1;
    long n = 0;
    // Accumulation stops once the value reaches 1,000,000, which keeps the long from overflowing
    // on a long run of digits; "12345678" yields 1234567.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && n < 1000000; ++i) n = n * 10 + (line[i] - '0');
    return n;
}

}  // namespace

std::string areaManagementLine(const std::string& number, bool local, const std::string& name, std::size_t width,
                               bool subscribed) {
    std::string line = number;
    // Never cut: a number cut short would act on another conference.
    if (line.size() < width) line.resize(width, ' ');
    // With width 3, the number "12", local and not subscribed give "12 * General": the local mark
    // sits at column width and the name starts at width+2, the columns compareManagedAreaLines
    // reads.
    return line + (local ? "*" : " ") + (subscribed ? kSubscribedMark : ' ') + name;
}

int compareManagedAreaLines(std::string_view a, std::string_view b, std::size_t width) {
    // Identical lines compare equal at once; otherwise local lines come before the rest, then
    // names compare byte by byte, and the leading number breaks ties between conferences of one
    // name.
    if (a == b) return 0;
    // A line too short to reach column width counts as not local, and one with no name field sorts
    // as an empty name.
    auto local = [&](std::string_view s) { return s.size() > width && s[width] == '*'; };
    auto name = [&](std::string_view s) { return s.size() > width + 2 ? s.substr(width + 2) : std::string_view(); };
    if (local(a) != local(b)) return local(a) ? -1 : 1;
    if (int c = name(a).compare(name(b)); c != 0) return c < 0 ? -1 : 1;
    long na = lineNumber(a), nb = lineNumber(b);
    if (na != nb) return na < nb ? -1 : 1;
    return 0;
}

TAreaManagement::TAreaManagement(OpenBoard& board, Services& services)
    : TDialog(TRect(1, 1, 79, 22), "Area Management"),
      board_(board),
      services_(services) {
    helpCtx = hcAreaManagement;
    auto* bar = new TScrollBar(TRect(66, 1, 67, 20));
    insert(bar);
    // The list box has 3 columns and shares the scroll bar inserted just above.
    List = new TListBox(TRect(1, 1, 66, 20), 3, bar);
    insert(List);
    insert(commandButton(Scope::AreaManagement, cmAddArea, TRect(67, 4, 77, 6), bfNormal));
    insert(commandButton(Scope::AreaManagement, cmDropArea, TRect(67, 6, 77, 8), bfNormal));
    insert(commandButton(Scope::AreaManagement, cmDeleteArea, TRect(67, 8, 77, 10), bfNormal));
    insert(new TButton(TRect(67, 11, 77, 13), lang(txt::kCancel), cmCancel, bfDefault));
    FillList();
    List->select();
}

void TAreaManagement::FillList() {
    const MessageBase& base = board_.base();
    // Without a loaded conference list, the error names CONTROL.DAT's path and the list is left as
    // it was.
    if (!board_.conferenceList()) {
        services_.port().ask(lang(txt::kErrorOpeningFile) + board_.path(kControlDat), mfError | mfOKButton);
        return;
    }
    const ConferenceList& list = *board_.conferenceList();
    // The width is the longest trimmed number, never less than 3, so every number pads to one
    // column and the mark columns line up for the sorter.
    std::size_t width = 3;
    for (const auto& [number, name] : list.pairs) width = std::max(width, trimBlanks(number).size());
    auto items = std::make_unique<TStringCollection>(
        [width](std::string_view a, std::string_view b) { return compareManagedAreaLines(a, b, width); });
    for (const auto& [number, name] : list.pairs) {
        std::string n = trimBlanks(number);
        long area = 0;
        // An area counts as local only when its number parses as decimal and its header file
        // exists in the message base.
        bool local = parseDecimal(n, &area) && fileExists(base.fs(), base.headerPath(area));
        // The subscription is looked up only for values that fit in 16 bits, the type the reader's
        // lookup takes.
        bool subscribed = area >= 0 && area <= 0xFFFF && board_.toReader().subscribed(static_cast<std::uint16_t>(area));
        items->insert(areaManagementLine(n, local, name, width, subscribed));
    }
    // newList takes ownership of the collection.
    List->newList(std::move(items));
}

void TAreaManagement::DoSelected(Action action) {
    // An empty list gives an empty focused text, and nothing happens.
    std::string line = List->focusedText();
    if (line.empty()) return;
    long n = lineNumber(line);
    // A line with no leading number cannot name a conference, so the user is told and no action
    // runs.
    if (n < 0) {
        services_.port().ask(lang(txt::kInvalidSelection), mfError | mfOKButton);
        return;
    }
    switch (action) {
        case Action::Add: AddArea(n); break;
        case Action::Drop: DropArea(n); break;
        case Action::Delete: DeleteMessages(n); break;
    }
}

void TAreaManagement::AddArea(long n) { controlMessage(n, "ADD"); }
void TAreaManagement::DropArea(long n) { controlMessage(n, "DROP"); }

void TAreaManagement::controlMessage(long n, const char* word) {
    // The door ID lines decide the control message's name and, for a door that does not speak
    // QWKE, whether the word is supported at all.
    const std::vector<std::string>& lines = board_.doorId();
    if (board_.speaksQwke()) {
        // A QWKE door takes the change as a line of TODOOR.EXT; the entry
        // keeps the control message it stands for, in case the door stops
        // speaking QWKE before it is sent.
        std::string name = controlName(lines);
        auto area = static_cast<std::uint16_t>(n);
        std::string line = toDoorAreaLine(area, std::string_view(word) == "ADD");
        // When the door ID yields no control name, the entry is named kToDoorExt; on a non-zero
        // result cmReplyStoreChanged is broadcast to the owner.
        if (writeControlMsg(services_.port(), board_, name.empty() ? kToDoorExt : name, word,
                            static_cast<std::int16_t>(n), line) != 0)
            message(owner, evBroadcast, cmReplyStoreChanged, nullptr);
        return;
    }
    // A door whose ID does not list the word as a feature gets no control message; the user is
    // told instead.
    if (!doorIdHasFeature(lines, word)) {
        services_.port().ask(lang(txt::kFeatureNotSupportedBy) + lang(txt::kDoorProgramEnd), mfInformation | mfOKButton);
        return;
    }
    std::string name = controlName(lines);
    if (name.empty()) {
        services_.port().ask(lang(txt::kNoControlNameInDoorId), mfError | mfOKButton);
        return;
    }
    if (writeControlMsg(services_.port(), board_, name, word, static_cast<std::int16_t>(n)) != 0)
        message(owner, evBroadcast, cmReplyStoreChanged, nullptr);
}

void TAreaManagement::DeleteMessages(long n) {
    MessageBase& base = board_.base();
    std::string hdr = base.headerPath(n), msg = base.textPath(n);
    // Only when both the header and the text file are missing is there nothing to delete.
    if (!fileExists(base.fs(), hdr) && !fileExists(base.fs(), msg)) {
        services_.port().ask(lang(txt::kNoMessagesInThisArea), mfInformation | mfOKButton);
        return;
    }
    // Nothing is removed unless the user answers Yes.
    if (services_.port().ask(lang(txt::kDeleteMessagesFromArea) + std::to_string(n) + lang(txt::kQuestionEnd),
                   mfConfirmation | mfYesButton | mfNoButton) != cmYes)
        return;
    if (n == kScanArea) {
        // The scan result's record goes with its messages.
        if (Status removed = base.removeArea(n); !removed)
            services_.port().ask(removed.under(lang(txt::kErrorRemovingArea)).text(), mfError | mfOKButton);
        return;
    }
    Status erased;
    std::string err;
    // The header goes first, then the text; after the first failure erased is false and the
    // remaining file is left alone.
    for (const std::string& path : {hdr, msg})
        if (erased && fileExists(base.fs(), path) && !removeFile(base.fs(), path, &err)) erased = Status::failure(err);
    // The area's record must not go on counting messages that are gone.
    if (erased) erased = base.setAreaTallies({{n, 0, 0}});
    // One error box covers either a failed removal or a failed tally update, under a heading
    // naming the area.
    if (!erased)
        services_.port().ask(erased.under(lang(txt::kErrorDeletingMessagesFrom) + std::to_string(n) + "!").text(),
                             mfError | mfOKButton);
}

void TAreaManagement::handleEvent(TEvent& event) {
    if (event.what == evCommand) {
        switch (event.message.command) {
            // Each area command is cleared before it runs, so TDialog::handleEvent never sees it;
            // every other event goes on to TDialog.
            case cmAddArea: clearEvent(event); DoSelected(Action::Add); return;
            case cmDropArea: clearEvent(event); DoSelected(Action::Drop); return;
            case cmDeleteArea: clearEvent(event); DoSelected(Action::Delete); return;
            default: break;
        }
    }
    TDialog::handleEvent(event);
}

}  // namespace korvan
