// Text on its way in and out: the filter that stands between a packet's
// screens and the terminal, UTF-8 decoding, and the reading and writing
// of user text files in their encoding and line-end style.
#include <cstdlib>
#include <string_view>

#include "platform/cp437.h"
#include "platform/terminal_filter.h"
#include "platform/text_file.h"

using namespace korvan;

namespace {

bool allowedFinal(char c) { return std::string_view("ABCDEFGHfJKmsu").find(c) != std::string_view::npos; }

// What the filter lets through holds no escape that does more than draw.
void checkFiltered(std::string_view out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c < 0x20 && c != '\r' && c != '\n' && c != '\t' && c != '\b' && c != '\a' && c != 0x1b) std::abort();
        if (c != 0x1b) continue;
        if (i + 1 >= out.size()) std::abort();
        char next = out[i + 1];
        if (next == '7' || next == '8') {
            ++i;
            continue;
        }
        if (next != '[') std::abort();
        std::size_t j = i + 2;
        while (j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';')) ++j;
        if (j >= out.size() || !allowedFinal(out[j])) std::abort();
        i = j;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string filtered = filterTerminalText(bytes);
    checkFiltered(filtered);
    // Filtering what passed changes nothing more.
    if (filterTerminalText(filtered) != filtered) std::abort();

    std::size_t pos = 0;
    char32_t ch;
    while (pos < bytes.size()) {
        std::size_t before = pos;
        if (!decodeUtf8(bytes, &pos, &ch)) break;
        if (pos <= before) std::abort();  // every step moves on
    }
    std::string cp437 = utf8ToCp437(bytes);
    // CP437 to UTF-8 and back is the identity for text without controls.
    std::string printable;
    for (char c : cp437)
        if (static_cast<unsigned char>(c) >= 0x20) printable += c;
    if (utf8ToCp437(cp437ToUtf8(printable)) != printable) std::abort();

    TextFileForm form;
    std::string text = textFromFile(bytes, &form);
    std::string written = textToFile(text, form);
    // Written back and read again, the text is the same.
    TextFileForm again;
    if (textFromFile(written, &again) != text) std::abort();
    return 0;
}
