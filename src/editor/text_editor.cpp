// The view side of the editor: creation, drawing, events, commands, the
// screen-update lock, scrolling and the enabled commands.

#include "editor/text_editor.h"

#include <algorithm>
#include <cstdio>

#include "editor/edit_indicator.h"
#include "editor/editor_commands.h"
#include "editor/editor_dialog.h"
#include "editor/editor_keys.h"
#include "platform/swap_store.h"
#include "settings/config.h"
#include "tv/msgbox.h"
#include "tv/tgroup.h"
#include "tv/tmenu.h"
#include "tv/tmenuview.h"
#include "tv/tscrollbar.h"
#include "tv/twindow.h"

namespace korvan {

// Only one editor at a time is the clipboard; refreshCommands enables Paste by its selection, and
// the destructor clears this pointer when that editor goes.
TTextEditor* ClipboardEditor = nullptr;
// A limit in 16-byte paragraphs on the buffers of all editors together; allocBuffer refuses any
// buffer that would take poolInUse past it.
std::uint32_t EditorBufferPool = kNoBufferPoolLimit;
// Raised once for each editor made and never lowered, so each editor of a process gets its own
// swap file name: E1.TMP, E2.TMP and so on.
std::uint32_t EditorSwapCounter = 0;

namespace {

/// Paragraphs of the buffer pool in use by all editors.
std::uint32_t poolInUse = 0;

// Rounds up to whole paragraphs: 4096 bytes give 256, 1 byte gives 1, 0 gives 0.
std::uint32_t paragraphs(std::uint32_t bytes) { return (bytes + 15) / 16; }

}  // namespace

// Seventy columns with an 'x' at each fifth, 1-based columns 5, 10 … 70, that is indexes 4, 9 …
// 69: fourteen stops.
std::string defaultTabRuler() {
    std::string ruler(70, ' ');
    for (int column = 5; column <= 70; column += 5) ruler[static_cast<std::size_t>(column - 1)] = 'x';
    return ruler;
}

// When the pool refuses the buffer, Capacity is 0 and BufferReady stays false, so valid() fails
// and the editor is not used; either way GapLen = Capacity makes the whole buffer gap, an empty
// text.
TTextEditor::TTextEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         TEditIndicator* indicator, std::uint16_t bufSize, FileSystem& fs)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), Indicator(indicator), fs_(fs) {
    growMode = gfGrowHiX | gfGrowHiY;
    options |= ofSelectable;
    eventMask = evMouseDown | evKeyDown | evCommand | evBroadcast;
    SwapFileName = "E" + std::to_string(++EditorSwapCounter) + ".TMP";
    SwapStream = std::make_unique<SwapStore>(SwapFileName);
    if (allocBuffer(bufSize)) {
        BufferReady = true;
    } else {
        editorDialog(edOutOfMemory);
        Capacity = 0;
    }
    GapLen = Capacity;
    TabRuler = defaultTabRuler();
    showCursor();
    update(ufView);
}

// freeBuffer gives this editor's paragraphs back to the pool.
TTextEditor::~TTextEditor() {
    // The store erases its file when it goes; the text is not needed now.
    freeBuffer();
    if (ClipboardEditor == this) ClipboardEditor = nullptr;
}

namespace {
/// Set while the read-back error is on the screen: the box deactivates the
/// editor's window, which must not swap the editor out meanwhile.
bool reportingSwapError = false;
}  // namespace

// The stored copy holds all Capacity bytes, gap included; the buffer is freed only once put
// succeeds, and Capacity is kept so swapIn knows how much to read back.
void TTextEditor::swapOut() {
    std::uint16_t mode = runTimeCopies().editorSwapMode;
    if (mode == kSwapNone || SwappedOut || !TextBuf || reportingSwapError) return;
    if (!SwapStream->put(mode, TextBuf.get(), Capacity)) return;
    freeBuffer();
    SwappedOut = true;
}

