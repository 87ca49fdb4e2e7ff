/*
 * Drives the Sound class through a recording port that turns card register writes into (register,
 * value) pairs, logs other port accesses, answers reads from a queue and records speaker calls as
 * numbers. The tests cover card detection and silencing, the register words a note text produces,
 * instrument registers per channel, the speaker tunes played when no card is found or a signal
 * option is off, the bell of a terminal port, and palette saving. Detection has to succeed before
 * any later call writes to the card.
 */
#include "runtime/sound.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace korvan {
namespace {

/// Records every port access as text; reads answer from a queue.
class RecordingPort : public HardwarePort {
public:
    // A write to the address port is only remembered; the next data-port write is what gets
    // recorded, paired with that register.
    void out(std::uint16_t port, std::uint8_t value) override {
        if (port == kAdlibAddress) {
            pendingReg = value;
        } else if (port == kAdlibData) {
            writes.emplace_back(pendingReg, value);
        } else {
            log.push_back("out " + std::to_string(port) + "=" + std::to_string(value));
        }
    }
    std::uint8_t in(std::uint16_t port) override {
        log.push_back("in " + std::to_string(port));
        // An empty queue answers 0xFF, which fails detection, as the first failing row below
        // shows.
        if (answers.empty()) return 0xFF;
        std::uint8_t a = answers.front();
        answers.pop_front();
        return a;
    }
    void waitMicroseconds(int) override {}
    void tone(int hz) override { speaker.push_back(hz); }
    void quiet() override { speaker.push_back(0); }
    void delayMilliseconds(int ms) override { speaker.push_back(-ms); }

    std::uint8_t pendingReg = 0;
    std::vector<std::pair<int, int>> writes;  // register, value
    std::vector<std::string> log;
    std::deque<std::uint8_t> answers;
    std::vector<int> speaker;  // hz, -ms for a delay, 0 for quiet
};

using Writes = std::vector<std::pair<int, int>>;

// The seven register writes of one detection attempt; the two status reads of each attempt are
// taken from the answers queue.
const Writes kAttempt = {{1, 0}, {4, 0x60}, {4, 0x80}, {2, 0xFF}, {4, 0x21}, {4, 0x60}, {4, 0x80}};

/// A port whose card answers detection on the first attempt, with its
/// writes cleared after the silencing.
void detectCard(Sound& sound, RecordingPort& port) {
    // A first status with its top bits clear and a second of 0xC0 is the answer that passes
    // detection.
    port.answers = {0x00, 0xC0};
    ASSERT_TRUE(sound.adlib_detect());
    port.writes.clear();
}

TEST(Sound, DetectionFindsTheCardAndSilencesIt) {
    RecordingPort port;
    Sound sound(port);
    // 0x1F and 0xDF pass just as 0x00 and 0xC0 do, so only the top three bits of each status are
    // compared.
    port.answers = {0x1F, 0xDF};  // low bits do not matter
    ASSERT_TRUE(sound.adlib_detect());
    ASSERT_EQ(port.writes.size(), kAttempt.size() + 245);
    EXPECT_EQ(Writes(port.writes.begin(), port.writes.begin() + 7), kAttempt);
    // After the attempt come 245 zero writes to registers 1 through 245, with register r at index
    // 6 + r.
    for (int reg = 1; reg <= 245; ++reg) EXPECT_EQ(port.writes[6 + static_cast<std::size_t>(reg)], std::make_pair(reg, 0));
    EXPECT_EQ(port.log, (std::vector<std::string>{"in 904", "in 904"}));
}

TEST(Sound, DetectionGivesUpAfterFourAttemptsAndWritesNothingMore) {
    // Each row: the two statuses of every attempt; none has the card's answer.
    const std::deque<std::uint8_t> failing[] = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // a terminal: no port
        {0x20, 0xC0, 0x20, 0xC0, 0x20, 0xC0, 0x20, 0xC0},  // first status busy
        {0x00, 0x80, 0x00, 0xE0, 0x00, 0x40, 0x00, 0x00},  // second status wrong
    };
    for (const auto& answers : failing) {
        RecordingPort port;
        port.answers = answers;
        Sound sound(port);
        // Every row fails all four attempts, giving 4 × 7 = 28 writes and no silencing.
        EXPECT_FALSE(sound.adlib_detect());
        Writes four;
        for (int i = 0; i < 4; ++i) four.insert(four.end(), kAttempt.begin(), kAttempt.end());
        EXPECT_EQ(port.writes, four);
        port.writes.clear();
        sound.adlib_silence();
        sound.adlib_instrument(0, Instrument{});
        sound.adlib_note(0, "4c");
        sound.signal_personal(true);
        EXPECT_TRUE(port.writes.empty());
        // Without the card the speaker plays, whatever the configuration says.
        EXPECT_EQ(port.speaker, (std::vector<int>{440, -50, 600, -50, 0}));
    }
    // A card found on the third attempt.
    RecordingPort port;
    // Traced: 0xFF, 0xFF fails on the first status, 0x00, 0x00 fails on the second, and 0x00, 0xC0
    // passes.
    port.answers = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0xC0};
    Sound sound(port);
    EXPECT_TRUE(sound.adlib_detect());
    // Two failed attempts and one that passes give 3 × 7 writes, plus the 245 writes of the
    // silencing.
    EXPECT_EQ(port.writes.size(), 3 * kAttempt.size() + 245);
}

