/*
 * Draws the menu bar and its drop-down boxes and runs them. TMenuBar::run is a modal loop of its
 * own. It keeps a stack of open levels, with the bar at the bottom and each open box above it, and
 * each level's current is its highlighted item. Boxes are inserted into the application as they
 * open and destroyed as they close, and app->activeMenu always names the deepest open level.
 * Outside run, the bar's handleEvent turns F10, Alt letters, clicks and bound keys into either a
 * run or a direct command. A chosen command is always posted as an event, not carried out in
 * place.
 */
#include "tv/tmenuview.h"

#include <algorithm>

#include "platform/cp437.h"
#include "tv/tprogram.h"

namespace korvan {

namespace {

// The search is depth-first in item order and returns the first match. A key code of 0 never
// matches. Separators are skipped together with any submenu they hold. Disabled items are still
// found, and the caller decides whether they fire.
const TMenuItem* findIn(const TMenu& menu, std::uint16_t keyCode) {
    for (const auto& item : menu.items) {
        if (item.isSeparator()) continue;
        if (item.keyCode == keyCode && keyCode != 0) return &item;
        if (item.subMenu)
            if (const TMenuItem* found = findIn(*item.subMenu, keyCode)) return found;
    }
    return nullptr;
}

// Returns the index of the first non-separator item whose hot letter equals `letter`, or -1. A
// letter of 0 never matches.
int findLetter(const TMenu& menu, char letter) {
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const auto& item = menu.items[i];
        if (!item.isSeparator() && letter != 0 && hotKey(item.name) == letter) return static_cast<int>(i);
    }
    return -1;
}

// The next item that is not a separator, from `from` in steps of `dir`.
int step(const TMenu& menu, int from, int dir) {
    int n = static_cast<int>(menu.items.size());
    if (n == 0) return -1;
    int i = from;
    for (int k = 0; k < n; ++k) {
        // The index wraps both ways: with 4 items, stepping -1 from 0 gives 3, and stepping +1
        // from -1 gives 0. If every item is a separator, `from` comes back unchanged.
        i = ((i + dir) % n + n) % n;
        if (!menu.items[static_cast<std::size_t>(i)].isSeparator()) return i;
    }
    return from;
}

// The menu's deflt is used when it names an existing, non-separator item. Otherwise the first such
// item is used.
int firstItem(const TMenu& menu) {
    int d = menu.deflt;
    if (d >= 0 && d < static_cast<int>(menu.items.size()) && !menu.items[static_cast<std::size_t>(d)].isSeparator())
        return d;
    return step(menu, -1, 1);
}

}  // namespace

TMenuView::TMenuView(const TRect& bounds, TMenu* menu) : TView(bounds), menu(menu) {
    eventMask |= evBroadcast;
}

const TPalette* TMenuView::getPalette() const {
    // normal, disabled, shortcut, selected, selected disabled, selected shortcut
    static const TPalette p("\x02\x03\x04\x05\x06\x07", 6);
    return &p;
}

std::uint16_t TMenuView::getHelpCtx() {
    // The highlighted item's help context is used when there is one, and the view's own context
    // otherwise.
    if (menu && current >= 0 && current < static_cast<int>(menu->items.size()))
        return menu->items[static_cast<std::size_t>(current)].helpCtx;
    return helpCtx;
}

const TMenuItem* TMenuView::findHotKey(std::uint16_t keyCode) const {
    return menu ? findIn(*menu, keyCode) : nullptr;
}

// Separators and flagged items never fire. A submenu item is enabled whatever its command, and any
// other item needs commandEnabled to accept its command.
bool TMenuView::itemEnabled(const TMenuItem& item) {
    if (item.isSeparator() || item.disabled) return false;
    return item.subMenu || commandEnabled(item.command);
}

TMenuBar::TMenuBar(const TRect& bounds, std::unique_ptr<TMenu> m)
    : TMenuView(bounds, m.get()), owned_(std::move(m)) {
    growMode = gfGrowHiX;
    options |= ofPreProcess;
}