// The store is released whether or not the read succeeds; on failure the user is told and the
// virtual textLost decides what text the editor holds next.
bool TTextEditor::swapIn() {
    // Back whatever the setting is now: it may have changed meanwhile.
    if (!SwappedOut) return true;
    SwappedOut = false;
    std::uint16_t capacity = Capacity;
    bool ok = allocBuffer(capacity) && SwapStream->read(TextBuf.get(), capacity);
    SwapStream->release();
    if (ok) return true;
    // If allocation was what failed, one more try gives textLost a buffer; with the pool still
    // full TextBuf stays null.
    if (!TextBuf) (void)allocBuffer(capacity);
    // The dialog deactivates this editor's window, which calls swapOut; the flag makes that call
    // return at once.
    reportingSwapError = true;
    (void)editorDialog(edSwapInError);
    reportingSwapError = false;
    textLost();
    return false;
}

// Leaves an empty, unchanged text filling no bytes of the buffer, so valid() asks no question and
// nothing empty is saved by accident.
void TTextEditor::textLost() {
    TextLen = 0;
    GapLen = Capacity;
    SelFrom = SelTo = Caret = 0;
    CaretXY = ScrollXY = {0, 0};
    ExtentXY.y = 1;
    UndoDeleted = UndoInserted = 0;
    for (auto& mark : PlaceMarks) mark = 0;
    DrawnLine = 0;
    DrawnPos = 0;
    TextChanged = false;
    update(ufView);
}

// A zero size still allocates one byte so TextBuf is non-null, since draw and claimKey treat a
// null buffer as no text; e.g. 4096 bytes need 256 paragraphs, refused when 800 of a
// 1000-paragraph pool are in use.
bool TTextEditor::allocBuffer(std::uint16_t size) {
    std::uint32_t need = paragraphs(size);
    if (poolInUse + need > EditorBufferPool) return false;
    TextBuf.reset(new std::uint8_t[size == 0 ? 1 : size]());
    poolInUse += need;
    allocatedParagraphs_ = need;
    Capacity = size;
    return true;
}

// Gives back exactly what allocBuffer recorded; Capacity is left as it was.
void TTextEditor::freeBuffer() {
    TextBuf.reset();
    poolInUse -= allocatedParagraphs_;
    allocatedParagraphs_ = 0;
}

// The plain editor cannot grow: a size fits only within the present capacity.
bool TTextEditor::resizeBuffer(std::uint32_t newSize) { return newSize <= Capacity; }

bool TTextEditor::valid(std::uint16_t) { return BufferReady; }

// Entry 1 is drawn for normal text and entry 2 for the selection, as mapColor(1) and mapColor(2)
// in drawText.
const TPalette* TTextEditor::getPalette() const {
    // normal text, selected text
    static const TPalette p("\x06\x07", 2);
    return &p;
}

// The temporary copy is taken outside the pool; if it cannot be read TextBuf stays null and
// drawText paints blanks.
void TTextEditor::draw() {
    if (SwappedOut) {
        // The inactive window is still seen: drawn from the stored copy,
        // which stays stored.
        std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[Capacity == 0 ? 1 : Capacity]);
        if (SwapStream->read(copy.get(), Capacity)) TextBuf = std::move(copy);
        drawText();
        TextBuf.reset();
        return;
    }
    drawText();
}

