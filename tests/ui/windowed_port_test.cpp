#include "ui/windowed_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/message_flags.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "ui/services.h"
#include "settings/config.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

TEST(WindowedPort, AsksInABoxWhoseLineFeedsBreakTheLine) {
    HeadlessApp h;
    WindowedPort port(h.app());
    std::string shown;
    h.then([&] { shown = h.screenText(); });
    h.keys("Y");
    EXPECT_EQ(port.ask("First line\nsecond line", mfConfirmation | mfYesButton | mfNoButton), cmYes);
    EXPECT_NE(shown.find("First line"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("First line second"), std::string::npos) << shown;
    EXPECT_NE(shown.find("second line"), std::string::npos) << shown;
}

// A text the standard box cannot hold (a failure with its path and reason)
// is shown whole in a larger box; one that fits keeps the standard box.
TEST(WindowedPort, ABoxGrowsToShowAllOfALongText) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;  // each must be on the screen
        int width;                       // of the box's top frame line
    };
    const std::string path = "/home/someone/mail/base/MYBOARD/AREA4017.HDR";
    const std::vector<Case> cases = {
        {"fits", "Error updating AREAS.INF", {"Error updating AREAS.INF"}, 40},
        {"wider", "Error deleting messages from 12!\nError updating AREAS.INF\nError writing " + path +
                      ": No space left on device",
         {"Error deleting messages from 12!", "Error updating AREAS.INF", "Error writing " + path + ":",
          "No space left on device"},
         -1},
        {"taller", "1\n2\n3\n4\n5\n6\n7", {"1", "2", "3", "4", "5", "6", "7"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessApp h;
        WindowedPort port(h.app());
        std::string shown;
        int width = 0;
        h.then([&] {
            shown = h.screenText();
            // The box's top frame: from its corner to the next one.
            for (int y = 0; y < 25 && !width; ++y)
                for (int x = 0; x < 80; ++x)
                    if (h.charAt({x, y}) == 0xC9) {
                        int end = x + 1;
                        while (end < 80 && h.charAt({end, y}) != 0xBB) ++end;
                        width = end - x + 1;
                        break;
                    }
        });
        h.keys("Enter");
        (void)port.ask(c.text, mfError | mfOKButton);
        for (const std::string& line : c.lines) EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
        if (c.width > 0) {
            EXPECT_EQ(width, c.width);
        } else {
            EXPECT_GE(width, 40);
        }
    }
}

TEST(WindowedPort, ImportProgressIsASmallWindowThatTheEndCloses) {
    HeadlessApp h;
    WindowedPort port(h.app());
    std::size_t windows = h.app().deskTop->subviews().size();
    port.stepProgress("Process : ");  // no window begun: nothing to show
    EXPECT_EQ(h.app().deskTop->subviews().size(), windows);
    // The title opens the window whatever it says, in any language.
    port.beginProgress("Importiere von MYBBS");
    port.stepProgress("Process : ");
    port.stepProgress("Area 1: 12 messages");
    h.runUntilIdle();
    EXPECT_EQ(h.app().deskTop->subviews().size(), windows + 1);
    std::string text = h.screenText();
    EXPECT_NE(text.find("Importiere von MYBBS"), std::string::npos) << text;
    EXPECT_NE(text.find("Area 1: 12 messages"), std::string::npos) << text;
    EXPECT_EQ(text.find("Process"), std::string::npos) << text;  // each step replaces the last
    port.endProgress();
    EXPECT_EQ(h.app().deskTop->subviews().size(), windows);
    port.endProgress();  // ending twice is harmless
    EXPECT_EQ(h.app().deskTop->subviews().size(), windows);
}

TEST(WindowedPort, AProgressWithoutTitleIsAWindowOfOneLine) {
    HeadlessApp h;
    WindowedPort port(h.app());
    port.beginProgress("");
    port.stepProgress("Creating REP file");
    h.runUntilIdle();
    // (15,5)-(55,8) on the desktop, which starts below the menu bar: the
    // frame on screen rows 6 to 8, without a title, the line on row 7.
    auto cells = [&](int y, int from, int to) {
        std::string out;
        for (int x = from; x < to; ++x) out += static_cast<char>(h.charAt({x, y}));
        return out;
    };
    EXPECT_EQ(cells(6, 15, 55), "\xC9" + std::string(38, '\xCD') + "\xBB");
    EXPECT_EQ(cells(7, 15, 35), "\xBA Creating REP file ");
    EXPECT_EQ(cells(8, 15, 55), "\xC8" + std::string(38, '\xCD') + "\xBC");
    port.endProgress();
}

TEST(WindowedPort, RunsAProgramWithTheScreenHandedOverAndGivesItsStatus) {
    HeadlessApp h;
    WindowedPort port(h.app());
    EXPECT_EQ(port.runSuspended(ProcessSpec{"true", {}, {}}), 0);
    EXPECT_EQ(h.backend().suspends(), 1);
    EXPECT_FALSE(h.backend().suspended());
    // A failed program waits for a key on a terminal; here there is none.
    if (::isatty(0)) GTEST_SKIP() << "stdin is a terminal";
    EXPECT_EQ(port.runSuspended(ProcessSpec{"sh", {"-c", "exit 3"}, {}}), 3);
    EXPECT_EQ(h.backend().suspends(), 2);
}

TEST(Services, BroadcastReachesTheDesktopAndTheBoardIsReported) {
    HeadlessApp h;
    WindowedPort port(h.app());
    TConfigRec cfg;
    Services services(cfg, port, h.app(), realFileSystem());
    EXPECT_EQ(&services.desktop(), h.app().deskTop);
    std::vector<std::string> boards;
    services.boardChanged = [&] { boards.push_back(services.currentBoard()); };
    services.setCurrentBoard("MYBBS");
    services.setCurrentBoard("");
    EXPECT_EQ(boards, (std::vector<std::string>{"MYBBS", ""}));

    struct Listener : TView {
        Listener() : TView(TRect(0, 0, 1, 1)) { eventMask |= evBroadcast; }
        void handleEvent(TEvent& e) override {
            if (e.what == evBroadcast) heard.push_back(e.message.command);
        }
        std::vector<std::uint16_t> heard;
    };
    auto* listener = new Listener;
    h.desktopInsert(listener);
    listener->heard.clear();
    services.broadcast(157);
    EXPECT_EQ(listener->heard, std::vector<std::uint16_t>{157});
}

}  // namespace
}  // namespace korvan
