/*
 * Holds two dialogs that edit the shared configuration record, and the helpers they use to clean
 * and check paths. TConfigDlg fills its controls from the record in its constructor. On OK,
 * handleEvent calls confirm, which does three things in turn. It runs apply, which copies the
 * controls back, adds the path separators, offers to create missing directories and reports a new
 * packet directory. It then saves KORVAN.CFG through fs and tells the host about a language or
 * screen change. The event then reaches TDialog, which ends the dialog. TPackerDlg copies its grid
 * of archiver fields back into the record and saves it the same way.
 */
#include "app/config_dialog.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "platform/file_system.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/tbutton.h"
#include "tv/tstatictext.h"
#include "ui/commands.h"

namespace korvan {
namespace {

// These are the maximum lengths of the input lines and the capacities passed to withSeparator, so
// a path typed to the full length gets no "/" appended.
constexpr std::size_t kLongPath = 80;
constexpr std::size_t kShortPath = 40;

/// The option flags in check box order: check box bit i is element i.
std::array<std::uint8_t*, 11> flagsOf(TConfigRec& r) {
    // The order must match the labels given to Flags in the constructor, because bit i of the
    // check box data is read from and written to element i. A new flag needs a new label, a new
    // entry here and a larger array size.
    return {&r.KeepMsgBase,   &r.UseColours,      &r.MarkRead,    &r.ShowWelcome,
            &r.ShowIncludes,  &r.AdlibSound,      &r.RandomTagline, &r.GenerateTagline,
            &r.ConfirmExit,   &r.QuoteInitials,   &r.StartInAreaList};
}

// The line is created but not inserted, so the caller controls the insertion order and with it the
// Tab order.
TInputLine* inputLine(const TRect& r, int maxLen, std::uint16_t help, const std::string& text) {
    auto* line = new TInputLine(r, maxLen);
    line->helpCtx = help;
    line->setData(text);
    return line;
}

}  // namespace

// For example, "  120" gives 120, "12a" gives 0, and "120 " gives 0 because a blank is not a
// digit. "70000" gives 0 once the running value passes 0xFFFF at the fifth digit, and the check
// after each digit keeps the unsigned long from overflowing.
std::uint16_t parseMaxMsgs(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0;
    unsigned long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
        if (value > 0xFFFF) return 0;
    }
    return static_cast<std::uint16_t>(value);
}

std::string withSeparator(std::string dir, std::size_t capacity) {
    // For example, "/x" with capacity 80 gives "/x/". An empty path stays empty rather than
    // becoming the root "/", and a path already at capacity is left as it is.
    if (!dir.empty() && dir.back() != '/' && dir.size() < capacity) dir.push_back('/');
    return dir;
}

bool createDirectories(FileSystem& fs, const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // An existing directory, or the root, ends the recursion.
    if (p.empty() || directoryExists(fs, p)) return true;
    // Parents first: the parent is the path up to its last separator.
    std::size_t cut = p.rfind('/');
    // For example, "/srv/q/in" first makes sure "/srv/q" exists, which in turn first makes sure
    // "/srv" exists. The test cut > 0 stops at "/srv" instead of recursing into an empty string,
    // and a relative "a/b" recurses into "a".
    if (cut != std::string::npos && cut > 0 && !createDirectories(fs, p.substr(0, cut))) return false;
    return makeDirectory(fs, p, nullptr);
}

