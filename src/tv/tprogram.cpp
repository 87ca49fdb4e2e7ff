/*
 * Runs the top-level application. It owns the screen buffer and the backend link, builds the
 * desktop, status line and menu bar, and runs the event loop. getEvent is the single point of
 * input: it hands out queued events first. Otherwise it deletes the views in the graveyard,
 * redraws if needed and polls the backend. It turns backend input into events, makes auto-repeat
 * mouse events while a button is held, and runs idle work on a timeout. The status line sees keys
 * and its own clicks before anyone else. The static pointers to the application and its three
 * views are set during construction and cleared by the destructor.
 */
#include "tv/tprogram.h"

#include <csignal>
#include <cstdlib>

#include "platform/terminal_restore.h"
#include "tv/tdesktop.h"
#include "tv/tmenuview.h"
#include "tv/tstatusline.h"

namespace korvan {

namespace {
// A second press of the same buttons on the same cell within this many milliseconds counts as a
// double click.
constexpr std::uint64_t kDoubleClickMs = 400;
constexpr std::uint64_t kAutoRepeatMs = 80;
constexpr int kIdleWaitMs = 100;

// The views are laid out for at least this size; a smaller screen only
// clips them. Squeezed to nothing, the grow modes would lose their places
// (the desktop would come back over the status line once the screen grows).
constexpr TPoint kMinLayout{16, 4};

// A 10×3 screen is laid out as 16×4.
TRect layoutRect(int width, int height) {
    return TRect(0, 0, std::max(width, kMinLayout.x), std::max(height, kMinLayout.y));
}
}  // namespace

TProgram* TProgram::application = nullptr;
TDeskTop* TProgram::deskTop = nullptr;
TMenuBar* TProgram::menuBar = nullptr;
TStatusLine* TProgram::statusLine = nullptr;

TProgram::TProgram(ScreenBackend& backend, const TProgInit& init)
    : TGroup(layoutRect(backend.width(), backend.height())),
      backend_(backend),
      palette_(standardColorPalette()) {
    application = this;
    resetCommands();
    state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed | sfActive;
    options = 0;
    width_ = backend.width();
    height_ = backend.height();
    // The buffer matches the real screen, not the layout rect. On a 10×3 screen views still lay
    // out in 16×4, and putCell drops the cells that fall outside.
    screen_.assign(static_cast<std::size_t>(width_ * height_), ScreenCell{});
    initScreen(init);
}

// Children are deleted newest first, with their owner cleared, and then the graveyard is emptied.
// The static pointers are cleared only if this object is the current application.
TProgram::~TProgram() {
    // Free the views while they can still reach the application.
    std::vector<TView*> kids;
    kids.swap(children_);
    current = nullptr;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        (*it)->owner = nullptr;
        delete *it;
    }
    flushGraveyard();
    if (application == this) {
        application = nullptr;
        deskTop = nullptr;
        menuBar = nullptr;
        statusLine = nullptr;
    }
}

void TProgram::initScreen(const TProgInit& init) {
    TRect r = getExtent();
    // Each init callback, when given, replaces the matching virtual default.
    deskTop = init.createDeskTop ? init.createDeskTop(r) : initDeskTop(r);
    if (deskTop) insert(deskTop);
    statusLine = init.createStatusLine ? init.createStatusLine(r) : initStatusLine(r);
    if (statusLine) insert(statusLine);
    menuBar = init.createMenuBar ? init.createMenuBar(r) : initMenuBar(r);
    if (menuBar) insert(menuBar);
    // The desktop is made current, so it holds the focus rather than the view inserted last.
    if (deskTop) setCurrent(deskTop);
}

TStatusLine* TProgram::initStatusLine(TRect r) {
    r.a.y = r.b.y - 1;
    TStatusDef def;
    // Items with empty text show nothing but still bind their keys to commands.
    def.items = {{"~Alt-X~ Exit", kbAltX, cmQuit},
                 {"", kbF10, cmMenu},
                 {"", 0x6A00 /* Alt-F3 */, cmClose},
                 {"", kbF5, cmZoom},
                 {"", 0x6200 /* Ctrl-F5 */, cmResize},
                 {"", kbF6, cmNext},
                 {"", 0x5900 /* Shift-F6 */, cmPrev}};
    return new TStatusLine(r, {def});
}

TMenuBar* TProgram::initMenuBar(TRect r) {
    r.b.y = r.a.y + 1;
    return new TMenuBar(r, std::make_unique<TMenu>());
}

TDeskTop* TProgram::initDeskTop(TRect r) {
    r.a.y += 1;
    r.b.y -= 1;
    return new TDeskTop(r);
}

void TProgram::run() { execute(); }

// Handles one event. Whatever no view consumes goes to eventError, which does nothing here.
void TProgram::step() {
    TEvent e;
    getEvent(e);
    handleEvent(e);
    if (e.what != evNothing) eventError(e);
}

