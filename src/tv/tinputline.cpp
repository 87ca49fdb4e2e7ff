/*
 * A single-line editor over the string data. Column 0 and the last column are kept for the scroll
 * arrows, so the text fills fieldWidth cells from column 1, starting with character firstPos. The
 * selection is the half-open range [selStart, selEnd), and anchor_ is the end that stays put while
 * Shift extends it. Every edit ends by collapsing or rebuilding that range and calling
 * makeVisible, which keeps curPos inside the field and redraws.
 */
#include "tv/tinputline.h"

#include <algorithm>

#include "platform/text_file.h"

namespace korvan {

namespace {
constexpr std::uint8_t kLeftMore = 0x11;
constexpr std::uint8_t kRightMore = 0x10;

// Only a blank separates words.
bool isWordChar(char c) { return c != ' '; }
}  // namespace

TInputLine::TInputLine(const TRect& bounds, int maxLen) : TView(bounds), maxLen(std::max(0, maxLen)) {
    state |= sfCursorVis;
    options |= ofSelectable | ofFirstClick;
}

const TPalette* TInputLine::getPalette() const {
    // passive, active, selected text, arrows
    static const TPalette p("\x13\x13\x14\x15", 4);
    return &p;
}

void TInputLine::draw() {
    std::uint8_t color = mapColor((state & sfFocused) ? 2 : 1);
    std::uint8_t cSel = mapColor(3);
    std::uint8_t cArrow = mapColor(4);
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    int w = fieldWidth();
    int len = static_cast<int>(data.size());
    // The selection colour shows only while the field has the focus.
    for (int i = 0; i < w && firstPos + i < len; ++i) {
        int at = firstPos + i;
        bool sel = (state & sfFocused) && at >= selStart && at < selEnd;
        b.moveChar(1 + i, static_cast<std::uint8_t>(data[static_cast<std::size_t>(at)]), sel ? cSel : color, 1);
    }
    if (firstPos > 0) b.moveChar(0, kLeftMore, cArrow, 1);
    if (len - firstPos > w) b.moveChar(size.x - 1, kRightMore, cArrow, 1);
    writeLine(0, 0, size.x, size.y, b);
    // The cursor sits one column to the right of its text offset because of the arrow column.
    cursor = {curPos - firstPos + 1, 0};
}

void TInputLine::setData(std::string_view text) {
    data = std::string(text.substr(0, static_cast<std::size_t>(maxLen)));
    selectAll(true);
}

void TInputLine::selectAll(bool enable) {
    int len = static_cast<int>(data.size());
    selStart = 0;
    selEnd = enable ? len : 0;
    curPos = enable ? len : 0;
    anchor_ = 0;
    // Example: 30 bytes in a 20-wide field give firstPos 11, so a cursor at 30 lands in the last
    // cell.
    firstPos = std::max(0, curPos - fieldWidth() + 1);
    drawView();
}

void TInputLine::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    // Gaining selection, or being activated while selected, selects the whole text. Losing it
    // drops the selection and moves the cursor to 0.
    if (flag == sfSelected || (flag == sfActive && (state & sfSelected))) selectAll(enable);
}

void TInputLine::makeVisible() {
    int w = fieldWidth();
    int len = static_cast<int>(data.size());
    curPos = std::clamp(curPos, 0, len);
    if (curPos < firstPos) firstPos = curPos;
    if (curPos - firstPos >= w) firstPos = curPos - w + 1;
    // Use the field's room when the text got shorter.
    firstPos = std::clamp(firstPos, 0, std::max(0, std::min(firstPos, len - w + 1)));
    drawView();
}

void TInputLine::deleteSelection() {
    if (selStart < selEnd) {
        data.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
        curPos = selStart;
    }
    selStart = selEnd = anchor_ = curPos;
}

void TInputLine::moveTo(int pos, bool extend) {
    int len = static_cast<int>(data.size());
    pos = std::clamp(pos, 0, len);
    if (!extend) {
        anchor_ = pos;
    } else if (selStart == selEnd) {
        anchor_ = curPos;
    }
    curPos = pos;
    selStart = std::min(anchor_, curPos);
    selEnd = std::max(anchor_, curPos);
    makeVisible();
}

int TInputLine::mousePos(const TEvent& event) {
    TPoint p = makeLocal(event.mouse.where);
    // Column 1 shows character firstPos.
    return std::clamp(firstPos + p.x - 1, 0, static_cast<int>(data.size()));
}

