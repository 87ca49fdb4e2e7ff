/*
 * Chooses the terminal's character set once from the locale, writes raw or CP437 text to standard
 * output, clears the screen and waits for a key. setUpTerminalLocale stores its choice in file
 * globals that terminalCharset and cp437ForTerminal read; in a narrow locale, a table built once
 * converts each byte.
 */
#include "platform/console.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/ascii_fallback.h"
#include "platform/cp437.h"
#include "platform/terminal_filter.h"

namespace korvan {
namespace {

// Set by the first setUpTerminalLocale call; every later call returns gCharset unchanged.
bool gChosen = false;
TerminalCharset gCharset = TerminalCharset::Narrow;

bool codesetIsUtf8() {
    const char* cs = nl_langinfo(CODESET);
    return cs && localeNamesUtf8(cs);
}

// The locale name the environment asks for character types, by POSIX's order.
std::string_view requestedLocale() {
    // The first non-empty one of LC_ALL, LC_CTYPE and LANG wins; none set gives an empty view.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return {};
}

// In a narrow locale: each CP437 byte as the locale writes it, or its look-alike.
const std::array<std::string, 256>& narrowForms() {
    static const auto forms = [] {
        std::array<std::string, 256> f;
        for (int i = 0; i < 256; ++i) {
            auto code = static_cast<std::uint8_t>(i);
            char32_t u = cp437ToUnicode(code);
            char buf[MB_LEN_MAX];
            std::mbstate_t st{};
            // Bytes below 0x80 skip wcrtomb and take their ASCII look-alike; the table is built on
            // first use, so it follows the locale set at that moment.
            std::size_t n = (i >= 0x80) ? std::wcrtomb(buf, static_cast<wchar_t>(u), &st) : std::size_t(-1);
            f[i] = n != std::size_t(-1) && n > 0 ? std::string(buf, n) : std::string(asciiLookAlike(code));
        }
        return f;
    }();
    return forms;
}

}  // namespace

bool localeNamesUtf8(std::string_view name) {
    std::string lower;
    for (char c : name) {
        // Hyphens and underscores are dropped and the rest lowercased, so "en_US.UTF-8" becomes
        // "enus.utf8", which ends in "utf8".
        if (c == '@') break;  // a modifier, not the code set
        if (c != '-' && c != '_') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, "utf8") == 0;
}

TerminalCharset setUpTerminalLocale(bool forceUtf8) {
    if (gChosen) return gCharset;
    gChosen = true;
    bool set = std::setlocale(LC_CTYPE, "") != nullptr;
    bool utf8 = set && codesetIsUtf8();
    // Fallback locales are tried when UTF-8 is forced, or when the environment's locale could not
    // be set but names UTF-8; each is accepted only if its code set really is UTF-8.
    if (!utf8 && (forceUtf8 || (!set && localeNamesUtf8(requestedLocale())))) {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (std::setlocale(LC_CTYPE, name) && codesetIsUtf8()) {
                utf8 = true;
                break;
            }
        }
    }
    gCharset = utf8 ? TerminalCharset::Utf8 : TerminalCharset::Narrow;
    return gCharset;
}

TerminalCharset terminalCharset() { return gChosen ? gCharset : setUpTerminalLocale(false); }

std::string cp437ForTerminal(std::string_view text, bool keepControls) {
    if (terminalCharset() == TerminalCharset::Utf8) return cp437ToUtf8(text, keepControls);
    const auto& forms = narrowForms();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto b = static_cast<std::uint8_t>(c);
        // Printable ASCII always passes as bytes, and with keepControls so do controls and DEL;
        // every other byte takes its narrow form.
        if (keepControls && (b < 0x20 || b == 0x7F))
            out += c;
        else if (b >= 0x20 && b < 0x7F)
            out += c;
        else
            out += forms[b];
    }
    return out;
}

void consoleWrite(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(1, bytes.data(), bytes.size());
        // Retries on EINTR; any other error or a zero-byte write drops the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void consoleWriteCp437(std::string_view text) { consoleWrite(cp437ForTerminal(filterTerminalText(text), true)); }

void consoleClear() { consoleWrite("\x1b[0m\x1b[H\x1b[2J"); }

void consoleWaitKey() {
    if (!::isatty(0)) return;
    termios saved{};
    if (::tcgetattr(0, &saved) != 0) return;
    termios raw = saved;
    // No line buffering and no echo, and a read returns after one byte, so a single key ends the
    // wait.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &raw);
    char c;
    while (::read(0, &c, 1) < 0 && errno == EINTR) {
    }
    // The rest of an escape sequence (arrows, function keys) belongs to this key.
    pollfd p{0, POLLIN, 0};
    // Bytes that keep arriving within 30 ms are thrown away as the rest of the key before the
    // saved settings come back.
    while (::poll(&p, 1, 30) > 0 && ::read(0, &c, 1) > 0) {
    }
    ::tcsetattr(0, TCSANOW, &saved);
}

}  // namespace korvan