void TProgram::flushGraveyard() {
    // The loop repeats until the graveyard stays empty, which also covers views queued while
    // others were being deleted.
    while (!graveyard_.empty()) {
        std::vector<TView*> dead;
        dead.swap(graveyard_);
        for (TView* v : dead) delete v;
    }
}

bool TProgram::translate(const InputEvent& in, TEvent& event) {
    event = TEvent{};
    switch (in.kind) {
        case InputKind::Paste:
            // The text is kept in a member, so the pointer in the event stays valid until the next
            // paste.
            pasteText_ = in.text;
            event = TEvent::command(evCommand, cmPasteText, &pasteText_);
            return true;
        case InputKind::Key:
            event.what = evKeyDown;
            event.keyDown.keyCode = in.keyCode;
            event.keyDown.shiftState = in.shiftState;
            return true;
        case InputKind::MouseDown: {
            TPoint where{in.x, in.y};
            std::uint64_t now = backend_.ticks();
            event.what = evMouseDown;
            event.mouse.where = where;
            event.mouse.buttons = in.buttons;
            event.mouse.shiftState = in.shiftState;
            // For example, presses at 1000 ms and 1300 ms on the same cell are a double click. The
            // time is then reset to 0, so a third press at 1500 ms starts a new pair.
            event.mouse.doubleClick = lastDownTime_ != 0 && in.buttons == lastDownButtons_ &&
                                      where == lastDownWhere_ && now - lastDownTime_ <= kDoubleClickMs;
            // A third click starts a new pair.
            lastDownTime_ = event.mouse.doubleClick ? 0 : now;
            lastDownWhere_ = where;
            lastDownButtons_ = in.buttons;
            // buttons_ holds the buttons still down. While it is non-zero, getEvent polls with the
            // auto-repeat timeout.
            buttons_ |= in.buttons;
            mouseWhere_ = where;
            lastAutoTime_ = now;
            return true;
        }
        case InputKind::MouseUp:
            event.what = evMouseUp;
            event.mouse.where = {in.x, in.y};
            event.mouse.buttons = in.buttons;
            buttons_ &= static_cast<std::uint8_t>(~in.buttons);
            mouseWhere_ = event.mouse.where;
            return true;
        case InputKind::MouseMove:
            // A move within the same cell makes no event.
            if (TPoint{in.x, in.y} == mouseWhere_) return false;
            event.what = evMouseMove;
            event.mouse.where = {in.x, in.y};
            // Moves carry the buttons still held, not what the backend reported.
            event.mouse.buttons = buttons_;
            mouseWhere_ = event.mouse.where;
            return true;
        case InputKind::Resize:
            // A resize makes no event. It only resizes the screen and marks it dirty.
            setScreenSize(backend_.width(), backend_.height());
            return false;
        case InputKind::None:
            return false;
    }
    return false;
}

void TProgram::getEvent(TEvent& event) {
    // While events are queued, nothing is polled, redrawn or collected.
    if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
    } else {
        flushGraveyard();
        if (statusLine) statusLine->update();
        if (dirty_) redraw();
        InputEvent in;
        // With a button down, the shorter wait lets a timeout become an auto-repeat event.
        bool got = backend_.poll(&in, buttons_ ? static_cast<int>(kAutoRepeatMs) : kIdleWaitMs);
        // Checked here, where every loop (modal ones too) waits for input.
        if (int sig = backend_.endSignal()) endProgram(sig);
        if (got && translate(in, event)) {
            // event is set
        } else if (!got && buttons_) {
            event = TEvent{};
            event.what = evMouseAuto;
            event.mouse.where = mouseWhere_;
            event.mouse.buttons = buttons_;
        } else {
            event = TEvent{};
            // Idle work runs only on a quiet timeout. Input that translates to nothing yields
            // evNothing without idle work.
            if (!got) idle();
        }
    }
    // Every key, queued ones included, passes through the status line first, and so do clicks on
    // the status line.
    if (statusLine && (event.what == evKeyDown ||
                       (event.what == evMouseDown && statusLine->mouseInView(event.mouse.where))))
        statusLine->handleEvent(event);
}

void TProgram::putEvent(const TEvent& event) { pending_.push_back(event); }

void TProgram::endProgram(int sig) {
    // The terminal is restored, then the signal is re-raised with its default action so the
    // process ends by that signal. _Exit with 128 + the signal number is used if raise returns.
    restoreTerminal();
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(sig);
    std::_Exit(128 + sig);
}

void TProgram::handleEvent(TEvent& event) {
    if (event.what == evKeyDown) {
        char c = altKeyChar(event.keyDown.keyCode);
        // Alt-1 to Alt-9 ask the desktop's windows for that number, which is passed as the pointer
        // value. The key is consumed only when message returns a view.
        if (c >= '1' && c <= '9' && deskTop &&
            message(deskTop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(static_cast<std::intptr_t>(c - '0')))) {
            clearEvent(event);
            return;
        }
    }
    TGroup::handleEvent(event);
    // cmQuit ends the application's modal loop only after the group had its chance to handle it.
    if (event.what == evCommand && event.message.command == cmQuit) {
        endModal(cmQuit);
        clearEvent(event);
    }
}

