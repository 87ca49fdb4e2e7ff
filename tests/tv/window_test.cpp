#include "tv/twindow.h"

#include <gtest/gtest.h>

#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "tv/tstatictext.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

// Two overlapping windows on a 60x20 screen: "One" (number 1) behind
// "Two" (number 2). The desktop starts on screen row 1.
struct TwoWindows {
    HeadlessApp h{{60, 20}};
    TWindow* one = new TWindow(TRect(2, 1, 30, 9), "One", 1);
    TWindow* two = new TWindow(TRect(20, 4, 50, 12), "Two", 2);
    TwoWindows() {
        one->insert(new TStaticText(TRect(1, 1, 27, 7), "first"));
        two->insert(new TStaticText(TRect(1, 1, 29, 7), "second"));
        h.desktopInsert(one);
        h.desktopInsert(two);
    }
    TDeskTop* desk() { return TProgram::deskTop; }
};

TEST(TWindow, DrawsFramesTitlesNumbersAndIcons) {
    TwoWindows t;
    t.h.runUntilIdle();
    // The front window is active: double frame, close and zoom icons,
    // resize corner. The one behind is passive: single frame, number only.
    EXPECT_EQ(t.h.screenRows(1, 13),
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░┌────────── One ─────────1─┐░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░│first                     │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░│                          │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░│                 ╔═[■]═══════ Two ══════2═[↑]═╗░░░░░░░░░░\n"
              "░░│                 ║second                      ║░░░░░░░░░░\n"
              "░░│                 ║                            ║░░░░░░░░░░\n"
              "░░│                 ║                            ║░░░░░░░░░░\n"
              "░░└─────────────────║                            ║░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                            ║░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                            ║░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░╚═══════════════════════════─┘░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░");
    EXPECT_EQ(t.desk()->current, t.two);
}

TEST(TWindow, NextPreviousAndAltDigitSelect) {
    TwoWindows t;
    auto* three = new TWindow(TRect(5, 8, 40, 16), "Three", 3);
    t.h.desktopInsert(three);
    // Next brings the back-most window to the front, previous sends the
    // front window to the back, Alt-digit picks by number.
    const struct {
        const char* keys;
        TWindow* front;
    } steps[] = {
        {"F6", t.one}, {"F6", t.two}, {"F6", three}, {"Shift-F6", t.two},
        {"Alt-2", t.two}, {"Alt-3", three}, {"Alt-1", t.one}, {"Alt-9", t.one},
    };
    for (const auto& s : steps) {
        t.h.play(s.keys);
        EXPECT_EQ(t.desk()->current, s.front) << s.keys;
        EXPECT_EQ(t.desk()->first(), s.front) << s.keys;
        EXPECT_TRUE(s.front->getState(sfActive)) << s.keys;
    }
}

// A view that refuses every question, as an editor with unsaved text does.
class Refusing : public TView {
public:
    using TView::TView;
    bool valid(std::uint16_t) override { return false; }
};

TEST(TWindow, OnlyAViewThatAsksToBeAskedHoldsTheFocusAgainstNextAndPrevious) {
    TwoWindows t;
    auto* refusing = new Refusing(TRect(1, 1, 5, 2));
    refusing->options |= ofSelectable;
    t.two->insert(refusing);
    t.h.play("Shift-F6");
    EXPECT_EQ(t.desk()->current, t.one);
    t.h.play("F6");
    EXPECT_EQ(t.desk()->current, t.two);
    // Asked at every level down to it.
    refusing->options |= ofValidate;
    t.two->options |= ofValidate;
    t.h.play("Shift-F6");
    EXPECT_EQ(t.desk()->current, t.two);
}

TEST(TWindow, ZoomFillsTheDesktopAndBack) {
    TwoWindows t;
    t.h.play("F5");
    EXPECT_EQ(t.two->getBounds(), TRect(0, 0, 60, 18));
    EXPECT_EQ(t.h.screenRows(1, 1), "╔═[■]══════════════════════ Two ═════════════════════2═[↕]═╗");
    t.h.play("F5");
    EXPECT_EQ(t.two->getBounds(), TRect(20, 4, 50, 12));
    // A double click on the title bar zooms too, as does the zoom icon.
    t.h.click({35, 5}, true);
    t.h.runUntilIdle();
    EXPECT_EQ(t.two->getBounds(), TRect(0, 0, 60, 18));
    t.h.click({56, 1});
    t.h.runUntilIdle();
    EXPECT_EQ(t.two->getBounds(), TRect(20, 4, 50, 12));
}

TEST(TWindow, KeyboardMoveAndResize) {
    const struct {
        const char* keys;
        TRect want;
    } cases[] = {
        // Arrows move, Shift+arrows resize, Enter keeps it.
        {"Ctrl-F5 Right Right Down Enter", TRect(22, 5, 52, 13)},
        {"Ctrl-F5 Shift-Right Shift-Down Shift-Down Enter", TRect(20, 4, 51, 14)},
        // Esc puts it back.
        {"Ctrl-F5 Left Left Shift-Up Esc", TRect(20, 4, 50, 12)},
        // It cannot shrink below 16x6 nor grow past the desktop.
        {"Ctrl-F5 Shift-Up Shift-Up Shift-Up Shift-Up Enter", TRect(20, 4, 50, 10)},
        // Moving up stops at the desktop's top line.
        {"Ctrl-F5 Up Up Up Up Up Up Enter", TRect(20, 0, 50, 8)},
    };
    for (const auto& c : cases) {
        TwoWindows t;
        t.h.play(c.keys);
        EXPECT_EQ(t.two->getBounds(), c.want) << c.keys;
    }
}

