/*
 * Builds the Bulletins window. The constructor lays out the captions, a one-column list box with
 * its scroll bar and Show and Cancel buttons, fills the list, then focuses it. fillList turns each
 * plain BLT* file of the board directory into a name-and-date line and keeps the real file name in
 * names_ at the same index. Enter, double-click and Show all arrive as cmOK, and showFocused opens
 * the focused file in a new window on the desktop. This window stays open, so several bulletins
 * can be shown side by side.
 */
#include "reader/bulletins.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/key_codes.h"
#include "reader/file_viewer.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/palettes.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"
#include "runtime/operation.h"
#include "ui/commands.h"

namespace korvan {

// The line is always 15 + 6 + 4 = 25 columns. Day and month are taken modulo 100 and zero-padded.
// The year is padded or cut to four characters. For example, "BLT1.ANS" on day 3, month 7, year
// 2024 gives "BLT1.ANS       03.07.2024".
std::string bulletinLine(const std::string& name, int day, int month, int year) {
    std::string line = name.substr(0, 15);
    line.resize(15, ' ');
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.", day % 100, month % 100);
    std::string y = std::to_string(year);
    y.resize(4, ' ');
    return line + date + y;
}

TBulletinView::TBulletinView(const std::string& boardDir, TDeskTop& desktop, FileSystem& fs)
    : TWindow(TRect(18, 3, 62, 19), "Bulletins", wnNoNumber), boardDir_(boardDir), desktop_(desktop), fs_(fs) {
    setOperation("TBulletinView.init");
    flags = wfMove | wfClose;
    helpCtx = hcBulletins;
    insert(new TStaticText(TRect(2, 1, 10, 2), "Name"));
    insert(new TStaticText(TRect(17, 1, 27, 2), lang(txt::kDate)));
    auto* bar = new TScrollBar(TRect(28, 2, 29, 15));
    insert(bar);
    list = new TListBox(TRect(1, 2, 28, 15), 1, bar);
    list->doubleClickCommand = cmOK;
    insert(list);
    insert(new TButton(TRect(30, 3, 40, 5), lang(txt::kShowItem), cmOK, bfDefault));
    insert(new TButton(TRect(30, 6, 40, 8), lang(txt::kCancel), cmClose, bfNormal));
    fillList();
    list->select();
}

TBulletinView::~TBulletinView() { setOperation("TBulletinView.done"); }

void TBulletinView::fillList() {
    std::vector<DirEntry> files;
    std::vector<std::pair<std::string, std::string>> lines;
    // If the listing fails, the window shows an empty list and Show opens nothing.
    if (listDirectory(fs_, boardDir_, "BLT*.*", &files, nullptr)) {
        for (const DirEntry& f : files) {
            // Only plain files of the board's own directory, never a link
            // a packet could have placed to reach elsewhere.
            if (f.isDirectory || !plainFileExists(fs_, boardDir_ + f.name)) continue;
            // The date shown is the file's modification time in local time.
            DateTime d = toLocal(f.modified);
            lines.emplace_back(bulletinLine(f.name, d.day, d.month, d.year), f.name);
        }
    }
    // Sorting the pairs orders them by the visible line, so by the cut name and then the date.
    // Each line keeps its real name through the sort, which ties equal lines by that name.
    std::sort(lines.begin(), lines.end());
    // The collection must stay unsorted so that list index i still matches names_[i].
    auto items = std::make_unique<TStringCollection>(TStringCollection::unsorted());
    for (auto& [line, name] : lines) {
        items->insert(line);
        names_.push_back(name);
    }
    list->newList(std::move(items));
}

// Each of the 32 palette entries maps to the owner's entry 32 + i, so entry 0 maps to 32 and entry
// 31 maps to 63. The table is built once, on first use.
const TPalette* TBulletinView::getPalette() const {
    static const TPalette p = [] {
        std::string s(32, '\0');
        for (int i = 0; i < 32; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(32 + i);
        return s;
    }();
    return &p;
}

bool TBulletinView::showFocused() {
    // An empty list, no focus, or a focus beyond names_ opens nothing.
    if (list->range <= 0 || list->focused < 0 || static_cast<std::size_t>(list->focused) >= names_.size()) return false;
    const std::string& name = names_[static_cast<std::size_t>(list->focused)];
    std::string path = boardDir_ + name;
    // A bulletin gone since the list was made opens nothing.
    if (!plainFileExists(fs_, path)) return false;
    // The board's art is shown in colour even with the colour switch off.
    desktop_.insert(makeTextFileWindow(desktop_.getExtent(), name, path, fs_, true));
    return true;
}

void TBulletinView::handleEvent(TEvent& event) {
    // A window has no default button of its own: Enter is Show.
    if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) event = TEvent::command(evCommand, cmOK);
    if (event.what == evCommand) {
        if (event.message.command == cmOK) {
            // The result is ignored, and the window stays up whether or not a bulletin opened.
            showFocused();
            clearEvent(event);
            return;
        }
        if (event.message.command == cmClose) {
            // Meant for this window whichever of its views sent it.
            clearEvent(event);
            close();
            return;
        }
    }
    TWindow::handleEvent(event);
}

}  // namespace korvan
