/*
 * Builds the dialogs that set a reply's header before it is written, and the helpers they use.
 * TMsgHeaderDlg keeps the edited area and copy list in its own members and updates them by running
 * TAreaDlg and TCopyDlg modally on the desktop. It fills the tagline from TChooseTagline or from a
 * random line of the tagline file. It copies everything into a header only when get_header is
 * called. TCopyDlg saves and loads its addressees as one fixed-size record through encodeCopyList
 * and decodeCopyList. countLines and nthLine read the whole user file on each call.
 */
#include "replies/header_dialog.h"

#include <chrono>
#include <memory>
#include <random>

#include "outgoing/open_board.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"
#include "qwk/control_file.h"
#include "qwk/text_lines.h"
#include "platform/text_file.h"
#include "platform/user_port.h"
#include "reader/choose_dialogs.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/string_collection.h"
#include "tv/tbutton.h"
#include "tv/tcluster.h"
#include "tv/tdesktop.h"
#include "tv/tfiledialog.h"
#include "tv/tinputline.h"
#include "tv/tlistbox.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"
#include "ui/command_table.h"
#include "ui/commands.h"
#include "ui/services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvan {
namespace {

constexpr std::uint16_t hcChooseTagline = 11;
constexpr std::uint16_t hcHeader = 12;
constexpr std::uint16_t hcCopies = 13;
// A copy name is at most 25 characters, the size of each .CCL slot's string; a tagline is at most
// 60.
constexpr std::size_t kNameLength = 25;
constexpr std::size_t kTaglineLength = 60;

// Area is stored signed but names are looked up unsigned; TAreaDlg accepts only 0 to 0xFFFF, so
// the cast maps the chosen number back.
std::string areaNameOf(const OpenBoard& board, std::int16_t area) {
    return board.areaName(static_cast<std::uint16_t>(area));
}

// Runs a dialog on the desktop; the result command.
std::uint16_t runDialog(Services& services, TDialog* dialog) { return services.desktop().execView(dialog); }

std::string firstWord(std::string_view line) {
    // Skips leading blanks and returns the text up to the next blank; an all-blank line gives
    // empty because npos is capped at the size. Example: "  12 Main" gives "12".
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    return std::string(line.substr(0, line.find(' ')));
}

}  // namespace

// ---- header dialog

TMsgHeaderDlg::TMsgHeaderDlg(const TRect& bounds, const TReplyHeader& header, const OpenBoard& board,
                             Services& services)
    : TDialog(bounds, lang(txt::kSpecifyHeader)),
      Area(header.Area),
      Copies(header.Copies),
      board_(board),
      services_(services) {
    helpCtx = hcHeader;
    TView::disableCommand(cmNextOrPage);
    insert(new TStaticText(TRect(2, 2, 10, 3), lang(txt::kFromLabel)));
    insert(new TStaticText(TRect(2, 4, 10, 5), lang(txt::kTo)));
    insert(new TStaticText(TRect(2, 6, 10, 7), lang(txt::kSubjLabel)));
    insert(new TStaticText(TRect(2, 8, 10, 9), "Area : "));
    insert(new TStaticText(TRect(2, 10, 10, 11), "Tagl.: "));
    insert(new TStaticText(TRect(11, 2, 41, 3), header.From));
    // Addressee and subject take their whole length: the message keeps it
    // for the boards that read it, and the cut form for the rest.
    To = new TInputLine(TRect(11, 4, 41, 5), kLongFieldLength);
    To->setData(header.To);
    insert(To);
    Subject = new TInputLine(TRect(11, 6, 41, 7), kLongFieldLength);
    Subject->setData(header.Subject);
    insert(Subject);
    AreaName = new TStaticText(TRect(11, 8, 41, 9), areaNameOf(board_, Area));
    insert(AreaName);
    Tagline = new TInputLine(TRect(11, 10, 41, 11), kTaglineLength);
    Tagline->setData(header.Tagline);
    insert(Tagline);
    // Strip and Quote exist from the start but are disabled and hidden; show_strip and show_quote
    // make them usable. Quote starts checked.
    Strip = new TCheckBoxes(TRect(11, 12, 41, 13), {lang(txt::kStripColorCodes)});
    insert(Strip);
    Strip->setState(sfDisabled, true);
    Strip->hide();
    Private = new TCheckBoxes(TRect(42, 4, 57, 5), {lang(txt::kPrivate)});
    Private->setData(header.Private ? 1 : 0);
    insert(Private);
    Quote = new TCheckBoxes(TRect(42, 6, 57, 7), {lang(txt::kQuote)});
    Quote->setData(1);
    insert(Quote);
    Quote->setState(sfDisabled, true);
    Quote->hide();
    insert(commandButton(Scope::HeaderDialog, cmSelectHeaderArea, TRect(42, 8, 57, 10), bfNormal));
    insert(commandButton(Scope::HeaderDialog, cmListTaglines, TRect(42, 10, 57, 12), bfNormal));
    insert(commandButton(Scope::HeaderDialog, cmCopiesTo, TRect(42, 14, 57, 16), bfNormal));
    insert(new TButton(TRect(2, 14, 14, 16), "~O~K", cmOK, bfDefault));
    insert(new TButton(TRect(28, 14, 40, 16), lang(txt::kCancel), cmCancel, bfNormal));
    To->select();
    // This runs after Tagline exists; a random line replaces the header's tagline only when the
    // file yields one.
    if (services_.config().RandomTagline) random_tagline();
}