TEST(TWindow, MouseMoveAndResize) {
    TwoWindows t;
    // Drag the title bar from (30,5) to (25,9): the window moves by (-5,4).
    t.h.drag({30, 5}, {25, 9});
    t.h.runUntilIdle();
    EXPECT_EQ(t.two->getBounds(), TRect(15, 8, 45, 16));
    // Drag the bottom-right corner (screen 44,16) by (+4,+1).
    t.h.drag({44, 16}, {48, 17});
    t.h.runUntilIdle();
    EXPECT_EQ(t.two->getBounds(), TRect(15, 8, 49, 17));
    // A click on the passive window behind selects it and brings it up.
    t.h.click({5, 3});
    t.h.runUntilIdle();
    EXPECT_EQ(t.desk()->current, t.one);
}

TEST(TWindow, CloseWithKeyAndIcon) {
    TwoWindows t;
    t.h.play("Alt-F3");
    EXPECT_EQ(t.desk()->current, t.one);
    EXPECT_EQ(t.desk()->indexOf(t.two), -1);
    // The close icon acts on release over it.
    t.h.click({5, 2});
    t.h.runUntilIdle();
    EXPECT_EQ(t.desk()->current, nullptr);
    // With no window left the window commands are disabled.
    for (std::uint16_t c : {cmClose, cmZoom, cmResize, cmNext, cmPrev})
        EXPECT_FALSE(TView::commandEnabled(c)) << c;
}

TEST(TWindow, FlagsForbidWhatTheyDoNotAllow) {
    TwoWindows t;
    t.two->flags = 0;
    t.one->select();
    t.two->select();
    t.h.runUntilIdle();
    // Without flags the commands are off, and keys, icons and drags do nothing.
    EXPECT_FALSE(TView::commandEnabled(cmClose));
    EXPECT_FALSE(TView::commandEnabled(cmZoom));
    EXPECT_FALSE(TView::commandEnabled(cmResize));
    EXPECT_TRUE(TView::commandEnabled(cmNext));
    t.h.play("Alt-F3 F5 Ctrl-F5 Right Enter");
    t.h.drag({30, 5}, {25, 9});
    t.h.click({23, 5});
    t.h.click({35, 5}, true);
    t.h.runUntilIdle();
    EXPECT_EQ(t.two->getBounds(), TRect(20, 4, 50, 12));
    EXPECT_EQ(t.desk()->indexOf(t.two), 2);
    EXPECT_EQ(t.h.screenRows(5, 5), "░░│                 ╔═══════════ Two ══════════2═╗░░░░░░░░░░");
}

TEST(TWindow, FollowsAScreenSizeChange) {
    TwoWindows t;
    t.h.backend().resize(120, 40);
    t.h.runUntilIdle();
    // Windows keep their place relative to the desktop (18 rows become 38);
    // the status line stays at the bottom.
    EXPECT_EQ(TProgram::deskTop->getBounds(), TRect(0, 1, 120, 39));
    EXPECT_EQ(t.two->getBounds(), TRect(40, 8, 100, 25));
    EXPECT_EQ(t.h.screenRows(39, 39), " Alt-X Exit");
    t.h.backend().resize(60, 20);
    t.h.runUntilIdle();
    EXPECT_EQ(t.two->getBounds(), TRect(20, 4, 50, 12));
}

TEST(TWindow, ComesBackWholeAfterTheScreenShrinksAndGrows) {
    // At a small size windows and their views are clamped (to the minimum
    // window size, to no width); back at the first size everything stands
    // where it stood, whatever way the screen took.
    const std::vector<std::vector<std::pair<int, int>>> paths = {
        {{30, 8}}, {{10, 3}}, {{30, 8}, {45, 12}}, {{120, 40}}, {{120, 40}, {20, 5}}, {{61, 19}, {59, 21}},
    };
    for (const auto& path : paths) {
        TwoWindows t;
        TView* text = t.two->first();
        const TRect one = t.one->getBounds(), two = t.two->getBounds(), inside = text->getBounds();
        const std::string screen = t.h.screenText();
        std::string steps;
        for (auto [w, hgt] : path) {
            steps += std::to_string(w) + "x" + std::to_string(hgt) + " ";
            t.h.backend().resize(w, hgt);
            t.h.runUntilIdle();
        }
        t.h.backend().resize(60, 20);
        t.h.runUntilIdle();
        SCOPED_TRACE(steps);
        EXPECT_EQ(t.one->getBounds(), one);
        EXPECT_EQ(t.two->getBounds(), two);
        EXPECT_EQ(text->getBounds(), inside);
        EXPECT_EQ(t.h.screenText(), screen);
    }
}

TEST(TWindow, AfterAMoveResizingStartsFromTheNewPlace) {
    TwoWindows t;
    t.h.backend().resize(120, 40);
    t.h.runUntilIdle();
    t.two->moveTo(10, 2);
    t.h.backend().resize(60, 20);
    t.h.runUntilIdle();
    EXPECT_EQ(t.two->getBounds(), TRect(5, 1, 35, 9));
}

}  // namespace
}  // namespace korvan
