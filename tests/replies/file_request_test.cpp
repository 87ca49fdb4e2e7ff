/*
 * Tests the file request window, where picking a line of a board's new-files listing asks whether
 * to request that file. What happens next depends on the board's systems list entry and its
 * DOOR.ID: the name is appended to WORK/B.REQ, written as a control message into the reply store,
 * refused, or reported as unsupported. The fixture builds board B in a scratch directory, with a
 * listing, a WORK directory and the services that show boxes. `system` must run before `request`,
 * because `board` reads the door and systems list when it is opened.
 */
#include "editor/editor_dialog.h"
#include "replies/file_request.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "outgoing/open_board.h"
#include "outgoing/reply_store.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "ui/services.h"
#include "ui/windowed_port.h"

namespace korvan {
namespace {

using namespace korvan::testing;

// The name is the text after any leading blanks, up to the next blank. A line with no blank after
// the name, a blank line, or one whose first word is not a file name gives an empty string. In the
// second case the backslash sequences are not part of the result.
TEST(RequestedFileName, IsTheLineUpToItsFirstBlank) {
    const std::pair<std::string, std::string> cases[] = {
        {"FILE1.ZIP  12345  A file", "FILE1.ZIP"},
        {"  \\RDRED.ZIP\\#WH 1 coloured", "RED.ZIP"},
        {"NOBLANK.ZIP", ""},
        {"   ", ""},
        {"\xC4\xC4\xC4 frame", ""},
    };
    for (const auto& [line, name] : cases) EXPECT_EQ(requestedFileName(line), name) << line;
}

class FileRequestTest : public ::testing::Test {
protected:
    // `dir` is declared before `cwd`, so it exists when its path is used here.
    FileRequestTest() : cwd(dir.path()) {
        setLanguage(kEnglish);
        config() = defaultConfig(dir.path());
        // Its header and blank line come first, so the first file sits on the third line: two
        // Downs from the top reach FILE1.ZIP.
        dir.write("B/NEWFILES.DAT", "New files\r\n\r\nFILE1.ZIP  1234  First\r\nFILE2.ZIP  99  Second\r\n");
        // Writing a file creates WORK, where B.REQ and the reply store are written.
        dir.write("B/WORK/.keep", "");
        screen = std::make_unique<WindowedPort>(app.app());
        services = std::make_unique<Services>(config(), *screen, app.app(), realFileSystem());
        // The editor dialog hook is global. The destructor clears it and resets the config so
        // later tests start clean.
        EditorDialogProc = editorDialogs(*services);
    }
    ~FileRequestTest() override {
        EditorDialogProc = nullptr;
        config() = TConfigRec{};
    }
    // Rewrites both files. A board opened after this call sees the new values; one opened earlier
    // does not.
    void system(std::uint8_t canRequest, const std::string& doorId) {
        TSystemRec b;
        b.BBSID = "B";
        b.UserName = "SAM";
        b.CanRequest = canRequest;
        writeSystemsList(dir.file("SYSTEMS.INF"), {b});
        dir.write("B/DOOR.ID", doorId);
    }
    /// The board as opened now: its door and systems list entry are read once.
    std::shared_ptr<OpenBoard> board() { return std::make_shared<OpenBoard>(config(), "B", kSystemsInf, realFileSystem()); }
    /// Opens the window, scrolls `down` lines, presses Enter and answers
    /// `answer`; the screen while the first box was up.
    std::string request(int down, std::string_view answer) {
        auto* w = new TFileRequestWindow(app.app().deskTop->getExtent(), dir.file("B/NEWFILES.DAT"), board(), *services);
        app.desktopInsert(w);
        app.runUntilIdle();
        for (int i = 0; i < down; ++i) app.keys("Down");
        app.keys("Enter");
        std::string shown;
        // The capture is queued before the answer is played, so `shown` holds the screen while the
        // question box is up.
        app.then([&] { shown = app.screenText(); });
        app.play(answer);
        return shown;
    }
    ScratchDir dir;
    WorkingDirectory cwd;
    HeadlessApp app;
    ScriptedUserPort port;
    /// Boxes are shown on the screen, as the program shows them.
    std::unique_ptr<WindowedPort> screen;
    std::unique_ptr<Services> services;
};

TEST_F(FileRequestTest, ALineGoesToTheRequestListAfterTheQuestion) {
    system(1, "CONTROLNAME = MAILDOOR\r\n");
    // FILE1.ZIP is selected. The listing's next line is still visible behind the box.
    std::string shown = request(2, "Y");
    EXPECT_NE(shown.find("Request file FILE1.ZIP ?"), std::string::npos) << shown;
    EXPECT_NE(shown.find("FILE2.ZIP  99  Second"), std::string::npos);
    // Each accepted request is one CRLF-ended line, appended in the order chosen.
    EXPECT_EQ(dir.read("B/WORK/B.REQ"), "FILE1.ZIP\r\n");
    app.play("Down Enter Y");
    EXPECT_EQ(dir.read("B/WORK/B.REQ"), "FILE1.ZIP\r\nFILE2.ZIP\r\n");
    // Answering N leaves the list as it was.
    app.play("Down Enter N");
    EXPECT_EQ(dir.read("B/WORK/B.REQ"), "FILE1.ZIP\r\nFILE2.ZIP\r\n");
}

TEST_F(FileRequestTest, ABgqwkDoorGetsAControlMessage) {
    // A door named BGQWK gets a reply addressed to it, with the subject "DL:" plus the file name,
    // and no B.REQ is written.
    system(1, "CONTROLNAME=BGQWK\r\n");
    request(2, "Y");
    ReplyStore store(dir.file("B/WORK"), realFileSystem());
    TReplyHeader h;
    ASSERT_TRUE(store.readHeader(1, &h));
    EXPECT_EQ(h.To, "BGQWK");
    EXPECT_EQ(h.Subject, "DL:FILE1.ZIP");
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/WORK/B.REQ")));
}

// A running board's DOOR.ID: it lists FREQ, not REQUEST.
const char* const kBoardDoorId =
    "DOOR = Synchronet\r\nVERSION = 3.21a\r\nSYSTEM = Synchronet BBS for Linux  Version 3.21a\r\n"
    "CONTROLNAME = SBBS\r\nCONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\nCONTROLTYPE = YOURS\r\n"
    "CONTROLTYPE = RESET\r\nCONTROLTYPE = RESETALL\r\nCONTROLTYPE = FILES\r\nCONTROLTYPE = ATTACH\r\n"
    "CONTROLTYPE = OWN\r\nCONTROLTYPE = MAIL\r\nCONTROLTYPE = DELMAIL\r\nCONTROLTYPE = CTRL-A\r\n"
    "CONTROLTYPE = FREQ\r\nCONTROLTYPE = NDX\r\nCONTROLTYPE = TZ\r\nCONTROLTYPE = VIA\r\n"
    "CONTROLTYPE = MSGID\r\nCONTROLTYPE = CONTROL\r\nMIXEDCASE = YES\r\n";

TEST_F(FileRequestTest, ADoorListingFreqGetsOneControlMessagePerFile) {
    // CanRequest is 0 here. The door's FREQ control type alone decides that each file becomes its
    // own message to the CONTROLNAME.
    system(0, kBoardDoorId);
    std::string shown = request(2, "Y");
    EXPECT_NE(shown.find("Request file FILE1.ZIP ?"), std::string::npos) << shown;
    app.play("Down Enter Y");
    ReplyStore store(dir.file("B/WORK"), realFileSystem());
    const char* subjects[] = {"FREQ FILE1.ZIP", "FREQ FILE2.ZIP"};
    for (long n = 1; n <= 2; ++n) {
        TReplyHeader h;
        ASSERT_TRUE(store.readHeader(n, &h)) << n;
        EXPECT_EQ(h.To, "SBBS");
        EXPECT_EQ(h.Subject, subjects[n - 1]);
        // The control messages go to area 0.
        EXPECT_EQ(h.Area, 0);
    }
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/WORK/B.REQ")));
}

TEST_F(FileRequestTest, AFreqNameThatDoesNotFitTheSubjectIsRefused) {
    system(0, kBoardDoorId);
    // The only file line holds a name of 25 characters.
    dir.write("B/NEWFILES.DAT", "New files\r\n\r\nA-VERY-LONG-FILE-NAME.ZIP  1234  Long\r\n");
    auto* w = new TFileRequestWindow(app.app().deskTop->getExtent(), dir.file("B/NEWFILES.DAT"), board(), *services);
    app.desktopInsert(w);
    app.runUntilIdle();
    app.keys("Down Down Enter Y");
    std::string shown;
    app.then([&] { shown = app.screenText(); });
    app.play("Enter");
    EXPECT_NE(shown.find("File name too long for a request"), std::string::npos) << shown;
    // The next free number still being 1 shows that no message was stored.
    EXPECT_EQ(ReplyStore(dir.file("B/WORK"), realFileSystem()).nextFreeNumber(), 1);
}

TEST_F(FileRequestTest, ADoorWithoutRequestsOrControlNameSaysSo) {
    // CanRequest is 0 and the door lists no FREQ, so a notice replaces the question and Enter
    // closes it.
    system(0, "CONTROLNAME=MAILDOOR\r\n");
    std::string notice = request(2, "Enter");
    EXPECT_NE(notice.find("Feature not supported by"), std::string::npos) << notice;
    EXPECT_NE(notice.find("program!"), std::string::npos);
    // The board opened again with a door that takes requests but names no
    // one to send them to.
    system(1, "DOOR=X\r\n");
    // The question is asked, but with no CONTROLNAME nothing is written.
    std::string shown = request(2, "Y Enter");
    EXPECT_NE(shown.find("Request file FILE1.ZIP ?"), std::string::npos) << shown;
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/WORK/B.REQ")));
}

}  // namespace
}  // namespace korvan