// Lines start at the top visible line and end at a CR (13) or the text's end; characters left of
// ScrollXY.x are stepped over, those past the right edge are skipped through nextLine, and rows
// after the last line stay blank.
void TTextEditor::drawText() {
    std::uint8_t normal = mapColor(1), selected = mapColor(2);
    TDrawBuffer b;
    if (!TextBuf) {
        b.moveChar(0, ' ', normal, size.x);
        writeLine(0, 0, size.x, size.y, b);
        return;
    }
    std::uint16_t p = lineStartOf(ScrollXY.y);
    DrawnLine = ScrollXY.y;
    DrawnPos = p;
    int lastLine = ExtentXY.y - 1;
    for (int y = 0; y < size.y; ++y) {
        b.moveChar(0, ' ', normal, size.x);
        if (ScrollXY.y + y <= lastLine) {
            int column = 0;
            std::uint32_t i = p;
            for (; i < TextLen && column < ScrollXY.x + size.x; ++i) {
                std::uint8_t c = charAt(i);
                if (c == 13) break;
                std::uint8_t attr = i >= SelFrom && i < SelTo ? selected : normal;
                // Tab stops fall every 8 columns: from column 3 a tab is (3|7)+1-3 = 5 wide and
                // ends at column 8; from column 8 it is 8 wide.
                int width = c == 9 ? ((column | 7) + 1 - column) : 1;
                for (int k = 0; k < width; ++k, ++column)
                    if (column >= ScrollXY.x && column < ScrollXY.x + size.x)
                        b[column - ScrollXY.x] = ScreenCell{c == 9 ? std::uint8_t(' ') : c, attr};
            }
            p = nextLine(p);
        }
        writeLine(0, y, size.x, 1, b);
    }
}

// Rescrolling clamps the old position against the new size, e.g. after the view grows taller than
// what is left of the text.
void TTextEditor::changeBounds(const TRect& bounds) {
    setBounds(bounds);
    scrollTo(ScrollXY.x, ScrollXY.y);
    update(ufView);
}

// The clipboard leaves Cut, Copy and Paste alone on deactivation because its refreshCommands never
// sets them; they follow the editor that owns the focus.
void TTextEditor::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    if (flag == sfActive) {
        if (enable) {
            refreshCommands();
        } else {
            TCommandSet off{cmUndo, cmClear, cmEdFind, cmEdReplace, cmEdFindNext};
            if (!isClipboard()) off.enable(TCommandSet{cmCut, cmCopy, cmPaste});
            disableCommands(off);
        }
    }
}

// Only the active editor may change the shared command set, so an editor updating in the
// background cannot disturb the focused one.
void TTextEditor::setCmdState(std::uint16_t command, bool enable) {
    if (!(state & sfActive)) return;
    if (enable)
        enableCommand(command);
    else
        disableCommand(command);
}

void TTextEditor::refreshCommands() {
    setCmdState(cmUndo, UndoDeleted != 0 || UndoInserted != 0);
    if (!isClipboard()) {
        setCmdState(cmCut, hasSelection());
        setCmdState(cmCopy, hasSelection());
        setCmdState(cmPaste, ClipboardEditor && ClipboardEditor->hasSelection());
    }
    setCmdState(cmClear, hasSelection());
    setCmdState(cmEdFind, true);
    setCmdState(cmEdReplace, true);
    setCmdState(cmEdFindNext, true);
}

// The screen is brought up to date once, when the outermost lock is released; an unlock at count 0
// does nothing.
void TTextEditor::unlock() {
    if (LockCount > 0 && --LockCount == 0) doUpdate();
}

// Flags gather while locked, so several changes inside one command give one redraw.
void TTextEditor::update(std::uint8_t flags) {
    UpdateFlags |= flags;
    if (LockCount == 0) doUpdate();
}

// The cursor position is relative to the scroll offset and may lie outside the view.
void TTextEditor::doUpdate() {
    if (UpdateFlags == 0) return;
    setCursor(CaretXY.x - ScrollXY.x, CaretXY.y - ScrollXY.y);
    // The windowing library rebuilds the screen as a whole before the next
    // input, so a changed line and a changed view are asked for alike.
    if (UpdateFlags & (ufLine | ufView)) drawView();
    updateScrollBars();
    if (Indicator) Indicator->setValue(CaretXY, TextChanged, IndentMode, WordWrap);
    if (state & sfActive) refreshCommands();
    UpdateFlags = 0;
}

