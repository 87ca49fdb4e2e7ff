#pragma once
/// What the manager window tests share: a ManagerHost that records what the
/// windows ask the application to open, a fixture with a scratch working
/// directory that is also the packet directory, the headless application
/// with the services a window gets, and a part of the screen as text.

#include <gtest/gtest.h>
#include <utime.h>

#include <string>
#include <vector>

#include "managers/manager_host.h"
#include "msgbase/records.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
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
    explicit WindowServices(HeadlessApp& h) : port(h.app()), services(config(), port, h.app(), realFileSystem()) {}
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

/// A board of SYSTEMS.INF with made-up details.
inline TSystemRec board(std::string id, std::string name, std::uint8_t archiver = 0, std::uint8_t canRequest = 0) {
    TSystemRec r;
    r.BBSID = std::move(id);
    r.BoardName = std::move(name);
    r.City = "Springfield";
    r.Sysop = "Sam Sysop";
    r.Phone = "555-0100";
    r.UserName = "Una User";
    r.Archiver = archiver;
    r.CanRequest = canRequest;
    return r;
}

/// The scratch directory is the working directory (SYSTEMS.INF) and the
/// packet directory; the message base is its BASE/.
class ManagerTest : public ::testing::Test {
public:  // table rows of a test reach it through lambdas
    ManagerTest() : cwd(dir.path()) {
        config().QwkPath = dir.path();
        config().MsgBasePath = dir.path() + "BASE/";
    }
    ~ManagerTest() override {
        config() = TConfigRec{};
        setLanguage(kEnglish);
    }

    /// A packet of `size` bytes dated 7 March 1995.
    void packet(const std::string& name, std::size_t size = 100) {
        std::string path = dir.write(name, std::string(size, 'x'));
        FixedClock c;
        c.setLocal(1995, 3, 7);
        utimbuf t{c.now(), c.now()};
        ASSERT_EQ(::utime(path.c_str(), &t), 0);
    }

    void writeSystems(const std::vector<TSystemRec>& systems) { writeSystemsList(dir.file("SYSTEMS.INF"), systems); }

    /// Queues a look at the screen (to catch a message box while it is up).
    void keepScreen() { h.then([this] { shown = h.screenText(); }); }

    /// Makes a window of type W and puts it on the desktop.
    template <typename W>
    W* open() {
        auto* w = new W(host, ws.services);
        h.desktopInsert(w);
        h.runUntilIdle();
        return w;
    }

    ScratchDir dir;
    WorkingDirectory cwd;
    HeadlessApp h;
    WindowServices ws{h};
    RecordingHost host;
    std::string shown;
};

}  // namespace korvan::testing
