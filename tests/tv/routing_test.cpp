// How events find their views: keys to the focused view with pre- and
// post-processing around it, mouse events to the view under the mouse,
// broadcasts to all, commands up to the application.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tv/headless_app.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tstatictext.h"
#include "tv/twindow.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

std::vector<std::string> gLog;

/// Logs the keys it sees with its name and the phase it saw them in;
/// takes the key `takes` when focused.
class Probe : public TView {
public:
    Probe(TRect r, std::string name, std::uint16_t opts, std::uint16_t takes = 0)
        : TView(r), name_(std::move(name)), takes_(takes) {
        options |= opts;
        eventMask |= evBroadcast;
    }
    void handleEvent(TEvent& event) override {
        TView::handleEvent(event);
        if (event.what == evKeyDown) {
            const char* ph = owner->phase == Phase::preProcess ? "pre"
                           : owner->phase == Phase::postProcess ? "post" : "focused";
            gLog.push_back(name_ + ":" + ph + ":" + keyName(event.keyDown.keyCode));
            if (event.keyDown.keyCode == takes_ && owner->phase == Phase::focused) clearEvent(event);
        } else if (event.what == evBroadcast && event.message.command == 200) {
            gLog.push_back(name_ + ":broadcast");
        } else if (event.what == evMouseDown) {
            gLog.push_back(name_ + ":mouse");
            clearEvent(event);
        }
    }

private:
    std::string name_;
    std::uint16_t takes_;
};

struct RoutingFixture {
    HeadlessApp h{{60, 20}};
    TWindow* w = new TWindow(TRect(0, 0, 40, 12), "W", 1);
    Probe* pre = new Probe(TRect(1, 1, 10, 2), "pre", ofPreProcess);
    Probe* a = new Probe(TRect(1, 2, 10, 3), "a", ofSelectable, kbEnter);
    Probe* b = new Probe(TRect(1, 3, 10, 4), "b", ofSelectable);
    Probe* post = new Probe(TRect(1, 4, 10, 5), "post", ofPostProcess);
    RoutingFixture() {
        gLog.clear();
        w->insert(pre);
        w->insert(a);
        w->insert(b);
        w->insert(post);
        h.desktopInsert(w);
    }
};

TEST(Routing, KeysGoThroughPreFocusedAndPostProcess) {
    RoutingFixture f;
    // b was inserted last, so it has the focus.
    f.h.play("x");
    EXPECT_EQ(gLog, (std::vector<std::string>{"pre:pre:x", "b:focused:x", "post:post:x"}));
    // The window acts on Tab after its subviews had it; a key the focused
    // view takes stops there.
    gLog.clear();
    f.h.play("Tab Enter");
    EXPECT_EQ(gLog, (std::vector<std::string>{"pre:pre:Tab", "b:focused:Tab", "post:post:Tab",
                                              "pre:pre:Enter", "a:focused:Enter"}));
}

TEST(Routing, MouseGoesToTheViewUnderIt) {
    RoutingFixture f;
    f.h.click({3, 3});  // on a: screen row = desktop 1 + a's row 2
    f.h.runUntilIdle();
    EXPECT_EQ(gLog, std::vector<std::string>{});  // the first click selects a
    EXPECT_EQ(f.w->current, f.a);
    f.h.click({3, 3});
    f.h.runUntilIdle();
    EXPECT_EQ(gLog, std::vector<std::string>{"a:mouse"});
}

TEST(Routing, BroadcastsReachEveryView) {
    RoutingFixture f;
    message(f.h.app().deskTop, evBroadcast, 200, nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"post:broadcast", "b:broadcast", "a:broadcast", "pre:broadcast"}));
}

TEST(Routing, UnhandledKeysAndCommandsAreDropped) {
    RoutingFixture f;
    f.h.play("q Alt-Q F12");
    f.h.app().putEvent(TEvent::command(evCommand, 250));
    f.h.runUntilIdle();
    EXPECT_FALSE(f.h.ended());
}

