/*
 * Shows one row of status items chosen by the current help context, with an optional hint after
 * them. update polls the application's help context and, when it changes, findItems picks the
 * first definition whose min..max range contains it. items_ points into defs_, so defs_ must stay
 * unchanged while the view is used. Mouse presses highlight the item under the pointer and, on
 * release, post its command. Keys matching an item's keyCode are turned into that command in
 * place.
 */
#include "tv/tstatusline.h"

#include "tv/tprogram.h"

namespace korvan {

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs)
    : TView(bounds), defs_(std::move(defs)) {
    options |= ofPreProcess;
    eventMask |= evBroadcast;
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    findItems();
}

const TPalette* TStatusLine::getPalette() const {
    static const TPalette p("\x02\x03\x04\x05\x06\x07", 6);
    return &p;
}

void TStatusLine::findItems() {
    items_ = nullptr;
    for (const auto& d : defs_)
        if (helpCtx_ >= d.min && helpCtx_ <= d.max) {
            items_ = &d.items;
            return;
        }
}

std::string TStatusLine::hint(std::uint16_t helpCtx) { return hintHook ? hintHook(helpCtx) : std::string(); }

void TStatusLine::update() {
    std::uint16_t h = TProgram::application ? TProgram::application->getHelpCtx() : 0;
    if (h != helpCtx_) {
        helpCtx_ = h;
        findItems();
        drawView();
    }
}

const TStatusItem* TStatusLine::itemAt(int x) const {
    if (!items_) return nullptr;
    int i = 0;
    for (const auto& item : *items_) {
        if (item.text.empty()) continue;
        // Each item takes its text width plus one blank on each side, the same as in draw; items
        // with empty text take no space. Items without a command are shown but cannot be hit.
        int w = cstrlen(item.text) + 2;
        if (x >= i && x < i + w) return item.command ? &item : nullptr;
        i += w;
    }
    return nullptr;
}

void TStatusLine::draw() {
    std::uint16_t cNormal = getColor(0x0301);
    std::uint16_t cSelect = getColor(0x0604);
    std::uint16_t cDisabled = getColor(0x0202);
    std::uint16_t cSelDisabled = getColor(0x0505);
    TDrawBuffer b;
    b.moveChar(0, ' ', static_cast<std::uint8_t>(cNormal), size.x);
    int i = 0;
    if (items_) {
        for (const auto& item : *items_) {
            if (item.text.empty()) continue;
            int len = cstrlen(item.text);
            // Items stop at the first one that does not fit whole.
            if (i + len + 2 > size.x) break;
            // An item without a command always shows as enabled.
            bool enabled = item.command == 0 || commandEnabled(item.command);
            bool selected = &item == pressed_;
            std::uint16_t c = enabled ? (selected ? cSelect : cNormal) : (selected ? cSelDisabled : cDisabled);
            b.moveChar(i, ' ', static_cast<std::uint8_t>(c), 1);
            b.moveCStr(i + 1, item.text, c);
            b.moveChar(i + len + 1, ' ', static_cast<std::uint8_t>(c), 1);
            i += len + 2;
        }
    }
    std::string h = hint(helpCtx_);
    // The hint needs at least three free cells, two of them for the separator and the blank.
    if (!h.empty() && i + 2 < size.x) {
        b.moveStr(i, "\xB3 ", static_cast<std::uint8_t>(cNormal));
        b.moveStr(i + 2, h, static_cast<std::uint8_t>(cNormal), size.x - i - 2);
    }
    writeLine(0, 0, size.x, 1, b);
}

void TStatusLine::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    switch (event.what) {
        case evMouseDown: {
            const TStatusItem* last = nullptr;
            TEvent e = event;
            do {
                TPoint m = makeLocal(e.mouse.where);
                // Leaving row 0 drops the highlight, so releasing the button there posts nothing.
                const TStatusItem* now = m.y == 0 ? itemAt(m.x) : nullptr;
                if (now != last) {
                    pressed_ = now;
                    drawView();
                    last = now;
                }
            } while (mouseEvent(e, evMouseMove | evMouseAuto));
            pressed_ = nullptr;
            drawView();
            clearEvent(event);
            // The command is posted only on release, and only if it is still enabled then.
            if (last && commandEnabled(last->command))
                putEvent(TEvent::command(evCommand, last->command));
            break;
        }
        case evKeyDown:
            if (!items_) break;
            for (const auto& item : *items_) {
                if (item.keyCode == 0 || item.keyCode != event.keyDown.keyCode) continue;
                if (item.command && commandEnabled(item.command)) {
                    // The key event becomes the command event itself and goes on being routed; a
                    // matching key whose command is missing or disabled is consumed.
                    event = TEvent::command(evCommand, item.command);
                } else {
                    clearEvent(event);
                }
                return;
            }
            break;
        case evBroadcast:
            if (event.message.command == cmCommandSetChanged) drawView();
            break;
    }
}

}  // namespace korvan
