/*
 * Turns signal requests into either OPL2 register writes or speaker tones, all through the
 * HardwarePort that Sound holds. adlib_detect must run first, because it sets present_; until it
 * has found a card, adlib_silence, adlib_instrument and the register writes of adlib_note do
 * nothing, and each signal falls back to the speaker. adlib_note keeps a per-channel octave and
 * last note across calls, even when no card is present, so a note without an octave digit reuses
 * the channel's last octave. The saved colour table is separate state that only save_palette
 * fills.
 */
#include "runtime/sound.h"

namespace korvan {
namespace {

// Indexed by v % 12 in adlib_note; the octave block comes from v / 12 instead.
constexpr int kFNumber[12] = {324, 343, 364, 385, 408, 432, 458, 485, 514, 545, 577, 612};
// Operator register offset of each of the nine channels; adlib_instrument adds it to the modulator
// registers, and the carrier's sit 3 higher.
constexpr std::uint8_t kOperator[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
constexpr Instrument kPersonalInstrument = {0x05, 0x01, 0x8A, 0x80, 0xF0, 0xF4, 0x7B, 0x7B, 0x00, 0x00, 0x08};
constexpr Instrument kAreaInstrument = {0x13, 0x11, 0x91, 0x80, 0xFF, 0xFF, 0x21, 0x03, 0x00, 0x00, 0x0A};

int noteIndex(char letter) {
    // OR with 0x20 folds ASCII upper case to lower, so "G" and "g" both give 8; any other letter
    // gives -1 and the note is dropped.
    switch (letter | 0x20) {
        case 'c': return 1;
        case 'd': return 3;
        case 'e': return 5;
        case 'f': return 6;
        case 'g': return 8;
        case 'a': return 10;
        case 'h': return 12;
        default: return -1;
    }
}

// Only upper-case B counts; a lower-case b changes nothing.
int modifier(char c) {
    switch (c) {
        case 'B': return -1;
        case '%': return -2;
        case '#': return 1;
        case '*': return 2;
        default: return 0;  // "$" and anything else: no change
    }
}

}  // namespace

// quiet() clears sounding_, and speaker() calls it after each tune, so each tune rings once; an
// empty bell function is skipped.
void TerminalPort::tone(int) {
    // One bell for a whole tune: the terminal cannot play its notes.
    if (!sounding_ && bell_) bell_();
    sounding_ = true;
}

void Sound::adlib_write(std::uint8_t reg, std::uint8_t value) {
    port_.out(kAdlibAddress, reg);
    port_.waitMicroseconds(4);   // at least 3.3 us after selecting a register
    port_.out(kAdlibData, value);
    port_.waitMicroseconds(23);  // and 23 us after writing its value
}

bool Sound::adlib_detect() {
    bool found = false;
    // On a TerminalPort in() returns 0xFF, so the first status read has bits 0xE0 set and every
    // attempt fails.
    for (int attempt = 0; attempt < 4 && !found; ++attempt) {
        adlib_write(1, 0);
        adlib_write(4, 0x60);
        adlib_write(4, 0x80);
        std::uint8_t first = port_.in(kAdlibAddress);
        adlib_write(2, 0xFF);
        adlib_write(4, 0x21);
        port_.waitMicroseconds(80);  // timer 1 runs out after 80 us
        // After timer 1, started with 0xFF, has had time to expire, the status must show 0xC0 in
        // its top bits (IRQ and timer 1 flags), while it showed none before the start.
        std::uint8_t second = port_.in(kAdlibAddress);
        adlib_write(4, 0x60);
        adlib_write(4, 0x80);
        found = (first & 0xE0) == 0 && (second & 0xE0) == 0xC0;
    }
    present_ = found;
    if (present_) adlib_silence();
    return present_;
}

void Sound::adlib_silence() {
    if (!present_) return;
    for (int reg = 1; reg <= 245; ++reg) adlib_write(static_cast<std::uint8_t>(reg), 0);
}

void Sound::adlib_instrument(int channel, const Instrument& v) {
    if (!present_ || channel < 0 || channel > 8) return;
    const std::uint8_t t = kOperator[channel];
    const std::uint8_t regs[10] = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3};
    for (int i = 0; i < 10; ++i) adlib_write(static_cast<std::uint8_t>(regs[i] + t), v[static_cast<std::size_t>(i)]);
    adlib_write(static_cast<std::uint8_t>(0xC0 + channel), v[10]);
}

void Sound::adlib_note(int channel, std::string_view text) {
    if (channel < 0 || channel > 8) return;
    auto ch = static_cast<std::size_t>(channel);
    std::size_t i = 0;
    // A leading digit 0 to 7 sets this channel's octave base to 12 times the digit and keeps it;
    // text "5" alone only sets the octave and returns at the next check.
    if (i < text.size() && text[i] >= '0' && text[i] <= '7') octaveBase_[ch] = 12 * (text[i++] - '0');
    if (i >= text.size()) return;
    // A rest "&" reuses the channel's last note (1 at first), so the frequency is rewritten, but
    // the key-on write at the end is skipped and the note stays off.
    bool rest = text[i] == '&';
    int index = rest ? lastNote_[ch] : noteIndex(text[i]);
    if (index < 0) return;
    ++i;
    // Any character after the letter goes through modifier; e.g. "4hB" gives 12 - 1 = 11.
    if (i < text.size()) index += modifier(text[i]);
    lastNote_[ch] = index;
    int v = octaveBase_[ch] + index;
    if (v < 0) v = 0;
    // For "4g": v = 48 + 8 = 56, block 56 / 12 = 4, kFNumber[56 % 12] = 514, word = 4 * 1024 + 514
    // = 4610 (0x1202). Index 12 ("h") wraps into the next block with kFNumber[0].
    int word = (v / 12) * 1024 + kFNumber[v % 12];
    if (!present_) return;
    adlib_write(static_cast<std::uint8_t>(0xB0 + channel), static_cast<std::uint8_t>((word >> 8) & 0xFF));
    adlib_write(static_cast<std::uint8_t>(0xA0 + channel), static_cast<std::uint8_t>(word & 0xFF));
    // 0x2000 is bit 5 of the high byte, the OPL2 key-on bit; for 4610 the writes are 0x12, 0x02,
    // then 0x32.
    if (!rest) adlib_write(static_cast<std::uint8_t>(0xB0 + channel), static_cast<std::uint8_t>(((word | 0x2000) >> 8) & 0xFF));
}

void Sound::speaker(std::initializer_list<std::pair<int, int>> tones) {
    // Each pair is a frequency in Hz and a duration in ms, played in order with no gap, and
    // quiet() follows the last.
    for (auto [hz, ms] : tones) {
        port_.tone(hz);
        port_.delayMilliseconds(ms);
    }
    port_.quiet();
}

void Sound::signal_personal(bool adlibSound) {
    if (present_ && adlibSound) {
        adlib_instrument(0, kPersonalInstrument);
        adlib_note(0, "4g");
        return;
    }
    speaker({{440, 50}, {600, 50}});
}

void Sound::signal_area(bool adlibSound) {
    if (present_ && adlibSound) {
        adlib_instrument(0, kAreaInstrument);
        adlib_note(0, "4c");
        return;
    }
    speaker({{200, 50}});
}

// Always the speaker, even when a card is present.
void Sound::signal_error() { speaker({{400, 100}, {200, 200}}); }

void Sound::save_palette() {
    // Setting the read index before each entry and then reading three times gives that entry's
    // red, green and blue at 3*i, 3*i+1 and 3*i+2.
    for (int i = 0; i < 64; ++i) {
        port_.out(kDacReadIndex, static_cast<std::uint8_t>(i));
        for (int c = 0; c < 3; ++c) palette_[static_cast<std::size_t>(3 * i + c)] = port_.in(kDacData);
    }
}

}  // namespace korvan
