// What the packet manager and the system manager have in common as list
// windows, checked on both.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "managers/manager_test_support.h"
#include "managers/pkt_manager.h"
#include "managers/system_manager.h"
#include "settings/language.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"
#include "ui/commands.h"

namespace korvan {
namespace {

using testing::board;

// Opens a packet manager or a system manager on the fixture's desktop and checks what both list
// windows share, running each test once per kind.
class ManagerWindowsTest : public testing::ManagerTest {
protected:
    /// One manager: how to make it, where it stands on an 80x25 screen.
    struct Kind {
        const char* name;
        std::function<TListWindow*(ManagerWindowsTest&)> open;
        // Screen column of the window's left edge, added to the window-relative columns of the
        // colour checks.
        int left;
        TRect bounds;       ///< on the 80x25 screen's desktop
        TRect grown;        ///< after the screen grows to 100x30
        TRect madeWider;    ///< made on the 100x30 screen
        // The window number it must carry.
        short number;
        std::uint16_t helpCtx;
        /// Gives the list two lines.
        std::function<void(ManagerWindowsTest&)> twoLines;
    };

    // The packet manager takes columns 0-35 and the system manager 35-80. Growing the screen by 20
    // columns and 5 rows moves each window by (20,5), for example (0,7,35,23) to (20,12,55,28).
    // One made on the larger screen keeps its columns and only moves down 5.
    static std::vector<Kind> kinds() {
        return {
            {"packet manager", [](ManagerWindowsTest& t) { return t.open<TPktManager>(); }, 0,
             TRect(0, 7, 35, 23), TRect(20, 12, 55, 28), TRect(0, 12, 35, 28), 1, hcPacketManager,
             [](ManagerWindowsTest& t) {
                 t.packet("A.QWK");
                 t.packet("B.QWK");
             }},
            {"system manager", [](ManagerWindowsTest& t) { return t.open<TSystemManager>(); }, 35,
             TRect(35, 7, 80, 23), TRect(55, 12, 100, 28), TRect(35, 12, 80, 28), 2, hcSystemManager,
             [](ManagerWindowsTest& t) { t.writeSystems({board("A", "One"), board("B", "Two")}); }},
        };
    }

    /// Takes the window off the desktop and the screen back to 80x25.
    void close(TListWindow* w) {
        // Running until idle lets the desktop redraw at 80x25 before the next window opens.
        TView::destroy(w);
        h.app().setScreenSize(80, 25);
        h.runUntilIdle();
    }

    // The list's lines as its box gives them, up to range.
    std::vector<std::string> lines(TListWindow* w) {
        std::vector<std::string> out;
        for (int i = 0; i < w->list->range; ++i) out.push_back(w->list->getText(i, 255));
        return out;
    }
};

TEST_F(ManagerWindowsTest, PlaceFlagsAndGrowth) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        TListWindow* win = k.open(*this);
        EXPECT_EQ(win->getBounds(), k.bounds);
        EXPECT_EQ(win->number, k.number);
        EXPECT_EQ(win->flags, wfMove);
        EXPECT_FALSE(win->getState(sfShadow));
        EXPECT_EQ(win->getHelpCtx(), k.helpCtx);
        // It keeps its distance to the desktop's lower-right corner.
        h.app().setScreenSize(100, 30);
        EXPECT_EQ(win->getBounds(), k.grown);
        // Made on a wider desktop it still covers its own columns.
        TView::destroy(win);
        win = k.open(*this);
        EXPECT_EQ(win->getBounds(), k.madeWider);
        close(win);
    }
}

TEST_F(ManagerWindowsTest, ColoursComeFromTheirOwnPalette) {
    // With the identity palette each cell's attribute is the palette index itself, so colours can
    // be checked as entry numbers.
    h.useIdentityPalette();
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        k.twoLines(*this);
        TListWindow* win = k.open(*this);
        // The cell's attribute is the application palette entry it was drawn
        // with; columns count from the window's left edge.
        int bar = win->size.x - 3;
        const struct {
            TPoint at;
            int entry;
            const char* what;
        } cases[] = {
            {{0, 8}, 9, "active frame"},
            {{3, 9}, 4, "menu hot letter"},
            {{4, 9}, 2, "menu text"},
            {{2, 10}, 13, "heading"},
            {{2, 11}, 58, "focused line"},
            {{2, 12}, 57, "other line"},
            {{bar, 11}, 12, "scroll bar arrow"},
            {{bar, 14}, 12, "scroll bar page"},
        };
        for (const auto& c : cases) EXPECT_EQ(h.paletteIndexAt({k.left + c.at.x, c.at.y}), c.entry) << c.what;
        // The window's own palette is compared byte for byte.
        EXPECT_EQ(*win->getPalette(), std::string("\x08\x09\x0A\x0C\x0C\x0D\x0E\x0F"
                                                  "\x28\x29\x2A\x2B\x2C\x2D\x08\x2F"
                                                  "\x30\x31\x32\x33\x34\x35\x36\x37"
                                                  "\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F"
                                                  "\x02\x03\x04\x05\x06\x07"));
        close(win);
    }
}