void TTextEditor::updateScrollBars() {
    // Each bar announces its change; the second must not be undone by the
    // first one's news.
    updatingBars_ = true;
    // Ranges run up to the extent minus the view size, never below 0: 100 lines in 20 rows give a
    // vertical maximum of 80; a page is half the width across and one row less than the height
    // down.
    if (HScrollBar)
        HScrollBar->setParams(ScrollXY.x, 0, std::max(0, ExtentXY.x - size.x), std::max(1, size.x / 2), 1);
    if (VScrollBar)
        VScrollBar->setParams(ScrollXY.y, 0, std::max(0, ExtentXY.y - size.y), std::max(1, size.y - 1), 1);
    updatingBars_ = false;
}

// Out-of-range positions are pulled back in: with 10 lines in 20 rows y is always 0; an unchanged
// position asks for no redraw.
void TTextEditor::scrollTo(int x, int y) {
    x = std::clamp(x, 0, std::max(0, ExtentXY.x - size.x));
    y = std::clamp(y, 0, std::max(0, ExtentXY.y - size.y));
    if (x != ScrollXY.x || y != ScrollXY.y) {
        ScrollXY = {x, y};
        update(ufView);
    }
}

// Only the row is checked; a caret off to the side still counts as visible.
bool TTextEditor::cursorVisible() const {
    return CaretXY.y >= ScrollXY.y && CaretXY.y < ScrollXY.y + size.y;
}

// Centring puts the caret row mid-view, e.g. row 50 in 20 rows scrolls to top 40; otherwise
// scrolling is least: caret at 30 with top 5 gives max(11, 5) = 11, the caret on the bottom row.
void TTextEditor::trackCursor(bool centre) {
    if (centre)
        scrollTo(CaretXY.x - size.x + 1, CaretXY.y - size.y / 2);
    else
        scrollTo(std::max(CaretXY.x - size.x + 1, std::min(ScrollXY.x, CaretXY.x)),
                 std::max(CaretXY.y - size.y + 1, std::min(ScrollXY.y, CaretXY.y)));
}

// Points outside the view are clamped to its edge, so a drag past the border selects up to the
// nearest visible character.
std::uint16_t TTextEditor::mousePtr(TPoint local) const {
    local.x = std::clamp(local.x, 0, std::max(0, size.x - 1));
    local.y = std::clamp(local.y, 0, std::max(0, size.y - 1));
    return charPtr(lineStartOf(ScrollXY.y + local.y), ScrollXY.x + local.x);
}

std::uint16_t TTextEditor::editorKey(const TEvent& event) {
    std::uint16_t key = event.keyDown.keyCode;
    // Scan codes 0x47 through 0x51 are the keypad's cursor keys; dropping the character byte makes
    // them map as movement rather than digits.
    std::uint8_t scan = key >> 8;
    // Shifted cursor keys select instead of typing the keypad's digits.
    if ((event.keyDown.shiftState & kbShift) && scan >= 0x47 && scan <= 0x51) key &= 0xFF00;
    return key;
}

// A prefix key lasts one keystroke: its map is read and PrefixState goes back to the main map
// before the lookup; a key no prefixed map knows leaves the event with its original code.
void TTextEditor::mapKeyToCommand(TEvent& event) {
    if (event.what != evKeyDown) return;
    std::uint16_t key = editorKey(event);
    // Ctrl+Backspace, where a terminal reports it as such, deletes left
    // like ^H, the WordStar key.
    if (key == kbCtrlBack) key = 0x2308;
    int map = PrefixState;
    if (map != kEdMainMap) key = prefixedKey(key);
    PrefixState = kEdMainMap;
    std::uint16_t command = editorKeyCommand(map, key);
    if (command == 0) {
        if (map == kEdMainMap) event.keyDown.keyCode = key;
        return;
    }
    // The prefix's map is kept in the command's low byte.
    if (isEdPrefix(command)) {
        PrefixState = command & 0xFF;
        clearEvent(event);
        return;
    }
    event.what = evCommand;
    event.message.command = command;
    event.message.infoPtr = nullptr;
}

