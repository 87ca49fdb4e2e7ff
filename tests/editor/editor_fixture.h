#pragma once
// An editor in a window on the virtual screen, as the program shows it:
// scroll bars on the right and bottom frame, the indicator on the bottom
// frame, and a hook that records what the editor asked.

#include <string>
#include <vector>

#include "editor/edit_indicator.h"
#include "editor/editor_dialog.h"
#include "editor/text_editor.h"
#include "settings/config.h"
#include "support/tv/headless_app.h"
#include "tv/tscrollbar.h"
#include "tv/twindow.h"
#include "ui/services.h"
#include "ui/windowed_port.h"

namespace korvan {

struct EditorWindow {
    /// A 30x8 window at `origin` of the desktop; the editor is 28x6.
    EditorWindow(testing::HeadlessApp& h, TPoint origin, std::uint16_t capacity) {
        win = new TWindow(TRect(origin.x, origin.y, origin.x + 30, origin.y + 8), "Edit", wnNoNumber);
        vbar = standardScrollBar(win, sbVertical);
        // The horizontal bar leaves the frame's left part to the indicator.
        hbar = new TScrollBar(TRect(14, 7, 28, 8));
        win->insert(hbar);
        indicator = new TEditIndicator(TRect(2, 7, 14, 8));
        win->insert(indicator);
        TRect r = win->getExtent();
        r.grow(-1, -1);
        editor = new TTextEditor(r, hbar, vbar, indicator, capacity, realFileSystem());
        win->insert(editor);
        h.desktopInsert(win);
    }
    TWindow* win;
    TScrollBar* vbar;
    TScrollBar* hbar;
    TEditIndicator* indicator;
    TTextEditor* editor;
};

struct EditorFixture {
    explicit EditorFixture(std::uint16_t capacity = 4096, TPoint screen = {30, 12})
        : h(screen), port(h.app()), services(config(), port, h.app(), realFileSystem()), w(h, {0, 0}, capacity), ed(w.editor) {
        EditorDialogProc = [this](int code, void*) {
            asked.push_back(code);
            return cmCancel;
        };
    }
    ~EditorFixture() {
        EditorDialogProc = nullptr;
        ClipboardEditor = nullptr;
        FindText.clear();
        ReplaceText.clear();
        SearchOptions = efPromptOnReplace;
    }
    /// Types `text`; "\r" is the Enter key.
    void type(std::string_view text) {
        h.type(text);
        h.runUntilIdle();
    }
    void play(std::string_view keys) { h.play(keys); }
    /// Puts `text` in the editor with the cursor at `caret`.
    void load(std::string_view text, std::uint16_t caret = 0) {
        ed->insertChars(text, false);
        ed->setCurPtr(caret, 0);
    }
    /// The text with "|" where the cursor is and [ ] round the selection.
    std::string shown() const { return withCaret(*ed); }

    static std::string withCaret(const TTextEditor& e) {
        std::string s;
        std::string t = e.text();
        for (std::size_t i = 0; i <= t.size(); ++i) {
            if (e.SelFrom != e.SelTo && i == e.SelFrom) s += '[';
            if (i == e.Caret) s += '|';
            if (e.SelFrom != e.SelTo && i == e.SelTo) s += ']';
            if (i < t.size()) s += t[i];
        }
        return s;
    }

    testing::HeadlessApp h;
    /// What the program's own dialogs are given (real boxes on the screen).
    WindowedPort port;
    Services services;
    EditorWindow w;
    TTextEditor* ed;
    std::vector<int> asked;
};

}  // namespace korvan
