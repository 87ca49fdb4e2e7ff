// Every key the command table names beside a command (its hint) or binds
// to it (its hot key, its status line key) is pressed on the real views of
// the running program, and the command is seen arriving where it is
// handled: the application for the main menu bar and the status line, the
// window itself for a window's own menu bar.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/tmyapp.h"
#include "managers/pkt_manager.h"
#include "managers/system_manager.h"
#include "outgoing/open_board.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/key_codes.h"
#include "reader/msg_view.h"
#include "replies/edit_msg.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "tv/tstatusline.h"
#include "ui/command_table.h"
#include "ui/commands.h"

namespace korvan {
namespace {

using testing::HeadlessApp;
using testing::ScratchDir;
using testing::WorkingDirectory;

bool inMainMenu(Scope s) { return s == Scope::Application || s == Scope::Window || s == Scope::MessageWindow; }

/// The keys a user presses for `hint`, as the headless keyboard names them:
/// "^OC" is Ctrl-O then C (the editor's prefix keys), "+" and "-" the gray
/// keys, anything else a key name ("CTRL-H", "Shift-DEL", "F3").
std::string keysOfHint(const std::string& hint) {
    if (hint.size() >= 2 && hint[0] == '^') {
        std::string keys = std::string("Ctrl-") + hint[1];
        for (char c : hint.substr(2)) keys += std::string(" ") + c;
        return keys;
    }
    if (hint == "+") return "Gray+";
    if (hint == "-") return "Gray-";
    return hint;
}

/// The keys of a row: its hint, or else the name of its hot key.
std::string keysOf(const CommandRow& r) {
    if (*r.keyLabel) return keysOfHint(r.keyLabel);
    return r.keyCode ? keyName(r.keyCode) : "";
}

/// The program with every command the application sees noted (and, while
/// `swallow` is set, taken so that none runs).
class RecordingApp : public TMyApp {
public:
    using TMyApp::TMyApp;
    void handleEvent(TEvent& event) override {
        if (event.what == evCommand && swallow) {
            seen.push_back(event.message.command);
            clearEvent(event);
            return;
        }
        TMyApp::handleEvent(event);
    }
    bool swallow = true;
    std::vector<std::uint16_t> seen;
};

/// A message editor that notes the commands of its own rows instead of
/// running them.
class ProbeEditMsg : public TEditMsg {
public:
    using TEditMsg::TEditMsg;
    void handleEvent(TEvent& event) override {
        if (event.what == evCommand && findCommand(event.message.command, Scope::MessageEditor)) {
            seen.push_back(event.message.command);
            clearEvent(event);
            return;
        }
        TEditMsg::handleEvent(event);
    }
    std::vector<std::uint16_t> seen;
};

template <class Manager>
class Probe : public Manager {
public:
    using Manager::Manager;
    void doCommand(std::uint16_t command) override { seen.push_back(command); }
    std::vector<std::uint16_t> seen;
};

class CommandKeysTest : public ::testing::Test {
protected:
    CommandKeysTest()
        : cwd(dir.path()),
          h(TPoint{80, 25}, [this](ScreenBackend& b) -> TProgram* { return app = new RecordingApp(b, {}, clock, realFileSystem()); }) {
        setLanguage(kEnglish);
        TCommandSet all;
        for (int c = 0; c < 256; ++c) all.enable(static_cast<std::uint16_t>(c));
        TView::enableCommands(all);
    }
    ~CommandKeysTest() override {
        setLanguage(kEnglish);
        config() = TConfigRec{};
    }

    /// Presses `keys` and returns the commands `seen` got meanwhile.
    std::vector<std::uint16_t> press(const std::string& keys, std::vector<std::uint16_t>& seen) {
        seen.clear();
        h.play(keys);
        return seen;
    }