namespace {

// Keys whose low byte is a control character but which are keys of their
// own, not Ctrl with a letter.
bool namedControlKey(std::uint16_t key) {
    return key == kbBack || key == kbEnter || key == kbTab || key == kbEsc || key == kbCtrlEnter;
}

// Whether a pressed key is the hot key `hot` of a menu item: the same
// code, or Ctrl with the same letter whatever scan code the keyboard
// gave it (a German keyboard's Ctrl+Z is 0x151A, a US one's 0x2C1A).
bool sameKey(std::uint16_t pressed, std::uint16_t hot) {
    if (hot == 0) return false;
    if (pressed == hot) return true;
    std::uint8_t c = pressed & 0xFF;
    return c >= 1 && c <= 26 && c == (hot & 0xFF) && !namedControlKey(pressed) && !namedControlKey(hot);
}

// Depth-first: an item is tested before its submenu, and the first match wins.
const TMenuItem* itemForKey(const TMenu& menu, std::uint16_t key) {
    for (const TMenuItem& item : menu.items) {
        if (item.isSeparator()) continue;
        if (sameKey(key, item.keyCode)) return &item;
        if (item.subMenu)
            if (const TMenuItem* found = itemForKey(*item.subMenu, key)) return found;
    }
    return nullptr;
}

}  // namespace

const TMenuItem* windowMenuItemFor(const TView* view, std::uint16_t key) {
    // The nearest window: the application's own menu bar is no window's.
    const TGroup* group = view ? view->owner : nullptr;
    while (group && !dynamic_cast<const TWindow*>(group)) group = group->owner;
    if (!group) return nullptr;
    for (const TView* v : group->subviews())
        if (const auto* bar = dynamic_cast<const TMenuView*>(v); bar && bar->menu)
            if (const TMenuItem* item = itemForKey(*bar->menu, key)) return item;
    return nullptr;
}

// True means the editor took the key, as a command or a pending prefix; while a prefix waits every
// key is the editor's, and without a buffer none is.
bool TTextEditor::claimKey(TEvent& event) {
    if (event.what != evKeyDown || !TextBuf) return false;
    if (PrefixState == kEdMainMap) {
        // The window's own menu bar comes first: its hints name its keys.
        // The key goes on in the code the menu knows it by.
        if (const TMenuItem* item = windowMenuItemFor(this, event.keyDown.keyCode)) {
            event.keyDown.keyCode = item->keyCode;
            return false;
        }
        // Every other key the editor knows is the editor's, before the
        // application's menus and status line (Ins writes a new message
        // there, but toggles overwrite here).
        if (editorKeyCommand(kEdMainMap, editorKey(event)) == 0) return false;
    }
    mapKeyToCommand(event);
    return true;
}

// Follows the chain of current subviews down to the innermost one; null when that view is not an
// editor.
TTextEditor* focusedEditor(TGroup* root) {
    TView* v = root ? root->current : nullptr;
    while (auto* group = dynamic_cast<TGroup*>(v)) v = group->current;
    return dynamic_cast<TTextEditor*>(v);
}

void TTextEditor::toggleMode(bool& mode) {
    mode = !mode;
    update(ufUpdate);
}

// If the scroll pushed the caret off the view, it moves one line back into it; the selection is
// dropped.
void TTextEditor::scrollLine(int delta) {
    int top = std::clamp(ScrollXY.y + delta, 0, std::max(0, ExtentXY.y - size.y));
    scrollTo(ScrollXY.x, top);
    std::uint16_t p = Caret;
    if (CaretXY.y < ScrollXY.y)
        p = lineMove(Caret, 1);
    else if (CaretXY.y >= ScrollXY.y + size.y)
        p = lineMove(Caret, -1);
    setCurPtr(p, 0);
}