TMenuBar::~TMenuBar() = default;

// Items sit side by side from x = 1, each as wide as cstrlen of its name plus 2. Names of length 4
// and 5 give [1,7) and [7,14). An index with no item yields an empty rect.
TRect TMenuBar::itemRect(int i) const {
    int x = 1;
    for (int k = 0; menu && k < static_cast<int>(menu->items.size()); ++k) {
        int w = cstrlen(menu->items[static_cast<std::size_t>(k)].name) + 2;
        if (k == i) return TRect(x, 0, x + w, 1);
        x += w;
    }
    return TRect(0, 0, 0, 0);
}

void TMenuBar::draw() {
    std::uint16_t cNormal = getColor(0x0301);
    std::uint16_t cSelect = getColor(0x0604);
    std::uint16_t cDisabled = getColor(0x0202);
    std::uint16_t cSelDisabled = getColor(0x0505);
    // A highlight shows only while some menu is running, so a leftover current is not drawn.
    bool running = TProgram::application && TProgram::application->activeMenu != nullptr;
    TDrawBuffer b;
    b.moveChar(0, ' ', static_cast<std::uint8_t>(cNormal), size.x);
    for (int i = 0; menu && i < static_cast<int>(menu->items.size()); ++i) {
        const TMenuItem& item = menu->items[static_cast<std::size_t>(i)];
        TRect r = itemRect(i);
        // An item that would cross the right edge is dropped, together with every item after it.
        if (r.b.x > size.x) break;
        bool selected = running && i == current;
        std::uint16_t c = itemEnabled(item) ? (selected ? cSelect : cNormal)
                                            : (selected ? cSelDisabled : cDisabled);
        b.moveChar(r.a.x, ' ', static_cast<std::uint8_t>(c), r.width());
        b.moveCStr(r.a.x + 1, item.name, c);
    }
    writeLine(0, 0, size.x, 1, b);
}

void TMenuBar::handleEvent(TEvent& event) {
    TMenuView::handleEvent(event);
    std::uint16_t cmd = 0;
    switch (event.what) {
        case evMouseDown: {
            // A click on the bar opens the box of the item hit. A click on the bar but on no item
            // starts at item 0 with nothing open. The press itself is passed on, so run's loop
            // handles it first.
            if (!mouseInView(event.mouse.where)) return;
            TPoint m = makeLocal(event.mouse.where);
            int item = -1;
            for (int i = 0; menu && i < static_cast<int>(menu->items.size()); ++i)
                if (itemRect(i).contains(m)) item = i;
            TEvent first = event;
            clearEvent(event);
            cmd = run(item >= 0 ? item : 0, item >= 0, &first);
            break;
        }
        case evKeyDown: {
            std::uint16_t k = event.keyDown.keyCode;
            if (k == kbF10) {
                clearEvent(event);
                cmd = run(0, false);
            } else if (const TMenuItem* hk = findHotKey(k)) {
                clearEvent(event);
                if (itemEnabled(*hk)) cmd = hk->command;
            } else if (char c = altKeyChar(k)) {
                // The key is consumed only when a bar item has that letter. A submenu opens its
                // box, and a plain bar item fires directly.
                int i = menu ? findLetter(*menu, c) : -1;
                if (i < 0) return;
                clearEvent(event);
                const TMenuItem& item = menu->items[static_cast<std::size_t>(i)];
                if (item.subMenu)
                    cmd = run(i, true);
                else if (itemEnabled(item))
                    cmd = item.command;
            }
            break;
        }
        case evCommand:
            if (event.message.command == cmMenu) {
                clearEvent(event);
                cmd = run(0, false);
            }
            break;
        case evBroadcast:
            if (event.message.command == cmCommandSetChanged) drawView();
            break;
    }
    // Posting the command lets it run from the main loop after this handler returns.
    if (cmd) putEvent(TEvent::command(evCommand, cmd));
}

