/*
 * Builds print jobs, exports messages to text files and edits the printer set-up record. TPrinter
 * collects all writes into an in-memory job framed by the set-up's escape sequences. done() puts
 * the job in a temporary file and hands it to lpr, and the destructor calls done() when the caller
 * did not. print_msg renders the header block and message lines in CP437 for the printer;
 * exportLines renders them in UTF-8 for a file. TPrinterDlg shows the set-up's sequences as
 * decimal codes in five input lines, can fill them from a printer definition, and writes the
 * record back on OK.
 */
#include "replies/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "outgoing/shown_message.h"
#include "platform/cp437.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"
#include "platform/user_port.h"
#include "replies/quoted_text.h"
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
#include "ui/services.h"

namespace korvan {
namespace {

// Each sequence is a Pascal string of at most 25 bytes, so with its length byte it takes 26 bytes
// of the record.
constexpr std::size_t kCodes = 25;
// Record offsets in fieldOf's order, stepping by 26 from byte 1.
constexpr std::size_t kOffsets[] = {1, 27, 53, 79, 105};  // LqOn, LqOff, BoldOn, BoldOff, InitCodes
constexpr std::uint16_t hcPrinterSetup = 29;
// Lines are sent in pieces of this many characters at most.
constexpr std::size_t kPieceLength = 250;

// Maps index 0 to 4 onto the sequence fields in kOffsets' order; callers pass only 0 to 4.
std::string* fieldOf(TPrinterSetup& s, std::size_t i) {
    std::string* fields[] = {&s.LqOn, &s.LqOff, &s.BoldOn, &s.BoldOff, &s.InitCodes};
    return fields[i];
}

// `lpr` along PATH; empty when there is none.
std::string findLpr() {
    const char* path = std::getenv("PATH");
    // With PATH unset, /usr/bin and /bin are searched.
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (true) {
        std::size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        // An empty PATH entry stands for the current directory; e.g. "/usr/bin::/bin" tries
        // /usr/bin/lpr, then ./lpr, then /bin/lpr.
        std::string candidate = (dir.empty() ? "." : dir) + "/lpr";
        // The first executable match wins.
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

// Pads to `width`; a longer text (a full name or subject) stays whole.
std::string padded(std::string s, std::size_t width) {
    // Example: padded("BOB", 6) gives "BOB   ".
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

}  // namespace

std::array<std::uint8_t, kPrinterSetupSize> encodePrinterSetup(const TPrinterSetup& setup) {
    std::array<std::uint8_t, kPrinterSetupSize> r{};
    // Port goes in byte 0 as stored, the five sequences at their offsets, and UseLq as 1 or 0 in
    // byte 131; every byte not written stays zero.
    TPrinterSetup s = setup;
    r[0] = s.Port;
    for (std::size_t i = 0; i < 5; ++i) writePascal(&r[kOffsets[i]], kCodes, *fieldOf(s, i));
    r[131] = s.UseLq ? 1 : 0;
    return r;
}

// The inverse of encodePrinterSetup; any non-zero byte 131 counts as UseLq.
TPrinterSetup decodePrinterSetup(const std::array<std::uint8_t, kPrinterSetupSize>& r) {
    TPrinterSetup s;
    s.Port = r[0];
    for (std::size_t i = 0; i < 5; ++i) *fieldOf(s, i) = readPascal(&r[kOffsets[i]], kCodes);
    s.UseLq = r[131] != 0;
    return s;
}

TPrinterSetup loadPrinterSetup(FileSystem& fs, const std::string& path) {
    RecordFile f(kPrinterSetupSize, fs);
    std::array<std::uint8_t, kPrinterSetupSize> r;
    // A missing or short file gives the default set-up instead of an error.
    if (!f.open(path, RecordFile::Mode::Read, nullptr) || !f.read(0, r.data(), nullptr)) return {};
    return decodePrinterSetup(r);
}

std::string parseCodes(const std::string& text) {
    std::string bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        // Digits and '#' are token characters; everything else only separates tokens.
        auto token = [](char c) { return c == '#' || (c >= '0' && c <= '9'); };
        if (!token(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && token(text[end])) ++end;
        std::string t = text.substr(i, end - i);
        // A token holding '#' or more than 9 digits is dropped, which keeps std::stol in range;
        // "27, 300, #5" gives bytes 27 and 44 (300 % 256).
        if (t.find('#') == std::string::npos && t.size() <= 9) bytes += static_cast<char>(std::stol(t) % 256);
        i = end;
    }
    // Only the first 25 bytes are kept, the most a set-up field holds.
    return bytes.substr(0, kCodes);
}

// Example: bytes 27 and 64 give "27,64"; an empty string gives "".
std::string formatCodes(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ',';
        out += std::to_string(b);
    }
    return out;
}

TPrinter::TPrinter(UserPort& port, FileSystem& fs, const std::string& setupPath)
    : port_(port), fs_(fs), setup_(loadPrinterSetup(fs, setupPath)) {
    // Without lpr the printer is failed from the start and no init codes are queued, so every
    // later write is ignored.
    if (findLpr().empty()) {
        // Printing goes through lpr: say what is missing, not only that it failed.
        port_.ask("Error opening Printer port!\rThere is no lpr command on PATH.", mfError | mfOKButton);
        error_ = true;
        return;
    }
    send_init();
}

// A job not yet handed over is sent when the printer goes out of scope; its result is not reported
// there.
TPrinter::~TPrinter() {
    if (!done_) (void)done();
}

// Writes only append to the job; nothing reaches lpr before done().
void TPrinter::write(const std::string& text) {
    if (!error_) job_ += text;
}
void TPrinter::writeln(const std::string& text) { write(text + "\r\n"); }
// Letter-quality codes are sent only when the set-up enables them; bold codes are sent whenever
// asked.
void TPrinter::lq_on() {
    if (setup_.UseLq) write(setup_.LqOn);
}
void TPrinter::lq_off() {
    if (setup_.UseLq) write(setup_.LqOff);
}
void TPrinter::bold_on() { write(setup_.BoldOn); }
void TPrinter::bold_off() { write(setup_.BoldOff); }
void TPrinter::form_feed() { write("\f"); }
void TPrinter::send_init() { write(setup_.InitCodes); }

bool TPrinter::done() {
    // Only the first call acts, and later calls return the same outcome; an empty job succeeds
    // without running lpr.
    if (done_) return !error_;
    done_ = true;
    if (error_ || job_.empty()) return !error_;
    // The job goes to lpr as a file of its own, raw: the printer gets the
    // set-up's sequences and the text's CP437 bytes as they are.
    char name[] = "/tmp/korvan-print.XXXXXX";
    // mkstemp creates the file and fills in the XXXXXX of `name`, which is then used both for lpr
    // and for the removal.
    UniqueFd fd(::mkstemp(name));
    // The whole job is written at offset 0 and the descriptor closed before lpr reads the file;
    // any failure marks the job failed.
    bool written = fd && writeAllAt(fs_, fd.get(), job_.data(), job_.size(), 0) && fd.close();
    if (written) {
        ProcessSpec job;
        job.program = findLpr();
        // Port 1 means the system's default printer; any other value sends the job to the printer
        // named LPT2.
        if (setup_.Port != 1) job.args = {"-P", "LPT2"};
        // With -l, lpr passes the bytes through unfiltered, so the escape sequences reach the
        // printer.
        job.args.push_back("-l");
        job.args.push_back(name);
        // A non-zero exit status from lpr marks the job failed.
        if (port_.runSuspended(job) != 0) error_ = true;
    } else {
        error_ = true;
    }
    // The temporary file is removed whatever the outcome.
    removeIfPresent(fs_, name);
    return !error_;
}

void print_msg(Services& services, const ShownMessage& message) {
    // Without a header nothing is printed and nothing is said.
    if (!message.header) return;
    const TMsgHdrRec h = *message.fullHeader();
    UserPort& port = services.port();
    TPrinter printer(port, services.fs());
    // Reports a printer error to the user and tells the caller to stop.
    auto failed = [&] {
        if (!printer.failed()) return false;
        port.ask(lang(txt::kErrorPrintingMessage), mfError | mfOKButton);
        return true;
    };
    if (failed()) return;
    printer.lq_on();
    printer.writeln(std::string(10, ' ') + lang(txt::kPrinted));
    printer.writeln("");
    const std::string& area = message.areaName;
    // Three rows of two labelled fields; the left values are bold and padded to 30 so the right
    // column lines up, and the right values run bold to the line end.
    const std::pair<const char*, std::string> rows[][2] = {
        {{"    From : ", h.FromName}, {"    Area : ", area}},
        {{"    To   : ", h.ToName}, {"    Date : ", h.MsgDate}},
        {{"    Subj : ", h.Subject}, {"    Time : ", h.MsgTime}},
    };
    for (const auto& row : rows) {
        printer.write(row[0].first);
        printer.bold_on();
        printer.write(padded(row[0].second, 30));
        printer.bold_off();
        printer.write(row[1].first);
        printer.bold_on();
        printer.writeln(row[1].second);
        printer.bold_off();
    }
    printer.writeln("    " + std::string(68, '-'));
    if (!message.text) {
        port.ask(lang(txt::kErrorOpeningFile) + message.textPath, mfError | mfOKButton);
        return;
    }
    // The printer takes CP437: another set goes there in look-alikes.
    const std::string text = cp437TextOf(*message.text, message.extended);
    for (const std::string& line : messageLines(text, "", true)) {
        // A long line leaves the printer as one line, sent in pieces.
        std::size_t at = 0;
        // Pieces of 251 characters are written without a line end, each with a 4-blank indent;
        // e.g. a 600-character line goes out as 251, 251, then 98 characters with CR LF.
        while (line.size() - at > kPieceLength + 1) {
            printer.write("    " + line.substr(at, kPieceLength + 1));
            at += kPieceLength + 1;
        }
        printer.writeln("    " + line.substr(at));
    }
    printer.lq_off();
    printer.form_feed();
    // done() hands the job to lpr; a failure there is shown through failed().
    if (!printer.done()) failed();
}

std::vector<std::string> exportLines(const std::string& areaName, const TMsgHdrRec& h, const std::string& text,
                                     TextCharset charset) {
    std::vector<std::string> lines = {
        std::string(6, ' ') + lang(txt::kSaved),
        "",
        "From : " + padded(h.FromName, 30) + "Area : " + areaName,
        "  To : " + padded(h.ToName, 30),
        "Subj : " + padded(h.Subject, 30) + "Date : " + h.MsgDate + "   Time : " + h.MsgTime,
        std::string(68, '-'),
    };
    // The header block is built in CP437 and converted to UTF-8 like any CP437 line.
    for (std::string& line : lines) line = cp437ToUtf8(line);
    // A text sent in UTF-8 or Latin-1 goes out as its own characters, not
    // read again as if it were CP437.
    if (isUnicodeCharset(charset)) {
        // Unicode charsets convert the whole text to UTF-8 first, and the unicode flag splits it
        // only where isTextLineEnd accepts the line-end byte.
        for (std::string& line : messageLines(messageTextToUtf8(text, charset), "", true, true))
            lines.push_back(std::move(line));
    } else {
        // Any other text is split as CP437, and each line is converted on its own.
        for (std::string& line : messageLines(text, "", true)) lines.push_back(cp437ToUtf8(line));
    }
    return lines;
}

void export_message(Services& services, const ShownMessage& message) {
    auto* dialog = new TFileDialog("*.*", lang(txt::kExportMessage), lang(txt::kEnterFileName), fdOKButton, 2,
                                   currentDirectory(), services.fs());
    std::uint16_t result = services.desktop().execView(dialog);
    // Anything but Cancel counts as a choice; an empty name ends the action.
    std::string file = result != cmCancel ? dialog->getFileName() : "";
    delete dialog;
    if (file.empty()) return;
    // Header and text are checked only after a file is chosen; a missing one is reported with its
    // path.
    if (!message.header) {
        services.port().ask(lang(txt::kErrorOpeningFile) + message.headerPath, mfError | mfOKButton);
        return;
    }
    if (!message.text) {
        services.port().ask(lang(txt::kErrorOpeningFile) + message.textPath, mfError | mfOKButton);
        return;
    }
    // A text file for the tools of this system: UTF-8, LF line ends.
    std::string data;
    const std::string& text = *message.text;
    // The charset is taken from the extended header's flags and the text itself.
    TextCharset charset = messageCharset(message.extended.utf8, message.extended.charset, text);
    for (const std::string& line : exportLines(message.areaName, *message.fullHeader(), text, charset)) data += line + "\n";
    // Written beside and renamed over: an existing file is replaced whole,
    // a link in its place is replaced, not followed.
    if (!writeFileVia(services.fs(), file, file + ".$$$", data, nullptr))
        services.port().ask(lang(txt::kErrorCreatingFile) + file, mfError | mfOKButton);
}

TPrinterDlg::TPrinterDlg(UserPort& port, FileSystem& fs, std::string setupPath, std::string definitions)
    : TDialog(TRect(4, 5, 75, 20), lang(txt::kPrinterSetup)),
      userPort_(port),
      fs_(fs),
      setupPath_(std::move(setupPath)),
      definitions_(std::move(definitions)) {
    // Help context for the printer set-up dialog.
    helpCtx = hcPrinterSetup;
    const std::string labels[] = {"Init : ", lang(txt::kBoldOn), lang(txt::kBoldOff), lang(txt::kLqOn),
                                  lang(txt::kLqOff)};
    // Five label and input pairs, two rows apart, each input taking up to 40 characters. Their
    // order is Init, Bold On, Bold Off, LQ On, LQ Off, which load_setup, save_setup and
    // take_printer all follow.
    for (int i = 0; i < 5; ++i) {
        insert(new TStaticText(TRect(2, 2 + 2 * i, 12, 3 + 2 * i), labels[i]));
        Inputs[static_cast<std::size_t>(i)] = new TInputLine(TRect(13, 2 + 2 * i, 25, 3 + 2 * i), 40);
        insert(Inputs[static_cast<std::size_t>(i)]);
    }
    // Radio item 0 is LPT1 and item 1 is LPT2; load_setup and save_setup map these to Port 1 and
    // 2.
    Port = new TRadioButtons(TRect(26, 2, 39, 4), {"LPT1", "LPT2"});
    insert(Port);
    UseLq = new TCheckBoxes(TRect(26, 8, 39, 9), {lang(txt::kUseLq)});
    insert(UseLq);
    auto* bar = new TScrollBar(TRect(67, 2, 68, 11));
    insert(bar);
    Printers = new TListBox(TRect(41, 2, 67, 11), 1, bar);
    insert(Printers);
    insert(commandButton(Scope::PrinterDialog, cmLoadPrinter, TRect(41, 12, 67, 14), bfNormal));
    insert(new TButton(TRect(2, 12, 15, 14), "~O~K", cmOK, bfDefault));
    insert(new TButton(TRect(17, 12, 30, 14), lang(txt::kCancel), cmCancel, bfNormal));
    // The printer list is filled before the set-up is loaded; both read their files through fs_.
    load_printers();
    load_setup();
    Inputs[0]->select();
}

void TPrinterDlg::load_printers() {
    auto names = std::make_unique<TStringCollection>(TStringCollection::unsorted());
    std::string data;
    // Each whole 572-byte record adds its name, the Pascal string at offset 0; a trailing partial
    // record is ignored and a missing file gives an empty list.
    if (fileExists(fs_, definitions_) && readWholeRecords(fs_, definitions_, kPrinterDefinitionSize, &data))
        for (std::size_t at = 0; at + kPrinterDefinitionSize <= data.size(); at += kPrinterDefinitionSize)
            names->insert(readPascal(reinterpret_cast<const std::uint8_t*>(data.data() + at), kCodes));
    Printers->newList(std::move(names));
}

void TPrinterDlg::load_setup() {
    TPrinterSetup s = loadPrinterSetup(fs_, setupPath_);
    // The order follows Inputs, not the record's field order.
    const std::string* fields[] = {&s.InitCodes, &s.BoldOn, &s.BoldOff, &s.LqOn, &s.LqOff};
    // Codes longer than the 40-character input are cut.
    for (std::size_t i = 0; i < 5; ++i) Inputs[i]->setData(formatCodes(*fields[i]).substr(0, 40));
    // Any Port other than 1 shows as LPT2.
    Port->setData(s.Port == 1 ? 0 : 1);
    UseLq->setData(s.UseLq ? 1 : 0);
}

bool TPrinterDlg::save_setup() {
    TPrinterSetup s;
    // Radio index 0 or 1 becomes Port 1 or 2.
    s.Port = static_cast<std::uint8_t>(Port->getData() + 1);
    std::string* fields[] = {&s.InitCodes, &s.BoldOn, &s.BoldOff, &s.LqOn, &s.LqOff};
    // Typed text is parsed back into bytes, so invalid tokens disappear on save.
    for (std::size_t i = 0; i < 5; ++i) *fields[i] = parseCodes(Inputs[i]->getData());
    // Only the first check box is read.
    s.UseLq = (UseLq->getData() & 1) != 0;
    std::array<std::uint8_t, kPrinterSetupSize> r = encodePrinterSetup(s);
    // A failed save leaves the old set-up whole.
    if (!writeFileVia(fs_, setupPath_, setupPath_ + ".$$$",
                      std::string_view(reinterpret_cast<const char*>(r.data()), r.size()), nullptr)) {
        userPort_.ask("Error saving Printer Setup!", mfError | mfOKButton);
        return false;
    }
    return true;
}

void TPrinterDlg::take_printer() {
    // With no printers listed, nothing changes.
    if (Printers->range == 0) return;
    RecordFile f(kPrinterDefinitionSize, fs_);
    std::array<std::uint8_t, kPrinterDefinitionSize> r;
    // The focused list index is the record number, since load_printers lists every whole record in
    // file order.
    if (!f.open(definitions_, RecordFile::Mode::Read, nullptr) || !f.read(Printers->focused, r.data(), nullptr)) return;
    // Definition slots for init, bold on, bold off, LQ on and LQ off, in Inputs' order; each slot
    // is 26 bytes, so slot 20 starts at byte 520.
    const std::size_t slots[] = {1, 2, 3, 20, 21};
    for (std::size_t i = 0; i < 5; ++i) Inputs[i]->setData(formatCodes(readPascal(&r[26 * slots[i]], kCodes)).substr(0, 40));
    // Redraws so the new codes show; Port and UseLq keep their values.
    drawView();
}

void TPrinterDlg::handleEvent(TEvent& event) {
    if (event.what == evCommand && event.message.command == cmLoadPrinter) {
        clearEvent(event);
        take_printer();
        return;
    }
    // OK saves before closing; the dialog closes with cmOK even when the save failed, after the
    // error box has been shown.
    if (event.what == evCommand && event.message.command == cmOK) {
        clearEvent(event);
        save_setup();
        endModal(cmOK);
        return;
    }
    TDialog::handleEvent(event);
}

}  // namespace korvan
