/*
 * Builds a REP for one system whose work store holds a single reply, and checks the progress the
 * build reports through the user port. The port must see a begin, one "Creating REP file" step and
 * an end, the build must return 0 and leave the desktop's window count unchanged, and MYBBS.REP
 * must be written under RepPath. A fixed clock pins the build's local time.
 */
#include "replies/rep_window.h"

#include <gtest/gtest.h>

#include "outgoing/open_board.h"
#include "outgoing/reply_store.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "ui/services.h"

namespace korvan {
namespace {

using namespace korvan::testing;

TEST(RepWindow, TheBuildSaysCreatingThroughThePortUntilItIsDone) {
    setLanguage(kEnglish);
    ScratchDir dir;
    WorkingDirectory cwd(dir.path());
    FixedClock clock;
    clock.setLocal(2026, 12, 16, 21, 7);
    TSystemRec rec;
    rec.BBSID = "MYBBS";
    rec.UserName = "SAM CALLER";
    rec.Archiver = 0;
    writeSystemsList(dir.file("SYSTEMS.INF"), {rec});
    TConfigRec cfg = defaultConfig(dir.path());
    cfg.RepPath = dir.file("REP/");
    // The REP directory is created up front so the build has somewhere to write MYBBS.REP.
    ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file("REP"), nullptr));
    ReplyStore store(dir.file("MYBBS/WORK"), realFileSystem());
    TReplyHeader h;
    h.To = "ALL";
    h.Subject = "x";
    ASSERT_TRUE(store.writeHeader(1, h, nullptr));
    ASSERT_TRUE(store.writeText(1, "text\r\n", nullptr));

    ScriptedUserPort port;
    HeadlessApp app;
    Services services(cfg, port, app.app(), realFileSystem());
    OpenBoard board(cfg, "MYBBS", dir.file("SYSTEMS.INF"), realFileSystem());
    // The subview count is taken before the build to show that no progress window is left on the
    // desktop afterwards.
    std::size_t windows = app.app().deskTop->subviews().size();
    EXPECT_EQ(buildRepShowingProgress(services, clock, board), 0);
    using P = ScriptedUserPort::Progress;
    EXPECT_EQ(port.progress(), (std::vector<P>{{P::Begin, ""}, {P::Step, "Creating REP file"}, {P::End, ""}}));
    EXPECT_EQ(app.app().deskTop->subviews().size(), windows);
    EXPECT_TRUE(fileExists(realFileSystem(), dir.file("REP/MYBBS.REP")));
}

}  // namespace
}  // namespace korvan
