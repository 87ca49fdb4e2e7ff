// Message text in another character set, as the message window shows it:
// decoded, its flowed paragraphs joined, wrapped at a width with wide
// characters and hanging quotes, and back to CP437 for quoting. The first
// byte picks the set, the width and the switches.
#include <cstdlib>

#include "platform/charset.h"
#include "platform/cp437.h"
#include "reader/flowed_text.h"
#include "reader/line_wrap.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t pick = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const TextCharset sets[] = {TextCharset::Cp437, TextCharset::Ascii, TextCharset::Latin1, TextCharset::Utf8};
    const TextCharset cs = sets[pick & 3];
    (void)messageCharset(std::nullopt, "", text);

    std::string shown = messageTextToUtf8(text, cs);
    // What comes out decodes character by character: no byte is left that
    // a terminal would take as the start of something else.
    for (std::size_t i = 0; i < shown.size();) {
        if (isTextLineEnd(shown, i)) {
            ++i;
            continue;
        }
        std::size_t at = i;
        char32_t ch;
        if (!decodeUtf8(shown, &at, &ch) || (ch >= 0x80 && ch < 0xA0)) std::abort();
        i = at;
    }
    std::string back = unicodeTextToCp437(shown);
    if (back.size() > shown.size() * 4 + 4) std::abort();

    const bool unicode = (pick & 4) != 0;
    std::string joined = joinFlowedLines(unicode ? shown : std::string(text), unicode, (pick & 8) != 0);
    if (joined.size() > text.size() * 4 + 4 && joined.size() > shown.size() + 4) std::abort();

    const int width = 1 + (pick >> 4) * 5;
    WrapStyle style;
    style.unicode = unicode;
    style.hangQuotes = (pick & 8) != 0;
    std::string_view rest(joined);
    std::size_t rows = 0;
    while (!rest.empty() && rows < 64) {
        std::size_t end = rest.find('\xE3');
        std::string_view line = rest.substr(0, end);
        wrapLine(line, width, true, [&](std::string_view row) {
            if (row.empty() && !line.empty() && line.size() > static_cast<std::size_t>(width)) std::abort();
            ++rows;
        }, style);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return 0;
}
