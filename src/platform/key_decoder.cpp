/*
 * Decodes the byte stream from a terminal into key, mouse and paste events. Bytes appended to buf_
 * by feed wait there until next decodes them. next calls decodeAt at the front of the buffer,
 * which routes to paste handling, decodeByte, or decodeEscape and then decodeCsi or decodeSs3;
 * each callee reports how many bytes it used, counted from its own start, and each caller adds its
 * prefix. NeedMore leaves the bytes for a later call, Unknown drops them, and Done hands out an
 * event. State carried across calls is inPaste_, set while a paste's end marker is outstanding,
 * and mouseButtons_, the buttons held between press and release reports.
 */
#include "platform/key_decoder.h"

#include <algorithm>

#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/key_names.h"

namespace korvan {
namespace {

// xterm's modifier parameter is 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
std::uint8_t shiftFromParam(int m) {
    // Values 0 and 1 mean no modifier. For m=6, bits=5 gives Shift and Ctrl. Meta (8) is folded
    // into Alt, since the result has no Meta bit.
    if (m < 2) return 0;
    int bits = m - 1;
    std::uint8_t s = 0;
    if (bits & 1) s |= kbLeftShift;
    if (bits & (2 | 8)) s |= kbAltShift;
    if (bits & 4) s |= kbCtrlShift;
    return s;
}

InputEvent keyEvent(std::uint16_t code, std::uint8_t shift) {
    InputEvent e;
    e.kind = InputKind::Key;
    e.keyCode = code;
    e.shiftState = shift;
    return e;
}

InputEvent namedEvent(NamedKey key, std::uint8_t shift) {
    return keyEvent(namedKeyCode(key, shift), shift);
}

// A character key (ASCII) with modifiers, as CSI u and modifyOtherKeys
// report it.
InputEvent modifiedChar(int ch, std::uint8_t shift) {
    // Control codes with named keys are tried first, so CSI 13;5u (Ctrl+Enter) becomes Enter
    // carrying Ctrl rather than a character.
    switch (ch) {
        case 13: return namedEvent(NamedKey::Enter, shift);
        case 9: return namedEvent(NamedKey::Tab, shift);
        case 27: return namedEvent(NamedKey::Esc, shift);
        case 8:
        case 127: return namedEvent(NamedKey::Backspace, shift);
    }
    // For printable ASCII other than space, Alt wins over Ctrl. A zero from altKey or ctrlKey
    // means there is no such code, and the plain character is used instead.
    if (ch > 0x20 && ch < 0x7F) {
        if ((shift & kbAltShift) && altKey(static_cast<char>(ch)))
            return keyEvent(altKey(static_cast<char>(ch)), shift);
        if ((shift & kbCtrlShift) && ctrlKey(static_cast<char>(ch)))
            return keyEvent(ctrlKey(static_cast<char>(ch)), shift);
        return keyEvent(charKey(static_cast<std::uint8_t>(ch)), shift);
    }
    // Space keeps its code. Any other value outside printable ASCII becomes character 0.
    return keyEvent(charKey(static_cast<std::uint8_t>(ch == 32 ? 32 : 0)), shift);
}

// Adds Alt to a key decoded after an ESC prefix.
InputEvent withAlt(InputEvent e) {
    // Mouse, paste and resize events pass through unchanged.
    if (e.kind != InputKind::Key) return e;
    std::uint8_t low = e.keyCode & 0xFF;
    std::uint8_t shift = static_cast<std::uint8_t>(e.shiftState | kbAltShift);
    // The new shift state keeps whatever modifiers the inner key had and adds Alt. For example,
    // ESC followed by 'x' yields Alt+X's code when altKey has one.
    if (low >= 0x21 && low < 0x7F && altKey(static_cast<char>(low)))
        return keyEvent(altKey(static_cast<char>(low)), shift);
    switch (e.keyCode) {
        case kbEnter: return keyEvent(kbAltEnter, shift);
        case kbBack: return keyEvent(kbAltBack, shift);
        case kbEsc: return keyEvent(kbAltEsc, shift);
    }
    // Cursor keys and function keys take their Alt forms.
    for (NamedKey k : {NamedKey::Up, NamedKey::Down, NamedKey::Left, NamedKey::Right,
                       NamedKey::Home, NamedKey::End, NamedKey::PgUp, NamedKey::PgDn,
                       NamedKey::Ins, NamedKey::Del})
        if (namedKeyCode(k, 0) == e.keyCode) return namedEvent(k, shift);
    // F1 to F12 are matched only by their unmodified codes and are replaced by the code
    // functionKey gives with kbAltShift.
    for (int f = 1; f <= 12; ++f)
        if (functionKey(f, 0) == e.keyCode) return keyEvent(functionKey(f, kbAltShift), shift);
    return e;
}

// Callers pass only A, B, C, D, H or F, so every other letter is treated as 'F'.
NamedKey cursorKey(char final) {
    switch (final) {
        case 'A': return NamedKey::Up;
        case 'B': return NamedKey::Down;
        case 'C': return NamedKey::Right;
        case 'D': return NamedKey::Left;
        case 'H': return NamedKey::Home;
        default: return NamedKey::End;  // 'F'
    }
}

// Splits the text on ';' and ':'. Empty fields become 0, other characters are skipped, and each
// value is capped at 100000 so the running total cannot overflow. The result always has at least
// one entry: "" gives {0}, "1;5" gives {1,5} and ";5" gives {0,5}.
std::vector<int> parseParams(std::string_view s) {
    std::vector<int> out;
    int cur = 0;
    bool any = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            cur = cur * 10 + (c - '0');
            if (cur > 100000) cur = 100000;
            any = true;
        } else if (c == ';' || c == ':') {
            out.push_back(any ? cur : 0);
            cur = 0;
            any = false;
        }
    }
    out.push_back(any ? cur : 0);
    return out;
}

}  // namespace

