/*
 * Implements the ScreenBackend for tests. show keeps the last frame and cursor, and poll consumes
 * the scripted queue: input events are returned, actions run inline, a delay moves the clock and
 * reports a timeout, and a resize reallocates the grid and reports a Resize event. The clock moves
 * only in poll and advance, so timing under test does not depend on real time.
 */
#include "platform/headless_backend.h"

namespace korvan {

namespace {
// A view that polls this often with nothing queued is waiting for input the
// script will never give.
constexpr int kMaxEmptyPolls = 200;
}  // namespace

HeadlessBackend::HeadlessBackend(int width, int height)
    : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height)) {}

void HeadlessBackend::show(const std::vector<ScreenCell>& cells, int cursorX, int cursorY,
                           bool cursorVisible, bool /*cursorBig*/) {
    // A frame of a different size is dropped, such as one drawn for the old size after a queued
    // Resize reallocated cells_; the cursor and the show count still update.
    if (cells.size() == cells_.size()) cells_ = cells;
    cursorX_ = cursorX;
    cursorY_ = cursorY;
    cursorVisible_ = cursorVisible;
    ++shows_;
}

bool HeadlessBackend::poll(InputEvent* out, int timeoutMs) {
    // Actions do not return, so a run of actions all execute within one poll before the next event
    // or delay.
    while (!queue_.empty()) {
        Entry e = std::move(queue_.front());
        queue_.pop_front();
        emptyPolls_ = 0;
        if (auto* in = std::get_if<InputEvent>(&e)) {
            *out = *in;
            // Each input event moves the clock by 1, so two events never share a time.
            ticks_ += 1;
            return true;
        }
        if (auto* action = std::get_if<std::function<void()>>(&e)) {
            (*action)();
        } else if (auto* d = std::get_if<Delay>(&e)) {
            // A pause is a poll that timed out, as when the user takes a
            // moment: the program runs its idle step then.
            ticks_ += d->ms;
            return false;
        } else if (auto* r = std::get_if<Resize>(&e)) {
            width_ = r->width;
            height_ = r->height;
            // The grid is cleared to blank cells at the new size, and nothing shows until the next
            // show call of that size.
            cells_.assign(static_cast<std::size_t>(width_ * height_), ScreenCell{});
            *out = InputEvent{};
            out->kind = InputKind::Resize;
            return true;
        }
    }
    // With the queue empty the poll counts as a timeout: the clock moves by timeoutMs, or by 1 for
    // a zero or negative timeout, so a busy loop still sees time pass.
    ticks_ += static_cast<std::uint64_t>(timeoutMs > 0 ? timeoutMs : 1);
    // The count is reset by any dequeued entry; the 201st consecutive empty poll throws, and the
    // count is reset first so a test that catches the throw can carry on.
    if (++emptyPolls_ > kMaxEmptyPolls) {
        emptyPolls_ = 0;
        throw HeadlessInputExhausted();
    }
    return false;
}

void HeadlessBackend::suspend() {
    suspended_ = true;
    ++suspends_;
}

void HeadlessBackend::resume() { suspended_ = false; }

void HeadlessBackend::pushKey(std::uint16_t keyCode, std::uint8_t shiftState) {
    InputEvent e;
    e.kind = InputKind::Key;
    e.keyCode = keyCode;
    e.shiftState = shiftState;
    push(e);
}

void HeadlessBackend::pushMouse(InputKind kind, int x, int y, std::uint8_t buttons) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    push(e);
}

void HeadlessBackend::pushDelay(std::uint64_t ms) { queue_.push_back(Delay{ms}); }

void HeadlessBackend::resize(int width, int height) { queue_.push_back(Resize{width, height}); }

}  // namespace korvan
