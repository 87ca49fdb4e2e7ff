#include "platform/ncurses_backend.h"

// The only file that includes curses.
#include <curses.h>
#include <term.h>
#undef bell  // term.h names capabilities as macros

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/ascii_fallback.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_restore.h"

namespace korvan {

namespace {

// Mouse: report presses, releases and drags, in SGR form (no 223-column limit).
constexpr char kMouseOn[] = "\033[?1002h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1002l";
// Bracketed paste: pasted text arrives between markers, not as typed keys.
constexpr char kPasteOn[] = "\033[?2004h";
constexpr char kPasteOff[] = "\033[?2004l";

volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gEndSignal = 0;
int gWakePipe[2] = {-1, -1};
bool gActive = false;  // curses has the terminal

void writeAll(const char* s) {
    std::size_t n = std::strlen(s);
    while (n > 0) {
        ssize_t w = ::write(STDOUT_FILENO, s, n);
        if (w <= 0) {
            if (w < 0 && errno == EINTR) continue;
            return;
        }
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

void keypadMode(bool on) {
    const char* cap = tigetstr(const_cast<char*>(on ? "smkx" : "rmkx"));
    if (cap && cap != reinterpret_cast<char*>(-1)) putp(cap);
}

// Hands the terminal back: mouse reporting off, keypad normal, cursor shown,
// curses' own modes undone.
void leaveTerminal() {
    if (!gActive) return;
    gActive = false;
    writeAll(kMouseOff);
    writeAll(kPasteOff);
    keypadMode(false);
    curs_set(1);
    endwin();
}

void restoreForCrash() { leaveTerminal(); }

void wake() {
    if (gWakePipe[1] >= 0) {
        char c = 1;
        [[maybe_unused]] ssize_t r = ::write(gWakePipe[1], &c, 1);
    }
}

void onWinch(int) {
    gResized = 1;
    wake();
}

void onCont(int);

void onTstp(int) {
    int saved = errno;
    leaveTerminal();
    std::signal(SIGTSTP, SIG_DFL);
    // The signal is blocked while its handler runs: let the stop through.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(SIGTSTP);
    // Stopped here until SIGCONT; or not stopped at all (a process group
    // without a shell to continue it ignores the stop). Either way the
    // terminal is taken back.
    std::signal(SIGTSTP, onTstp);
    gContinued = 1;
    wake();
    errno = saved;
}

void onCont(int) {
    gContinued = 1;
    wake();
}

// Only what is safe in a handler: note the signal and wake the event
// loop, which saves the open texts, restores the terminal and ends.
void onTerminate(int sig) {
    int saved = errno;
    if (gEndSignal == 0) gEndSignal = sig;
    wake();
    errno = saved;
}

// How a CP437 byte is drawn when the locale is not UTF-8: frames, shades,
// arrows and a few symbols from the terminal's line-drawing set (double
// lines become single ones), characters the locale holds as themselves,
// the rest as ASCII look-alikes.
struct NarrowGlyph {
    chtype acs = 0;  // a line-drawing character, or 0
    wchar_t wc = L' ';
};

chtype lineDrawing(std::uint8_t code) {
    switch (code) {
        case 0xB3: case 0xBA: return ACS_VLINE;
        case 0xC4: case 0xCD: return ACS_HLINE;
        case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
        case 0xBF: case 0xBB: case 0xB8: case 0xB7: return ACS_URCORNER;
        case 0xC0: case 0xC8: case 0xD4: case 0xD3: return ACS_LLCORNER;
        case 0xD9: case 0xBC: case 0xBE: case 0xBD: return ACS_LRCORNER;
        case 0xC3: case 0xCC: case 0xC6: case 0xC7: return ACS_LTEE;
        case 0xB4: case 0xB9: case 0xB5: case 0xB6: return ACS_RTEE;
        case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
        case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
        case 0xC5: case 0xCE: case 0xD8: case 0xD7: return ACS_PLUS;
        case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
        case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: case 0xFE: return ACS_BLOCK;
        case 0x18: case 0x1E: return ACS_UARROW;
        case 0x19: case 0x1F: return ACS_DARROW;
        case 0x1A: case 0x10: return ACS_RARROW;
        case 0x1B: case 0x11: return ACS_LARROW;
        case 0x07: case 0xF9: case 0xFA: return ACS_BULLET;
        case 0x04: return ACS_DIAMOND;
        case 0xF8: return ACS_DEGREE;
        case 0xF1: return ACS_PLMINUS;
        case 0xF2: return ACS_GEQUAL;
        case 0xF3: return ACS_LEQUAL;
        case 0xE3: return ACS_PI;
        case 0x9C: return ACS_STERLING;
        default: return 0;
    }
}

NarrowGlyph narrowGlyph(std::uint8_t code) {
    NarrowGlyph g;
    if (code >= 0x20 && code < 0x7F) {
        g.wc = static_cast<wchar_t>(code);
        return g;
    }
    if ((g.acs = lineDrawing(code)) != 0) return g;
    auto wc = static_cast<wchar_t>(cp437ToUnicode(code));
    char buf[MB_LEN_MAX];
    std::mbstate_t st{};
    if (code >= 0x80 && std::wcrtomb(buf, wc, &st) != std::size_t(-1) && wcwidth(wc) == 1)
        g.wc = wc;
    else
        g.wc = static_cast<wchar_t>(asciiCellLookAlike(code));
    return g;
}

// The CP437 byte that stands in for a character in one cell: its own,
// else the first of its look-alike, else "?".
std::uint8_t cellStandIn(char32_t ch) {
    std::string text;
    (void)appendCp437(&text, ch);
    return text.empty() ? std::uint8_t(' ') : static_cast<std::uint8_t>(text[0]);
}

bool canEncode(char32_t ch) {
    char buf[MB_LEN_MAX];
    std::mbstate_t st{};
    return std::wcrtomb(buf, static_cast<wchar_t>(ch), &st) != std::size_t(-1);
}

}  // namespace

struct NcursesBackend::State {
    KeyDecoder decoder;
    std::vector<ScreenCell> shown;  // what the terminal shows; empty: unknown
    int width = 80, height = 25;
    bool colors = false;
    bool sixteen = false;   // bright foregrounds as colours 8-15
    bool pairsReady[256] = {};
    int escDelay = 25;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool suspended = false;
    bool closed = false;  // the terminal hung up or input ended
    std::vector<int> endingSignals;  // the ones we handle, to hand back
    bool narrow = false;             // the locale is not UTF-8
    NarrowGlyph glyphs[256];         // when narrow

    explicit State(bool bsIsCtrlH) : decoder(bsIsCtrlH) {}

    // Curses attributes and colour pair of an attribute byte.
    void toCurses(std::uint8_t attr, attr_t* a, short* pair) {
        TerminalLook l = terminalLook(attr, !colors ? ColorDepth::None
                                           : sixteen ? ColorDepth::Sixteen : ColorDepth::Eight);
        *a = A_NORMAL;
        if (l.blink) *a |= A_BLINK;
        if (l.bold) *a |= A_BOLD;
        if (l.reverse) *a |= A_REVERSE;
        *pair = 0;
        if (!colors) return;
        int p;
        if (sixteen) {
            p = 1 + l.bg * 16 + l.fg;
        } else {
            p = (l.bg * 8 + l.fg) ^ 7;  // white on black is pair 0, the default
            if (p == 0) return;
        }
        if (!pairsReady[p]) {
            init_pair(static_cast<short>(p), static_cast<short>(l.fg), static_cast<short>(l.bg));
            pairsReady[p] = true;
        }
        *pair = static_cast<short>(p);
    }

    void readSize() {
        struct winsize ws {};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            width = ws.ws_col;
            height = ws.ws_row;
        } else {
            width = COLS;
            height = LINES;
        }
    }

    void enter() {
        raw();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, FALSE);  // we decode the bytes ourselves
        keypadMode(true);       // so the keypad's + and - can be told apart
        writeAll(kMouseOn);
        writeAll(kPasteOn);
        gActive = true;
    }
};

NcursesBackend::NcursesBackend() = default;

std::unique_ptr<NcursesBackend> NcursesBackend::open(std::string* err) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        if (err) *err = "KORVAN needs a terminal.";
        return nullptr;
    }
    bool narrow = terminalCharset() == TerminalCharset::Narrow;
    if (const char* d = std::getenv("ESCDELAY")) set_escdelay(std::atoi(d));
    // Signals that would end the program get a handler that restores the
    // terminal first, unless someone else already handles them (curses
    // installs its own, which would exit with status 1 instead).
    std::vector<int> ending;
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_DFL) ending.push_back(sig);
    }
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        if (err) *err = std::string("Unknown terminal type: ") + (std::getenv("TERM") ? std::getenv("TERM") : "");
        return nullptr;
    }
    set_term(screen);
    // Backspace sending ^H means ^H cannot be Ctrl+Backspace.
    const char* kbs = tigetstr(const_cast<char*>("kbs"));
    bool bsIsCtrlH = kbs && kbs != reinterpret_cast<char*>(-1) && std::strcmp(kbs, "\b") == 0;

    std::unique_ptr<NcursesBackend> b(new NcursesBackend());
    b->s_ = std::make_unique<State>(bsIsCtrlH);
    State& s = *b->s_;
    s.narrow = narrow;
    // The line-drawing characters are known once the terminal is.
    if (narrow)
        for (int i = 0; i < 256; ++i) s.glyphs[i] = narrowGlyph(static_cast<std::uint8_t>(i));
    if (const char* d = std::getenv("ESCDELAY")) s.escDelay = std::max(1, std::atoi(d));
    if (has_colors()) {
        start_color();
        s.colors = true;
        s.sixteen = COLORS >= 16 && COLOR_PAIRS > 128;
    }
    if (gWakePipe[0] < 0 && pipe(gWakePipe) == 0) {
        fcntl(gWakePipe[0], F_SETFL, O_NONBLOCK);
        fcntl(gWakePipe[1], F_SETFL, O_NONBLOCK);
        fcntl(gWakePipe[0], F_SETFD, FD_CLOEXEC);
        fcntl(gWakePipe[1], F_SETFD, FD_CLOEXEC);
    }
    s.enter();
    s.readSize();
    registerTerminalRestore(restoreForCrash);
    std::atexit(restoreTerminal);
    std::signal(SIGWINCH, onWinch);
    std::signal(SIGTSTP, onTstp);
    std::signal(SIGCONT, onCont);
    for (int sig : ending) {
        struct sigaction act {};
        act.sa_handler = onTerminate;
        act.sa_flags = SA_RESTART;
        sigemptyset(&act.sa_mask);
        sigaction(sig, &act, nullptr);
    }
    s.endingSignals = ending;
    return b;
}