// False for commands the editor does not know, so the caller leaves the event for others; place
// mark 0 keys use slot 10, giving slots 1 to 10.
bool TTextEditor::runCommand(std::uint16_t command, std::uint8_t selectMode) {
    switch (command) {
        case cmCut: clipCut(); break;
        case cmCopy: clipCopy(); break;
        case cmPaste: clipPaste(); break;
        case cmUndo: undo(); break;
        case cmClear: deleteSelection(); break;
        case cmEdLeft: setCurPtr(prevChar(Caret), selectMode); break;
        case cmEdRight: setCurPtr(nextChar(Caret), selectMode); break;
        case cmEdWordBack: setCurPtr(prevWord(Caret), selectMode); break;
        case cmEdWordNext: setCurPtr(nextWord(Caret), selectMode); break;
        case cmEdHome: setCurPtr(lineStart(Caret), selectMode); break;
        case cmEdEnd: setCurPtr(lineEnd(Caret), selectMode); break;
        case cmEdUp: setCurPtr(lineMove(Caret, -1), selectMode); break;
        case cmEdDown: setCurPtr(lineMove(Caret, 1), selectMode); break;
        case cmEdPageBack: setCurPtr(lineMove(Caret, -(size.y - 1)), selectMode); break;
        case cmEdPageNext: setCurPtr(lineMove(Caret, size.y - 1), selectMode); break;
        case cmEdTop: setCurPtr(0, selectMode); break;
        case cmEdBottom: setCurPtr(TextLen, selectMode); break;
        case cmEdWindowTop: setCurPtr(lineMove(Caret, ScrollXY.y - CaretXY.y), selectMode); break;
        case cmEdWindowBottom:
            setCurPtr(lineMove(Caret, ScrollXY.y + size.y - 1 - CaretXY.y), selectMode);
            break;
        case cmEdScrollDown: scrollLine(1); break;
        case cmEdScrollUp: scrollLine(-1); break;
        case cmEdBreak: newLine(); break;
        // After the break the caret returns to the end of the line it was on, leaving the new line
        // below it.
        case cmEdOpenLine:
            newLine();
            setCurPtr(lineEnd(prevLine(Caret)), 0);
            break;
        case cmEdBackspace: deleteRange(prevChar(Caret), Caret, true); break;
        case cmEdDelete: deleteRange(Caret, nextChar(Caret), true); break;
        case cmEdDelWord: deleteRange(Caret, nextWord(Caret), false); break;
        case cmEdDelToHome: deleteRange(lineStart(Caret), Caret, false); break;
        case cmEdDelToEnd: deleteRange(Caret, lineEnd(Caret), false); break;
        case cmEdDelLine: deleteRange(lineStart(Caret), nextLine(Caret), false); break;
        case cmEdInsertMode:
            toggleMode(OverwriteMode);
            if (OverwriteMode)
                blockCursor();
            else
                normalCursor();
            break;
        case cmEdIndentMode: toggleMode(IndentMode); break;
        case cmEdWrapMode: toggleMode(WordWrap); break;
        case cmEdBlockBegin:
            setSelect(Caret, Caret, false);
            BlockMode = true;
            break;
        case cmEdBlockHide:
            BlockMode = false;
            setSelect(Caret, Caret, false);
            break;
        case cmEdCopyWord: copyWord(); break;
        case cmEdTab: tabToStop(); break;
        case cmEdCenter: centreLine(); break;
        case cmEdReformatPara: reformatParagraph(); break;
        case cmEdReformatText: reformatDocument(); break;
        case cmEdMarginDialog: marginDialog(); break;
        case cmEdTabDialog: tabDialog(); break;
        case cmEdInsertFile: insertFile(); break;
        case cmEdFind: find(); break;
        case cmEdReplace: replace(); break;
        case cmEdFindNext: doSearchReplace(); break;
        case cmEdGotoLine: gotoLine(selectMode); break;
        default:
            if (command >= cmEdSetMark0 && command <= cmEdSetMark9) {
                setPlaceMark(command == cmEdSetMark0 ? 10 : command - cmEdSetMark0);
                break;
            }
            if (command >= cmEdGotoMark0 && command <= cmEdGotoMark9) {
                gotoPlaceMark(command == cmEdGotoMark0 ? 10 : command - cmEdGotoMark0, selectMode);
                break;
            }
            return false;
    }
    return true;
}

