#include "platform/console.h"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/terminal_filter.h"

namespace korvan {

void consoleWrite(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(1, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void consoleWriteCp437(std::string_view text) { consoleWrite(cp437ToUtf8(filterTerminalText(text), true)); }

void consoleClear() { consoleWrite("\x1b[0m\x1b[H\x1b[2J"); }

void consoleWaitKey() {
    if (!::isatty(0)) return;
    termios saved{};
    if (::tcgetattr(0, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &raw);
    char c;
    while (::read(0, &c, 1) < 0 && errno == EINTR) {
    }
    // The rest of an escape sequence (arrows, function keys) belongs to this key.
    pollfd p{0, POLLIN, 0};
    while (::poll(&p, 1, 30) > 0 && ::read(0, &c, 1) > 0) {
    }
    ::tcsetattr(0, TCSANOW, &saved);
}

}  // namespace korvan