// NeedMore returns false with the bytes kept. Unknown discards the used bytes and tries again.
// Done discards them and returns the event.
bool KeyDecoder::next(InputEvent* out, bool flush) {
    while (!buf_.empty()) {
        std::size_t used = 0;
        Result r = decodeAt(0, &used, out, flush);
        if (r == Result::NeedMore) return false;
        // A result of 0 bytes still removes one byte, so the loop always moves forward.
        buf_.erase(0, used > 0 ? used : 1);
        if (r == Result::Done) return true;
    }
    return false;
}

KeyDecoder::Result KeyDecoder::decodeAt(std::size_t pos, std::size_t* used, InputEvent* out,
                                        bool flush) {
    // A bracketed paste is one piece of input. When its end is slow to
    // come (a pause longer than the escape delay), what came so far is one
    // piece and the rest, up to the end marker, the next.
    constexpr std::string_view kPasteStart = "\x1b[200~", kPasteEnd = "\x1b[201~";
    // Once 4 MiB of paste text is buffered without an end marker, it goes out as a piece instead
    // of waiting further.
    constexpr std::size_t kPasteMax = 4u << 20;
    std::size_t from = pos;
    // The start marker is recognised only at the front. inPaste_ then stays set across calls until
    // the end marker is seen.
    if (!inPaste_ && std::string_view(buf_).substr(pos).starts_with(kPasteStart)) {
        from += kPasteStart.size();
        inPaste_ = true;
    }
    if (inPaste_) {
        std::size_t end = buf_.find(kPasteEnd, from);
        // To wait, three conditions must hold: no end marker, no flush, and the buffer under the
        // cap. The start marker is erased here, so the next call finds the text at pos and,
        // through inPaste_, treats it as paste.
        if (end == std::string::npos && !flush && buf_.size() - from < kPasteMax) {
            buf_.erase(pos, from - pos);  // the start marker is taken; the text waits
            return Result::NeedMore;
        }
        *out = InputEvent{};
        out->kind = InputKind::Paste;
        if (end != std::string::npos) {
            out->text = buf_.substr(from, end - from);
            *used = end + kPasteEnd.size() - pos;
            inPaste_ = false;
            return Result::Done;
        }
        // An end marker cut short stays back for the rest of it; one that
        // never comes whole ends the paste.
        std::size_t keep = std::min(kPasteEnd.size() - 1, buf_.size() - from);
        while (keep > 0 && !kPasteEnd.starts_with(std::string_view(buf_).substr(buf_.size() - keep))) --keep;
        out->text = buf_.substr(from, buf_.size() - keep - from);
        // If only a partial marker is left, the paste ends and those bytes are discarded as
        // Unknown.
        if (out->text.empty()) {
            inPaste_ = false;
            *used = buf_.size() - pos;
            return Result::Unknown;
        }
        *used = buf_.size() - keep - pos;
        return Result::Done;
    }
    if (static_cast<std::uint8_t>(buf_[pos]) != 0x1B) return decodeByte(pos, used, out, flush);
    // A lone ESC at the buffer end may start a sequence, so it waits. Only under flush does it
    // become the Esc key.
    if (pos + 1 >= buf_.size()) {
        if (!flush) return Result::NeedMore;
        *out = namedEvent(NamedKey::Esc, 0);
        *used = 1;
        return Result::Done;
    }
    Result r = decodeEscape(pos + 1, used, out);
    // With used set to 1, only the ESC is consumed, and the bytes after it are decoded as their
    // own input on the next pass.
    if (r == Result::NeedMore && flush) {
        // Escape followed by bytes that never completed a sequence: the user
        // pressed Esc; the rest is decoded on its own.
        *out = namedEvent(NamedKey::Esc, 0);
        *used = 1;
        return Result::Done;
    }
    // The callee counted from the byte after ESC, so the ESC itself is added here.
    if (r != Result::NeedMore) *used += 1;
    return r;
}

