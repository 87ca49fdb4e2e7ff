#pragma once
/// Helpers for the manager window tests: a ManagerHost that records what
/// the windows ask the application to open, and a part of the screen as
/// text.

#include <string>
#include <vector>

#include "managers/manager_host.h"
#include "platform/cp437.h"
#include "settings/config.h"
#include "support/tv/headless_app.h"
#include "ui/services.h"
#include "ui/windowed_port.h"

namespace korvan::testing {

struct RecordingHost : ManagerHost {
    void openNamedPacket(const std::string& path) override { opened.push_back(path); }
    void enterBoard(const std::string& bbsId) override { entered.push_back(bbsId); }

    std::vector<std::string> opened;
    std::vector<std::string> entered;
};

/// The services a window gets in the program, on the headless application
/// and the global configuration.
struct WindowServices {
    explicit WindowServices(HeadlessApp& h) : port(h.app()), services(config(), port, h.app()) {}
    WindowedPort port;
    Services services;
};

/// The screen cells of `r` as text, rows joined by newlines, trailing
/// blanks of each row trimmed.
inline std::string screenArea(HeadlessApp& h, TRect r) {
    std::string out;
    for (int y = r.a.y; y < r.b.y; ++y) {
        std::string row;
        for (int x = r.a.x; x < r.b.x; ++x) row += static_cast<char>(h.charAt({x, y}));
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (y > r.a.y) out += '\n';
        out += cp437ToUtf8(row);
    }
    return out;
}

}  // namespace korvan::testing
