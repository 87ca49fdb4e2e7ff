#pragma once
/// Turns the bytes a terminal sends into PC key codes and mouse reports.
/// Covers the xterm family (CSI and SS3 sequences with modifier parameters,
/// modifyOtherKeys and CSI u forms, SGR and X10 mouse reports), the Linux
/// console's function keys, ESC-prefixed and 8-bit meta Alt keys, and UTF-8
/// characters, which become CP437 in the low byte.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_backend.h"

namespace korvan {

class KeyDecoder {
public:
    /// `backspaceIsCtrlH`: the terminal's Backspace key sends 0x08 (then
    /// 0x7F is taken as Backspace too and Ctrl+Backspace cannot be told
    /// apart); otherwise 0x08 is Ctrl+Backspace.
    explicit KeyDecoder(bool backspaceIsCtrlH = false) : bsIsCtrlH_(backspaceIsCtrlH) {}

    void feed(std::string_view bytes) { buf_.append(bytes); }
    /// Decodes the next input. With `flush`, an unfinished sequence (a lone
    /// ESC the user typed, waiting for more bytes that never came) is decoded
    /// as far as it goes; without it, false is returned and the bytes wait.
    bool next(InputEvent* out, bool flush);
    bool pending() const { return !buf_.empty(); }

private:
    enum class Result { Done, NeedMore, Unknown };
    Result decodeAt(std::size_t pos, std::size_t* used, InputEvent* out, bool flush);
    Result decodeEscape(std::size_t pos, std::size_t* used, InputEvent* out);
    Result decodeCsi(std::size_t pos, std::size_t* used, InputEvent* out);
    Result decodeSs3(std::size_t pos, std::size_t* used, InputEvent* out);
    Result decodeByte(std::size_t pos, std::size_t* used, InputEvent* out, bool flush);

    std::string buf_;
    bool bsIsCtrlH_;
    std::uint8_t mouseButtons_ = 0;
    bool inPaste_ = false;  ///< between a paste's start and end markers
};

}  // namespace korvan