std::uint16_t TMenuBar::run(int item, bool open, TEvent* first) {
    TProgram* app = TProgram::application;
    // Without an application or any items there is nothing to run, and 0 is returned.
    if (!app || !menu || menu->items.empty()) return 0;
    // The levels stack: index 0 is the bar and each later entry is an open box. closeFrom(n) keeps
    // the first n entries.
    std::vector<TMenuView*> levels{this};
    current = std::clamp(item, 0, static_cast<int>(menu->items.size()) - 1);
    std::uint16_t result = 0;
    bool done = false;

    auto closeFrom = [&](std::size_t depth) {
        while (levels.size() > depth) {
            TMenuView* box = levels.back();
            levels.pop_back();
            destroy(box);
        }
        // The deepest remaining level becomes the active menu.
        app->activeMenu = levels.back();
    };
    // Opens the submenu of the deepest level's current item.
    auto openBox = [&]() {
        TMenuView* top = levels.back();
        if (top->current < 0) return;
        const TMenuItem& it = top->menu->items[static_cast<std::size_t>(top->current)];
        // Disabled submenu items do not open.
        if (!it.subMenu || it.disabled) return;
        TPoint sz = TMenuBox::sizeFor(*it.subMenu);
        TPoint at;
        // A first-level box opens under its bar item. A nested box opens three columns in and one
        // row below its parent's highlighted row, because row current + 1 holds that item.
        if (top == this) {
            at = makeGlobal({itemRect(top->current).a.x, 1});
        } else {
            at = top->makeGlobal({3, top->current + 2});
        }
        // The box is moved to fit the screen: a 20-wide box wanted at x = 70 on an 80-wide screen
        // moves to x = 60.
        at.x = std::max(0, std::min(at.x, app->size.x - sz.x));
        at.y = std::max(0, std::min(at.y, app->size.y - sz.y));
        auto* box = new TMenuBox(TRect(at, at + sz), it.subMenu.get());
        box->current = firstItem(*it.subMenu);
        app->insert(box);
        levels.push_back(box);
        app->activeMenu = box;
    };
    // Enter on the deepest level's current item.
    auto activate = [&]() {
        TMenuView* top = levels.back();
        if (top->current < 0) return;
        const TMenuItem& it = top->menu->items[static_cast<std::size_t>(top->current)];
        if (it.subMenu) {
            // On the bar, the box of the previous bar item is closed first. From a box, the new
            // box stacks on top.
            if (top == this) closeFrom(1);
            openBox();
        } else if (itemEnabled(it)) {
            result = it.command;
            done = true;
        }
    };
    // Once a box was open, moving along the bar opens the next one, also
    // across items that have no box.
    bool boxMode = open;
    // Once any box has been open, boxMode stays on. After F10 and Down, for example, Right moves
    // to the next bar item and opens its box as well.
    auto moveBar = [&](int dir) {
        boxMode = boxMode || levels.size() > 1;
        closeFrom(1);
        current = step(*menu, current, dir);
        if (boxMode) openBox();
    };

    app->activeMenu = this;
    if (open) openBox();
    drawView();
    // The starting mouse event is handled once before anything is read from the queue.
    bool haveFirst = first != nullptr;
    while (!done) {
        TEvent e;
        if (haveFirst)
            e = *first;
        else
            getEvent(e);
        haveFirst = false;
        if (e.what & evMouse) {
            int hit = -1;
            // The search runs from the deepest level, so a box that overlaps the bar takes the
            // hit.
            for (int d = static_cast<int>(levels.size()) - 1; d >= 0; --d)
                if (levels[static_cast<std::size_t>(d)]->mouseInView(e.mouse.where)) {
                    hit = d;
                    break;
                }
            // Moves and auto-repeats with a button held count as presses, so dragging across items
            // highlights them.
            bool pressing = e.what == evMouseDown || ((e.what & (evMouseMove | evMouseAuto)) && e.mouse.buttons);
            if (hit < 0) {
                // A press outside every level ends the menu with no result. A move or a release
                // there is ignored.
                if (e.what == evMouseDown) done = true;
                continue;
            }
            TMenuView* view = levels[static_cast<std::size_t>(hit)];
            TPoint m = view->makeLocal(e.mouse.where);
            int i = -1;
            if (view == this) {
                for (int k = 0; k < static_cast<int>(menu->items.size()); ++k)
                    if (itemRect(k).contains(m)) i = k;
            } else {
                i = static_cast<TMenuBox*>(view)->itemAt(m.y);
            }
            if (i < 0) continue;
            if (pressing) {
                // Pressing the item already highlighted on a lower level keeps the boxes above it
                // open. Any other press closes the levels above the hit view, highlights the item
                // and opens its submenu if it has one.
                if (i != view->current || levels.size() == static_cast<std::size_t>(hit) + 1) {
                    closeFrom(static_cast<std::size_t>(hit) + 1);
                    view->current = i;
                    openBox();
                }
            } else if (e.what == evMouseUp) {
                const TMenuItem& it = view->menu->items[static_cast<std::size_t>(i)];
                if (!it.subMenu) {
                    view->current = i;
                    if (itemEnabled(it)) result = it.command;
                    done = true;
                } else if (levels.size() == static_cast<std::size_t>(hit) + 1) {
                    view->current = i;
                    openBox();
                }
            }
            drawView();
            continue;
        }
        if (e.what == evCommand) {
            // A key the status line turned into a command: leave the menu and
            // let the command run.
            putEvent(e);
            break;
        }
        if (e.what != evKeyDown) continue;
        drawView();
        TMenuView* top = levels.back();
        bool inBox = levels.size() > 1;
        std::uint16_t k = e.keyDown.keyCode;
        switch (k) {
            case kbLeft:
                // Left closes a nested box. In a first-level box or on the bar, it moves to the
                // previous bar item instead.
                if (levels.size() > 2)
                    closeFrom(levels.size() - 1);
                else
                    moveBar(-1);
                continue;
            case kbRight:
                // Right opens the highlighted box item's submenu. Anywhere else it moves to the
                // next bar item.
                if (inBox && top->current >= 0 &&
                    top->menu->items[static_cast<std::size_t>(top->current)].subMenu)
                    openBox();
                else
                    moveBar(1);
                continue;
            case kbUp:
            case kbDown:
                // On the bar, Down opens the highlighted item's box and Up does nothing.
                if (inBox)
                    top->current = step(*top->menu, top->current, k == kbUp ? -1 : 1);
                else if (k == kbDown)
                    activate();
                continue;
            case kbHome:
            case kbEnd:
                if (inBox) top->current = k == kbHome ? step(*top->menu, -1, 1)
                                                      : step(*top->menu, static_cast<int>(top->menu->items.size()), -1);
                continue;
            case kbEnter:
                activate();
                continue;
            case kbEsc:
                if (inBox) {
                    closeFrom(levels.size() - 1);
                    // Leaving the last box clears boxMode, so Left and Right then move along the
                    // bar without opening boxes.
                    if (levels.size() == 1) boxMode = false;
                } else {
                    done = true;
                }
                continue;
            case kbF10:
                done = true;
                continue;
        }
        char c = altKeyChar(k);
        bool alt = c != 0;
        // A plain printable key is upper-cased through the code page and matched like a hot
        // letter.
        if (!c && (k & 0xFF) >= 0x20) c = upperCp437(std::string(1, static_cast<char>(k & 0xFF)))[0];
        if (c) {
            int i = findLetter(*top->menu, c);
            if (i >= 0) {
                top->current = i;
                activate();
                continue;
            }
            // An Alt letter that the open box lacks is tried on the bar, which switches to that
            // bar item.
            if (alt && inBox) {
                i = findLetter(*menu, c);
                if (i >= 0) {
                    closeFrom(1);
                    current = i;
                    activate();
                    continue;
                }
            }
        }
        // Any other key bound to an item ends the menu. The command is returned only when the item
        // is enabled.
        if (const TMenuItem* hk = findHotKey(k)) {
            if (itemEnabled(*hk)) result = hk->command;
            done = true;
        }
    }
    // Every box is closed and the highlight cleared before the bar is redrawn without it.
    closeFrom(1);
    current = -1;
    app->activeMenu = nullptr;
    drawView();
    return result;
}

