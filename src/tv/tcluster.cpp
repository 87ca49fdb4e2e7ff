/*
 * Lays out check box and radio button items in columns as tall as the view and routes mouse,
 * cursor-key and hot-letter input to the subclass hooks. The base class keeps the cursor index sel
 * and an enable mask for up to 32 items; subclasses supply mark, press and movedTo and keep their
 * choice in value. Drawing and the hit test findSel both place items through column and row, so
 * what is drawn matches what is clicked.
 */
#include "tv/tcluster.h"

#include <algorithm>

#include "platform/cp437.h"
#include "tv/tgroup.h"

namespace korvan {

TCluster::TCluster(const TRect& bounds, std::vector<std::string> items)
    : TView(bounds), strings(std::move(items)) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    state |= sfCursorVis;
    setCursor(2, 0);
}

const TPalette* TCluster::getPalette() const {
    // normal, selected, shortcut, disabled
    static const TPalette p("\x10\x11\x12\x12\x1F", 5);
    return &p;
}

bool TCluster::buttonState(int item) const {
    // Only 32 items fit in the mask; any later item always reads as disabled.
    if (item < 0 || item >= 32) return false;
    return (enableMask >> item) & 1;
}

void TCluster::setButtonState(int item, bool enable) {
    if (item < 0 || item >= 32) return;
    if (enable)
        enableMask |= 1u << item;
    else
        enableMask &= ~(1u << item);
    // A control with nothing left to press cannot take the focus.
    bool any = false;
    for (int i = 0; i < itemCount(); ++i) any = any || buttonState(i);
    if (any)
        options |= ofSelectable;
    else
        options &= static_cast<std::uint16_t>(~ofSelectable);
    drawView();
}

int TCluster::column(int item) const {
    // Each column is as wide as its widest item plus the icon and a gap.
    if (size.y <= 0) return 0;
    // Example with size.y 2 and items "Ab", "Cd", "Ef": items 0 and 1 are each 2 + 6 = 8 wide, so
    // item 2 starts a new column at 8.
    int col = 0, width = 0;
    for (int i = 0; i < itemCount(); ++i) {
        if (i % size.y == 0) {
            col += width;
            width = 0;
        }
        if (i == item) return col;
        width = std::max(width, cstrlen(strings[static_cast<std::size_t>(i)]) + 6);
    }
    return size.x;  // past the last item
}

void TCluster::drawBox(const char* icon, std::uint8_t marker, int markerCol) {
    std::uint16_t cNorm = getColor(0x0301);
    std::uint16_t cSel = getColor(0x0402);
    std::uint16_t cDis = getColor(0x0505);
    int iconLen = static_cast<int>(std::char_traits<char>::length(icon));
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        b.moveChar(0, ' ', static_cast<std::uint8_t>(cNorm), size.x);
        // Row y holds items y, y + size.y, y + 2*size.y and so on; max(1, ...) keeps the step
        // positive for a zero-height view.
        for (int i = y; i < itemCount(); i += std::max(1, size.y)) {
            int x = column(i);
            if (x >= size.x) break;
            std::uint16_t c = !buttonState(i) ? cDis
                              : (i == sel && (state & sfFocused)) ? cSel
                                                                  : cNorm;
            // Fills the item's whole column width in its colour; for an item in the last column,
            // column(i + size.y) returns size.x, so the fill reaches the right edge.
            b.moveChar(x, ' ', static_cast<std::uint8_t>(c), column(i + size.y) - x);
            b.moveStr(x, icon, static_cast<std::uint8_t>(c));
            if (mark(i)) b.putChar(x + markerCol, marker);
            b.moveCStr(x + iconLen, strings[static_cast<std::size_t>(i)], c, size.x - x - iconLen);
        }
        writeLine(0, y, size.x, 1, b);
    }
    // The cursor sits on the marker cell of the selected item.
    cursor = {column(sel) + markerCol, row(sel)};
}

void TCluster::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    if (flag == sfSelected) drawView();
}

int TCluster::findSel(TPoint p) const {
    // An item's hit area runs from its column to the next column, or to the view edge in the last
    // column; max(next, x + 1) keeps it at least one cell wide.
    if (!getExtent().contains(p)) return -1;
    for (int i = 0; i < itemCount(); ++i) {
        int x = column(i);
        int next = (i + size.y < itemCount()) ? column(i + size.y) : size.x;
        if (row(i) == p.y && p.x >= x && p.x < std::max(next, x + 1)) return i;
    }
    return -1;
}