// `pos` is just after an ESC.
KeyDecoder::Result KeyDecoder::decodeEscape(std::size_t pos, std::size_t* used, InputEvent* out) {
    // decodeAt has already checked that this byte exists.
    std::uint8_t b = static_cast<std::uint8_t>(buf_[pos]);
    if (b == '[') {
        Result r = decodeCsi(pos + 1, used, out);
        if (r != Result::NeedMore) *used += 1;
        return r;
    }
    if (b == 'O') {
        Result r = decodeSs3(pos + 1, used, out);
        if (r != Result::NeedMore) *used += 1;
        return r;
    }
    if (b == 0x1B) {
        // ESC ESC [ ...: some terminals send Alt with a cursor key this way.
        if (pos + 1 < buf_.size() && (buf_[pos + 1] == '[' || buf_[pos + 1] == 'O')) {
            Result r = decodeEscape(pos + 1, used, out);
            if (r == Result::Done) {
                *out = withAlt(*out);
                *used += 1;
            }
            return r;
        }
        // When the second ESC is the last byte, what follows it is needed to tell this form from
        // the Alt form.
        if (pos + 1 >= buf_.size()) return Result::NeedMore;
        // Two escapes in a row: the first one is an Esc key.
        *out = namedEvent(NamedKey::Esc, 0);
        *used = 0;
        return Result::Done;
    }
    // Any other byte after ESC is that key with Alt. Flush is not passed, so a partial UTF-8
    // character still waits.
    Result r = decodeByte(pos, used, out, false);
    if (r == Result::Done) *out = withAlt(*out);
    return r;
}