void TMsgHeaderDlg::show_quote() {
    Quote->setState(sfDisabled, false);
    Quote->show();
}

void TMsgHeaderDlg::show_strip() {
    Strip->setState(sfDisabled, false);
    Strip->show();
}

bool TMsgHeaderDlg::quote_checked() const { return (Quote->value & 1) != 0; }
bool TMsgHeaderDlg::strip_checked() const { return (Strip->value & 1) != 0; }

void TMsgHeaderDlg::get_header(TReplyHeader* header) const {
    // Each field is cut to its own limit. Area and Copies come from the members that the
    // sub-dialogs change, not from controls.
    header->To = To->getData().substr(0, kLongFieldLength);
    header->Subject = Subject->getData().substr(0, kLongFieldLength);
    header->Tagline = Tagline->getData().substr(0, kTaglineLength);
    header->Private = (Private->value & 1) != 0;
    header->Area = Area;
    header->Copies = Copies;
}

void TMsgHeaderDlg::random_tagline() {
    long count = 0;
    // A missing, unreadable or empty file leaves the tagline as it was. Otherwise k is uniform
    // over 1..count, seeded from the clock; with one line, k is 1. The file is read once to count
    // its lines and again to fetch line k.
    if (!countLines(services_.fs(), kTaglineFile, &count) || count == 0) return;
    std::mt19937 random(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    long k = count < 2 ? 1 : std::uniform_int_distribution<long>(1, count)(random);
    std::string line;
    if (nthLine(services_.fs(), kTaglineFile, k, &line)) Tagline->setData(line.substr(0, kTaglineLength));
}

void TMsgHeaderDlg::choose_tagline() {
    auto* dialog = new TChooseTagline(services_.fs());
    if (runDialog(services_, dialog) == cmOK) {
        std::string line = dialog->chosen();
        // An empty choice keeps the current tagline.
        if (!line.empty()) Tagline->setData(line);
    }
    delete dialog;
}

void TMsgHeaderDlg::change_area() {
    auto* dialog = new TAreaDlg(board_, services_);
    // chosen() stays -1 unless TAreaDlg::valid parsed a number on OK, so Cancel or an unparsable
    // line leaves Area unchanged. Otherwise the name label is redrawn at once.
    if (runDialog(services_, dialog) == cmOK && dialog->chosen() >= 0) {
        Area = static_cast<std::int16_t>(dialog->chosen());
        AreaName->text = areaNameOf(board_, Area);
        AreaName->drawView();
    }
    delete dialog;
}

void TMsgHeaderDlg::edit_copies() {
    // Reads the Private box as it is now, not the header's flag, so checking it in this dialog is
    // enough to allow copies.
    if (!(Private->value & 1)) {
        services_.port().ask(lang(txt::kCopiesOnlyForPrivateMail), mfError | mfOKButton);
        return;
    }
    auto* dialog = new TCopyDlg(Copies, services_);
    if (runDialog(services_, dialog) == cmOK) Copies = dialog->get_copies();
    delete dialog;
}

bool TMsgHeaderDlg::valid(std::uint16_t command) {
    // Only OK needs a subject; Cancel and other commands go straight to TDialog::valid.
    if (command == cmOK && Subject->getData().empty()) {
        services_.port().ask(lang(txt::kSubjectRequired), mfError | mfOKButton);
        return false;
    }
    return TDialog::valid(command);
}

void TMsgHeaderDlg::handleEvent(TEvent& event) {
    if (event.what == evCommand) {
        switch (event.message.command) {
            // Each button command is cleared before its sub-dialog runs, so TDialog does not act
            // on it as well.
            case cmListTaglines: clearEvent(event); choose_tagline(); return;
            case cmSelectHeaderArea: clearEvent(event); change_area(); return;
            case cmCopiesTo: clearEvent(event); edit_copies(); return;
            default: break;
        }
    }
    TDialog::handleEvent(event);
}

// ---- area chooser

namespace {

// 70 columns on an 80-column screen, and the screen's width less ten on a
// wider one, for longer names.
TRect areaDlgBounds(Services& services) {
    // Example: on a 132-column desktop the dialog is 122 columns wide.
    int width = std::max(70, services.desktop().size.x - 10);
    return TRect(5, 1, 5 + width, 22);
}

}  // namespace

TAreaDlg::TAreaDlg(const OpenBoard& board, Services& services)
    : TDialog(areaDlgBounds(services), lang(txt::kChooseArea)), board_(board), services_(services) {
    // The list takes all but the last 15 columns, which hold the scroll bar and the OK and Cancel
    // buttons.
    int right = size.x - 15;
    auto* bar = new TScrollBar(TRect(right, 1, right + 1, 19));
    insert(bar);
    // The focused conference's whole name, for names the columns cut.
    auto* whole = new TStaticText(TRect(1, 19, size.x - 1, 20), "");
    insert(whole);
    List = new TWholeItemListBox(TRect(1, 1, right, 19), 3, bar, whole);
    insert(List);
    insert(new TButton(TRect(right + 2, 5, right + 12, 7), "~O~K", cmOK, bfDefault));
    insert(new TButton(TRect(right + 2, 10, right + 12, 12), lang(txt::kCancel), cmCancel, bfNormal));
    read_area_list();
    List->select();
}

void TAreaDlg::read_area_list() {
    auto items = std::make_unique<TStringCollection>();
    if (const ConferenceList* conferences = board_.conferenceList()) {
        const ConferenceList& list = *conferences;
        // Numbers are never cut (a cut number would choose another
        // conference), and two conferences of one name are two lines:
        // ordered by name, then by number.
        std::size_t width = 3;
        // width is the longest trimmed number, at least 3; every number is padded to it so that
        // names start in one column.
        for (const auto& [number, name] : list.pairs) width = std::max(width, trimBlanks(number).size());
        // The comparator skips the padded number and its blank (width + 1 characters) and compares
        // names. On equal names it compares the numbers as values, falling back to plain text if
        // either does not parse. Example with width 3: "12  General" and "3   General" tie on
        // "General", and 3 < 12 puts conference 3 first.
        items = std::make_unique<TStringCollection>([width](std::string_view a, std::string_view b) {
            std::string_view na = a.size() > width ? a.substr(width + 1) : a;
            std::string_view nb = b.size() > width ? b.substr(width + 1) : b;
            if (int c = na.compare(nb); c != 0) return c < 0 ? -1 : 1;
            long x = 0, y = 0;
            if (!parseDecimal(firstWord(a), &x) || !parseDecimal(firstWord(b), &y)) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
            return x < y ? -1 : x > y ? 1 : 0;
        });
        std::size_t longest = 1;
        for (const auto& [number, name] : list.pairs) {
            std::string n = trimBlanks(number);
            n.resize(std::max(n.size(), width), ' ');
            // longest is the widest item, with trailing blanks dropped from the name;
            // columnsThatFit uses it to choose the column count.
            longest = std::max(longest, n.size() + 1 + trimRight(name).size());
            items->insert(n + " " + name);
        }
        // Up to three columns, fewer where names would be cut.
        List->numCols = columnsThatFit(List->size.x, longest, 3);
    }
    // Without a conference list the collection stays empty and nothing is focused.
    List->newList(std::move(items));
    if (List->range > 0) List->focusItem(0);
}

bool TAreaDlg::valid(std::uint16_t command) {
    if (command == cmOK) {
        long n = 0;
        // Only a number from 0 to 0xFFFF is taken; otherwise chosen_ keeps its last value, which
        // is -1 if none was taken.
        if (parseDecimal(firstWord(List->focusedText()), &n) && n >= 0 && n <= 0xFFFF) chosen_ = n;
    }
    return TDialog::valid(command);
}

// ---- carbon copies

std::array<std::uint8_t, kCopyListSize> encodeCopyList(const std::array<std::string, kReplyCopies>& copies) {
    std::array<std::uint8_t, kCopyListSize> r{};
    // Each name goes to its own 26-byte slot, and r starts zero-filled.
    for (std::size_t i = 0; i < kReplyCopies; ++i) writePascal(&r[26 * i], kNameLength, copies[i]);
    return r;
}

std::array<std::string, kReplyCopies> decodeCopyList(const std::array<std::uint8_t, kCopyListSize>& r) {
    std::array<std::string, kReplyCopies> copies;
    for (std::size_t i = 0; i < kReplyCopies; ++i) copies[i] = readPascal(&r[26 * i], kNameLength);
    return copies;
}

TCopyDlg::TCopyDlg(const std::array<std::string, kReplyCopies>& copies, Services& services)
    : TDialog(TRect(5, 5, 75, 20), lang(txt::kCarbonCopies)), services_(services) {
    helpCtx = hcCopies;
    for (std::size_t i = 0; i < kReplyCopies; ++i) {
        // Even entries go in the left column and odd ones in the right, two per row; for example,
        // entry 3 (label "4") sits at x offset 35 on row 4. Labels are padded to two characters,
        // so "1 :" and "10:" line up.
        int x = i % 2 == 0 ? 0 : 35;
        int y = 2 + 2 * static_cast<int>(i / 2);
        std::string label = std::to_string(i + 1);
        label.resize(2, ' ');
        insert(new TStaticText(TRect(2 + x, y, 5 + x, y + 1), label + ":"));
        Inputs[i] = new TInputLine(TRect(6 + x, y, 32 + x, y + 1), kNameLength);
        Inputs[i]->setData(copies[i]);
        insert(Inputs[i]);
    }
    insert(new TButton(TRect(2, 12, 17, 14), "~O~K", cmOK, bfDefault));
    insert(commandButton(Scope::CopiesDialog, cmSaveCopies, TRect(19, 12, 34, 14), bfNormal));
    insert(commandButton(Scope::CopiesDialog, cmLoadCopies, TRect(36, 12, 51, 14), bfNormal));
    insert(new TButton(TRect(53, 12, 68, 14), lang(txt::kCancel), cmCancel, bfNormal));
    Inputs[0]->select();
}

std::array<std::string, kReplyCopies> TCopyDlg::get_copies() const {
    std::array<std::string, kReplyCopies> copies;
    // Each name is cut to 25 characters, the room a .CCL slot has.
    for (std::size_t i = 0; i < kReplyCopies; ++i) copies[i] = Inputs[i]->getData().substr(0, kNameLength);
    return copies;
}

void TCopyDlg::save_list() {
    std::array<std::uint8_t, kCopyListSize> record = encodeCopyList(get_copies());
    auto* ask = new TDialog(TRect(15, 7, 55, 14), lang(txt::kSaveCcList));
    ask->insert(new TStaticText(TRect(2, 2, 22, 3), lang(txt::kEnterCcFileName)));
    // The name is limited to 8 characters; ".CCL" is added after trimming.
    auto* input = new TInputLine(TRect(23, 2, 33, 3), 8);
    ask->insert(input);
    ask->insert(new TButton(TRect(2, 4, 12, 6), "~O~K", cmOK, bfDefault));
    ask->insert(new TButton(TRect(17, 4, 27, 6), lang(txt::kCancel), cmCancel, bfNormal));
    input->select();
    std::string name = runDialog(services_, ask) == cmOK ? trimBlanks(input->getData()) : "";
    delete ask;
    // Cancel and a blank name both end here without a message, which also guarantees that name[0]
    // below exists.
    if (name.empty()) return;
    std::string file = name + ".CCL";
    // A plain name in the working directory: "/" or ".." would save elsewhere.
    if (name.find('/') != std::string::npos || name[0] == '.') {
        services_.port().ask(lang(txt::kErrorCreatingFile) + file, mfError | mfOKButton);
        return;
    }
    // An existing list is replaced only after a Yes.
    if (fileExists(services_.fs(), file) &&
        services_.port().ask(lang(txt::kFileExistsOverwrite), mfConfirmation | mfYesButton | mfNoButton) != cmYes)
        return;
    std::string err;
    // writeFileVia gets both the list's name and a .tmp name; its error text is matched below.
    if (!writeFileVia(services_.fs(), file, file + ".tmp",
                      std::string_view(reinterpret_cast<const char*>(record.data()), record.size()), &err)) {
        // A list that could not be made at all is told apart from one made
        // but not written or put in place.
        bool notMade = err.rfind("Error creating", 0) == 0;
        services_.port().ask(lang(notMade ? txt::kErrorCreatingFile : txt::kErrorSavingFile) + file, mfError | mfOKButton);
    }
}

void TCopyDlg::load_list() {
    auto* dialog = new TFileDialog("*.CCL", lang(txt::kChooseFile), lang(txt::kEnterFileName), fdOKButton, 3,
                                   currentDirectory(), services_.fs());
    std::uint16_t result = runDialog(services_, dialog);
    // Any result but Cancel takes the dialog's file name; an empty name ends the load.
    std::string file = result != cmCancel ? dialog->getFileName() : "";
    delete dialog;
    if (file.empty()) return;
    // The file is read in records of exactly one list's size, and only record 0 is used. Open and
    // read failures each show their own message and leave the inputs unchanged.
    RecordFile f(kCopyListSize, services_.fs());
    if (!f.open(file, RecordFile::Mode::Read, nullptr)) {
        services_.port().ask(lang(txt::kErrorOpeningFile) + file, mfError | mfOKButton);
        return;
    }
    std::array<std::uint8_t, kCopyListSize> record;
    if (!f.read(0, record.data(), nullptr)) {
        services_.port().ask(lang(txt::kErrorReadingFrom) + file, mfError | mfOKButton);
        return;
    }
    std::array<std::string, kReplyCopies> copies = decodeCopyList(record);
    // Every input is overwritten, then the dialog is redrawn in one pass.
    for (std::size_t i = 0; i < kReplyCopies; ++i) Inputs[i]->setData(copies[i]);
    drawView();
}

void TCopyDlg::handleEvent(TEvent& event) {
    if (event.what == evCommand && event.message.command == cmSaveCopies) {
        clearEvent(event);
        save_list();
        return;
    }
    if (event.what == evCommand && event.message.command == cmLoadCopies) {
        clearEvent(event);
        load_list();
        return;
    }
    TDialog::handleEvent(event);
}

// ---- taglines

TChooseTagline::TChooseTagline(FileSystem& fs) : TDialog(TRect(1, 4, 79, 20), lang(txt::kChooseTagline)) {
    helpCtx = hcChooseTagline;
    auto* bar = new TScrollBar(TRect(60, 1, 61, 15));
    insert(bar);
    List = new TListBox(TRect(1, 1, 60, 15), 1, bar);
    insert(List);
    insert(new TButton(TRect(64, 10, 75, 12), "~O~K", cmOK, bfDefault));
    insert(new TButton(TRect(64, 13, 75, 15), lang(txt::kCancel), cmCancel, bfNormal));
    // The user's own file: decoded like every other (UTF-8 or CP437).
    auto lines = std::make_unique<TStringCollection>(TStringCollection::unsorted());
    std::vector<std::string> read;
    if (readUserTextLines(kTaglineFile, &read, nullptr, fs))
        for (std::string& line : read) lines->insert(std::move(line));
    List->newList(std::move(lines));
    List->select();
}

std::string TChooseTagline::chosen() const {
    // Cut to 60 characters, the Tagline field's limit.
    return List->focusedText().substr(0, kTaglineLength);
}

bool countLines(FileSystem& fs, const std::string& path, long* count) {
    std::vector<std::string> lines;
    *count = 0;
    if (!readUserTextLines(path, &lines, nullptr, fs)) return false;
    *count = static_cast<long>(lines.size());
    return true;
}

bool nthLine(FileSystem& fs, const std::string& path, long k, std::string* line) {
    std::vector<std::string> lines;
    // k is 1-based; a k below 1 or past the last line returns false and leaves line untouched.
    if (!readUserTextLines(path, &lines, nullptr, fs) || k < 1 || k > static_cast<long>(lines.size())) return false;
    *line = lines[static_cast<std::size_t>(k - 1)];
    return true;
}

}  // namespace korvan
