// Packing the REP: built under another name and renamed over the old one,
// so a failing or killed archiver leaves the old packet whole; a failure
// is said with the archiver's last lines of error output; nothing of the
// archiver's is left beside the packet.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "outgoing/open_board.h"
#include "outgoing/rep_builder.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

// Gathers the names into a set so the checks ignore listing order. A failed listing fails the test
// through EXPECT_TRUE, but the set gathered so far is still returned.
std::set<std::string> namesIn(const std::string& dir) {
    std::vector<DirEntry> entries;
    EXPECT_TRUE(listDirectory(realFileSystem(), dir, "*", &entries, nullptr));
    std::set<std::string> out;
    for (const DirEntry& e : entries) out.insert(e.name);
    return out;
}

// Each case builds the REP in a fresh scratch directory with an old packet already in place. A
// success must replace it with bytes that begin with the zip signature "PK". A failure must leave
// the old text byte for byte and show exactly one box to the user. The killed case expects 137,
// which is the shell's 128 plus signal 9. The script that exits 0 yet writes nothing still expects
// status 1, so the exit code alone does not decide success.
TEST(RepPacking, OldPacketStaysUntilTheNewOneIsWhole) {
    struct Case {
        const char* name;
        std::string script;  ///< the "zip" run; empty: the real one
        int status;
        std::string box;
    } cases[] = {
        {"the real zip", "", 0, ""},
        {"a failing archiver",
         "echo adding: MYBBS.MSG\necho 'zip I/O error: No space left on device' >&2\n"
         "echo 'zip error: Output file write failure (write error on zip file)' >&2\nexit 50\n",
         50,
         "Error compressing REP file : 50\nzip I/O error: No space left on device\n"
         "zip error: Output file write failure (write error on zip file)"},
        {"an archiver killed halfway", "echo partial > \"$2\"; kill -9 $$\n", 137, "Error compressing REP file : 137"},
        {"an archiver that writes nothing", "exit 0\n", 1, "Error compressing REP file : 1\nThe archiver wrote no "},
    };
    // Every case rebuilds all of its state from nothing, so no file, clock or setting carries over
    // from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScratchDir dir;
        // English and a fixed local clock keep the box text and anything stamped from the clock
        // the same on every run.
        setLanguage(kEnglish);
        FixedClock clock;
        clock.setLocal(2026, 12, 16, 21, 7);
        // The program clock is global. It is cleared right after buildRep so later cases and tests
        // do not read this one.
        setProgramClock(&clock);
        TConfigRec cfg = defaultConfig(dir.path());
        cfg.MsgBasePath = dir.path();
        cfg.RepPath = dir.file("REP/");
        // An empty script leaves PackProg as defaultConfig set it, so the first case runs whatever
        // zip that default names.
        if (!c.script.empty()) {
            // The script goes under bin/ as an executable shell script, and PackProg[1] is pointed
            // at it; the chmod must succeed or the run could not start it.
            dir.write("bin/zip", "#!/bin/sh\n" + c.script);
            ASSERT_EQ(::chmod(dir.file("bin/zip").c_str(), 0755), 0);
            cfg.PackProg[1] = dir.file("bin/zip");
        }
        TSystemRec rec;
        rec.BBSID = "MYBBS";
        rec.UserName = "SAM CALLER";
        rec.Archiver = 0;
        testing::writeSystemsList(dir.file("SYSTEMS.INF"), {rec});
        // These old bytes are what the failure cases compare against after the build.
        dir.write("REP/MYBBS.REP", "old packet");
        dir.write("MYBBS/WORK/1.OUT", "text\r\n");
        testing::ScriptedUserPort port;
        {
            ReplyStore store(dir.file("MYBBS/WORK"), realFileSystem());
            TReplyHeader h;
            h.Subject = "Hi";
            ASSERT_TRUE(store.writeHeader(1, h, nullptr));
        }

        OpenBoard board(cfg, "MYBBS", dir.file("SYSTEMS.INF"), realFileSystem());
        int status = buildRep(port, cfg, clock, board);
        setProgramClock(nullptr);
        EXPECT_EQ(status, c.status);
        // The REP directory must hold the packet name alone in every case, whether the build
        // worked or failed.
        EXPECT_EQ(namesIn(dir.file("REP/")), std::set<std::string>{"MYBBS.REP"});
        if (c.status == 0) {
            // A successful build prints nothing. On failure the printed texts are dumped to show
            // what was said.
            EXPECT_TRUE(port.texts().empty()) << ::testing::PrintToString(port.texts());
            EXPECT_NE(dir.read("REP/MYBBS.REP"), "old packet");
            EXPECT_EQ(dir.read("REP/MYBBS.REP").rfind("PK", 0), 0u);
        } else {
            EXPECT_EQ(dir.read("REP/MYBBS.REP"), "old packet");
            ASSERT_EQ(port.texts().size(), 1u);
            // The box is matched by prefix only, so the archiver's message may run on after the
            // expected start.
            EXPECT_EQ(port.texts()[0].rfind(c.box, 0), 0u) << port.texts()[0];
        }
        // The reply store as it was, and no scratch file in it.
        EXPECT_EQ(namesIn(dir.file("MYBBS/WORK/")), (std::set<std::string>{"1.HDR", "1.OUT"}));
    }
}

}  // namespace
}  // namespace korvan