// `pos` is just after "ESC [".
KeyDecoder::Result KeyDecoder::decodeCsi(std::size_t pos, std::size_t* used, InputEvent* out) {
    // Every form needs at least one byte after "ESC [".
    if (pos >= buf_.size()) return Result::NeedMore;
    char first = buf_[pos];
    if (first == 'M') {
        // X10 mouse report: three bytes, each value + 32.
        if (pos + 3 >= buf_.size()) return Result::NeedMore;
        int b = static_cast<std::uint8_t>(buf_[pos + 1]) - 32;
        // X10 coordinates are 1-based plus 32, so subtracting 33 gives 0-based; the byte 33 ('!')
        // is column 0.
        int x = static_cast<std::uint8_t>(buf_[pos + 2]) - 33;
        int y = static_cast<std::uint8_t>(buf_[pos + 3]) - 33;
        *used = 4;
        if (b & 64) return Result::Unknown;  // wheel
        InputEvent e;
        e.x = x;
        e.y = y;
        // The low two bits give the button: 0 left, 1 middle, 2 right, 3 release. Middle gets mask
        // 0, so its presses end as Unknown.
        int button = b & 3;
        std::uint8_t mask = button == 0 ? kMouseLeft : button == 2 ? kMouseRight : 0;
        if (b & 32) {
            e.kind = InputKind::MouseMove;
        } else if (button == 3) {
            e.kind = InputKind::MouseUp;
            // An X10 release does not name its button, so it reports every held button and clears
            // them all.
            mask = mouseButtons_;
        } else {
            e.kind = InputKind::MouseDown;
        }
        if (e.kind == InputKind::MouseDown) mouseButtons_ |= mask;
        if (e.kind == InputKind::MouseUp) mouseButtons_ = 0;
        e.buttons = e.kind == InputKind::MouseMove ? mouseButtons_ : mask;
        // A press or release with no known button is dropped as Unknown. Moves always pass, with
        // the buttons currently held.
        if (e.buttons == 0 && e.kind != InputKind::MouseMove) return Result::Unknown;
        *out = e;
        return Result::Done;
    }
    if (first == '[') {
        // Linux console F1-F5: ESC [ [ A..E.
        if (pos + 1 >= buf_.size()) return Result::NeedMore;
        char c = buf_[pos + 1];
        *used = 2;
        if (c < 'A' || c > 'E') return Result::Unknown;
        *out = keyEvent(functionKey(c - 'A' + 1), 0);
        return Result::Done;
    }
    // Parameter and intermediate bytes (0x20 to 0x3F) are scanned up to a final byte (0x40 to
    // 0x7E). A control byte, any other byte, or an overlong run aborts the scan.
    std::size_t end = pos;
    while (end < buf_.size()) {
        std::uint8_t c = static_cast<std::uint8_t>(buf_[end]);
        if (c >= 0x40 && c <= 0x7E) break;
        if (c < 0x20 || c > 0x3F || end - pos > 32) {
            *used = end - pos + 1;  // not a sequence we can read; drop it
            return Result::Unknown;
        }
        ++end;
    }
    if (end >= buf_.size()) return Result::NeedMore;
    *used = end - pos + 1;  // parameters and final byte
    char final = buf_[end];
    // The final byte is not part of paramText.
    std::string_view paramText(buf_.data() + pos, end - pos);
    // SGR mouse reports take the form CSI < b ; x ; y, ending in M for a press or move and m for a
    // release.
    if (!paramText.empty() && paramText[0] == '<') {
        if (final != 'M' && final != 'm') return Result::Unknown;
        std::vector<int> p = parseParams(paramText.substr(1));
        if (p.size() < 3) return Result::Unknown;
        int b = p[0];
        if (b & 64) return Result::Unknown;  // wheel
        InputEvent e;
        // SGR coordinates are 1-based, so "<0;1;1M" is a left press at (0,0).
        e.x = p[1] - 1;
        e.y = p[2] - 1;
        if (b & 4) e.shiftState |= kbLeftShift;
        if (b & 8) e.shiftState |= kbAltShift;
        if (b & 16) e.shiftState |= kbCtrlShift;
        int button = b & 3;
        std::uint8_t mask = button == 0 ? kMouseLeft : button == 2 ? kMouseRight : 0;
        if (final == 'm') {
            e.kind = InputKind::MouseUp;
            // An SGR release names its button, so only that button's bit is cleared.
            mouseButtons_ &= static_cast<std::uint8_t>(~mask);
            e.buttons = mask;
        } else if (b & 32) {
            e.kind = InputKind::MouseMove;
            e.buttons = mouseButtons_;
        } else {
            e.kind = InputKind::MouseDown;
            mouseButtons_ |= mask;
            e.buttons = mask;
        }
        if (e.buttons == 0 && e.kind != InputKind::MouseMove) return Result::Unknown;
        *out = e;
        return Result::Done;
    }
    // Only digits, ':' and ';' may start the parameters. Sequences with private markers such as
    // '?' or '>' are dropped.
    if (!paramText.empty() && (paramText[0] < '0' || paramText[0] > ';')) return Result::Unknown;
    std::vector<int> p = parseParams(paramText);
    // The second parameter is the xterm modifier, so CSI 1;5A decodes as Up with Ctrl.
    std::uint8_t shift = shiftFromParam(p.size() > 1 ? p[1] : 0);
    switch (final) {
        case 'A': case 'B': case 'C': case 'D': case 'H': case 'F':
            *out = namedEvent(cursorKey(final), shift);
            return Result::Done;
        case 'P': case 'Q': case 'R': case 'S':
            *out = keyEvent(functionKey(final - 'P' + 1, shift), shift);
            return Result::Done;
        case 'Z':
            *out = keyEvent(kbShiftTab, kbLeftShift);
            return Result::Done;
        case 'u':
            *out = modifiedChar(p[0], shift);
            return Result::Done;
        case '~':
            break;
        default:
            return Result::Unknown;  // focus reports and the like
    }
    // For CSI n ~, the first parameter picks the key, and both 1/7 and 4/8 are accepted for Home
    // and End.
    switch (p[0]) {
        case 1: case 7: *out = namedEvent(NamedKey::Home, shift); return Result::Done;
        case 4: case 8: *out = namedEvent(NamedKey::End, shift); return Result::Done;
        case 2: *out = namedEvent(NamedKey::Ins, shift); return Result::Done;
        case 3: *out = namedEvent(NamedKey::Del, shift); return Result::Done;
        case 5: *out = namedEvent(NamedKey::PgUp, shift); return Result::Done;
        case 6: *out = namedEvent(NamedKey::PgDn, shift); return Result::Done;
        case 27:
            // modifyOtherKeys: CSI 27 ; modifiers ; key ~
            if (p.size() < 3) return Result::Unknown;
            *out = modifiedChar(p[2], shiftFromParam(p[1]));
            return Result::Done;
    }
    // Entry i of the table is F(i+1), and the numbers 16 and 22 do not occur in it. CSI 15;2~
    // therefore decodes as F5 with Shift.
    static const int kFkeys[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int i = 0; i < 12; ++i)
        if (p[0] == kFkeys[i]) {
            *out = keyEvent(functionKey(i + 1, shift), shift);
            return Result::Done;
        }
    return Result::Unknown;
}