void checkPath(FileSystem& fs, const std::string& path) {
    if (path.empty() || directoryExists(fs, path)) return;
    // A "\r" inside a box's text is a line break, as ConsolePort also reads it.
    std::string question = lang(txt::kDirectory) + path + lang(txt::kNotFoundEnd) + "\r" + lang(txt::kCreatePath);
    // On No the directory stays missing, but the path is kept in the record anyway.
    if (messageBox(question, mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
    if (!createDirectories(fs, path))
        messageBox(lang(txt::kErrorCreatingDirectory) + "\r" + path, mfError | mfOKButton);
}

TConfigDlg::TConfigDlg(TConfigRec& rec, ConfigDlgHost host, FileSystem& fs)
    : TDialog(TRect(2, 1, 78, 22), lang(txt::kConfiguration)), rec_(rec), host_(std::move(host)), fs_(fs) {
    helpCtx = hcConfigDialog;
    auto text = [&](TRect r, const std::string& s) { insert(new TStaticText(r, s)); };
    text(TRect(2, 2, 13, 3), "QWK" + lang(txt::kPath));
    text(TRect(2, 4, 13, 5), "REP" + lang(txt::kPath));
    text(TRect(2, 6, 13, 7), "Compress :");
    text(TRect(2, 8, 33, 9), lang(txt::kMaxMsgsPerAreaLabel));
    text(TRect(2, 10, 12, 11), "MsgBase : ");
    text(TRect(2, 12, 12, 13), "Swap");
    text(TRect(45, 2, 54, 3), "Language :");
    text(TRect(45, 5, 54, 6), "Screen :");

    // Inserted so that the QWK path line, inserted last, has the focus and
    // Tab then walks the fields from the REP path down.
    QwkPath = inputLine(TRect(13, 2, 44, 3), kLongPath, hcQwkPath, rec.QwkPath);
    RepPath = inputLine(TRect(13, 4, 44, 5), kLongPath, hcRepPath, rec.RepPath);
    PackerDir = inputLine(TRect(13, 6, 44, 7), kLongPath, hcPackerDir, rec.PackerDir);
    // Five characters are enough for any value up to 65535.
    MaxMsgs = inputLine(TRect(34, 8, 44, 9), 5, hcMaxMsgs, std::to_string(rec.MaxMsgsPerArea));
    MsgBasePath = inputLine(TRect(13, 10, 40, 11), kShortPath, hcMsgBasePath, rec.MsgBasePath);
    insert(RepPath);
    insert(PackerDir);
    insert(MaxMsgs);
    insert(MsgBasePath);

    Swap = new TRadioButtons(TRect(13, 12, 40, 15), {lang(txt::kNoSwapping), lang(txt::kToEms), lang(txt::kToDisk)});
    Swap->helpCtx = hcSwapping;
    // A stored mode above 2 is shown as the first button.
    Swap->setData(rec.SwapMode <= 2 ? rec.SwapMode : 0);
    insert(Swap);
    Language = new TRadioButtons(TRect(55, 2, 69, 4), {"~D~eutsch", "~E~nglish"});
    Language->helpCtx = hcLanguage;
    // Only Language 1 shows Deutsch, and every other value shows English. apply writes the button
    // plus one, so OK stores 1 or 2 whatever was stored before.
    Language->setData(rec.Language == 1 ? 0 : 1);
    insert(Language);
    Screen = new TRadioButtons(TRect(55, 5, 72, 7), {"~2~5" + lang(txt::kLines), "~4~3/50" + lang(txt::kLines)});
    Screen->helpCtx = hcScreen;
    Screen->setData(rec.Lines4350 ? 1 : 0);
    insert(Screen);
    Flags = new TCheckBoxes(TRect(45, 8, 72, 19),
                            {lang(txt::kKeepMessageBase), lang(txt::kUseColors), lang(txt::kMarkReadMsgs),
                             lang(txt::kShowWelcomeGoodbye), lang(txt::kShowIncludes), "Sound via ADLIB",
                             lang(txt::kRandomTagline), lang(txt::kGenerateTagline), lang(txt::kConfirmExit),
                             lang(txt::kQuoteInitials), lang(txt::kStartInAreaList)});
    Flags->helpCtx = hcOptionFlags;
    // The flags are packed into bits as flagsOf orders them. For example, only KeepMsgBase and
    // MarkRead set gives the bits 0b101, which is 5.
    std::uint32_t bits = 0;
    auto flags = flagsOf(rec);
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (*flags[i]) bits |= 1u << i;
    Flags->setData(bits);
    insert(Flags);
    insert(new TButton(TRect(2, 18, 15, 20), "~O~K", cmOK, bfDefault));
    insert(new TButton(TRect(15, 18, 28, 20), lang(txt::kCancel), cmCancel, bfNormal));
    insert(new TButton(TRect(28, 18, 41, 20), lang(txt::kHelp), cmHelp, bfNormal));
    // Inserted last, the QWK path line comes first in the focus order, and select gives it the
    // focus.
    insert(QwkPath);
    QwkPath->select();
}

void TConfigDlg::apply() {
    // This is read before the record is overwritten, and it compares the raw text. So removing
    // only the trailing "/" from a stored "/q/" also counts as a change.
    bool qwkChanged = QwkPath->getData() != rec_.QwkPath;
    rec_.RepPath = RepPath->getData();
    rec_.QwkPath = QwkPath->getData();
    rec_.PackerDir = PackerDir->getData();
    rec_.MsgBasePath = MsgBasePath->getData();
    rec_.SwapMode = static_cast<std::uint16_t>(Swap->getData());
    // Button 0 (Deutsch) is stored as 1 and button 1 (English) as 2.
    rec_.Language = static_cast<std::uint16_t>(Language->getData() + 1);
    auto flags = flagsOf(rec_);
    for (std::size_t i = 0; i < flags.size(); ++i) *flags[i] = (Flags->getData() >> i) & 1u;
    rec_.Lines4350 = Screen->getData() == 1 ? 1 : 0;
    // This is called before the separators are added, so it sees the paths as typed.
    applyRunTimeCopies(rec_);
    rec_.RepPath = withSeparator(rec_.RepPath, kLongPath);
    rec_.MsgBasePath = withSeparator(rec_.MsgBasePath, kShortPath);
    rec_.PackerDir = withSeparator(rec_.PackerDir, kLongPath);
    rec_.QwkPath = withSeparator(rec_.QwkPath, kLongPath);
    // A field that is not a plain number from 0 to 65535 stores 0.
    rec_.MaxMsgsPerArea = parseMaxMsgs(MaxMsgs->getData());
    // The checks run after the separators are added, so each question shows the path as it will be
    // saved. PackerDir is not checked.
    checkPath(fs_, rec_.QwkPath);
    checkPath(fs_, rec_.RepPath);
    checkPath(fs_, rec_.MsgBasePath);
    // The host is told only after any new directory has been created.
    if (qwkChanged && host_.packetDirectoryChanged) host_.packetDirectoryChanged();
}

void TConfigDlg::confirm() {
    // The language is taken before apply changes the record, so the menu is rebuilt only on an
    // actual change.
    std::uint8_t before = language();
    apply();
    // The record in memory keeps the new values even when the save fails.
    if (!saveConfig(kConfigFileName, rec_, nullptr, fs_)) messageBox(lang(txt::kErrorSavingConfigFile), mfError | mfOKButton);
    if (language() != before && host_.rebuildMenu) host_.rebuildMenu();
    // The screen command is sent on every OK, whether or not the line count changed.
    if (host_.command) host_.command(rec_.Lines4350 ? cmLines4350 : cmLines25);
}

void TConfigDlg::handleEvent(TEvent& event) {
    // F1 is turned into the Help command, so the key and the button take the same path.
    if (event.what == evKeyDown && event.keyDown.keyCode == kbF1) event = TEvent::command(evCommand, cmHelp);
    if (event.what == evCommand) {
        if (event.message.command == cmHelp) {
            if (host_.help) host_.help();
            // The help event is cleared so TDialog never sees it and the dialog stays open.
            clearEvent(event);
            return;
        }
        // confirm runs before TDialog handles cmOK and ends the dialog. Cancel goes straight to
        // TDialog, so the record is left untouched.
        if (event.message.command == cmOK) confirm();
    }
    TDialog::handleEvent(event);
}

TPackerDlg::TPackerDlg(TConfigRec& rec, FileSystem& fs)
    : TDialog(TRect(6, 3, 74, 18), lang(txt::kConfigurePrograms)), rec_(rec), fs_(fs) {
    helpCtx = hcProgramsDialog;
    insert(new TStaticText(TRect(2, 2, 8, 3), "Type"));
    insert(new TStaticText(TRect(8, 2, 24, 3), "Pack"));
    insert(new TStaticText(TRect(25, 2, 35, 3), "Options"));
    insert(new TStaticText(TRect(38, 2, 53, 3), "Unpack"));
    insert(new TStaticText(TRect(54, 2, 64, 3), "Options"));
    // The names are indexed from 0, while the record's archiver arrays are indexed from 1, which
    // is why k - 1 and k appear side by side.
    static const char* const kTypes[kArchivers] = {"PKZIP", "ARJ", "LHA", "PAK"};
    for (int k = 1; k <= kArchivers; ++k) {
        // Each archiver takes two rows, so k = 1 sits on row 4 and k = 2 on row 6.
        int y = 2 + 2 * k;
        insert(new TStaticText(TRect(2, y, 8, y + 1), kTypes[k - 1]));
        // The reference into Lines means that assigning line fills the grid slot.
        auto*& line = Lines[k - 1][0];
        line = inputLine(TRect(8, y, 24, y + 1), 15, hcNoContext, rec.PackProg[k]);
        Lines[k - 1][1] = inputLine(TRect(25, y, 37, y + 1), 10, hcNoContext, rec.PackOpts[k]);
        Lines[k - 1][2] = inputLine(TRect(38, y, 53, y + 1), 15, hcNoContext, rec.UnpackProg[k]);
        Lines[k - 1][3] = inputLine(TRect(54, y, 66, y + 1), 10, hcNoContext, rec.UnpackOpts[k]);
        // The fields are inserted row by row, left to right, which gives the Tab order.
        for (TInputLine* l : Lines[k - 1]) insert(l);
    }
    insert(new TButton(TRect(10, 12, 30, 14), "~O~K", cmOK, bfDefault));
    insert(new TButton(TRect(40, 12, 60, 14), lang(txt::kCancel), cmCancel, bfNormal));
    Lines[0][0]->select();
}

void TPackerDlg::handleEvent(TEvent& event) {
    // The fields are copied into the record, and the record is saved, before TDialog ends the
    // dialog. Cancel copies nothing.
    if (event.what == evCommand && event.message.command == cmOK) {
        for (int k = 1; k <= kArchivers; ++k) {
            rec_.PackProg[k] = Lines[k - 1][0]->getData();
            rec_.PackOpts[k] = Lines[k - 1][1]->getData();
            rec_.UnpackProg[k] = Lines[k - 1][2]->getData();
            rec_.UnpackOpts[k] = Lines[k - 1][3]->getData();
        }
        if (!saveConfig(kConfigFileName, rec_, nullptr, fs_))
            messageBox(lang(txt::kErrorSavingFile) + kConfigFileName, mfError | mfOKButton);
    }
    TDialog::handleEvent(event);
}

}  // namespace korvan
