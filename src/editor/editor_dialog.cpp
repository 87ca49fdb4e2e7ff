/*
 * Builds the editor's message boxes and dialogs and routes hook codes to them. editorDialogs wraps
 * a Services reference in a Dialogs callable. Its operator() switches on the code, casts the void*
 * argument to the type that code carries, and returns the command that answered. Each dialog is
 * centred on the desktop, filled from the caller's record, run modally and then deleted. The
 * record is written back only when the answer is not cmCancel. editorDialog forwards to whatever
 * EditorDialogProc holds at the time.
 */
#include "editor/editor_dialog.h"

#include <string_view>

#include "editor/text_editor.h"
#include "platform/cp437.h"
#include "platform/file_system.h"
#include "platform/user_port.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/tbutton.h"
#include "tv/tcluster.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tfiledialog.h"
#include "tv/thistory.h"
#include "tv/tinputline.h"
#include "tv/tlabel.h"
#include "tv/tstatictext.h"
#include "ui/services.h"

namespace korvan {

// Stays empty until the program assigns it, for example with the result of editorDialogs.
EditorDialogFunc EditorDialogProc;

namespace {


/// A file name as the boxes show it: the path's UTF-8 in CP437.
std::string fileName(void* arg) { return arg ? utf8ToCp437(static_cast<const char*>(arg)) : std::string(); }

// Help contexts of the dialogs' controls.
constexpr std::uint16_t hcEdCancel = 2801;
constexpr std::uint16_t hcEdOK = 2803;
constexpr std::uint16_t hcEdFindText = 2812;
constexpr std::uint16_t hcEdLineNumber = 2813;
constexpr std::uint16_t hcEdReformatChoice = 2814;
constexpr std::uint16_t hcEdNewText = 2815;
constexpr std::uint16_t hcEdMargin = 2816;
constexpr std::uint16_t hcEdRuler = 2817;
constexpr std::uint16_t hcEdOptions = 2900;

// Sets the help context before inserting the view, and returns the same pointer with its own type
// so the caller can still set and read the control's data.
template <class V>
V* add(TDialog* dialog, V* view, std::uint16_t help) {
    view->helpCtx = help;
    dialog->insert(view);
    return view;
}

/// The dialogs and boxes, on the desktop and through the port the
/// services give. The editor's texts are English whatever language is
/// chosen; "\x03" centres a message box text and "\r" breaks its lines.
struct Dialogs {
    Services& services;

