#pragma once
/// The one seam between the windowing library and the outside world: a grid
/// of character cells to show and a stream of input to read. The terminal
/// back end speaks ncursesw; the headless back end keeps the grid in memory
/// and plays a scripted queue, so whole dialogs can be tested without a
/// terminal.

#include <cstdint>
#include <string>
#include <vector>

namespace korvan {

/// One screen cell: a character and an attribute byte (low nibble
/// foreground, bits 4-6 background, bit 7 blink). The character is a CP437
/// byte, as nearly everything inside is; a message in another character set
/// puts a Unicode character instead, its low eight bits in `ch` and the rest
/// in `high`, so a cell stays four bytes and compares as one word. A
/// double-width character takes its cell and a tail cell to the right.
struct ScreenCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    std::uint16_t high = 0;  ///< 0: `ch` is CP437; else the flags below

    static constexpr std::uint16_t kUnicode = 0x2000;   ///< bits 0-12: the character's bits 8-20
    static constexpr std::uint16_t kWide = 0x4000;      ///< the left half of a double-width character
    static constexpr std::uint16_t kWideTail = 0x8000;  ///< the right half; `ch` is a blank

    /// A cell holding Unicode character `c`; a character that CP437 also
    /// holds is best put as its byte instead (narrow terminals draw it
    /// better), which the callers do.
    static ScreenCell unicode(char32_t c, std::uint8_t attr, bool wide = false) {
        return ScreenCell{static_cast<std::uint8_t>(c & 0xFF), attr,
                          static_cast<std::uint16_t>(kUnicode | (wide ? kWide : 0) | ((c >> 8) & 0x1FFF))};
    }
    static ScreenCell wideTail(std::uint8_t attr) { return ScreenCell{' ', attr, kWideTail}; }

    bool isUnicode() const { return (high & kUnicode) != 0; }
    bool isWide() const { return (high & kWide) != 0; }
    bool isWideTail() const { return (high & kWideTail) != 0; }
    /// The Unicode character of a Unicode cell.
    char32_t unicodeChar() const { return static_cast<char32_t>((high & 0x1FFF) << 8 | ch); }

    bool operator==(const ScreenCell&) const = default;
};
static_assert(sizeof(ScreenCell) == 4, "cells are compared and copied per key press");

enum class InputKind { None, Key, MouseDown, MouseUp, MouseMove, Resize, Paste };

// Mouse buttons.
constexpr std::uint8_t kMouseLeft = 0x01;
constexpr std::uint8_t kMouseRight = 0x02;

/// One piece of input, already decoded: a PC key code, a mouse report at a
/// cell (0-based), or a change of the screen size.
struct InputEvent {
    InputKind kind = InputKind::None;
    std::uint16_t keyCode = 0;
    std::uint8_t shiftState = 0;
    int x = 0;
    int y = 0;
    std::uint8_t buttons = 0;  ///< buttons held (down/move) or released (up)
    std::string text;          ///< a paste: the bytes the terminal sent, as they came
    bool operator==(const InputEvent&) const = default;
};

class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Shows `cells` (width() * height(), row by row) and puts the cursor at
    /// (x, y), hidden when !visible. Only what changed needs to reach the
    /// terminal.
    virtual void show(const std::vector<ScreenCell>& cells, int cursorX, int cursorY,
                      bool cursorVisible, bool cursorBig) = 0;
    /// Waits up to `timeoutMs` for input; false when none arrived.
    virtual bool poll(InputEvent* out, int timeoutMs) = 0;
    /// Milliseconds from an arbitrary start; for double clicks and repeats.
    virtual std::uint64_t ticks() const = 0;
    /// Hands the terminal back (normal mode, cleared) for an external program.
    virtual void suspend() = 0;
    /// Takes the terminal again after suspend(); the next show() redraws all.
    virtual void resume() = 0;
    /// Asks the terminal to take a new size (may have no effect); the real
    /// size arrives as a Resize input.
    virtual void requestSize(int /*cols*/, int /*rows*/) {}
    virtual void bell() {}
    /// True once the terminal has gone away (hung up, end of input): no
    /// more input will come.
    virtual bool closed() const { return false; }
    /// The signal (hangup, termination) that asks the program to end, 0
    /// while none came. The handler only records it; the event loop acts.
    virtual int endSignal() const { return 0; }
};

}  // namespace korvan
