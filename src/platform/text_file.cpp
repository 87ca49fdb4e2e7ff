#include "platform/text_file.h"

#include "platform/cp437.h"

namespace korvan {

namespace {

bool isUtf8WithHighBytes(std::string_view bytes) {
    bool high = false;
    std::size_t pos = 0;
    char32_t ch = 0;
    while (pos < bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) >= 0x80) high = true;
        if (!decodeUtf8(bytes, &pos, &ch)) return false;
    }
    return high;
}

}  // namespace

std::string textFromFile(std::string_view bytes, TextFileForm* form) {
    TextFileForm found;
    std::string text;
    if (isUtf8WithHighBytes(bytes)) {
        found.encoding = TextEncoding::Utf8;
        std::size_t pos = 0;
        char32_t ch = 0;
        while (pos < bytes.size()) {
            decodeUtf8(bytes, &pos, &ch);
            std::uint8_t code = '?';
            if (ch < 0x80)
                code = static_cast<std::uint8_t>(ch);
            else if (!unicodeToCp437(ch, &code))
                code = '?';
            text.push_back(static_cast<char>(code));
        }
    } else {
        text.assign(bytes);
    }
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    bool styleKnown = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            out.push_back(c);
            continue;
        }
        LineEnds style = LineEnds::Lf;
        if (c == '\r') {
            style = i + 1 < text.size() && text[i + 1] == '\n' ? LineEnds::CrLf : LineEnds::Cr;
            if (style == LineEnds::CrLf) ++i;
        }
        if (!styleKnown) found.lineEnds = style;
        styleKnown = true;
        out += "\r\n";
    }
    if (form) *form = found;
    return out;
}

std::string textToFile(std::string_view text, const TextFileForm& form) {
    std::string ends;
    if (form.lineEnds == LineEnds::CrLf) {
        ends.assign(text);
    } else {
        const char eol = form.lineEnds == LineEnds::Lf ? '\n' : '\r';
        ends.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ends.push_back(eol);
                ++i;
            } else {
                ends.push_back(text[i]);
            }
        }
    }
    return form.encoding == TextEncoding::Utf8 ? cp437ToUtf8(ends, true) : ends;
}

}  // namespace korvan
