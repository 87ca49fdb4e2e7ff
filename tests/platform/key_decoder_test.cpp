#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/key_codes.h"

namespace korvan {

std::ostream& operator<<(std::ostream& os, const InputEvent& e) {
    return os << "{kind " << static_cast<int>(e.kind) << " " << keyName(e.keyCode) << " shift "
              << int(e.shiftState) << " at " << e.x << "," << e.y << " buttons " << int(e.buttons) << "}";
}

namespace {

// Decodes `bytes` completely (as if the escape delay passed at the end) and
// returns the key codes.
std::vector<std::uint16_t> keysOf(std::string_view bytes, bool bsIsCtrlH = false) {
    KeyDecoder d(bsIsCtrlH);
    d.feed(bytes);
    std::vector<std::uint16_t> out;
    InputEvent e;
    while (d.next(&e, true))
        if (e.kind == InputKind::Key) out.push_back(e.keyCode);
    return out;
}

TEST(KeyDecoder, TerminalSequencesGivePcKeyCodes) {
    const struct {
        const char* bytes;
        std::uint16_t code;
    } cases[] = {
        // Letters, digits and symbols carry the US scan code of their key.
        {"a", 0x1E61}, {"A", 0x1E41}, {"x", 0x2D78}, {"1", 0x0231}, {"0", 0x0B30},
        {"!", 0x0221}, {" ", 0x3920}, {"-", 0x0C2D}, {"+", 0x0D2B},
        // Ctrl-letters.
        {"\x01", 0x1E01}, {"\x07", 0x2207}, {"\x0F", 0x180F}, {"\x12", 0x1312},
        {"\x17", 0x1117}, {"\x10", 0x1910}, {"\x13", 0x1F13},
        // Enter, LF as Ctrl+Enter, Tab, Esc after the delay, Backspace.
        {"\r", kbEnter}, {"\n", kbCtrlEnter}, {"\t", kbTab}, {"\x1b", kbEsc},
        {"\x7f", kbBack}, {"\x08", 0x2308},
        // Alt-letters: ESC prefix, 8-bit meta, and xterm's modifier forms.
        {"\x1bx", kbAltX}, {"\x1bX", kbAltX}, {"\x1b" "c", kbAltC}, {"\x1br", kbAltR},
        {"\xf8", kbAltX}, {"\x1b[27;3;120~", kbAltX}, {"\x1b[120;3u", kbAltX},
        {"\x1b" "1", kbAlt1}, {"\x1b" "0", kbAlt0},
        // Function keys in their SS3, CSI and Linux console forms.
        {"\x1bOP", kbF1}, {"\x1b[11~", kbF1}, {"\x1b[[A", kbF1}, {"\x1bOS", kbF4},
        {"\x1b[15~", kbF5}, {"\x1b[17~", kbF6}, {"\x1b[20~", kbF9}, {"\x1b[21~", kbF10},
        // With Shift, Ctrl and Alt.
        {"\x1b[1;2P", kbShiftF1}, {"\x1b[1;5P", kbCtrlF1}, {"\x1b[1;3P", kbAltF1},
        {"\x1bO2P", kbShiftF1}, {"\x1b[15;3~", kbAltF5}, {"\x1b[21;2~", 0x5D00},
        {"\x1b[21;5~", 0x6700}, {"\x1b[21;3~", 0x7100}, {"\x1b\x1bOP", kbAltF1},
        // Cursor keys, normal and application mode.
        {"\x1b[A", kbUp}, {"\x1bOA", kbUp}, {"\x1b[B", kbDown}, {"\x1b[C", kbRight},
        {"\x1b[D", kbLeft}, {"\x1b[H", kbHome}, {"\x1bOH", kbHome}, {"\x1b[F", kbEnd},
        {"\x1b[1~", kbHome}, {"\x1b[4~", kbEnd}, {"\x1b[7~", kbHome}, {"\x1b[8~", kbEnd},
        {"\x1b[2~", kbIns}, {"\x1b[3~", kbDel}, {"\x1b[5~", kbPgUp}, {"\x1b[6~", kbPgDn},
        // Ctrl with the cursor pad.
        {"\x1b[1;5D", kbCtrlLeft}, {"\x1b[1;5C", kbCtrlRight}, {"\x1b[1;5H", kbCtrlHome},
        {"\x1b[1;5F", kbCtrlEnd}, {"\x1b[5;5~", kbCtrlPgUp}, {"\x1b[6;5~", kbCtrlPgDn},
        {"\x1b[2;5~", kbCtrlIns}, {"\x1b[3;5~", kbCtrlDel},
        // Shift with Ins and Del has codes of its own; elsewhere it is only
        // in the shift state.
        {"\x1b[2;2~", kbShiftIns}, {"\x1b[3;2~", kbShiftDel}, {"\x1b[1;2H", kbHome},
        {"\x1b[5;2~", kbPgUp}, {"\x1b[Z", kbShiftTab},
        // Alt with cursor keys, both forms.
        {"\x1b[1;3A", kbAltUp}, {"\x1b\x1b[A", kbAltUp},
        // Ctrl+Enter and Ctrl+Backspace where the terminal reports them.
        {"\x1b[27;5;13~", kbCtrlEnter}, {"\x1b[13;5u", kbCtrlEnter},
        {"\x1b[127;5u", kbCtrlBack},
        // The keypad's gray + and - in application mode.
        {"\x1bOk", kbGrayPlus}, {"\x1bOm", kbGrayMinus}, {"\x1bOj", kbGrayStar},
        // Keypad Enter and / are the main keys' codes.
        {"\x1bOM", kbEnter}, {"\x1bOo", 0x352F},
        // UTF-8 characters become CP437 codes without a scan code.
        {"\xc3\xa4", 0x0084}, {"\xc3\x9f", 0x00E1}, {"\xe2\x94\x80", 0x00C4},
    };
    for (const auto& c : cases) {
        std::vector<std::uint16_t> got = keysOf(c.bytes);
        ASSERT_EQ(got.size(), 1u) << "bytes " << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(keyName(got[0]), keyName(c.code)) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(KeyDecoder, ReportsShiftStateWithCursorKeys) {
    KeyDecoder d;
    d.feed("\x1b[1;2A\x1b[1;6D");
    InputEvent e;
    ASSERT_TRUE(d.next(&e, false));
    EXPECT_EQ(e.keyCode, kbUp);
    EXPECT_TRUE(e.shiftState & kbShift);
    ASSERT_TRUE(d.next(&e, false));
    EXPECT_EQ(e.keyCode, kbCtrlLeft);
    EXPECT_TRUE(e.shiftState & kbShift);
    EXPECT_TRUE(e.shiftState & kbCtrlShift);
}

TEST(KeyDecoder, KeysInOneReadStayApart) {
    // A burst of input: each sequence is one key, and ESC followed by a
    // sequence start is Esc only when the bytes cannot continue.
    EXPECT_EQ(keysOf("ab\x1b[A\r\x1bOk"),
              (std::vector<std::uint16_t>{0x1E61, 0x3062, kbUp, kbEnter, kbGrayPlus}));
    EXPECT_EQ(keysOf("\x1b\x1b"), (std::vector<std::uint16_t>{kbEsc, kbEsc}));
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
    KeyDecoder d;
    InputEvent e;
    d.feed("\x1b[1");
    EXPECT_FALSE(d.next(&e, false));  // more may come
    d.feed("5~");
    ASSERT_TRUE(d.next(&e, false));
    EXPECT_EQ(e.keyCode, kbF5);
    d.feed("\xc3");
    EXPECT_FALSE(d.next(&e, false));
    d.feed("\xbc");
    ASSERT_TRUE(d.next(&e, false));
    EXPECT_EQ(e.keyCode, 0x0081);  // ü
    // A lone ESC is Esc once the delay has passed.
    d.feed("\x1b");
    EXPECT_FALSE(d.next(&e, false));
    ASSERT_TRUE(d.next(&e, true));
    EXPECT_EQ(e.keyCode, kbEsc);
}

TEST(KeyDecoder, BackspaceFollowsTheTerminal) {
    EXPECT_EQ(keysOf("\x08", true), std::vector<std::uint16_t>{kbBack});
    EXPECT_EQ(keysOf("\x7f", true), std::vector<std::uint16_t>{kbBack});
}

TEST(KeyDecoder, ACharacterWithoutACp437ByteComesAsALittlePaste) {
    // Whoever takes it puts in its look-alike ("EUR") and can say so.
    for (std::string typed : {"\xe2\x82\xac", "\xe2\x80\x93", "\xe2\x86\x92"}) {  // euro, dash, arrow
        KeyDecoder d;
        InputEvent e;
        d.feed(typed + "a");
        ASSERT_TRUE(d.next(&e, true));
        EXPECT_EQ(e.kind, InputKind::Paste);
        EXPECT_EQ(e.text, typed);
        ASSERT_TRUE(d.next(&e, true));
        EXPECT_EQ(e.keyCode, 0x1E61);
    }
}

TEST(KeyDecoder, DropsWhatItCannotRead) {
    // Focus reports and unknown sequences give nothing, and what follows
    // them is still read.
    EXPECT_EQ(keysOf("\x1b[I\x1b[O" "a"), std::vector<std::uint16_t>{0x1E61});
    EXPECT_EQ(keysOf("\x1b[99~" "a"), std::vector<std::uint16_t>{0x1E61});
    EXPECT_EQ(keysOf("\x1b[<64;1;1M" "a"), std::vector<std::uint16_t>{0x1E61});  // wheel
}

TEST(KeyDecoder, BracketedPasteIsOnePieceHoweverItArrives) {
    KeyDecoder d;
    InputEvent e;
    // Escape bytes inside a paste are text; keys before and after stay keys.
    d.feed("a\x1b[200~line one\r\x1b[A");
    ASSERT_TRUE(d.next(&e, false));
    EXPECT_EQ(e.keyCode, 0x1E61);
    EXPECT_FALSE(d.next(&e, false));
    d.feed("\xc3\xa4\x1b[201~b");
    ASSERT_TRUE(d.next(&e, false));
    EXPECT_EQ(e.kind, InputKind::Paste);
    EXPECT_EQ(e.text, "line one\r\x1b[A\xc3\xa4");
    ASSERT_TRUE(d.next(&e, false));
    EXPECT_EQ(e.keyCode, 0x3062);
    EXPECT_FALSE(d.pending());

    // A pause inside the paste (flush) gives what came so far; the rest is
    // paste too, an end marker cut at the pause included.
    d.feed("\x1b[200~one \x1b[20");
    EXPECT_FALSE(d.next(&e, false));
    ASSERT_TRUE(d.next(&e, true));
    EXPECT_EQ(e.text, "one ");
    EXPECT_FALSE(d.next(&e, false));
    d.feed("0~two\x1b[201~c");
    ASSERT_TRUE(d.next(&e, false));
    EXPECT_EQ(e.kind, InputKind::Paste);
    EXPECT_EQ(e.text, "\x1b[200~two");
    ASSERT_TRUE(d.next(&e, false));
    EXPECT_EQ(e.keyCode, 0x2E63);

    // An end marker that never comes whole ends the paste at a pause.
    d.feed("\x1b[200~x\x1b[2");
    ASSERT_TRUE(d.next(&e, true));
    EXPECT_EQ(e.text, "x");
    EXPECT_FALSE(d.next(&e, true));
    d.feed("d");
    ASSERT_TRUE(d.next(&e, true));
    EXPECT_EQ(e.kind, InputKind::Key);
    EXPECT_EQ(e.keyCode, 0x2064);
}

TEST(KeyDecoder, MouseReports) {
    const struct {
        const char* bytes;
        InputEvent want;
    } cases[] = {
        // SGR: press, drag, release; 1-based cells become 0-based.
        {"\x1b[<0;10;5M", {InputKind::MouseDown, 0, 0, 9, 4, kMouseLeft, {}}},
        {"\x1b[<32;11;5M", {InputKind::MouseMove, 0, 0, 10, 4, kMouseLeft, {}}},
        {"\x1b[<0;11;5m", {InputKind::MouseUp, 0, 0, 10, 4, kMouseLeft, {}}},
        {"\x1b[<2;1;1M", {InputKind::MouseDown, 0, 0, 0, 0, kMouseRight, {}}},
        {"\x1b[<2;1;1m", {InputKind::MouseUp, 0, 0, 0, 0, kMouseRight, {}}},
        // X10: values + 32.
        {"\x1b[M *%", {InputKind::MouseDown, 0, 0, 9, 4, kMouseLeft, {}}},
        {"\x1b[M#*%", {InputKind::MouseUp, 0, 0, 9, 4, kMouseLeft, {}}},
    };
    KeyDecoder d;
    for (const auto& c : cases) {
        d.feed(c.bytes);
        InputEvent e;
        ASSERT_TRUE(d.next(&e, true)) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(e, c.want) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(KeyNames, ParseTheNamesTestsUse) {
    const struct {
        const char* name;
        std::uint16_t code;
    } cases[] = {
        {"Alt-X", 0x2D00}, {"Ctrl-O", 0x180F}, {"F9", 0x4300}, {"Gray+", 0x4E2B},
        {"Gray-", 0x4A2D}, {"Ctrl-Enter", 0x1C0A}, {"Esc", 0x011B}, {"Enter", 0x1C0D},
        {"Alt-F1", 0x6800}, {"Shift-F1", 0x5400}, {"Ctrl-F5", 0x6200}, {"Alt-F5", 0x6C00},
        {"Shift-Tab", 0x0F00}, {"Shift-Ins", 0x0500}, {"Ctrl-Del", 0x0600}, {"Alt-3", 0x7A00},
        {"Ctrl-Backspace", 0x0E7F}, {"a", 0x1E61}, {"-", 0x0C2D}, {"Space", 0x3920},
    };
    for (const auto& c : cases) {
        std::uint16_t code = 0;
        std::uint8_t shift = 0;
        ASSERT_TRUE(keyFromName(c.name, &code, &shift)) << c.name;
        EXPECT_EQ(keyName(code), keyName(c.code)) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
    std::uint16_t code;
    std::uint8_t shift;
    EXPECT_FALSE(keyFromName("Hyper-Q", &code, &shift));
    EXPECT_FALSE(keyFromName("F13", &code, &shift));
}

}  // namespace
}  // namespace korvan
