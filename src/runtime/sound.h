#pragma once
/// The acoustic signals: FM notes on an OPL2 sound card (register select at
/// port 0x388, data at 0x389) when one was found and the configuration asks
/// for it, the speaker otherwise; and the saved VGA colour table. Every
/// access goes through a HardwarePort, so the same code runs against a
/// terminal (no card; the speaker rings the bell) and a recording port.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace korvan {

/// The machine's I/O ports, the chip's waits and the speaker.
class HardwarePort {
public:
    virtual ~HardwarePort() = default;
    virtual void out(std::uint16_t port, std::uint8_t value) = 0;
    virtual std::uint8_t in(std::uint16_t port) = 0;
    /// The settling time the chip needs after an access.
    virtual void waitMicroseconds(int us) = 0;
    /// The speaker sounds `hz` until quiet().
    virtual void tone(int hz) = 0;
    virtual void quiet() = 0;
    virtual void delayMilliseconds(int ms) = 0;
};

/// A terminal: no ports to reach, so detection finds no card; the first
/// tone of a signal rings the bell once, and the signal takes no time.
class TerminalPort : public HardwarePort {
public:
    explicit TerminalPort(std::function<void()> bell) : bell_(std::move(bell)) {}
    void out(std::uint16_t, std::uint8_t) override {}
    std::uint8_t in(std::uint16_t) override { return 0xFF; }
    void waitMicroseconds(int) override {}
    void tone(int) override;
    void quiet() override { sounding_ = false; }
    void delayMilliseconds(int) override {}

private:
    std::function<void()> bell_;
    bool sounding_ = false;
};

constexpr std::uint16_t kAdlibAddress = 0x388;  ///< register select, status when read
constexpr std::uint16_t kAdlibData = 0x389;
constexpr std::uint16_t kDacReadIndex = 0x3C7;
constexpr std::uint16_t kDacData = 0x3C9;

using Instrument = std::array<std::uint8_t, 11>;

class Sound {
public:
    explicit Sound(HardwarePort& port) : port_(port) {}

    void adlib_write(std::uint8_t reg, std::uint8_t value);
    /// Up to four attempts; silences the card when found.
    bool adlib_detect();
    /// Writes 0 to registers 1 to 245 when the card is there.
    void adlib_silence();
    void adlib_instrument(int channel, const Instrument& values);
    /// `text`: an optional octave digit, a note letter (C D E F G A H, or
    /// "&" for a rest) and an optional modifier (B % # * $).
    void adlib_note(int channel, std::string_view text);

    /// A message to the user; an area change or the packet's end; an error.
    void signal_personal(bool adlibSound);
    void signal_area(bool adlibSound);
    void signal_error();

    /// Reads the 64 red, green, blue entries of the colour table.
    void save_palette();

    bool adlibPresent() const { return present_; }
    const std::array<std::uint8_t, 64 * 3>& savedPalette() const { return palette_; }

private:
    void speaker(std::initializer_list<std::pair<int, int>> tones);

    HardwarePort& port_;
    bool present_ = false;
    std::array<int, 9> octaveBase_{};
    std::array<int, 9> lastNote_ = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<std::uint8_t, 64 * 3> palette_{};
};

}  // namespace korvan