    // The answer is the command of the button pressed in the services' port, returned unchanged to
    // the hook's caller.
    std::uint16_t errorBox(std::string_view text) const { return services.port().ask(text, mfError | mfOKButton); }
    std::uint16_t askBox(std::string_view text) const {
        return services.port().ask(text, mfInformation | mfYesNoCancel);
    }

/// A dialog of `width` x `height` centred on the desktop.
TDialog* centredDialog(int width, int height, std::string title) {
    TPoint desk = services.desktop().size;
    TRect r(0, 0, width, height);
    // Worked example: a 38x12 dialog on an 80x23 desktop lands at (21, 5). A dialog wider or
    // taller than the desktop is clamped to 0 on that axis.
    r.move(std::max(0, (desk.x - width) / 2), std::max(0, (desk.y - height) / 2));
    return new TDialog(r, std::move(title));
}

TInputLine* inputWithHistory(TDialog* d, const TRect& line, int maxLen, const TRect& button,
                             std::uint8_t history, std::uint16_t help) {
    auto* input = add(d, new TInputLine(line, maxLen), help);
    // The history list is tied to this input line under the given history id. Find and Replace
    // both use id 10 for the text to find, so they share its past entries.
    d->insert(new THistory(button, input, history));
    return input;
}

void okCancel(TDialog* d, const TRect& ok, std::string okText, const TRect& cancel, std::string cancelText) {
    add(d, new TButton(ok, std::move(okText), cmOK, bfDefault), hcEdOK);
    add(d, new TButton(cancel, std::move(cancelText), cmCancel, bfNormal), hcEdCancel);
}

/// Runs `d` in the desktop with `first` focused; `fill` takes the data on OK.
template <class Fill>
std::uint16_t runDialog(TDialog* d, TView* first, Fill fill) {
    first->select();
    std::uint16_t result = services.desktop().execView(d);
    // fill reads the controls before the delete, because the controls belong to the dialog and go
    // with it.
    if (result != cmCancel) fill();
    delete d;
    return result;
}

std::uint16_t findDialog(FindRecord& rec) {
    TDialog* d = centredDialog(38, 12, "Find");
    auto* text = inputWithHistory(d, TRect(3, 3, 32, 4), kMaxSearchText, TRect(32, 3, 35, 4), 10, hcEdFindText);
    d->insert(new TLabel(TRect(2, 2, 15, 3), "~T~ext to find", text));
    auto* boxes = add(d, new TCheckBoxes(TRect(3, 5, 35, 7), {"~C~ase sensitive", "~W~hole words only"}),
                      hcEdOptions);
    okCancel(d, TRect(14, 9, 24, 11), "O~K~", TRect(26, 9, 36, 11), "Cancel");
    text->setData(rec.find);
    // Only the low two option bits belong to these check boxes.
    boxes->setData(rec.options & 3u);
    return runDialog(d, text, [&] {
        rec.find = text->getData();
        // The other option bits are kept. Worked example: options 0x14 with the boxes returning 1
        // give (0x14 & ~3) | 1 = 0x15.
        rec.options = static_cast<std::uint16_t>((rec.options & ~3u) | (boxes->getData() & 3u));
    });
}

std::uint16_t replaceDialog(ReplaceRecord& rec) {
    TDialog* d = centredDialog(40, 16, "Replace");
    auto* find = inputWithHistory(d, TRect(3, 3, 34, 4), kMaxSearchText, TRect(34, 3, 37, 4), 10, hcEdFindText);
    d->insert(new TLabel(TRect(2, 2, 15, 3), "~T~ext to find", find));
    auto* with = inputWithHistory(d, TRect(3, 6, 34, 7), kMaxSearchText, TRect(34, 6, 37, 7), 11, hcEdNewText);
    d->insert(new TLabel(TRect(2, 5, 12, 6), "~N~ew text", with));
    auto* boxes = add(d,
                      new TCheckBoxes(TRect(3, 8, 37, 12), {"~C~ase sensitive", "~W~hole words only",
                                                            "~P~rompt on replace", "~R~eplace all"}),
                      hcEdOptions);
    okCancel(d, TRect(8, 13, 18, 15), "O~K~", TRect(22, 13, 32, 15), "Cancel");
    find->setData(rec.find);
    with->setData(rec.replace);
    // Here the check boxes hold four flags, so the low four bits are exchanged and the higher bits
    // are kept on write-back.
    boxes->setData(rec.options & 0xFu);
    return runDialog(d, find, [&] {
        rec.find = find->getData();
        rec.replace = with->getData();
        rec.options = static_cast<std::uint16_t>((rec.options & ~0xFu) | (boxes->getData() & 0xFu));
    });
}

/// The dialogs of one input line: Jump To, Right Margin, Tab Settings.
struct LineDialog {
    int width, height;
    const char* title;
    TRect input;
    int maxLen;
    TRect history;
    std::uint8_t historyId;
    std::uint16_t help;
    TRect ok;
    const char* okText;
    TRect cancel;
};

std::uint16_t lineDialog(const LineDialog& layout, std::string& value,
                         const std::function<void(TDialog*)>& decorate) {
    TDialog* d = centredDialog(layout.width, layout.height, layout.title);
    // decorate inserts its static texts before the input line and buttons, so they come first in
    // the dialog's insertion order.
    decorate(d);
    auto* input = inputWithHistory(d, layout.input, layout.maxLen, layout.history, layout.historyId, layout.help);
    okCancel(d, layout.ok, layout.okText, layout.cancel, "~C~ancel");
    input->setData(value);
    return runDialog(d, input, [&] { value = input->getData(); });
}

std::uint16_t jumpToDialog(std::string& line) {
    // The line number takes at most 4 characters, and its history id is 12.
    const LineDialog layout{26, 8, "Jump To", TRect(15, 2, 21, 3), 4, TRect(21, 2, 24, 3), 12,
                                 hcEdLineNumber, TRect(2, 5, 12, 7), "~O~K", TRect(14, 5, 24, 7)};
    return lineDialog(layout, line, [](TDialog* d) { d->insert(new TStaticText(TRect(3, 2, 15, 3), "Line Number:")); });
}

std::uint16_t marginDialog(std::string& margin) {
    const LineDialog layout{26, 8, "Right Margin", TRect(13, 2, 18, 3), 3, TRect(18, 2, 21, 3), 13,
                                 hcEdMargin, TRect(2, 5, 12, 7), "OK", TRect(14, 5, 24, 7)};
    return lineDialog(layout, margin, [](TDialog* d) { d->insert(new TStaticText(TRect(5, 2, 13, 3), "Setting:")); });
}

std::uint16_t tabDialog(std::string& ruler) {
    // The ruler input spans almost the whole 80-column dialog, and its length is bounded by
    // kMaxTabRuler.
    const LineDialog layout{80, 8, "Tab Settings", TRect(2, 3, 78, 4), static_cast<int>(kMaxTabRuler),
                                 TRect(38, 5, 41, 6), 14, hcEdRuler, TRect(27, 5, 37, 7), "~O~K",
                                 TRect(42, 5, 52, 7)};
    return lineDialog(layout, ruler, [](TDialog* d) {
        // Places the numbers 10 to 70 over the ruler, each starting one column past its multiple
        // of ten.
        for (int tens = 1; tens <= 7; ++tens)
            d->insert(new TStaticText(TRect(tens * 10 + 1, 1, tens * 10 + 3, 2), std::to_string(tens * 10)));
        std::string marks = " ";
        for (int i = 0; i < 14; ++i) marks += "....|";
        marks += "....";
        // The marks string is " " plus 14 times "....|" plus "....", 1 + 70 + 4 = 75 characters,
        // which exactly fills the 75-column rect from 2 to 77.
        d->insert(new TStaticText(TRect(2, 2, 77, 3), marks));
    });
}

std::uint16_t reformatDialog(std::uint16_t& choice) {
    TDialog* d = centredDialog(32, 11, "Reformat Document");
    d->insert(new TStaticText(TRect(2, 2, 30, 3), "Please select where to begin"));
    d->insert(new TStaticText(TRect(3, 3, 29, 4), "reformatting the document:"));
    auto* where = add(d, new TRadioButtons(TRect(5, 5, 26, 7), {"Current Line", "Entire Document"}),
                      hcEdReformatChoice);
    okCancel(d, TRect(4, 8, 14, 10), "~O~K", TRect(17, 8, 27, 10), "~C~ancel");
    where->setData(choice);
    // The choice index follows the radio buttons' order: 0 is Current Line and 1 is Entire
    // Document.
    return runDialog(d, where, [&] { choice = static_cast<std::uint16_t>(where->getData()); });
}

/// The question sits at the desktop's top unless the cursor's line is
/// there; then it goes down to end two lines above the desktop's bottom.
std::uint16_t replacePrompt(const TPoint* cursor) {
    TDeskTop* desk = &services.desktop();
    TRect r(0, 1, 40, 8);
    // The 40x7 box starts on row 1 and is centred horizontally. On an 80-column desktop it moves
    // right by 20.
    r.move((desk->size.x - r.b.x) / 2, 0);
    // The box's bottom row is converted to global coordinates so it can be compared with the
    // cursor's screen position.
    TPoint below = desk->makeGlobal({0, r.b.y});
    // Worked example: on a 23-row desktop the box moves down by 23 - 8 - 2 = 13, to rows 14 to 21.
    // A null cursor keeps the box at the top.
    if (cursor && cursor->y <= below.y) r.move(0, desk->size.y - r.b.y - 2);
    return messageBoxRect(r, "Replace this occurence?", mfInformation | mfYesNoCancel);
}

std::uint16_t saveAsDialog(std::string& name) {
    // Save As starts in the current file's directory, or in the current directory when the file
    // has no name yet.
    std::string dir = name.empty() ? currentDirectory() : dirName(name);
    auto* d = new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101, dir, services.fs());
    d->helpCtx = hcEdOK;
    std::uint16_t result = services.desktop().execView(d);
    // name is written only when the answer is not cmCancel, so a cancelled Save As leaves the
    // caller's name as it was.
    if (result != cmCancel) name = d->getFileName();
    delete d;
    return result;
}

std::uint16_t insertFileDialog(std::string& name) {
    // Unlike the other boxes here, this dialog takes its title and label from the language tables.
    auto* d = new TFileDialog("*.*", lang(txt::kInsertFileTitle), lang(txt::kEnterFileName), fdOpenButton, 2,
                              currentDirectory(), services.fs());
    std::uint16_t result = services.desktop().execView(d);
    if (result != cmCancel) name = d->getFileName();
    delete d;
    return result;
}

std::uint16_t operator()(int code, void* arg) {
    const bool dialogs = true;
    switch (code) {
        case edOutOfMemory:
            return errorBox("Not enough memory for this operation.");
        case edWriteError:
            return errorBox(formatStr("Error writing file %s.", {fileName(arg)}));
        case edCreateError:
            return errorBox(formatStr("Error creating file %s.", {fileName(arg)}));
        case edSaveModify:
            return askBox(formatStr("%s has been modified. Save?", {fileName(arg)}));
        case edSaveUntitled:
            return askBox("Save untitled file?");
        case edSearchFailed:
            return errorBox("Search string not found.");
        case edReplacePrompt:
            // arg may be null here; replacePrompt then leaves the box at the top of the desktop.
            return dialogs ? replacePrompt(static_cast<const TPoint*>(arg)) : cmCancel;
        case edPasteNotPossible:
            return errorBox("\x03WORDWRAP ON:  Paste not possible\r in current margins when at end\r of line.");
        case edReformatNotPossible:
            return errorBox(
                "\x03Paragraph reformat not possible.\r while trying to wrap current line\r with current margins.");
        case edReplaceNotPossible:
            return errorBox(
                "\x03WORDWRAP ON:  Replace not possible\r in current margins when at end of\r line.");
        case edSaveAs:
            // A null argument answers cmCancel without showing anything, and the same holds for
            // each dialog case below.
            return dialogs && arg ? saveAsDialog(*static_cast<std::string*>(arg)) : cmCancel;
        case edFind:
            return dialogs && arg ? findDialog(*static_cast<FindRecord*>(arg)) : cmCancel;
        case edReplace:
            return dialogs && arg ? replaceDialog(*static_cast<ReplaceRecord*>(arg)) : cmCancel;
        case edJumpToLine:
            return dialogs && arg ? jumpToDialog(*static_cast<std::string*>(arg)) : cmCancel;
        case edReformatDocument:
            return dialogs && arg ? reformatDialog(*static_cast<std::uint16_t*>(arg)) : cmCancel;
        case edRightMargin:
            return dialogs && arg ? marginDialog(*static_cast<std::string*>(arg)) : cmCancel;
        case edSetTabStops:
            return dialogs && arg ? tabDialog(*static_cast<std::string*>(arg)) : cmCancel;
        case edSwapInError:
            return errorBox("Error swapping Editor back in!");
        case edInsertFile:
            return arg ? insertFileDialog(*static_cast<std::string*>(arg)) : cmCancel;
        default:
            // Unknown codes also fall here and answer cmCancel without showing anything.
            return cmCancel;  // edReadError shows nothing
    }
}
};

}  // namespace

// The Dialogs object holds only a reference, so the Services must outlive the returned function.
EditorDialogFunc editorDialogs(Services& services) { return Dialogs{services}; }

std::uint16_t editorDialog(int code, void* arg) {
    // With no hook installed, every code answers cmCancel and nothing is shown.
    return EditorDialogProc ? EditorDialogProc(code, arg) : cmCancel;
}

}  // namespace korvan