NcursesBackend::~NcursesBackend() {
    registerTerminalRestore(nullptr);
    leaveTerminal();
    std::signal(SIGWINCH, SIG_DFL);
    std::signal(SIGTSTP, SIG_DFL);
    std::signal(SIGCONT, SIG_DFL);
    for (int sig : s_->endingSignals) std::signal(sig, SIG_DFL);
}

int NcursesBackend::width() const { return s_->width; }
int NcursesBackend::height() const { return s_->height; }

void NcursesBackend::show(const std::vector<ScreenCell>& cells, int cursorX, int cursorY,
                          bool cursorVisible, bool cursorBig) {
    State& s = *s_;
    if (s.suspended || cells.size() != static_cast<std::size_t>(s.width * s.height)) return;
    bool full = s.shown.size() != cells.size();
    constexpr std::uint16_t kHalves = ScreenCell::kWide | ScreenCell::kWideTail;
    for (int y = 0; y < s.height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y * s.width);
        // The two halves of a double-width character go to the terminal
        // together: a row that has one (now or before) is drawn whole when
        // anything in it changed. curses sends only what differs.
        bool wholeRow = full;
        if (!full) {
            bool changed = false, wide = false;
            for (std::size_t i = rowStart; i < rowStart + static_cast<std::size_t>(s.width); ++i) {
                changed |= !(s.shown[i] == cells[i]);
                wide |= ((s.shown[i].high | cells[i].high) & kHalves) != 0;
            }
            if (!changed) continue;
            wholeRow = wide;
        }
        for (int x = 0; x < s.width; ++x) {
            std::size_t i = rowStart + static_cast<std::size_t>(x);
            if (!wholeRow && s.shown[i] == cells[i]) continue;
            const ScreenCell& c = cells[i];
            attr_t a;
            short pair;
            s.toCurses(c.attr, &a, &pair);
            wchar_t wc[2] = {0, 0};
            std::uint8_t code = c.ch;
            bool direct = false;  // wc is what goes out, not a CP437 byte's glyph
            bool wideDrawn = false;
            if (c.isWideTail()) {
                // Its left half went out with the character, or was covered.
                code = ' ';
            } else if (c.isUnicode()) {
                const char32_t u = c.unicodeChar();
                const int taken = wcwidth(static_cast<wchar_t>(u));
                const bool tail = c.isWide() && x + 1 < s.width && cells[i + 1].isWideTail();
                if (!s.narrow && (taken == 1 || (taken == 2 && tail))) {
                    wc[0] = static_cast<wchar_t>(u);
                    direct = true;
                    wideDrawn = taken == 2;
                } else if (s.narrow && !(unicodeToCp437(u, &code) && code >= 0x20) && taken == 1 && canEncode(u)) {
                    wc[0] = static_cast<wchar_t>(u);
                    direct = true;
                } else if (!(s.narrow && unicodeToCp437(u, &code) && code >= 0x20)) {
                    // What the terminal cannot show in the cells it has:
                    // a look-alike in one cell.
                    code = cellStandIn(u);
                }
            }
            if (!direct) {
                wc[0] = static_cast<wchar_t>(cp437ToUnicode(code));
                if (s.narrow) {
                    const NarrowGlyph& g = s.glyphs[code];
                    if (g.acs) {
                        mvaddch(y, x, g.acs | a | COLOR_PAIR(pair));
                        continue;
                    }
                    wc[0] = g.wc;
                }
            }
            cchar_t cc;
            setcchar(&cc, wc, a, pair, nullptr);
            mvadd_wch(y, x, &cc);
            if (wideDrawn) ++x;  // the tail is the character's right half
        }
    }
    s.shown = cells;
    if (cursorVisible && cursorX >= 0 && cursorY >= 0 && cursorX < s.width && cursorY < s.height) {
        move(cursorY, cursorX);
        curs_set(cursorBig ? 2 : 1);
    } else {
        curs_set(0);
    }
    refresh();
}