/// A dialog with an input-less layout: two buttons and a default button.
struct DialogFixture {
    HeadlessApp h{{60, 20}};
    TDialog* d = new TDialog(TRect(0, 0, 40, 10), "Choose");
    TButton* first = new TButton(TRect(2, 2, 14, 4), "~F~irst", 150, bfNormal);
    TButton* second = new TButton(TRect(2, 4, 14, 6), "~S~econd", 151, bfNormal);
    TButton* ok = new TButton(TRect(20, 6, 30, 8), "O~K~", cmOK, bfDefault);
    DialogFixture() {
        d->options |= ofCentered;
        d->insert(first);
        d->insert(second);
        d->insert(ok);
        d->focusNext(false);
    }
    /// Runs the dialog; commands 150/151 end it too (as a dialog that
    /// reacts to them would).
    std::uint16_t run(std::string_view keys) {
        h.keys(keys);
        struct Ender : TView {
            Ender() : TView(TRect(0, 0, 0, 0)) { options |= ofPostProcess; }
            void handleEvent(TEvent& e) override {
                if (e.what == evCommand && (e.message.command == 150 || e.message.command == 151)) {
                    endModal(e.message.command);
                    clearEvent(e);
                }
            }
        };
        d->insert(new Ender);
        return TProgram::deskTop->execView(d);
    }
};

TEST(TDialog, ModalResults) {
    const struct {
        const char* keys;
        std::uint16_t want;
    } cases[] = {
        // A focused button acts as the default while it has the focus:
        // Enter presses it.
        {"Enter", 150},
        {"Tab Enter", 151},
        {"Tab Tab Enter", cmOK},
        // Space presses the focused button.
        {"Space", 150},
        // Hot letters, plain and with Alt.
        {"s", 151},
        {"Alt-F", 150},
        {"k", cmOK},
        // Esc cancels; so does Alt-F3 (close).
        {"Esc", cmCancel},
        {"Alt-F3", cmCancel},
    };
    for (const auto& c : cases) {
        DialogFixture f;
        EXPECT_EQ(f.run(c.keys), c.want) << c.keys;
        delete f.d;
    }
}

TEST(TDialog, DisabledButtonsDoNothing) {
    DialogFixture f;
    TView::disableCommand(151);
    f.h.click({14, 9});  // on "Second"
    // Its hot letter and a click do nothing; Tab skips it.
    EXPECT_EQ(f.run("s Tab Space"), cmOK);
    EXPECT_TRUE(f.second->getState(sfDisabled));
    delete f.d;
}

TEST(TDialog, DrawsGrayWithButtonsAndShadows) {
    DialogFixture f;
    std::string shown;
    f.h.then([&] { shown = f.h.screenRows(5, 14); });
    f.run("Esc");
    EXPECT_EQ(shown,
              "░░░░░░░░░░╔═[■]═══════════ Choose ═══════════════╗░░░░░░░░░░\n"
              "░░░░░░░░░░║                                      ║░░░░░░░░░░\n"
              "░░░░░░░░░░║    First   ▄                         ║░░░░░░░░░░\n"
              "░░░░░░░░░░║  ▀▀▀▀▀▀▀▀▀▀▀                         ║░░░░░░░░░░\n"
              "░░░░░░░░░░║   Second   ▄                         ║░░░░░░░░░░\n"
              "░░░░░░░░░░║  ▀▀▀▀▀▀▀▀▀▀▀                         ║░░░░░░░░░░\n"
              "░░░░░░░░░░║                      OK    ▄         ║░░░░░░░░░░\n"
              "░░░░░░░░░░║                    ▀▀▀▀▀▀▀▀▀         ║░░░░░░░░░░\n"
              "░░░░░░░░░░║                                      ║░░░░░░░░░░\n"
              "░░░░░░░░░░╚══════════════════════════════════════╝░░░░░░░░░░");
    delete f.d;
}

}  // namespace
}  // namespace korvan
