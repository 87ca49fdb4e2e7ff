/*
 * Lays out a list window and routes its keys and commands. The constructor puts the menu bar on
 * row 1, the headings on row 2, and the list with its scroll bar from row 3. applyLanguage
 * rebuilds the title, the menu bar and the headings from the stored labels. handleEvent turns
 * letter keys and Enter into commands and lets the window's views act on the event. It then takes
 * any command of the scope and passes it to doCommand when the command table allows it, while the
 * reread broadcast refills the list.
 */
#include "ui/list_window.h"

#include <memory>

#include "settings/language.h"
#include "tv/string_collection.h"
#include "tv/tlistbox.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"
#include "ui/command_table.h"

namespace korvan {

// Built once, on the first call: 38 entries, of which the last loop fills 33-38, the ones
// TWindowMenuBar reads.
const TPalette& listWindowPalette() {
    static const TPalette p = [] {
        TPalette t("\x08\x09\x0A\x0C\x0C\x0D\x0E\x0F", 8);
        for (int i = 40; i <= 45; ++i) t.push_back(static_cast<char>(i));
        t.push_back('\x08');
        for (int i = 47; i <= 63; ++i) t.push_back(static_cast<char>(i));
        for (int i = 2; i <= 7; ++i) t.push_back(static_cast<char>(i));
        return t;
    }();
    return p;
}

const TPalette* TWindowMenuBar::getPalette() const {
    // 0x21 to 0x26 are entries 33 to 38 of the owner's palette.
    static const TPalette p("\x21\x22\x23\x24\x25\x26", 6);
    return &p;
}

namespace {

std::string textOf(const Label& label) {
    // A negative textId falls back to the fixed text, and a null fixed text gives an empty string.
    if (label.textId >= 0) return lang(label.textId);
    return label.fixed ? label.fixed : "";
}

}  // namespace

TListWindow::TListWindow(Services& services, const ListWindowLayout& layout)
    : TWindow(layout.bounds, textOf(layout.title), layout.number),
      services_(services),
      scope_(layout.scope),
      rereadOn_(layout.rereadOn),
      title_(layout.title),
      headings_(layout.headings) {
    // Movable only (no close or zoom icon, no resizing), no shadow, and
    // keeping its distance to the desktop's lower-right corner.
    flags = wfMove;
    state &= static_cast<std::uint16_t>(~sfShadow);
    growMode = gfGrowAll;
    helpCtx = layout.helpCtx;
    menuBar = new TWindowMenuBar(TRect(1, 1, size.x - 1, 2), windowMenu(scope_));
    insert(menuBar);
    insertHeadings();
    // With the default 12 rows, bottom is 15, so the list and the scroll bar take rows 3 to 14.
    int bottom = 3 + layout.listRows;
    scrollBar = new TScrollBar(TRect(size.x - 3, 3, size.x - 2, bottom));
    insert(scrollBar);
    list = new TListBox(TRect(1, 3, size.x - 3, bottom), 1, scrollBar);
    list->doubleClickCommand = cmOK;
    insert(list);
}

void TListWindow::insertHeadings() {
    for (const auto& h : headings_) {
        std::string text = textOf(h.text);
        // Each heading is exactly as wide as its text, so a longer translation needs a new view.
        auto* v = new TStaticText(TRect(h.x, 2, h.x + static_cast<int>(text.size()), 3), text);
        insert(v);
        headingViews_.push_back(v);
    }
}

void TListWindow::applyLanguage() {
    title = textOf(title_);
    // The menu's texts are read when the bar is built, so a language change needs a new bar.
    remove(menuBar);
    delete menuBar;
    menuBar = new TWindowMenuBar(TRect(1, 1, size.x - 1, 2), windowMenu(scope_));
    insert(menuBar);
    for (TView* v : headingViews_) {
        remove(v);
        delete v;
    }
    headingViews_.clear();
    insertHeadings();
    drawView();
}

const TPalette* TListWindow::getPalette() const { return &listWindowPalette(); }

void TListWindow::fill() {
    auto lines = std::make_unique<TStringCollection>();
    fillList(*lines);
    list->newList(std::move(lines));
}

void TListWindow::rebuildList() {
    fill();
    drawView();
}

std::optional<std::string> TListWindow::focusedLine() const {
    if (list->range <= 0 || list->focused < 0 || list->focused >= list->range) return std::nullopt;
    return list->getText(list->focused, 255);
}

void TListWindow::handleEvent(TEvent& event) {
    if (event.what == evKeyDown) {
        if (std::uint16_t command = letterCommand(scope_, event.keyDown.charCode()))
            event = TEvent::command(evCommand, command);
        // Enter in a list does what a double click does: the window's
        // first command (Import, Enter).
        else if (event.keyDown.keyCode == kbEnter && findCommand(cmOK, scope_))
            event = TEvent::command(evCommand, cmOK);
    }
    TWindow::handleEvent(event);
    if (event.what == evCommand && findCommand(event.message.command, scope_)) {
        std::uint16_t command = event.message.command;
        // The event is cleared even when the command is not allowed, so a scope's command never
        // travels on past the window.
        clearEvent(event);
        if (commandAllowed(scope_, command)) doCommand(command);
    } else if (event.what == evBroadcast && rereadOn_ != 0 && event.message.command == rereadOn_) {
        rebuildList();
    }
}

}  // namespace korvan