// `pos` is just after "ESC O".
KeyDecoder::Result KeyDecoder::decodeSs3(std::size_t pos, std::size_t* used, InputEvent* out) {
    std::size_t at = pos;
    std::uint8_t shift = 0;
    // An optional single digit before the final byte is the modifier parameter.
    if (at < buf_.size() && buf_[at] >= '1' && buf_[at] <= '9') {
        shift = shiftFromParam(buf_[at] - '0');  // old form: ESC O 2 P
        ++at;
    }
    if (at >= buf_.size()) return Result::NeedMore;
    char c = buf_[at];
    *used = at - pos + 1;
    switch (c) {
        case 'A': case 'B': case 'C': case 'D': case 'H': case 'F':
            *out = namedEvent(cursorKey(c), shift);
            return Result::Done;
        case 'P': case 'Q': case 'R': case 'S':
            *out = keyEvent(functionKey(c - 'P' + 1, shift), shift);
            return Result::Done;
        case 'k': *out = namedEvent(NamedKey::GrayPlus, shift); return Result::Done;
        case 'm': *out = namedEvent(NamedKey::GrayMinus, shift); return Result::Done;
        case 'j': *out = namedEvent(NamedKey::GrayStar, shift); return Result::Done;
        case 'o': *out = namedEvent(NamedKey::GraySlash, shift); return Result::Done;
        case 'M': *out = namedEvent(NamedKey::GrayEnter, shift); return Result::Done;
        case 'n': *out = keyEvent(0x532E, shift); return Result::Done;  // keypad '.'
    }
    if (c >= 'p' && c <= 'y') {
        // Keypad digits in application mode, scan codes of the keypad keys.
        static const std::uint8_t kPadScan[] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                0x4C, 0x4D, 0x47, 0x48, 0x49};
        // For 'p' to 'y', d runs 0 to 9. The low byte is the digit and the high byte comes from
        // kPadScan, so 'r' yields kPadScan[2] << 8 | '2'.
        int d = c - 'p';
        *out = keyEvent(static_cast<std::uint16_t>(kPadScan[d] << 8 | ('0' + d)), shift);
        return Result::Done;
    }
    return Result::Unknown;
}

