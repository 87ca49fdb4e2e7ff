/*
 * Builds an editor window: a frame holding two scroll bars and a position indicator, all hidden at
 * first, around a TFileTextEditor that fills the interior and is handed those three views.
 * ensureClipboard creates one hidden window of this kind on the desktop for the clipboard and
 * records it in ClipboardWindow and ClipboardEditor. The destructor clears ClipboardWindow when
 * the clipboard window itself goes away.
 */
#include "editor/editor_window.h"

#include "editor/edit_indicator.h"
#include "platform/cp437.h"
#include "tv/tscrollbar.h"

namespace korvan {

TEditorWindow* ClipboardWindow = nullptr;

namespace {

constexpr int kMinEditorWidth = 23;

}  // namespace

TEditorWindow::TEditorWindow(const TRect& bounds, std::string_view fileName, int number, FileSystem& fs)
    : TWindow(bounds, "", number) {
    options |= ofTileable;
    const int w = size.x, h = size.y;
    // The horizontal bar runs from column 18 to w - 2 on the bottom frame row, to the right of the
    // indicator in columns 2 to 16.
    auto* hbar = new TScrollBar(TRect(18, h - 1, w - 2, h));
    auto* vbar = new TScrollBar(TRect(w - 1, 1, w, h - 1));
    auto* indicator = new TEditIndicator(TRect(2, h - 1, 16, h));
    for (TView* v : {static_cast<TView*>(hbar), static_cast<TView*>(vbar), static_cast<TView*>(indicator)}) {
        // All three views are inserted hidden; the editor, which is given them, decides when they
        // show.
        v->hide();
        insert(v);
    }
    TRect inside = getExtent();
    // Shrinking the extent by one on each side keeps the editor off the frame.
    inside.grow(-1, -1);
    EditorView = new TFileTextEditor(inside, hbar, vbar, indicator, fileName, true, fs);
    insert(EditorView);
}

TEditorWindow::~TEditorWindow() {
    if (ClipboardWindow == this) ClipboardWindow = nullptr;
}

std::string TEditorWindow::getTitle(int maxSize) {
    // The clipboard is titled "Clipboard", and a window without an editor or without a file name
    // is "Untitled". Otherwise the UTF-8 path is shown in CP437.
    std::string title = EditorView && EditorView->isClipboard() ? "Clipboard"
                        : !EditorView || EditorView->FileName.empty() ? "Untitled"
                                                                      : utf8ToCp437(EditorView->FileName);
    // A long path keeps its end, where the file's own name is.
    if (maxSize < 0) maxSize = 0;
    // Worked example: a 30-character path with maxSize 20 loses its first 10 characters. A maxSize
    // of 0 or less yields an empty title.
    if (title.size() > static_cast<std::size_t>(maxSize)) title.erase(0, title.size() - maxSize);
    return title;
}

void TEditorWindow::sizeLimits(TPoint& min, TPoint& max) {
    TWindow::sizeLimits(min, max);
    // Only the minimum width is raised, to 23. The other limits stay as TWindow sets them.
    min.x = kMinEditorWidth;
}

void TEditorWindow::close() {
    // Closing the clipboard only hides it, so its editor and ClipboardEditor stay valid.
    if (EditorView && EditorView->isClipboard())
        hide();
    else
        TWindow::close();
}

void TEditorWindow::handleEvent(TEvent& event) {
    TWindow::handleEvent(event);
    // These checks run after TWindow's handling. A title change repaints the frame, where the
    // title is drawn.
    if (event.what == evBroadcast && event.message.command == cmEdTitleChanged) {
        if (frame) frame->drawView();
    } else if (event.what == evCommand && event.message.command == cmEdRedraw) {
        if (EditorView) EditorView->drawView();
        // The redraw command is consumed here and goes no further.
        clearEvent(event);
    }
}

void ensureClipboard(TGroup& desktop, FileSystem& fs) {
    // Nothing is created when a clipboard editor already exists, so repeated calls make no second
    // window.
    if (ClipboardEditor) return;
    auto* window = new TEditorWindow(desktop.getExtent(), "", wnNoNumber, fs);
    window->hide();
    // A window that fails validation is destroyed before insertion, and both clipboard pointers
    // stay unset.
    if (!window->valid(cmValid)) {
        TView::destroy(window);
        return;
    }
    desktop.insert(window);
    ClipboardWindow = window;
    ClipboardEditor = window->EditorView;
    // The clipboard editor keeps no undo history.
    ClipboardEditor->setUndoEnabled(false);
}

}  // namespace korvan