TMenuBox::TMenuBox(const TRect& bounds, TMenu* menu) : TMenuView(bounds, menu) {
    state |= sfShadow;
}

// The width is the longest name plus either 3 and the key hint or 2 for the submenu mark, then
// plus 4 for the frame and margins: a name of 6 with a hint of 6 gives 19. The height is one row
// per item plus the two frame rows.
TPoint TMenuBox::sizeFor(const TMenu& menu) {
    int inner = 0;
    for (const auto& item : menu.items) {
        if (item.isSeparator()) continue;
        int w = cstrlen(item.name);
        if (!item.param.empty()) w += 3 + cstrlen(item.param);
        else if (item.subMenu) w += 2;  // room for the submenu mark
        inner = std::max(inner, w);
    }
    return {inner + 4, static_cast<int>(menu.items.size()) + 2};
}

int TMenuBox::itemAt(int y) const {
    // Row 0 is the top frame, so row y shows item y - 1. Separator rows give -1.
    int i = y - 1;
    if (!menu || i < 0 || i >= static_cast<int>(menu->items.size())) return -1;
    return menu->items[static_cast<std::size_t>(i)].isSeparator() ? -1 : i;
}

void TMenuBox::draw() {
    std::uint16_t cNormal = getColor(0x0301);
    std::uint16_t cSelect = getColor(0x0604);
    std::uint16_t cDisabled = getColor(0x0202);
    std::uint16_t cSelDisabled = getColor(0x0505);
    std::uint8_t frame = static_cast<std::uint8_t>(cNormal);
    int w = size.x;
    TDrawBuffer b;
    b.moveChar(0, 0xC4, frame, w);
    b.putChar(0, 0xDA);
    b.putChar(w - 1, 0xBF);
    writeLine(0, 0, w, 1, b);
    for (int i = 0; menu && i < static_cast<int>(menu->items.size()); ++i) {
        const TMenuItem& item = menu->items[static_cast<std::size_t>(i)];
        if (item.isSeparator()) {
            b.moveChar(0, 0xC4, frame, w);
            b.putChar(0, 0xC3);
            b.putChar(w - 1, 0xB4);
        } else {
            bool selected = i == current;
            std::uint16_t c = itemEnabled(item) ? (selected ? cSelect : cNormal)
                                                : (selected ? cSelDisabled : cDisabled);
            b.moveChar(0, 0xB3, frame, 1);
            b.moveChar(1, ' ', static_cast<std::uint8_t>(c), w - 2);
            // The name is clipped to the inner width. The key hint is right-aligned to end one
            // cell before the frame.
            b.moveCStr(2, item.name, c, w - 4);
            if (!item.param.empty()) {
                int len = cstrlen(item.param);
                b.moveCStr(w - 2 - len, item.param, c, len);
            } else if (item.subMenu) {
                b.putChar(w - 3, 0x10);  // ►: this item opens another box
            }
            b.moveChar(w - 1, 0xB3, frame, 1);
        }
        // Item i goes on row i + 1, matching itemAt.
        writeLine(0, i + 1, w, 1, b);
    }
    b.moveChar(0, 0xC4, frame, w);
    b.putChar(0, 0xC0);
    b.putChar(w - 1, 0xD9);
    writeLine(0, size.y - 1, w, 1, b);
}

}  // namespace korvan