KeyDecoder::Result KeyDecoder::decodeByte(std::size_t pos, std::size_t* used, InputEvent* out,
                                          bool flush) {
    // Every single-byte case uses one byte, and only a complete UTF-8 character sets a larger
    // count.
    std::uint8_t b = static_cast<std::uint8_t>(buf_[pos]);
    *used = 1;
    switch (b) {
        case 0x0D: *out = namedEvent(NamedKey::Enter, 0); return Result::Done;
        // Terminals send LF for Ctrl+J and, in most set-ups, for Ctrl+Enter.
        case 0x0A: *out = namedEvent(NamedKey::Enter, kbCtrlShift); return Result::Done;
        case 0x09: *out = namedEvent(NamedKey::Tab, 0); return Result::Done;
        case 0x7F: *out = namedEvent(NamedKey::Backspace, 0); return Result::Done;
        // Where Backspace sends DEL, ^H is Ctrl+H, a key of its own (some
        // terminals send it for Ctrl+Backspace too).
        case 0x08:
            *out = bsIsCtrlH_ ? namedEvent(NamedKey::Backspace, 0) : keyEvent(ctrlKey('H'), kbCtrlShift);
            return Result::Done;
        // NUL and 0x1C to 0x1F get fixed codes from this table, all marked with Ctrl.
        case 0x00: *out = keyEvent(0x0300, kbCtrlShift); return Result::Done;
        case 0x1C: *out = keyEvent(0x2B1C, kbCtrlShift); return Result::Done;
        case 0x1D: *out = keyEvent(0x1B1D, kbCtrlShift); return Result::Done;
        case 0x1E: *out = keyEvent(0x071E, kbCtrlShift); return Result::Done;
        case 0x1F: *out = keyEvent(0x0C1F, kbCtrlShift); return Result::Done;
        case 0x1B: *out = namedEvent(NamedKey::Esc, 0); return Result::Done;
    }
    // The remaining control bytes 0x01 to 0x1A map to Ctrl plus a letter, from 0x01 as 'A' to 0x1A
    // as 'Z'.
    if (b < 0x20) {
        *out = keyEvent(ctrlKey(static_cast<char>('A' + b - 1)), kbCtrlShift);
        return Result::Done;
    }
    if (b < 0x80) {
        *out = keyEvent(charKey(b), 0);
        return Result::Done;
    }
    // UTF-8, or an 8-bit meta key when the bytes are not valid UTF-8.
    std::size_t len = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (len > 0 && b < 0xF5) {
        std::size_t have = 1;
        // Continuation bytes (10xxxxxx) are counted only up to the end of the buffer.
        while (have < len && pos + have < buf_.size() &&
               (static_cast<std::uint8_t>(buf_[pos + have]) & 0xC0) == 0x80)
            ++have;
        // A character cut off by the end of the buffer waits for its remaining bytes. Under flush
        // it falls through to the meta handling instead.
        if (have < len && pos + have >= buf_.size() && !flush) return Result::NeedMore;
        if (have == len) {
            std::size_t p = pos;
            char32_t ch = 0;
            *used = len;
            // When decodeUtf8 fails, all len bytes are discarded as Unknown.
            if (!decodeUtf8(buf_, &p, &ch)) return Result::Unknown;
            std::string own;
            // A character with its own CP437 byte becomes a key event carrying that byte, with no
            // scan code and no modifiers.
            if (appendCp437(&own, ch)) {
                *out = keyEvent(static_cast<std::uint8_t>(own[0]), 0);
                return Result::Done;
            }
            // No CP437 byte of its own: it comes as a little paste, so that
            // whoever takes it puts in its look-alike and can say so.
            *out = InputEvent{};
            out->kind = InputKind::Paste;
            out->text = buf_.substr(pos, len);
            return Result::Done;
        }
    }
    // A byte that does not start a complete UTF-8 character is read as 8-bit meta: the high bit is
    // cleared and the result is Alt of that character. Bytes without an Alt code are dropped.
    char meta = static_cast<char>(b & 0x7F);
    if (altKey(meta)) {
        *out = keyEvent(altKey(meta), kbAltShift);
        return Result::Done;
    }
    return Result::Unknown;
}

}  // namespace korvan
