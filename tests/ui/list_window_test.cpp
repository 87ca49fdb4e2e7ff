/*
 * Checks that a list window built from a layout takes its menu letters, column headings and list
 * size from that layout, and sends each key's command to the subclass. TFakeList stands in for a
 * concrete list: it supplies fixed lines through fillList and logs each command with the line
 * focused at the time. The fixture opens it on a headless desktop, plays keys or broadcasts, and
 * then reads back the screen, the list's bounds and range, and that log.
 */
#include "ui/list_window.h"

#include <gtest/gtest.h>

#include "settings/config.h"
#include "support/tv/headless_app.h"
#include "tv/string_collection.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "ui/services.h"
#include "ui/windowed_port.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

/// A list window over the packet manager's rows that records what it is
/// asked to do with which line.
class TFakeList : public TListWindow {
public:
    // Calls fill() here so the list holds the lines before the window is first drawn.
    TFakeList(Services& services, ListWindowLayout layout) : TListWindow(services, layout) { fill(); }

    std::vector<std::string> lines = {"beta", "alpha"};
    std::vector<std::string> done;

private:
    void fillList(TStringCollection& out) override {
        for (const auto& l : lines) out.insert(l);
    }
    // Logs the command number followed by the focused line, or "(none)" when no line has focus.
    void doCommand(std::uint16_t command) override {
        done.push_back(std::to_string(command) + " " + focusedLine().value_or("(none)"));
    }
};

class ListWindowTest : public ::testing::Test {
protected:
    // rows becomes the layout's listRows and sets the list's height; the other layout fields stay
    // the same in every test.
    TFakeList* open(int rows = 12) {
        ListWindowLayout l;
        l.bounds = TRect(2, 2, 32, 18);
        l.title = "Fake";
        l.number = 4;
        l.scope = Scope::PacketManager;
        l.headings = {{2, "Name"}};
        l.rereadOn = cmPacketListChanged;
        l.listRows = rows;
        auto* w = new TFakeList(services, l);
        h.desktopInsert(w);
        h.runUntilIdle();
        return w;
    }

    HeadlessApp h;
    WindowedPort port{h.app()};
    TConfigRec cfg;
    Services services{cfg, port, h.app(), realFileSystem()};
};

TEST_F(ListWindowTest, TakesItsScopesMenuLettersAndCommands) {
    TFakeList* w = open();
    EXPECT_NE(h.screenRows(4, 4).find("Import  Delete"), std::string::npos) << h.screenRows(4, 4);
    EXPECT_NE(h.screenRows(5, 5).find("Name"), std::string::npos);
    // Inside the window the list begins at row 3 and takes listRows rows, so 12 rows end at 3 + 12
    // = 15.
    EXPECT_EQ(w->list->getBounds(), TRect(1, 3, 27, 15));
    // Enter does what a double click does (Import); x is not a key of it.
    h.play("Down i d Alt-I Enter x");
    // The log shows Down landing on beta, so alpha comes first in the list. In it, i and Alt-I and
    // Enter each send 10, and d sends 132.
    EXPECT_EQ(w->done, (std::vector<std::string>{"10 beta", "132 beta", "10 beta", "10 beta"}));
    // Its import follows the application's Open: off while that is off.
    w->done.clear();
    TView::disableCommands(TCommandSet{cmOpenPacket});
    h.play("i d");
    TView::enableCommands(TCommandSet{cmOpenPacket});
    // With cmOpenPacket off, i produces no entry, while d still sends 132.
    EXPECT_EQ(w->done, std::vector<std::string>{"132 beta"});
}

TEST_F(ListWindowTest, ItsBroadcastReadsTheLinesAgainAndAnEmptyListHasNoLine) {
    TFakeList* w = open(5);
    // With 5 rows the list ends at 3 + 5 = 8.
    EXPECT_EQ(w->list->getBounds(), TRect(1, 3, 27, 8));
    w->lines.clear();
    // This broadcast is not the layout's rereadOn command, so the list keeps its two lines even
    // though lines is now empty.
    message(h.app().deskTop, evBroadcast, cmSystemsListChanged, nullptr);
    EXPECT_EQ(w->list->range, 2);
    message(h.app().deskTop, evBroadcast, cmPacketListChanged, nullptr);
    EXPECT_EQ(w->list->range, 0);
    h.play("d");
    // With nothing in the list, focusedLine has no value, and the log shows "(none)".
    EXPECT_EQ(w->done, std::vector<std::string>{"132 (none)"});
}

}  // namespace
}  // namespace korvan