// The swapped-out text comes back before any input that may change or move it.
void TTextEditor::handleEvent(TEvent& event) {
    if (SwappedOut && (event.what & (evKeyDown | evMouseDown | evCommand))) swapIn();
    // The notice of replaced characters is said once: the next input ends it.
    if (Indicator && !Indicator->Notice.empty() &&
        (event.what & (evKeyDown | evMouseDown) || (event.what == evCommand && event.message.command == cmPasteText)))
        Indicator->setNotice("");
    TView::handleEvent(event);
    keyShift_ = event.what == evKeyDown ? event.keyDown.shiftState
              : event.what == evMouseDown ? event.mouse.shiftState : 0;
    mapKeyToCommand(event);
    if (!TextBuf || event.what == evNothing) return;
    // Measured before the command: a caret that was off screen is centred afterwards instead of
    // scrolled to the edge.
    bool centre = !cursorVisible();
    // Block mode and Shift both extend the selection from its anchor.
    std::uint8_t selectMode = (BlockMode || (keyShift_ & kbShift)) ? smExtend : 0;

    switch (event.what) {
        case evMouseDown: {
            if (event.mouse.doubleClick) selectMode |= smDouble;
            // The first click sets the caret with the chosen mode; every later move or auto event
            // extends from there, and auto events outside the view scroll one step toward the
            // pointer.
            do {
                lock();
                TPoint local = makeLocal(event.mouse.where);
                if (event.what == evMouseAuto) {
                    int dx = local.x < 0 ? -1 : local.x >= size.x ? 1 : 0;
                    int dy = local.y < 0 ? -1 : local.y >= size.y ? 1 : 0;
                    if (dx || dy) scrollTo(ScrollXY.x + dx, ScrollXY.y + dy);
                }
                setCurPtr(mousePtr(local), selectMode);
                selectMode |= smExtend;
                unlock();
            } while (mouseEvent(event, evMouseMove | evMouseAuto));
            clearEvent(event);
            break;
        }
        case evKeyDown: {
            std::uint8_t c = event.keyDown.charCode();
            // The event is left uncleared for other views.
            if (c < 32) return;  // control keys no map knows are someone else's
            lock();
            // At a line's end nothing is selected, so typing there does not replace the CR.
            if (OverwriteMode && !hasSelection() && Caret != lineEnd(Caret))
                setSelect(Caret, nextChar(Caret), false);
            insertText(&c, 1, false);
            // Word wrap acts only once the caret passes the right margin.
            if (WordWrap && CaretXY.x > RightMargin) wrap();
            trackCursor(centre);
            unlock();
            clearEvent(event);
            break;
        }
        case evCommand: {
            std::uint16_t command = event.message.command;
            if (command == cmPasteText) {
                // Without a text the event is left for others.
                if (!event.message.infoPtr) return;
                lock();
                pasteText(*static_cast<const std::string*>(event.message.infoPtr));
                trackCursor(centre);
                unlock();
                clearEvent(event);
                break;
            }
            lock();
            if (!runCommand(command, selectMode)) {
                unlock();
                return;
            }
            trackCursor(centre);
            // Trailing blanks are trimmed only after a change and not after a break, backspace or
            // tab.
            if (command != cmEdBreak && command != cmEdBackspace && command != cmEdTab && TextChanged)
                trimLineEnd();
            unlock();
            clearEvent(event);
            break;
        }
        case evBroadcast:
            // Changes announced while updateScrollBars is setting the bars are ignored, and only
            // this editor's own bars are followed.
            if (event.message.command == cmScrollBarChanged && !updatingBars_ &&
                event.message.infoPtr &&
                (event.message.infoPtr == HScrollBar || event.message.infoPtr == VScrollBar))
                scrollTo(HScrollBar ? HScrollBar->value : ScrollXY.x,
                         VScrollBar ? VScrollBar->value : ScrollXY.y);
            break;
    }
}

}  // namespace korvan