TEST(Sound, NotesGiveTheBlockAndFrequencyWords) {
    RecordingPort port;
    Sound sound(port);
    detectCard(sound, port);
    struct Case {
        int channel;
        const char* text;
        Writes writes;
    };
    // Trace for "4g": 0x12 holds block 4 in bits 2 to 4 (0x10) and the F-number's top bits as 2,
    // so F = 2 × 256 + 0x02 = 514; the third write repeats 0x12 with the key-on bit 0x20, giving
    // 0x32.
    const Case cases[] = {
        {0, "4g", {{0xB0, 0x12}, {0xA0, 0x02}, {0xB0, 0x32}}},  // block 4, F-number 514
        {0, "4c", {{0xB0, 0x11}, {0xA0, 0x57}, {0xB0, 0x31}}},  // block 4, F-number 343
        {0, "C", {{0xB0, 0x11}, {0xA0, 0x57}, {0xB0, 0x31}}},   // the octave stays
        {0, "c#", {{0xB0, 0x11}, {0xA0, 0x6C}, {0xB0, 0x31}}},  // 364
        {0, "cB", {{0xB0, 0x11}, {0xA0, 0x44}, {0xB0, 0x31}}},  // 324: the B below C
        {0, "h", {{0xB0, 0x15}, {0xA0, 0x44}, {0xB0, 0x35}}},   // 12: the next block's first
        {0, "d%", {{0xB0, 0x11}, {0xA0, 0x57}, {0xB0, 0x31}}},
        {0, "e*", {{0xB0, 0x11}, {0xA0, 0xE5}, {0xB0, 0x31}}},  // 485
        {0, "0a$", {{0xB0, 0x02}, {0xA0, 0x41}, {0xB0, 0x22}}}, // block 0, F-number 577
        {0, "&", {{0xB0, 0x02}, {0xA0, 0x41}}},                 // a rest keys off, starts nothing
        {8, "7f", {{0xB8, 0x1D}, {0xA8, 0xCA}, {0xB8, 0x3D}}},  // 7*12+6 = 90: block 7, 458
        {3, "g", {{0xB3, 0x02}, {0xA3, 0x02}, {0xB3, 0x22}}},   // channel 3 starts at octave 0
    };
    // Note state carries across cases on one channel: "C" keeps octave 4, and "&" rewrites the
    // previous note's words without key-on; channel 8 uses registers 0xA8 and 0xB8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        port.writes.clear();
        sound.adlib_note(c.channel, c.text);
        EXPECT_EQ(port.writes, c.writes);
    }
}

