/*
 * Prepares a message's text for display and returns how it is to be wrapped. prepareShownText
 * converts text in a Unicode charset to UTF-8. It falls back to CP437 when the text holds an
 * escape and ansiPaintsScreen says it draws on the screen. It then joins format=flowed lines, with
 * deletesSpace reading delsp from the Content-Type field.
 */
#include "reader/shown_text.h"

#include "platform/charset.h"
#include "reader/ansi_canvas.h"
#include "reader/flowed_text.h"

namespace korvan {
namespace {

// "Content-Type: text/plain; format=flowed; delsp=yes": soft breaks that
// fell inside words.
bool deletesSpace(const ExtendedHeader& header) {
    for (const auto& [key, value] : header.fields) {
        std::string k = key, v = value;
        // ASCII lowercasing lets "Content-Type" and "CONTENT-TYPE" match alike.
        for (char& c : k) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (k != "content-type") continue;
        for (char& c : v) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        std::string squeezed;
        for (char c : v)
            if (c != ' ' && c != '"') squeezed.push_back(c);
        return squeezed.find("delsp=yes") != std::string::npos;
    }
    return false;
}

}  // namespace

WrapStyle prepareShownText(const ExtendedHeader& header, std::string* text) {
    WrapStyle style;
    TextCharset cs = messageCharset(header.utf8, header.charset, *text);
    if (isUnicodeCharset(cs)) {
        *text = messageTextToUtf8(*text, cs);
        style.unicode = true;
        // The cheap search for an escape byte runs before the fuller ansiPaintsScreen test.
        if (text->find('\x1B') != std::string::npos && ansiPaintsScreen(*text)) {
            *text = unicodeTextToCp437(*text);
            style.unicode = false;
        }
    }
    if (header.format == TextFormat::Flowed) {
        *text = joinFlowedLines(*text, style.unicode, deletesSpace(header));
        // Only flowed text gets hanging quote indentation.
        style.hangQuotes = true;
    }
    return style;
}

}  // namespace korvan
