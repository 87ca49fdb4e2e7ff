#pragma once
/// TEditorWindow holds a file editor with its scroll bars and indicator,
/// which show only while the editor is the active view. The clipboard is
/// such a window too, hidden, shared by all editors.

#include <string_view>

#include "editor/file_editor.h"
#include "tv/twindow.h"

namespace korvan {

class TEditorWindow : public TWindow {
public:
    /// The editor reads and writes its file through `fs`.
    TEditorWindow(const TRect& bounds, std::string_view fileName, int number, FileSystem& fs);
    ~TEditorWindow() override;

    void handleEvent(TEvent& event) override;
    void sizeLimits(TPoint& min, TPoint& max) override;
    /// The clipboard's window only hides.
    void close() override;
    std::string getTitle(int maxSize) override;

    TFileTextEditor* EditorView;
};

/// The hidden window of ClipboardEditor (none at first).
extern TEditorWindow* ClipboardWindow;

/// Makes a clipboard in `desktop` unless there is one: a hidden untitled
/// window the desktop's size whose editor keeps no undo.
void ensureClipboard(TGroup& desktop, FileSystem& fs);

}  // namespace korvan
