#include "editor/editor_dialog.h"

#include <string_view>

#include "tv/msgbox.h"

namespace korvan {

EditorDialogFunc EditorDialogProc = defaultEditorDialog;

namespace {

// The editor's texts are English whatever language is chosen; "\x03"
// centres a message box text and "\r" breaks its lines.
std::uint16_t errorBox(std::string_view text) { return messageBox(text, mfError | mfOKButton); }

std::uint16_t askBox(std::string_view text) { return messageBox(text, mfInformation | mfYesNoCancel); }

std::string_view fileName(void* arg) {
    return arg ? std::string_view(static_cast<const char*>(arg)) : std::string_view();
}

}  // namespace

std::uint16_t defaultEditorDialog(int code, void* arg) {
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
            return askBox("Replace this occurence?");
        case edPasteNotPossible:
            return errorBox("\x03WORDWRAP ON:  Paste not possible\r in current margins when at end\r of line.");
        case edReformatNotPossible:
            return errorBox(
                "\x03Paragraph reformat not possible.\r while trying to wrap current line\r with current margins.");
        case edReplaceNotPossible:
            return errorBox(
                "\x03WORDWRAP ON:  Replace not possible\r in current margins when at end of\r line.");
        default:
            // edReadError shows nothing; the dialogs are built by the
            // program's hook.
            return cmCancel;
    }
}

std::uint16_t editorDialog(int code, void* arg) {
    return EditorDialogProc ? EditorDialogProc(code, arg) : cmCancel;
}

}  // namespace korvan