TEST_F(ManagerWindowsTest, AnEmptyListDoesNothing) {
    // No packets, a packet directory that is not there, no SYSTEMS.INF.
    const struct {
        const char* what;
        std::function<TListWindow*(ManagerWindowsTest&)> open;
        std::string qwkPath;
        const char* keys;
        TPoint click;
    } cases[] = {
        {"no packets", [](ManagerWindowsTest& t) { return t.open<TPktManager>(); }, "",
         "i d Del Alt-I Alt-D Space Enter", {5, 11}},
        {"no packet directory", [](ManagerWindowsTest& t) { return t.open<TPktManager>(); }, "MISSING/",
         "i d Del Alt-I Alt-D Space Enter", {5, 11}},
        {"no SYSTEMS.INF", [](ManagerWindowsTest& t) { return t.open<TSystemManager>(); }, "",
         "Enter e i Alt-I Alt-D Alt-E Space Del", {40, 11}},
    };
    // QwkPath is either the scratch directory or its missing MISSING/ subdirectory. Every key and
    // a double click where a line would be must leave the screen unchanged and call nothing on the
    // host.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config().QwkPath = dir.path() + c.qwkPath;
        TListWindow* win = c.open(*this);
        EXPECT_EQ(win->list->range, 0);
        std::string before = h.screenText();
        TRect area = win->getBounds();
        area.move(0, 1);  // below the menu bar
        EXPECT_NE(testing::screenArea(h, area).find("║ <empty>"), std::string::npos);
        h.play(c.keys);
        h.click(c.click, true);
        h.runUntilIdle();
        EXPECT_EQ(h.screenText(), before);  // no box, no info window came up
        EXPECT_TRUE(host.opened.empty());
        EXPECT_TRUE(host.entered.empty());
        close(win);
    }
}

TEST_F(ManagerWindowsTest, TheirBroadcastRereadsTheList) {
    const struct {
        const char* what;
        std::function<TListWindow*(ManagerWindowsTest&)> open;
        std::function<void(ManagerWindowsTest&)> before, after;
        std::uint16_t broadcast;
        std::vector<std::string> lines;
        const char* row12;
    } cases[] = {
        {"packet manager", [](ManagerWindowsTest& t) { return t.open<TPktManager>(); },
         [](ManagerWindowsTest& t) {
             t.packet("A.QWK");
             t.packet("C.QWK");
         },
         [](ManagerWindowsTest& t) { t.packet("B.QWK"); }, cmPacketListChanged,
         {"A.QWK         03-07-1995 0kB", "B.QWK         03-07-1995 0kB", "C.QWK         03-07-1995 0kB"}, "B.QWK"},
        {"system manager", [](ManagerWindowsTest& t) { return t.open<TSystemManager>(); },
         [](ManagerWindowsTest& t) { t.writeSystems({board("A", "One")}); },
         [](ManagerWindowsTest& t) { t.writeSystems({board("A", "One"), board("B", "Two")}); },
         cmSystemsListChanged, {"A         One", "B         Two"}, "B         Two"},
    };
    // Down first moves focus to the second line, so the return of focus to 0 after the reread
    // shows. The other manager's broadcast must leave the list as it was. Row 12, the window's
    // second list line, then shows the new middle entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before(*this);
        TListWindow* win = c.open(*this);
        h.play("Down");
        c.after(*this);
        // The other manager's broadcast is not for it.
        message(TProgram::deskTop, evBroadcast, c.broadcast == cmPacketListChanged ? cmSystemsListChanged : cmPacketListChanged, nullptr);
        h.runUntilIdle();
        EXPECT_NE(lines(win), c.lines);
        message(TProgram::deskTop, evBroadcast, c.broadcast, nullptr);
        h.runUntilIdle();
        EXPECT_EQ(lines(win), c.lines);
        EXPECT_EQ(win->list->focused, 0);
        EXPECT_NE(h.screenRows(12, 12).find(c.row12), std::string::npos);
        close(win);
    }
}

TEST_F(ManagerWindowsTest, ALanguageChangeReachesTitleMenuAndHeadings) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        k.twoLines(*this);
        setLanguage(kGerman);
        // The screen of a window made in German is the reference.
        TListWindow* fresh = k.open(*this);
        std::string german = h.screenText();
        close(fresh);
        setLanguage(kEnglish);
        TListWindow* win = k.open(*this);
        ASSERT_NE(h.screenText(), german);
        setLanguage(kGerman);
        // applyLanguage must redraw the existing window to exactly the reference screen, title,
        // menu and headings included.
        win->applyLanguage();
        h.runUntilIdle();
        EXPECT_EQ(h.screenText(), german);
        close(win);
        setLanguage(kEnglish);
    }
}

}  // namespace
}  // namespace korvan