TEST(Sound, SignalsWithTheCardSetTheInstrumentThenPlay) {
    RecordingPort port;
    Sound sound(port);
    detectCard(sound, port);
    // With the card and the option on, the signal loads an instrument into channel 0 (operator
    // pairs 0x20/0x23 through 0xE0/0xE3, then 0xC0) and plays the three words of note "4g";
    // signal_area plays those of "4c".
    sound.signal_personal(true);
    EXPECT_EQ(port.writes, (Writes{{0x20, 0x05}, {0x23, 0x01}, {0x40, 0x8A}, {0x43, 0x80}, {0x60, 0xF0},
                                   {0x63, 0xF4}, {0x80, 0x7B}, {0x83, 0x7B}, {0xE0, 0x00}, {0xE3, 0x00},
                                   {0xC0, 0x08}, {0xB0, 0x12}, {0xA0, 0x02}, {0xB0, 0x32}}));
    port.writes.clear();
    sound.signal_area(true);
    EXPECT_EQ(port.writes, (Writes{{0x20, 0x13}, {0x23, 0x11}, {0x40, 0x91}, {0x43, 0x80}, {0x60, 0xFF},
                                   {0x63, 0xFF}, {0x80, 0x21}, {0x83, 0x03}, {0xE0, 0x00}, {0xE3, 0x00},
                                   {0xC0, 0x0A}, {0xB0, 0x11}, {0xA0, 0x57}, {0xB0, 0x31}}));
    EXPECT_TRUE(port.speaker.empty());
    // The instrument's registers follow the channel's operators.
    port.writes.clear();
    // Channel 4's operators sit at offsets 0x09 and 0x0C, so the fields go in pairs to 0x29/0x2C
    // up to 0xE9/0xEC, and the eleventh goes to 0xC4.
    sound.adlib_instrument(4, Instrument{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(port.writes, (Writes{{0x29, 1}, {0x2C, 2}, {0x49, 3}, {0x4C, 4}, {0x69, 5}, {0x6C, 6},
                                   {0x89, 7}, {0x8C, 8}, {0xE9, 9}, {0xEC, 10}, {0xC4, 11}}));
}

TEST(Sound, SpeakerTunes) {
    RecordingPort port;
    Sound sound(port);
    detectCard(sound, port);
    // With the card but the option off, the speaker plays.
    sound.signal_personal(false);
    sound.signal_area(false);
    sound.signal_error();
    // Personal plays 440 Hz and then 600 Hz for 50 ms each; area plays 200 Hz for 50 ms; error
    // plays 400 Hz for 100 ms and then 200 Hz for 200 ms. Each tune ends in quiet.
    EXPECT_EQ(port.speaker, (std::vector<int>{440, -50, 600, -50, 0, 200, -50, 0, 400, -100, 200, -200, 0}));
    EXPECT_TRUE(port.writes.empty());
}

TEST(Sound, TerminalRingsOneBellASignalAndHasNoCard) {
    int bells = 0;
    // On a terminal port detection fails and each signal rings the bell once: the error signal
    // makes 1, and personal plus area bring it to 3.
    TerminalPort port([&] { ++bells; });
    Sound sound(port);
    EXPECT_FALSE(sound.adlib_detect());
    sound.signal_error();
    EXPECT_EQ(bells, 1);
    sound.signal_personal(true);
    sound.signal_area(true);
    EXPECT_EQ(bells, 3);
}

TEST(Sound, SavePaletteReadsSixtyFourEntries) {
    RecordingPort port;
    for (int i = 0; i < 192; ++i) port.answers.push_back(static_cast<std::uint8_t>(i % 64));
    Sound sound(port);
    sound.save_palette();
    ASSERT_EQ(port.log.size(), 64u * 4);
    EXPECT_EQ(port.log[0], "out 967=0");
    EXPECT_EQ(port.log[1], "in 969");
    EXPECT_EQ(port.log[252], "out 967=63");
    // 192 bytes are saved, three per entry, with byte 191 holding 191 % 64 = 63.
    EXPECT_EQ(sound.savedPalette()[191], 191 % 64);
}

}  // namespace
}  // namespace korvan
