#pragma once
/// Every message and dialog of the editor goes through one replaceable
/// hook, EditorDialogProc, called with a code and one pointer argument and
/// returning the command that answered it (cmOK, cmYes, cmNo, cmCancel).
/// The program installs the hook with the real dialogs; tests install one
/// that records what was asked.

#include <cstdint>
#include <functional>

namespace korvan {

class Services;

// The codes of the hook. The argument is named after each code: file
// names are const char* (the Save As name, in and out, std::string*),
// texts the dialog shows and changes std::string*, the find and replace
// records FindRecord* and ReplaceRecord* (text_editor.h), the reformat
// choice std::uint16_t* (0 current line, 1 entire document), the cursor
// of the replace question TPoint* (screen coordinates).
constexpr int edOutOfMemory = 0;          // none
constexpr int edReadError = 1;            // file name (const char*); nothing is shown
constexpr int edWriteError = 2;           // file name
constexpr int edCreateError = 3;          // file name
constexpr int edSaveModify = 4;           // file name
constexpr int edSaveUntitled = 5;         // none
constexpr int edSaveAs = 6;               // file name, in and out
constexpr int edFind = 7;                 // find record
constexpr int edSearchFailed = 8;         // none
constexpr int edReplace = 9;              // replace record
constexpr int edReplacePrompt = 10;       // cursor position on the screen (TPoint*)
constexpr int edJumpToLine = 11;          // line number text
constexpr int edPasteNotPossible = 12;    // none
constexpr int edReformatDocument = 13;    // choice word
constexpr int edReformatNotPossible = 15; // none
constexpr int edReplaceNotPossible = 16;  // none
constexpr int edRightMargin = 17;         // margin text
constexpr int edSetTabStops = 18;         // ruler text
constexpr int edSwapInError = 19;         // none: the text could not be swapped back in
constexpr int edInsertFile = 20;          // the chosen file name (std::string*), out

using EditorDialogFunc = std::function<std::uint16_t(int code, void* arg)>;

/// The hook itself; empty (until the program installs its dialogs) means
/// every call answers cmCancel unseen.
extern EditorDialogFunc EditorDialogProc;

/// The editor's own dialog function: message boxes through the services'
/// port, the dialogs run in their desktop.
EditorDialogFunc editorDialogs(Services& services);

/// Calls the hook (cmCancel when none is installed).
std::uint16_t editorDialog(int code, void* arg = nullptr);

}  // namespace korvan
