/*
 * Builds a board directory and a reply text of at least 100 KiB under a scratch working directory.
 * It opens the reply preview through the shared services on a headless screen and checks, by
 * screen text and scripted keys, that the last line, the footer and the first line can all be
 * reached. The check runs with the close-on-keys flag both set and clear, each time in a fresh app
 * and port.
 */
#include <gtest/gtest.h>

#include "outgoing/open_board.h"
#include "replies/reply_handler.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"
#include "support/tv/headless_app.h"
#include "ui/services.h"

namespace korvan {
namespace {

using namespace korvan::testing;

// The previews of a reply keep its whole text, however long, and their
// scroll bar takes the keyboard.
TEST(ReplyPreview, AHundredKilobyteReplyShowsItsFirstAndLastLinesAndTheFooter) {
    ScratchDir dir;
    WorkingDirectory cwd(dir.path());
    setLanguage(kEnglish);
    config() = defaultConfig(dir.path());
    dir.write("B/CONTROL.DAT", "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n0\r\n2\r\nGeneral\r\n");
    std::string text;
    // Lines are added until the text reaches 100 * 1024 bytes, so n ends as the number of the last
    // line, which the first screen must already show.
    int n = 0;
    while (text.size() < 100 * 1024) text += "Reply line " + std::to_string(++n) + " of a long answer\r\n";
    dir.write("B/WORK/1.OUT", text);
    dir.write("FOOTER.TXT", "The footer\r\n");
    for (bool closeOnKeys : {true, false}) {
        SCOPED_TRACE(closeOnKeys);
        HeadlessApp app;
        ScriptedUserPort port;
        Services services(config(), port, app.app(), realFileSystem());
        OpenBoard board(config(), "B", kSystemsInf, realFileSystem());
        showReplyPreview(services, board, dir.file("B/WORK/1.OUT"), closeOnKeys);
        // The preview opens at the end: before any key is played, the screen holds line n and the
        // footer.
        app.runUntilIdle();
        std::string shown = app.screenText();
        EXPECT_NE(shown.find("Message Preview"), std::string::npos);
        EXPECT_NE(shown.find("Reply line " + std::to_string(n) + " of"), std::string::npos) << shown;
        EXPECT_NE(shown.find("The footer"), std::string::npos) << shown;
        app.play("Ctrl-PgUp");
        EXPECT_NE(app.screenText().find("Reply line 1 of a long answer"), std::string::npos) << app.screenText();
        app.play("PgDn");
        EXPECT_NE(app.screenText().find("Reply line 30 of a long answer"), std::string::npos) << app.screenText();
        app.play("Ctrl-PgDn");
        EXPECT_NE(app.screenText().find("The footer"), std::string::npos) << app.screenText();
    }
    // config() is global state, and resetting it keeps the scratch paths out of the tests that
    // follow.
    config() = TConfigRec{};
}

}  // namespace
}  // namespace korvan