    ScratchDir dir;
    WorkingDirectory cwd;
    FixedClock clock;
    RecordingApp* app = nullptr;
    HeadlessApp h;
};

TEST_F(CommandKeysTest, TheMainMenuBarsAndTheStatusLinesKeysReachTheirCommands) {
    int tried = 0;
    for (const CommandRow& r : kCommandTable) {
        if (!inMainMenu(r.scope) || r.label.empty()) continue;
        std::string keys = keysOf(r);
        if (keys.empty()) continue;
        if (r.keyCode == 0 && r.windowKey != 0) continue;  // the message window's own (below)
        if (r.command == cmHelp) {
            // F1 is taken before any view sees it, so that it works in
            // dialogs too: the help shows.
            std::string shown;
            h.keys(keys);
            h.then([&] { shown = h.screenText(); });
            h.play("Esc");
            // (Where the help files are not built, the box that says so.)
            EXPECT_TRUE(shown.find("KORVAN reads the mail") != std::string::npos ||
                        shown.find("Error opening help file!") != std::string::npos)
                << shown;
            continue;
        }
        EXPECT_EQ(press(keys, app->seen), std::vector<std::uint16_t>{r.command}) << r.name << " by " << keys;
        ++tried;
    }
    EXPECT_GT(tried, 20);
    std::unique_ptr<TStatusLine> status(new TStatusLine(TRect(0, 0, 80, 1), {statusLineDef()}));
    for (const TStatusItem& item : *status->items()) {
        if (item.keyCode == 0) continue;
        EXPECT_EQ(press(keyName(item.keyCode), app->seen), std::vector<std::uint16_t>{item.command}) << item.text;
    }
}

TEST_F(CommandKeysTest, TheMessageEditorsHintsReachItsCommands) {
    dir.write("B/CONTROL.DAT",
              "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nSAM CALLER\r\nm\r\n0\r\n0\r\n0\r\n1\r\nGeneral\r\n");
    ASSERT_TRUE(makeDirectories(realFileSystem(), dir.file("B/WORK"), nullptr));
    app->swallow = false;
    auto board = std::make_shared<OpenBoard>(app->services().config(), "B", kSystemsInf, realFileSystem());
    app->services().setCurrentBoard("B", board);
    TReplyHeader header;
    header.To = "ALL";
    header.Subject = "Keys";
    for (int language : {kEnglish, kGerman}) {
        setLanguage(language);
        auto* editor = new ProbeEditMsg(h.app().deskTop->getExtent(), board, 1, 1, header, false, app->services());
        h.desktopInsert(editor);
        h.runUntilIdle();
        int tried = 0;
        for (const CommandRow& r : kCommandTable) {
            if (r.scope != Scope::MessageEditor) continue;
            std::string keys = keysOf(r);
            if (keys.empty()) continue;
            // Cut, copy and paste wait for a block or a clipboard.
            TView::enableCommands(TCommandSet{r.command});
            EXPECT_EQ(press(keys, editor->seen), std::vector<std::uint16_t>{r.command})
                << language << ": " << r.name << " by " << keys;
            ++tried;
        }
        EXPECT_EQ(tried, 11);
        editor->close();
        h.runUntilIdle();
    }
}

TEST_F(CommandKeysTest, TheManagersKeysReachTheirCommands) {
    struct NoHost : ManagerHost {
        void openNamedPacket(const std::string&) override {}
        void enterBoard(const std::string&) override {}
    } host;
    app->swallow = false;
    auto* packets = new Probe<TPktManager>(host, app->services());
    auto* systems = new Probe<TSystemManager>(host, app->services());
    const struct { Scope scope; TListWindow* window; std::vector<std::uint16_t>* seen; } windows[] = {
        {Scope::PacketManager, packets, &packets->seen},
        {Scope::SystemManager, systems, &systems->seen},
    };
    for (const auto& w : windows) {
        h.desktopInsert(w.window);
        h.runUntilIdle();
        int tried = 0;
        for (const CommandRow& r : kCommandTable) {
            if (r.scope != w.scope) continue;
            std::string keys = keysOf(r);
            if (keys.empty()) continue;
            EXPECT_EQ(press(keys, *w.seen), std::vector<std::uint16_t>{r.command}) << r.name << " by " << keys;
            ++tried;
        }
        EXPECT_EQ(tried, 2);
    }
}

TEST_F(CommandKeysTest, TheHintsTheMessageWindowMapsItselfMoveItWhereTheySay) {
    // HOME and END bind no menu key: the message window takes them, so they
    // are pressed there and seen by where the window goes.
    dir.write("B/CONTROL.DAT",
              "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n0\r\n1\r\nGeneral\r\n");
    TAreaRec area;
    area.AreaName = "General";
    area.AreaNum = 1;
    area.HighMsg = 3;
    testing::writeAreaList(dir.file("B/"), {area});
    testing::writeAreaMessages(dir.file("B/"), 1,
                               {{testing::fixtureHeader(1, "A", "ALL", "one"), "1\xE3"},
                                {testing::fixtureHeader(1, "B", "ALL", "two"), "2\xE3"},
                                {testing::fixtureHeader(1, "C", "ALL", "three"), "3\xE3"}});
    app->swallow = false;
    auto board = std::make_shared<OpenBoard>(app->services().config(), "B", kSystemsInf, realFileSystem());
    auto* view = new TMsgView(h.app().deskTop->getExtent(), board, 3, false, *app, app->services());
    h.desktopInsert(view);
    h.runUntilIdle();
    TView::enableCommands(commandsWhen(When::BoardOpen));
    const struct { std::uint16_t command; long startAt; long endsAt; } cases[] = {
        {cmLastMsg, 1, 3},
        {cmFirstMsg, 3, 1},
    };
    for (const auto& c : cases) {
        const CommandRow* r = findCommand(c.command, Scope::MessageWindow);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->keyCode, 0) << r->name;
        view->Show_Message(c.startAt);
        h.play(keysOf(*r));
        EXPECT_EQ(view->CurMsg, c.endsAt) << r->name << " by " << keysOf(*r);
    }
    // Every other row of this kind would need a case here.
    EXPECT_EQ(countRows([](const CommandRow& r) {
                  return inMainMenu(r.scope) && !r.label.empty() && r.keyCode == 0 && r.windowKey != 0;
              }),
              std::size(cases));
}

}  // namespace
}  // namespace korvan