void TCluster::moveSel(int step) {
    int n = itemCount();
    if (n == 0) return;
    int s = sel;
    for (int tries = 0; tries < n; ++tries) {
        // The double modulo keeps the index non-negative: sel 0 with step -1 and n 5 gives ((-1 %
        // 5) + 5) % 5 = 4. Disabled items are skipped, and if none is enabled after n tries, sel
        // stays where it was.
        s = ((s + step) % n + n) % n;
        if (buttonState(s)) {
            sel = s;
            movedTo(sel);
            drawView();
            return;
        }
    }
}

void TCluster::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // A control with no enabled item, or one disabled as a whole, ignores all input beyond what
    // the base class does.
    if (!(options & ofSelectable) || (state & sfDisabled)) return;
    if (event.what == evMouseDown) {
        TEvent e = event;
        int pressed = -1;
        do {
            int i = findSel(makeLocal(e.mouse.where));
            // While dragging, the highlight follows enabled items. A press needs the release to
            // land on the same item that was under the pointer at the last tracked event.
            if (i >= 0 && buttonState(i) && i != sel) {
                sel = i;
                drawView();
            }
            pressed = i;
        } while (mouseEvent(e, evMouseMove | evMouseAuto));
        int i = findSel(makeLocal(e.mouse.where));
        if (i >= 0 && i == pressed && buttonState(i)) {
            sel = i;
            press(i);
            movedTo(i);
            drawView();
        }
        clearEvent(event);
        return;
    }
    if (event.what != evKeyDown) return;
    std::uint16_t k = event.keyDown.keyCode;
    if (owner && owner->phase == Phase::focused && (state & sfFocused)) {
        switch (k) {
            case kbUp: moveSel(-1); clearEvent(event); return;
            case kbDown: moveSel(1); clearEvent(event); return;
            // Left and Right jump a whole column of size.y items; moveSel wraps around at both
            // ends.
            case kbRight: moveSel(std::max(1, size.y)); clearEvent(event); return;
            case kbLeft: moveSel(-std::max(1, size.y)); clearEvent(event); return;
            case kbSpace:
                if (buttonState(sel)) {
                    press(sel);
                    drawView();
                }
                clearEvent(event);
                return;
        }
    }
    // Hot letters: Alt+letter from anywhere, the plain letter after the
    // focused view left it, or when this control has the focus.
    char alt = altKeyChar(k);
    std::uint8_t ch = event.keyDown.charCode();
    bool plain = ch >= 0x20 && owner &&
                 (owner->phase == Phase::postProcess || (state & sfFocused));
    std::string typed = plain ? upperCp437(std::string(1, static_cast<char>(ch))) : std::string();
    // The first enabled item whose hot letter matches wins: it takes the focus, becomes sel and is
    // pressed.
    for (int i = 0; i < itemCount(); ++i) {
        char hot = hotKey(strings[static_cast<std::size_t>(i)]);
        if (!hot || !buttonState(i)) continue;
        if ((alt && alt == hot) || (!typed.empty() && typed[0] == hot)) {
            focus();
            sel = i;
            movedTo(i);
            press(i);
            drawView();
            clearEvent(event);
            return;
        }
    }
}

void TCheckBoxes::draw() { drawBox(" [ ] ", 'X', 2); }

// Items past bit 31 are never checked, and press ignores them.
bool TCheckBoxes::mark(int item) const { return item >= 0 && item < 32 && ((value >> item) & 1); }

void TCheckBoxes::press(int item) {
    if (item >= 0 && item < 32) value ^= 1u << item;
}

void TRadioButtons::draw() { drawBox(" ( ) ", 0x07, 2); }

// A value of 5 marks item 5 only; a value past the last item marks none.
bool TRadioButtons::mark(int item) const { return static_cast<std::uint32_t>(item) == value; }

void TRadioButtons::press(int item) { value = static_cast<std::uint32_t>(item); }

// Moving the cursor also chooses the item, so radio buttons change their selection as the cursor
// keys move.
void TRadioButtons::movedTo(int item) { value = static_cast<std::uint32_t>(item); }

}  // namespace korvan