void TProgram::idle() {
    if (statusLine) {
        statusLine->update();
        statusLine->drawView();  // its hint may have changed
    }
    // Changes to the command set are broadcast once, at the next idle, not on each change.
    if (commandSetChanged_) {
        commandSetChanged_ = false;
        message(this, evBroadcast, cmCommandSetChanged, nullptr);
    }
}

const TPalette* TProgram::getPalette() const { return &palette_; }

void TProgram::setPalette(const TPalette& palette) {
    palette_ = palette;
    dirty_ = true;
}

std::uint16_t TProgram::getHelpCtx() {
    if (activeMenu) return activeMenu->getHelpCtx();
    return TGroup::getHelpCtx();
}

void TProgram::eventError(TEvent&) {}

// The caller hands the window over in every case. It is deleted, and null is returned, when it
// fails cmValid or there is no desktop.
TView* TProgram::insertWindow(TView* window) {
    if (!window) return nullptr;
    if (!window->valid(cmValid) || !deskTop) {
        delete window;
        return nullptr;
    }
    deskTop->insert(window);
    return window;
}

std::uint16_t TProgram::executeDialog(TView* dialog) {
    // With no dialog or no desktop, the result is cmCancel.
    if (!dialog || !deskTop) return cmCancel;
    std::uint16_t r = deskTop->execView(dialog);
    // The dialog is destroyed after it closes, whatever it returned.
    destroy(dialog);
    return r;
}

void TProgram::putCell(int x, int y, ScreenCell cell) {
    // Writes outside the screen are dropped.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    screen_[static_cast<std::size_t>(y * width_ + x)] = cell;
}

ScreenCell TProgram::cellAt(int x, int y) const {
    // Reads outside the screen give an empty cell.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return ScreenCell{};
    return screen_[static_cast<std::size_t>(y * width_ + x)];
}

void TProgram::placeCursor() {
    cursorShown_ = false;
    if (activeMenu) return;
    TView* v = this;
    // The cursor belongs to the deepest current view. It stays hidden while a menu runs, unless
    // that view has both sfCursorVis and sfFocused, and when its spot lies outside the view or the
    // screen.
    while (auto* g = dynamic_cast<TGroup*>(v)) {
        if (!g->current) break;
        v = g->current;
    }
    if (!(v->state & sfCursorVis) || !(v->state & sfFocused)) return;
    if (v->cursor.x < 0 || v->cursor.y < 0 || v->cursor.x >= v->size.x || v->cursor.y >= v->size.y) return;
    TPoint p = v->makeGlobal(v->cursor);
    if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return;
    setCursorSpot(p.x, p.y, (v->state & sfCursorIns) != 0);
}

void TProgram::redraw() {
    // Each redraw clears the whole buffer and draws the whole view tree.
    std::fill(screen_.begin(), screen_.end(), ScreenCell{});
    draw();
    placeCursor();
    backend_.show(screen_, cursorX_, cursorY_, cursorShown_, cursorBig_);
    dirty_ = false;
}

void TProgram::setScreenSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // An unchanged size only marks the screen for a redraw.
    if (width == width_ && height == height_ && !screen_.empty()) {
        dirty_ = true;
        return;
    }
    width_ = width;
    height_ = height;
    screen_.assign(static_cast<std::size_t>(width_ * height_), ScreenCell{});
    changeBounds(layoutRect(width_, height_));
    dirty_ = true;
}

int TProgram::runSuspended(const std::function<int()>& run) {
    flushGraveyard();
    backend_.suspend();
    int result = 0;
    try {
        // The backend stays suspended while the callback runs. It is resumed and the screen size
        // reread both when the callback returns and when it throws, and any exception is rethrown
        // after the redraw.
        result = run();
    } catch (...) {
        backend_.resume();
        setScreenSize(backend_.width(), backend_.height());
        redraw();
        throw;
    }
    backend_.resume();
    setScreenSize(backend_.width(), backend_.height());
    redraw();
    return result;
}

TApplication::TApplication(ScreenBackend& backend, const TProgInit& init) : TProgram(backend, init) {}

void TApplication::handleEvent(TEvent& event) {
    TProgram::handleEvent(event);
    // The + and - of the main keyboard work as the keypad's gray keys when
    // no view took them.
    if (event.what != evKeyDown) return;
    std::uint16_t gray = 0;
    if (event.keyDown.keyCode == charKey('+')) gray = kbGrayPlus;
    if (event.keyDown.keyCode == charKey('-')) gray = kbGrayMinus;
    if (!gray) return;
    // Read again as the gray key, so the status line and every handler see it.
    TEvent again = event;
    again.keyDown.keyCode = gray;
    clearEvent(event);
    putEvent(again);
}

void TApplication::suspend() { backend().suspend(); }

void TApplication::resume() {
    backend().resume();
    // The screen size is read again, because the terminal may have changed while suspended.
    setScreenSize(backend().width(), backend().height());
    redraw();
}

}  // namespace korvan
