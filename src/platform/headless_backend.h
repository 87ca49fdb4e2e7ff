#pragma once
/// A screen without a terminal: a grid of cells in memory, a queue of
/// scripted input and a clock that only moves when the script or a wait
/// moves it. Tests drive the real views through it.

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "platform/screen_backend.h"

namespace korvan {

/// Thrown when a view keeps waiting for input after the script ran out, so
/// a test fails with a message instead of hanging.
class HeadlessInputExhausted : public std::runtime_error {
public:
    HeadlessInputExhausted() : std::runtime_error("headless input exhausted while waiting") {}
};

class HeadlessBackend : public ScreenBackend {
public:
    HeadlessBackend(int width, int height);

    int width() const override { return width_; }
    int height() const override { return height_; }
    void show(const std::vector<ScreenCell>& cells, int cursorX, int cursorY, bool cursorVisible,
              bool cursorBig) override;
    bool poll(InputEvent* out, int timeoutMs) override;
    std::uint64_t ticks() const override { return ticks_; }
    void suspend() override;
    void resume() override;
    void requestSize(int cols, int rows) override { resize(cols, rows); }
    void bell() override { ++bells_; }

    /// Queues input, in order.
    void push(const InputEvent& e) { queue_.push_back(e); }
    void pushKey(std::uint16_t keyCode, std::uint8_t shiftState = 0);
    void pushMouse(InputKind kind, int x, int y, std::uint8_t buttons = kMouseLeft);
    /// Queues a step that runs when the input before it has been read (the
    /// screen shown by then is the one the user would see).
    void pushAction(std::function<void()> action) { queue_.push_back(std::move(action)); }
    /// Queues a pause: when it is reached the clock moves on by `ms` and
    /// the poll returns without input, as a real wait would.
    void pushDelay(std::uint64_t ms);
    /// Queues a change of the screen size.
    void resize(int width, int height);
    bool hasInput() const { return !queue_.empty(); }

    const std::vector<ScreenCell>& cells() const { return cells_; }
    ScreenCell cell(int x, int y) const { return cells_[static_cast<std::size_t>(y * width_ + x)]; }
    int cursorX() const { return cursorX_; }
    int cursorY() const { return cursorY_; }
    bool cursorVisible() const { return cursorVisible_; }
    int shows() const { return shows_; }
    int suspends() const { return suspends_; }
    bool suspended() const { return suspended_; }
    int bells() const { return bells_; }
    void advance(std::uint64_t ms) { ticks_ += ms; }

private:
    struct Delay {
        std::uint64_t ms;
    };
    struct Resize {
        int width, height;
    };
    using Entry = std::variant<InputEvent, std::function<void()>, Delay, Resize>;

    int width_;
    int height_;
    std::vector<ScreenCell> cells_;
    std::deque<Entry> queue_;
    std::uint64_t ticks_ = 1000000;
    int cursorX_ = 0, cursorY_ = 0;
    bool cursorVisible_ = false;
    int shows_ = 0;
    int suspends_ = 0;
    bool suspended_ = false;
    int bells_ = 0;
    int emptyPolls_ = 0;
};

}  // namespace korvan
