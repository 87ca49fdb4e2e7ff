#include "tv/thelpwindow.h"

#include <gtest/gtest.h>

#include "platform/disk.h"
#include "support/scratch_dir.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"

namespace korvan {
namespace {

using testing::HeadlessApp;
using testing::ScratchDir;

constexpr const char* kHelp =
    "KORVAN HELP 1\r\n"
    ".topic 0 Main\r\n"
    "See {second:2} or {third:3}.\r\n"
    "Plain line.\r\n"
    ".topic 2 Second\r\n"
    "Back to {main:0}.\r\n"
    ".topic 3 Third\r\n"
    "Line 1\r\nLine 2\r\nLine 3\r\nLine 4\r\nLine 5\r\nLine 6\r\nLine 7\r\nLine 8\r\nLine 9\r\n"
    "Line 10\r\nLine 11\r\nLine 12\r\n";

struct HelpFixture {
    HelpFixture() : h({40, 12}) {
        std::string err;
        EXPECT_TRUE(file.parse(kHelp, &err)) << err;
        h.useIdentityPalette();
    }
    /// Runs a help window on `context` (36x8 at the desktop's top left)
    /// with the keys queued so far.
    std::uint16_t run(std::uint16_t context) {
        win = new THelpWindow(TRect(0, 0, 36, 8), file, context);
        win->options &= static_cast<std::uint16_t>(~ofCentered);
        std::uint16_t r = TProgram::deskTop->execView(win);
        return r;
    }
    ~HelpFixture() { delete win; }
    HelpFile file;
    HeadlessApp h;
    THelpWindow* win = nullptr;
};

TEST(THelpWindow, ShowsTheTopicWithItsCrossReferences) {
    HelpFixture f;
    std::string screen;
    int text = 0, link = 0, selected = 0;
    f.h.then([&] {
        screen = f.h.screenRows(1, 3);
        text = f.h.paletteIndexAt({1, 2});      // "S" of "See"
        selected = f.h.paletteIndexAt({5, 2});  // "second", selected first
        link = f.h.paletteIndexAt({15, 2});     // "third"
    });
    f.h.keys("Esc");
    EXPECT_EQ(f.run(0), cmClose);
    EXPECT_EQ(screen, "╔═[■]══════════ Main ══════════[↑]═╗░░░░\n"
                      "║See second or third.              ▲░░░░\n"
                      "║Plain line.                       ▒░░░░");
    // Cyan window entries: text, cross-reference, selected cross-reference.
    EXPECT_EQ(text, 21);
    EXPECT_EQ(selected, 23);
    EXPECT_EQ(link, 22);
}

TEST(THelpWindow, TabMovesBetweenLinksAndEnterFollows) {
    HelpFixture f;
    std::string title, back;
    // Tab to "third", Enter: the third topic; Backspace: back to the first.
    f.h.keys("Tab Enter");
    f.h.then([&] { title = f.win->title + "|" + f.win->viewer->topic().lines[0]; });
    f.h.keys("Backspace");
    f.h.then([&] { back = f.win->title + "|" + std::to_string(f.win->viewer->selected()); });
    f.h.keys("Shift-Tab Shift-Tab Enter Esc");
    f.run(0);
    EXPECT_EQ(title, "Third|Line 1");
    EXPECT_EQ(back, "Main|0");
    // Shift-Tab wraps round: "third", then "second".
    EXPECT_EQ(f.win->title, "Second");
}

TEST(THelpWindow, ScrollsLongTopics) {
    HelpFixture f;
    std::string top;
    f.h.keys("PgDn");
    f.h.then([&] { top = f.h.screenRows(2, 2); });
    f.h.keys("Esc");
    f.run(3);
    // Six rows show; a page is five rows.
    EXPECT_EQ(top, "║Line 6                            ▲░░░░");
}

TEST(THelpWindow, AnUnknownContextSaysThereIsNoHelp) {
    HelpFixture f;
    std::string screen;
    f.h.then([&] { screen = f.h.screenRows(1, 3); });
    f.h.keys("Esc");
    f.run(4711);
    EXPECT_EQ(screen, "╔═[■]══════════ Help ══════════[↑]═╗░░░░\n"
                      "║                                  ▲░░░░\n"
                      "║  No help is available in this con▒░░░░");
}

TEST(HelpFiles, AreFoundBesideTheProgramOrInItsShareDirectory) {
    ScratchDir dir;
    dir.write("bin/KORVAN_E.HLP", kHelp);
    dir.write("share/korvan/KORVAN_D.HLP", kHelp);
    EXPECT_EQ(findHelpFile(realFileSystem(), "KORVAN_E.HLP", dir.file("bin")), dir.file("bin/KORVAN_E.HLP"));
    EXPECT_EQ(findHelpFile(realFileSystem(), "KORVAN_D.HLP", dir.file("bin/")), dir.file("bin/../share/korvan/KORVAN_D.HLP"));
    // A file that is in neither place is not found, even in the working
    // directory.
    testing::WorkingDirectory cwd(dir.path());
    dir.write("KORVAN_X.HLP", kHelp);
    EXPECT_EQ(findHelpFile(realFileSystem(), "KORVAN_X.HLP", dir.file("bin")), "");
    // The build puts both help files beside the programs, this test's too.
    for (const char* name : {"KORVAN_E.HLP", "KORVAN_D.HLP"}) {
        std::string path = findHelpFile(realFileSystem(), name);
        ASSERT_NE(path, "") << name;
        HelpFile f;
        std::string err;
        EXPECT_TRUE(f.load(realFileSystem(), path, &err)) << err;
        EXPECT_TRUE(f.has(0));
    }
}

}  // namespace
}  // namespace korvan
