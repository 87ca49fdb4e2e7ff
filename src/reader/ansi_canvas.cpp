/*
 * Interprets ANSI escape text in three ways, each feeding bytes one at a time through an
 * EscapeReader whose Step says whether a byte is text, inside a sequence, or the end of one.
 * ansiPaintsScreen only asks whether the text positions the cursor, erases, reverses or sets
 * backgrounds. AnsiColourConverter strips sequences and turns the colour ones into the reader's
 * own codes, keeping its reader and bold state between calls. AnsiCanvas plays the text onto a
 * screen of cell rows that scroll into a bounded history, then renders each row back as text with
 * colour codes.
 */
#include "reader/ansi_canvas.h"

#include <algorithm>

namespace korvan {
namespace {

constexpr unsigned char kEsc = 27;
constexpr char kLineEnd = '\xE3';
// ANSI numbers its colours red-first, the colour codes blue-first.
constexpr int kFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Indexes 16 to 31 are the blinking forms of 0 to 15, so index 20 has base 4; setBase adds the 16
// back while the pen blinks.
int base(const ColourState& c) { return c.index % 16; }
void setBase(ColourState* c, int colour) { c->index = colour + (c->blinking ? 16 : 0); }

// Applies "ESC [ ... m" to a pen; true when it resets it. No parameter at
// all means 0.
bool applySgr(const EscapeReader& seq, AnsiPen* pen) {
    ColourState& c = pen->colour;
    bool reset = false;
    for (int i = 0; i < std::max(1, seq.count()); ++i) {
        int p = seq.param(i);
        if (p == 0) {
            reset = true;
            c.blinking = false;
            c.index = kGrey;
            c.background = kOwnBackground;
            pen->bold = pen->reverse = false;
        } else if (p == 1) {
            pen->bold = true;
            setBase(&c, base(c) | 8);
        } else if (p == 21 || p == 22) {
            pen->bold = false;
            setBase(&c, base(c) & 7);
        } else if (p == 5 || p == 6) {
            c.blinking = true;
            setBase(&c, base(c));
        } else if (p == 25) {
            c.blinking = false;
            setBase(&c, base(c));
        } else if (p == 7 || p == 27) {
            pen->reverse = p == 7;
        } else if (p >= 30 && p <= 37) {
            // With bold on, 31 gives kFromAnsi[1] | 8 = 12; codes 90 to 97 are bright without
            // bold.
            setBase(&c, kFromAnsi[p - 30] | (pen->bold ? 8 : 0));
        } else if (p == 39) {
            setBase(&c, kGrey | (pen->bold ? 8 : 0));
        } else if (p >= 90 && p <= 97) {
            setBase(&c, kFromAnsi[p - 90] | 8);
        } else if (p >= 40 && p <= 47) {
            c.background = kFromAnsi[p - 40];
        } else if (p >= 100 && p <= 107) {
            c.background = kFromAnsi[p - 100];
        } else if (p == 49) {
            c.background = kOwnBackground;
        } else if (p == 38 || p == 48) {
            // 256 and true colours have no place among 16: skip their values.
            i += seq.param(i + 1) == 5 ? 2 : seq.param(i + 1) == 2 ? 4 : 0;
        }
    }
    return reset;
}

// True for cursor moves, erases and save or restore, and for an SGR with reverse or a background.
// Foreground colours alone do not count, and "ESC[m" with no parameters gives false.
bool paintsScreen(const EscapeReader& seq) {
    if (seq.isPrivate()) return false;
    if (seq.final() != 'm') return std::string_view("ABCDEFGHJKdfsu").find(seq.final()) != std::string_view::npos;
    for (int i = 0; i < seq.count(); ++i) {
        int p = seq.param(i);
        if (p == 7 || (p >= 40 && p <= 48) || (p >= 100 && p <= 107)) return true;
    }
    return false;
}

}  // namespace

EscapeReader::Step EscapeReader::text(unsigned char b) {
    if (b != kEsc) return Step::Text;
    state_ = State::Escape;
    private_ = false;
    return Step::Inside;
}

EscapeReader::Step EscapeReader::feed(unsigned char b) {
    switch (state_) {
    case State::Text:
        return text(b);
    case State::Escape:
        if (b == '[') {
            state_ = State::Control;
            count_ = 0;
            // Each new CSI starts with cleared parameters, so values from the last sequence cannot
            // leak in.
            params_.fill(0);
            given_.fill(false);
            return Step::Inside;
        }
        if (b >= 0x20 && b <= 0x2F) {  // intermediate: ESC "(B" and the like
            private_ = true;
            return Step::Inside;
        }
        state_ = State::Text;
        if (b >= 0x30 && b <= 0x7E) {
            final_ = static_cast<char>(b);
            return Step::Escape;
        }
        return text(b);  // not a sequence after all: the byte is text again
    case State::Control:
        if (b >= '0' && b <= '9') {
            if (count_ == 0) count_ = 1;
            // Digits past kMaxParams parameters are read but not stored, and a value stops growing
            // at kMaxValue.
            if (count_ <= kMaxParams) {
                int& v = params_[count_ - 1];
                v = std::min(kMaxValue, v * 10 + (b - '0'));
                given_[count_ - 1] = true;
            }
            return Step::Inside;
        }
        if (b == ';' || b == ':') {
            // A separator with no digits before it still counts an empty parameter: "ESC[;5H" has
            // count 2 and param(0) 0. Counting stops at kMaxParams + 1, so later digits fall
            // outside what is stored.
            count_ = std::min(kMaxParams + 1, std::max(count_, 1) + 1);
            return Step::Inside;
        }
        // Markers such as the "?" of "ESC[?25h" make the sequence private, and the code here then
        // ignores it.
        if ((b >= 0x3C && b <= 0x3F) || (b >= 0x20 && b <= 0x2F)) {
            private_ = true;
            return Step::Inside;
        }
        state_ = State::Text;
        // The extra count from separators is taken back here, so reading a parameter stays within
        // what was stored.
        count_ = std::min(count_, kMaxParams);
        if (b >= 0x40 && b <= 0x7E) {
            final_ = static_cast<char>(b);
            return Step::Control;
        }
        return text(b);
    }
    return Step::Text;
}

bool ansiPaintsScreen(std::string_view text) {
    EscapeReader reader;
    for (char b : text) {
        auto step = reader.feed(static_cast<unsigned char>(b));
        if (step == EscapeReader::Step::Control && paintsScreen(reader)) return true;
        if (step == EscapeReader::Step::Escape && !reader.isPrivate() && (reader.final() == '7' || reader.final() == '8'))
            return true;
    }
    return false;
}

std::string AnsiColourConverter::convert(std::string_view text, const ColourState& start) {
    std::string out;
    out.reserve(text.size());
    AnsiPen pen{start, bold_, false};
    std::size_t seen = 0;  // how much of `out` the pen has been run over
    for (char b : text) {
        auto step = reader_.feed(static_cast<unsigned char>(b));
        // Only text bytes reach `out`. Every sequence is removed, and one other than a public SGR
        // puts nothing in its place.
        if (step == EscapeReader::Step::Text) out.push_back(b);
        if (step != EscapeReader::Step::Control || reader_.final() != 'm' || reader_.isPrivate()) continue;
        // Colours are tracked even when they are off: drawing ignores the
        // codes then anyway.
        advanceState(std::string_view(out).substr(seen), &pen.colour, true);
        ColourState before = pen.colour;
        bool reset = applySgr(reader_, &pen);
        ColourState after = before;  // as the codes written below leave it
        // The reader's codes can only switch blinking on or go back to normal, and normal leaves
        // kGrey; `after` follows that. For example, ESC[5m from index 4 writes the blink code and
        // leaves index 20, which is already the pen's index, so no colour code follows.
        if (reset || pen.colour.blinking != before.blinking) {
            out += plainCode(pen.colour.blinking ? kCodeBlink : kCodeNormal);
            after.index = pen.colour.blinking ? base(before) + 16 : kGrey;
        }
        if (after.index != pen.colour.index) out += plainCode(base(pen.colour));
        // The converted text carries no backgrounds, so none is kept for the next sequence.
        pen.colour.background = kOwnBackground;  // no background without a screen
        seen = out.size();
    }
    // Bold and reader_ outlive the call, so a sequence or a bold setting split across two pieces
    // of text still applies.
    bold_ = pen.bold;
    return out;
}

AnsiCanvas::AnsiCanvas(const ColourState& start, bool useColours)
    : useColours_(useColours), rows_(kScreenHeight) {
    pen_.colour = start;
    pen_.colour.escaped = false;
}

AnsiCanvas::Cell AnsiCanvas::blank() const {
    Cell c;
    c.index = static_cast<std::int8_t>(pen_.colour.index);
    // Erased cells take the pen's colours. In reverse, the background becomes the foreground's
    // base & 7, as it does for printed cells.
    c.background = static_cast<std::int8_t>(pen_.reverse ? base(pen_.colour) & 7 : pen_.colour.background);
    return c;
}

// depth_ keeps the furthest row the cursor has reached, counted from the canvas's start and
// including rows already dropped from rows_.
void AnsiCanvas::touch() { depth_ = std::max(depth_, scrolled_ + row_); }

void AnsiCanvas::lineFeed() {
    wrapPending_ = false;
    // Below the screen's last row, the screen scrolls: a row is added and top_ moves down with the
    // cursor. Past kCanvasRows the oldest row is dropped and both indexes step back one, with
    // scrolled_ counting the dropped rows, so row_ and top_ keep indexing rows_.
    if (row_ < top_ + kScreenHeight - 1) {
        ++row_;
    } else {
        ++top_;
        ++row_;
        rows_.emplace_back();
        if (static_cast<int>(rows_.size()) > kCanvasRows) {
            rows_.pop_front();
            --top_;
            --row_;
            ++scrolled_;
        }
    }
    touch();
}

void AnsiCanvas::moveTo(int row, int col) {
    wrapPending_ = false;
    // The cursor stays on the visible screen: moving up from its top row, or right past the last
    // column, stops at the edge.
    row_ = std::clamp(row, top_, top_ + kScreenHeight - 1);
    col_ = std::clamp(col, 0, kScreenWidth - 1);
    touch();
}

void AnsiCanvas::erase(int row, int from, int to) {
    Row& r = rows_[static_cast<std::size_t>(row)];
    Cell b = blank();
    // An empty row stands for blanks on the terminal's own background, so erasing with that
    // background leaves it empty. Any other background widens it to a full row first.
    if (r.empty()) {
        if (b.background == kOwnBackground) return;  // already blank
        r.resize(kScreenWidth);
    }
    std::fill(r.begin() + from, r.begin() + to, b);
}

void AnsiCanvas::print(char ch) {
    // A character in the last column leaves the cursor there with a wrap pending, and only the
    // next printable character wraps. So exactly kScreenWidth characters followed by an LF fill
    // one row, with no empty row after it.
    if (wrapPending_) {
        col_ = 0;
        lineFeed();
    }
    Row& r = rows_[static_cast<std::size_t>(row_)];
    if (r.empty()) r.resize(kScreenWidth);
    Cell c;
    c.ch = ch;
    c.index = static_cast<std::int8_t>(pen_.colour.index);
    c.background = static_cast<std::int8_t>(pen_.colour.background);
    if (pen_.reverse) {
        // Reverse swaps the colours: bright red 12 on the own background prints as index 0 on
        // background 4, and blinking is kept.
        int fg = pen_.colour.background == kOwnBackground ? 0 : pen_.colour.background;
        c.index = static_cast<std::int8_t>(fg + (pen_.colour.blinking ? 16 : 0));
        c.background = static_cast<std::int8_t>(base(pen_.colour) & 7);
    }
    r[static_cast<std::size_t>(col_)] = c;
    if (col_ == kScreenWidth - 1) wrapPending_ = true;
    else ++col_;
}

void AnsiCanvas::control(const EscapeReader& seq) {
    if (seq.isPrivate()) return;
    const int n = std::max(1, seq.param(0));  // a count of 0 moves by 1
    const int bottom = top_ + kScreenHeight - 1;
    switch (seq.final()) {
    case 'A': moveTo(row_ - n, col_); break;
    case 'B': moveTo(row_ + n, col_); break;
    case 'C': moveTo(row_, col_ + n); break;
    case 'D': moveTo(row_, col_ - n); break;
    case 'E': moveTo(row_ + n, 0); break;
    case 'F': moveTo(row_ - n, 0); break;
    case 'G': moveTo(row_, n - 1); break;
    case 'd': moveTo(top_ + n - 1, col_); break;
    case 'H':
    // Rows and columns count from 1 on the screen, so ESC[H and ESC[1;1H both go to row top_,
    // column 0.
    case 'f': moveTo(top_ + n - 1, std::max(1, seq.param(1)) - 1); break;
    case 'J': {
        // Mode 0 erases from the cursor on, mode 1 up to and including the cursor, and mode 2 the
        // whole screen; other modes do nothing.
        int mode = seq.param(0);
        if (mode == 0) {
            erase(row_, col_, kScreenWidth);
            for (int r = row_ + 1; r <= bottom; ++r) erase(r, 0, kScreenWidth);
        } else if (mode == 1) {
            for (int r = top_; r < row_; ++r) erase(r, 0, kScreenWidth);
            erase(row_, 0, col_ + 1);
        } else if (mode == 2) {
            for (int r = top_; r <= bottom; ++r) erase(r, 0, kScreenWidth);
            moveTo(top_, 0);  // the DOS driver homes the cursor too
        }
        break;
    }
    case 'K': {
        int mode = seq.param(0);
        if (mode == 0) erase(row_, col_, kScreenWidth);
        else if (mode == 1) erase(row_, 0, col_ + 1);
        else if (mode == 2) erase(row_, 0, kScreenWidth);
        break;
    }
    case 'm':
        // Without colours, SGR is skipped altogether, so cells keep the starting colour.
        if (useColours_) applySgr(seq, &pen_);
        break;
    case 's':
        // The saved row is counted from the screen's top, so a restore after scrolling lands on
        // the same screen line.
        savedRow_ = row_ - top_;
        savedCol_ = col_;
        break;
    case 'u': moveTo(top_ + savedRow_, savedCol_); break;
    default: break;  // anything else draws nothing
    }
}

void AnsiCanvas::feed(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char b = text[i];
        switch (reader_.feed(static_cast<unsigned char>(b))) {
        case EscapeReader::Step::Inside: continue;
        case EscapeReader::Step::Control: control(reader_); continue;
        case EscapeReader::Step::Escape:
            if (reader_.isPrivate()) continue;
            if (reader_.final() == '7') {
                savedRow_ = row_ - top_;
                savedCol_ = col_;
            } else if (reader_.final() == '8') {
                moveTo(top_ + savedRow_, savedCol_);
            }
            continue;
        case EscapeReader::Step::Text: break;
        }
        if (b == '\\') {
            std::string_view rest = text.substr(i);
            bool normal = !pen_.colour.escaped && matchPlainCode(rest) == kCodeNormal;
            // A backslash may start one of the reader's own codes. `normal` is judged before
            // parseCode changes the colour state, and the code's bytes are skipped, less the one
            // that the loop steps over.
            if (std::size_t n = parseCode(rest, &pen_.colour, useColours_)) {
                // "\NO" is the console's ESC "[0m": everything back to normal.
                if (normal) {
                    pen_.bold = pen_.reverse = false;
                    pen_.colour.background = kOwnBackground;
                }
                i += n - 1;
                continue;
            }
        }
        switch (b) {
        case kLineEnd:
        case '\n':
            // An LF returns to column 0 as well, just as the line-end byte does.
            col_ = 0;
            lineFeed();
            break;
        case '\r': moveTo(row_, 0); break;
        case '\b': moveTo(row_, col_ - 1); break;
        // Tabs stop every 8 columns: column 3 goes to 8 and column 8 to 16.
        case '\t': moveTo(row_, (col_ / 8 + 1) * 8); break;
        case '\0':
        case '\a':
        case '\x1A': break;
        default: print(b);
        }
    }
}