bool NcursesBackend::poll(InputEvent* out, int timeoutMs) {
    State& s = *s_;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (gContinued) {
            gContinued = 0;
            if (!s.suspended) {
                s.enter();
                clearok(curscr, TRUE);
                s.shown.clear();
                gResized = 1;
            }
        }
        if (gResized && !s.suspended) {
            gResized = 0;
            s.readSize();
            resizeterm(s.height, s.width);
            clearok(curscr, TRUE);
            s.shown.clear();
            *out = InputEvent{};
            out->kind = InputKind::Resize;
            return true;
        }
        if (s.decoder.next(out, false)) return true;
        int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())
                                        .count());
        // Bytes of an unfinished sequence wait only the escape delay.
        if (s.decoder.pending()) wait = std::min(wait < 0 ? 0 : wait, s.escDelay);
        if (wait < 0) wait = 0;
        struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
        int n = ::poll(fds, gWakePipe[0] >= 0 ? 2 : 1, wait);
        if (n < 0 && errno != EINTR) return false;
        if (n > 0 && (fds[1].revents & POLLIN)) {
            char drain[64];
            while (::read(gWakePipe[0], drain, sizeof drain) > 0) {}
        }
        if (n > 0 && (fds[0].revents & POLLIN)) {
            char buf[4096];
            ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
            if (r > 0) {
                s.decoder.feed(std::string_view(buf, static_cast<std::size_t>(r)));
                continue;
            }
            if (r == 0 || (errno != EINTR && errno != EAGAIN)) s.closed = true;
        } else if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            s.closed = true;
        }
        if (s.closed || gEndSignal) return false;
        if (n == 0 && s.decoder.pending()) {
            if (s.decoder.next(out, true)) return true;
        }
        if (std::chrono::steady_clock::now() >= deadline && !gResized && !gContinued) return false;
    }
}

bool NcursesBackend::closed() const { return s_->closed; }

int NcursesBackend::endSignal() const { return gEndSignal; }

std::uint64_t NcursesBackend::ticks() const {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - s_->start)
                                          .count());
}

void NcursesBackend::suspend() {
    if (s_->suspended) return;
    s_->suspended = true;
    leaveTerminal();
    // The external program starts on a clear screen, cursor at the top.
    const char* clear = tigetstr(const_cast<char*>("clear"));
    if (clear && clear != reinterpret_cast<char*>(-1)) putp(clear);
    std::fflush(stdout);
}

void NcursesBackend::resume() {
    if (!s_->suspended) return;
    s_->suspended = false;
    refresh();
    s_->enter();
    s_->readSize();
    resizeterm(s_->height, s_->width);
    clearok(curscr, TRUE);
    s_->shown.clear();
    registerTerminalRestore(restoreForCrash);
}

void NcursesBackend::requestSize(int cols, int rows) {
    // xterm window operation: resize the text area.
    std::string seq = "\033[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
    writeAll(seq.c_str());
}

void NcursesBackend::bell() { beep(); }

}  // namespace korvan