void TInputLine::paste(std::string_view bytes) {
    TextFileForm form;
    std::string text;
    for (char c : textFromFile(bytes, &form)) {
        // Only the first line of the converted text is taken.
        if (c == '\r' || c == '\n') break;
        if (c == '\t') c = ' ';
        if (static_cast<unsigned char>(c) >= 0x20) text.push_back(c);
    }
    deleteSelection();
    auto at = static_cast<std::size_t>(curPos);
    // In overwrite mode, as many characters as were pasted are erased first. The insertion is then
    // cut to the room left under maxLen. For example, with maxLen 10, "abcdef" and the cursor at
    // the end, pasting "123456" gives "abcdef1234".
    if (overwrite()) data.erase(at, std::min(text.size(), data.size() - at));
    std::size_t room = static_cast<std::size_t>(std::max(0, maxLen - static_cast<int>(data.size())));
    text.resize(std::min(text.size(), room));
    data.insert(at, text);
    curPos += static_cast<int>(text.size());
    selStart = selEnd = anchor_ = curPos;
    makeVisible();
}

void TInputLine::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // Only the selected field reacts. The paste command carries a pointer to a std::string in
    // infoPtr.
    if (!(state & sfSelected)) return;
    if (event.what == evCommand && event.message.command == cmPasteText) {
        if (event.message.infoPtr) paste(*static_cast<const std::string*>(event.message.infoPtr));
        clearEvent(event);
        return;
    }
    if (event.what == evMouseDown) {
        if (event.mouse.doubleClick) {
            selectAll(true);
            clearEvent(event);
            return;
        }
        // A press drops the selection at the click. The drag loop then extends it from there for
        // as long as mouseEvent reports moves.
        moveTo(mousePos(event), false);
        TEvent e = event;
        while (mouseEvent(e, evMouseMove | evMouseAuto)) {
            TPoint p = makeLocal(e.mouse.where);
            // Held at an edge, the text scrolls under the mouse.
            if (p.x < 1 && e.what == evMouseAuto)
                moveTo(curPos - 1, true);
            else if (p.x >= size.x - 1 && e.what == evMouseAuto)
                moveTo(curPos + 1, true);
            else
                moveTo(mousePos(e), true);
        }
        clearEvent(event);
        return;
    }
    if (event.what != evKeyDown) return;
    std::uint16_t k = event.keyDown.keyCode;
    bool shift = (event.keyDown.shiftState & kbShift) != 0;
    int len = static_cast<int>(data.size());
    // wordLeft skips blanks and then the word before the cursor, ending at that word's start.
    // wordRight skips the rest of the word and the blanks after it, so in "ab  cd" it goes from 0
    // to 4.
    auto wordLeft = [&] {
        int p = curPos;
        while (p > 0 && !isWordChar(data[static_cast<std::size_t>(p - 1)])) --p;
        while (p > 0 && isWordChar(data[static_cast<std::size_t>(p - 1)])) --p;
        return p;
    };
    auto wordRight = [&] {
        int p = curPos;
        while (p < len && isWordChar(data[static_cast<std::size_t>(p)])) ++p;
        while (p < len && !isWordChar(data[static_cast<std::size_t>(p)])) ++p;
        return p;
    };
    switch (k) {
        case kbLeft: moveTo(curPos - 1, shift); break;
        case kbRight: moveTo(curPos + 1, shift); break;
        case kbHome: moveTo(0, shift); break;
        case kbEnd: moveTo(len, shift); break;
        case kbCtrlLeft: moveTo(wordLeft(), shift); break;
        case kbCtrlRight: moveTo(wordRight(), shift); break;
        case kbBack:
            // With no selection, Backspace removes the character before the cursor and scrolls
            // back one column. With a selection, deleteSelection removes it.
            if (selStart == selEnd && curPos > 0) {
                data.erase(static_cast<std::size_t>(curPos - 1), 1);
                --curPos;
                if (firstPos > 0) --firstPos;
            }
            deleteSelection();
            makeVisible();
            break;
        case kbDel:
            if (selStart == selEnd && curPos < len) data.erase(static_cast<std::size_t>(curPos), 1);
            deleteSelection();
            makeVisible();
            break;
        case kbIns:
            setState(sfCursorIns, !overwrite());
            break;
        default:
            if (k == ctrlKey('Y')) {
                data.clear();
                curPos = firstPos = 0;
                deleteSelection();
                makeVisible();
                break;
            }
            {
                std::uint8_t ch = event.keyDown.charCode();
                // Control characters, Ctrl+Backspace and Alt or Ctrl combinations return without
                // clearing the event, so labels' Alt letters and other shortcuts still reach the
                // rest of the group.
                if (ch < 0x20 || k == kbCtrlBack || (event.keyDown.shiftState & (kbAltShift | kbCtrlShift)))
                    return;
                deleteSelection();
                len = static_cast<int>(data.size());
                // Overwrite replaces a character only before the end. Otherwise a character is
                // inserted only while the text is below maxLen. A full field drops the character
                // but still consumes the key.
                if (overwrite() && curPos < len) {
                    data[static_cast<std::size_t>(curPos)] = static_cast<char>(ch);
                    ++curPos;
                } else if (len < maxLen) {
                    data.insert(static_cast<std::size_t>(curPos), 1, static_cast<char>(ch));
                    ++curPos;
                }
                selStart = selEnd = anchor_ = curPos;
                makeVisible();
            }
            break;
    }
    clearEvent(event);
}

}  // namespace korvan
