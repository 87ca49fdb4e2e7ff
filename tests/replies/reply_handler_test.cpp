/*
 * Exercises the reply handler window for board B. It covers the list built from the WORK store's
 * headers, the window's place and title, deleting replies, drafts, sent marks and file requests,
 * refusing symbolic links, and the preview. Each test writes store entries with add() or
 * ReplyStore directly, then open() creates the window on a HeadlessApp the test owns, with boxes
 * drawn on its screen through a WindowedPort. Keys queued before open() answer boxes shown while
 * the list loads, and app.play answers the question a Delete asks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "editor/editor_dialog.h"
#include "platform/file_system.h"
#include "outgoing/open_board.h"
#include "replies/reply_handler.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"
#include "ui/commands.h"
#include "ui/services.h"
#include "ui/windowed_port.h"

namespace korvan {
namespace {

using namespace korvan::testing;

class ReplyHandlerTest : public ::testing::Test {
protected:
    ReplyHandlerTest() : cwd(dir.path()) {
        setLanguage(kEnglish);
        config() = defaultConfig(dir.path());
        // Two conferences are named, 2 General and 40000 with a name longer than the list's
        // column, which the listing tests rely on.
        dir.write("B/CONTROL.DAT",
                  "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n1\r\n"
                  "2\r\nGeneral\r\n40000\r\nA conference with a name longer than the column\r\n");
    }
    ~ReplyHandlerTest() override {
        EditorDialogProc = nullptr;
        config() = TConfigRec{};
    }

    // A private entry is listed under its addressee instead of its area name.
    void add(long n, const char* subject, std::int16_t area, const char* privateTo = nullptr) {
        TReplyHeader h;
        h.Subject = subject;
        h.Area = area;
        if (privateTo) {
            h.Private = true;
            h.To = privateTo;
        }
        ASSERT_TRUE(store.writeHeader(n, h, nullptr));
    }
    TReplyHandler* open(HeadlessApp& app) {
        screen = std::make_unique<WindowedPort>(app.app());
        services = std::make_unique<Services>(config(), *screen, app.app(), realFileSystem());
        EditorDialogProc = editorDialogs(*services);
        auto board = std::make_shared<OpenBoard>(config(), "B", kSystemsInf, realFileSystem());
        auto* w = new TReplyHandler(app.app().deskTop->getExtent(), board, *services, {});
        app.desktopInsert(w);
        app.runUntilIdle();
        return w;
    }
    // A null list, as after newList(nullptr), reads as no lines.
    std::vector<std::string> lines(TReplyHandler* w) const {
        std::vector<std::string> out;
        if (w->list()->list())
            for (const std::string& s : *w->list()->list()) out.push_back(s);
        return out;
    }

    ScratchDir dir;
    WorkingDirectory cwd;
    // store points at the same B/WORK the handler reads, so tests can write entries and check
    // files underneath the open window.
    ReplyStore store{dir.file("B/WORK"), realFileSystem()};
    ScriptedUserPort port;
    /// Boxes are shown on the screen, as the program shows them.
    std::unique_ptr<WindowedPort> screen;
    std::unique_ptr<Services> services;
};

TEST_F(ReplyHandlerTest, ListsEntriesInStringOrderInTheLowerHalf) {
    add(1, "First", 2);
    add(11, "Eleven", 2);
    add(10, "Ten", 2);
    // 40000 does not fit int16 and is stored as -25536; the list still names conference 40000, so
    // the area is read back as unsigned.
    add(100, "Hundred", static_cast<std::int16_t>(40000));
    add(2, "Secret", 2, "SOMEBODY");
    // A header too short to read is left out of the list rather than failing it.
    dir.write("B/WORK/3.HDR", "short");  // unreadable: left out
    HeadlessApp app;
    TReplyHandler* w = open(app);
    std::string pad(22, ' ');
    // Entries sort by their numbers as strings (01, 02, 10, 100, 11), and numbers under 10 get a
    // leading zero. The Area/To column is 29 wide: General plus 22 spaces, SOMEBODY plus 21, or
    // the long conference name cut to 29.
    EXPECT_EQ(lines(w), (std::vector<std::string>{"01 General" + pad + " First", "02 SOMEBODY" + pad.substr(1) + " Secret",
                                                  "10 General" + pad + " Ten",
                                                  "100 " + std::string("A conference with a name longer").substr(0, 29) + " Hundred",
                                                  "11 General" + pad + " Eleven"}));
    TRect desk = app.app().deskTop->getExtent();
    // The window starts half way down the desktop.
    EXPECT_EQ(w->origin.y, desk.b.y / 2);
    EXPECT_NE(app.screenText().find("Handle Replies To B"), std::string::npos);
    EXPECT_NE(app.screenText().find("Area/To"), std::string::npos);
}

// An entry keeps its whole subject; a wider terminal shows more of it.
TEST_F(ReplyHandlerTest, ListsTheWholeSubject) {
    const std::string subject = "Re: Can't get anymore retries on this modem line";
    add(1, subject.c_str(), 2);
    // At 120 columns the whole 48-character subject appears on screen; the list line itself is
    // never cut.
    HeadlessApp app({120, 25});
    TReplyHandler* w = open(app);
    EXPECT_EQ(lines(w), (std::vector<std::string>{"01 General" + std::string(22, ' ') + " " + subject}));
    EXPECT_NE(app.screenText().find(subject), std::string::npos) << app.screenText();
}

TEST_F(ReplyHandlerTest, DeleteAsksThenErasesTheEntryAndTheListFollowsTheStore) {
    add(1, "Keep", 2);
    add(2, "Drop", 2);
    dir.write("B/WORK/2.OUT", "text\r\n");
    HeadlessApp app;
    TReplyHandler* w = open(app);
    w->list()->focusItem(1);
    // Delete asks first; N leaves the header, while Y removes header and text, and the list loses
    // the line.
    app.keys("Del");
    app.play("N");  // No keeps it
    EXPECT_TRUE(fileExists(realFileSystem(), store.headerPath(2)));
    app.keys("Del");
    app.play("Y");
    EXPECT_FALSE(fileExists(realFileSystem(), store.headerPath(2)));
    EXPECT_FALSE(fileExists(realFileSystem(), store.textPath(2)));
    EXPECT_EQ(lines(w).size(), 1u);

    // Another window wrote an entry: the broadcast rebuilds the list.
    add(3, "New", 2);
    // The cmReplyStoreChanged broadcast makes the list reread the store, picking up entry 3.
    message(app.app().deskTop, evBroadcast, cmReplyStoreChanged, nullptr);
    app.runUntilIdle();
    EXPECT_EQ(lines(w).size(), 2u);

    // An empty list: Delete does nothing, not even ask.
    w->list()->newList(nullptr);
    app.play("Del");
    EXPECT_FALSE(fileExists(realFileSystem(), store.headerPath(2)));
    EXPECT_TRUE(fileExists(realFileSystem(), store.headerPath(1)));
}

TEST_F(ReplyHandlerTest, DraftsAreMarkedAndLinksAreSkippedWithAMessage) {
    add(1, "Ready", 2);
    TReplyHeader h;
    h.Subject = "Unsent";
    h.Area = 2;
    // A Draft entry is listed with a [draft] mark whose 8 characters come out of the area column's
    // padding.
    ASSERT_TRUE(store.saveEntry(2, h, "text\r\n", ReplyStore::EntryState::Draft, nullptr));
    // 3.HDR is made a symbolic link to a file big enough to read as headers; the handler skips it
    // with a box that the queued Enter closes after the capture.
    std::string passwd = dir.write("passwd", std::string(kReplyHeaderSize * 11, 'r'));
    ASSERT_EQ(::symlink(passwd.c_str(), store.headerPath(3).c_str()), 0);
    HeadlessApp app;
    std::string shown;
    app.then([&] { shown = app.screenText(); });
    app.keys("Enter");
    TReplyHandler* w = open(app);
    EXPECT_NE(shown.find("3.HDR is a symbolic link: skipped"), std::string::npos) << shown;
    std::string pad(22, ' ');
    EXPECT_EQ(lines(w), (std::vector<std::string>{"01 General" + pad + " Ready",
                                                  "02 [draft] General" + pad.substr(8) + " Unsent"}));
    // Deleted, a draft leaves nothing behind.
    w->list()->focusItem(1);
    app.keys("Del");
    app.play("Y");
    EXPECT_FALSE(fileExists(realFileSystem(), store.headerPath(2)));
    // Deleting a draft removes its draft file too, and the link's target keeps all its bytes.
    EXPECT_FALSE(fileExists(realFileSystem(), store.draftPath(2)));
    EXPECT_EQ(dir.read("passwd"), std::string(kReplyHeaderSize * 11, 'r'));
    // So does a reply that went up: its mark would hold the number forever.
    ASSERT_TRUE(store.markSent({1}, nullptr));
    w->list()->focusItem(0);
    app.keys("Del");
    app.play("Y");
    EXPECT_FALSE(fileExists(realFileSystem(), store.headerPath(1)));
    EXPECT_FALSE(fileExists(realFileSystem(), store.sentPath(1)));
}

// B/WORK itself is a link to a directory holding a full-sized header; the handler refuses the
// directory, shows a box and lists nothing.
TEST_F(ReplyHandlerTest, AWorkDirectoryThatIsALinkIsRefusedWithAMessage) {
    dir.write("elsewhere/1.HDR", std::string(kReplyHeaderSize, '\0'));
    ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file("B"), nullptr) || directoryExists(realFileSystem(), dir.file("B")));
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("B/WORK").c_str()), 0);
    HeadlessApp app;
    std::string shown;
    app.then([&] { shown = app.screenText(); });
    app.keys("Enter");
    TReplyHandler* w = open(app);
    EXPECT_NE(shown.find("symbolic link"), std::string::npos) << shown;
    EXPECT_TRUE(lines(w).empty());
}

TEST_F(ReplyHandlerTest, ViewShowsTheTextWithTheFooterAndClosesOnEnter) {
    add(1, "Hello", 2);
    // The second line starts with a control byte and a digit; the preview shows the text after
    // them.
    dir.write("B/WORK/1.OUT", "Dear sysop,\r\n\x03" "1Yellow line\r\n");
    dir.write("FOOTER.TXT", "My footer\r\n");
    HeadlessApp app;
    TReplyHandler* w = open(app);
    // viewmsg previews the focused entry, the first here, with FOOTER.TXT shown after the text.
    w->viewmsg();
    app.runUntilIdle();
    std::string screen = app.screenText();
    EXPECT_NE(screen.find("Message Preview"), std::string::npos);
    EXPECT_NE(screen.find("Dear sysop,"), std::string::npos);
    EXPECT_NE(screen.find("Yellow line"), std::string::npos);
    EXPECT_NE(screen.find("My footer"), std::string::npos);
    app.play("Enter");
    EXPECT_EQ(app.screenText().find("Message Preview"), std::string::npos);
}

TEST_F(ReplyHandlerTest, RequestedFilesShowAsALineThatCanBeViewedAndCancelled) {
    add(1, "Hello", 2);
    // DOOR.ID's CONTROLNAME becomes the addressee of the request line, padded like the area
    // column, and B.REQ's file names follow REQUEST:.
    dir.write("B/DOOR.ID", "CONTROLNAME = MAILDOOR\r\n");
    dir.write("B/WORK/B.REQ", "FILE1.ZIP\r\nFILE2.ZIP\r\n");
    HeadlessApp app;
    TReplyHandler* w = open(app);
    std::string to = "MAILDOOR" + std::string(21, ' ');
    ASSERT_EQ(lines(w), (std::vector<std::string>{"01 General" + std::string(22, ' ') + " Hello",
                                                  "REQ " + to + " REQUEST: FILE1.ZIP FILE2.ZIP"}));
    w->list()->focusItem(1);
    w->viewmsg();
    app.runUntilIdle();
    EXPECT_NE(app.screenText().find(" B.REQ "), std::string::npos) << app.screenText();
    EXPECT_NE(app.screenText().find("FILE2.ZIP"), std::string::npos);
    // The preview window is closed directly, and select() brings the handler back to the front so
    // the next Del reaches it.
    static_cast<TWindow*>(app.app().deskTop->current)->close();
    app.runUntilIdle();
    // Delete cancels the requests, after asking; the entries stay.
    w->select();
    w->list()->focusItem(1);
    app.keys("Del");
    // Y deletes B.REQ only; header 1 stays and the list keeps its single reply line.
    app.play("Y");
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/WORK/B.REQ")));
    EXPECT_TRUE(fileExists(realFileSystem(), store.headerPath(1)));
    EXPECT_EQ(lines(w).size(), 1u);
}

}  // namespace
}  // namespace korvan