std::size_t AnsiCanvas::shownCells(const Row& row) {
    std::size_t end = row.size();
    while (end > 0 && row[end - 1].ch == ' ' && row[end - 1].background == kOwnBackground) --end;
    return end;
}

std::string AnsiCanvas::rowText(const Row& row) {
    std::string out(kFixedRowMark);
    std::size_t end = shownCells(row);
    ColourState drawn;
    std::vector<std::size_t> backslashes;
    for (std::size_t i = 0; i < end; ++i) {
        const Cell& c = row[i];
        ColourState want{c.index, c.index >= 16, false, c.background};
        // The first cell writes a full colour prefix. Later, a change of blinking also needs the
        // full prefix, because a plain code only carries the base colour.
        if (i == 0) {
            out += colourPrefix(want);
            drawn = want;
        } else {
            // A blank shows only its background.
            if (c.ch != ' ' && want.index != drawn.index) {
                if (want.blinking != drawn.blinking) out += colourPrefix(ColourState{want.index, want.blinking});
                else out += plainCode(base(want));
                drawn.index = want.index;
                drawn.blinking = want.blinking;
            }
            if (want.background != drawn.background) {
                out += backgroundMark(want.background);
                drawn.background = want.background;
            }
        }
        if (c.ch == '\\') backslashes.push_back(out.size());
        out.push_back(c.ch);
    }
    // The background is set back at the row's end, so it does not run into what follows.
    if (drawn.background != kOwnBackground) out += backgroundMark(kOwnBackground);
    // A "\" cell must be drawn as itself, not begin a code with what
    // follows it: a mark after it keeps them apart.
    for (auto it = backslashes.rbegin(); it != backslashes.rend(); ++it) {
        ColourState scratch;
        // Marks go in from the last backslash back, so the positions saved for earlier backslashes
        // stay valid.
        if (parseCode(std::string_view(out).substr(*it), &scratch, true)) out.insert(*it + 1, kFixedRowMark);
    }
    return out;
}

void AnsiCanvas::rows(const std::function<void(std::string_view)>& row) const {
    std::size_t last = rows_.size();
    while (last > 0 && shownCells(rows_[last - 1]) == 0) --last;
    for (std::size_t r = 0; r < last; ++r) row(rowText(rows_[r]));
}

}  // namespace korvan
