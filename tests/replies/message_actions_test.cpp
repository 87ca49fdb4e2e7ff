/*
 * Drives the message window's reply actions against a scratch board B, which holds one General
 * message from JOHN DOE, with a second system OTHER listed beside it. The actions are forwarding,
 * stealing a tagline and starting a reply, and each is checked through the reply stores and files
 * it writes and the boxes it shows. Each fixture test opens a TMsgView through open(), then queues
 * keys and screen captures on the headless app before calling an action, because the dialogs the
 * action opens consume that queued input as they appear. The config and the editor-dialog hook are
 * process-wide, so the destructor resets both.
 */
#include <gtest/gtest.h>

#include "editor/editor_dialog.h"
#include "msgbase/message_base.h"
#include "platform/file_system.h"
#include "reader/msg_view.h"
#include "outgoing/open_board.h"
#include "outgoing/compose.h"
#include "outgoing/shown_message.h"
#include "replies/edit_msg.h"
#include "replies/message_actions.h"
#include "outgoing/reply_store.h"
#include "settings/config.h"
#include "settings/language.h"
#include "quiet_host.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "tv/tprogram.h"
#include "ui/services.h"
#include "ui/windowed_port.h"

namespace korvan {
namespace {

using namespace korvan::testing;

// Builds one area-list record; HighMsg 1 matches the single message the fixture writes into that
// area.
TAreaRec areaRec(int num, const char* name) {
    TAreaRec a;
    a.AreaName = name;
    a.AreaNum = static_cast<std::int16_t>(num);
    a.HighMsg = 1;
    return a;
}

class MessageActionsTest : public ::testing::Test {
protected:
    // The working directory is moved into the scratch directory for the fixture's lifetime; the
    // message text ends its lines with \xE3 bytes, which the forward test expects back as CRLF.
    MessageActionsTest() : cwd(dir.path()) {
        setLanguage(kEnglish);
        config() = defaultConfig(dir.path());
        dir.write("B/CONTROL.DAT", "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nSAM CALLER\r\nm\r\n0\r\n0\r\n0\r\n1\r\nGeneral\r\n");
        // Two systems are listed so a forward can be stored on another board; only B gets a
        // CONTROL.DAT here.
        TSystemRec b, other;
        b.BBSID = "B";
        b.UserName = "SAM CALLER";
        other.BBSID = "OTHER";
        other.UserName = "SAM C";
        writeSystemsList(dir.file("SYSTEMS.INF"), {b, other});
        writeAreaList(dir.file("B/"), {areaRec(1, "General")});
        TMsgHdrRec h = fixtureHeader(1, "JOHN DOE", "ALL", "Old news");
        writeAreaMessages(dir.file("B/"), 1,
                          {{h, "Hello all.\xE3\xE3---\xE3\xFE" "Reader 2\xFE Time flies.\xE3"}});
    }
    // EditorDialogProc and config() outlive the fixture, so both are cleared to keep later tests
    // from seeing this one's services or paths.
    ~MessageActionsTest() override {
        EditorDialogProc = nullptr;
        config() = TConfigRec{};
    }

    // The WindowedPort draws boxes on the headless app's screen, which is why tests read them with
    // screenText(); EditorDialogProc is pointed at these services before the view exists, and
    // runUntilIdle lets the view finish opening before any keys are played.
    TMsgView* open() {
        screen = std::make_unique<WindowedPort>(h.app());
        services = std::make_unique<Services>(config(), *screen, h.app(), realFileSystem());
        EditorDialogProc = editorDialogs(*services);
        auto board = std::make_shared<OpenBoard>(config(), "B", kSystemsInf, realFileSystem());
        auto* w = new TMsgView(h.app().deskTop->getExtent(), board, 3, false, host, *services);
        h.desktopInsert(w);
        h.runUntilIdle();
        return w;
    }

    ScratchDir dir;
    WorkingDirectory cwd;
    HeadlessApp h;
    ScriptedUserPort port;
    QuietHost host;
    /// Boxes are shown on the screen, as the program shows them.
    std::unique_ptr<WindowedPort> screen;
    std::unique_ptr<Services> services;
};

TEST_F(MessageActionsTest, ForwardStoresAPrivateCopyHereOrOnAnotherBoard) {
    TMsgView* w = open();
    // The typed name and Enter are consumed by the dialog forward_msg opens, not by the view.
    h.type("bob smith");
    h.keys("Enter");
    std::vector<std::string> said;
    // h.then queues a screen capture between keys, so it records the confirmation box while it is
    // up, before the following Enter closes it.
    auto keepSaid = [&] { h.then([&] { said.push_back(h.screenText()); }); };
    keepSaid();
    h.keys("Enter");
    // The chooser returns an empty id here; without Alt-S it is not consulted and the copy goes to
    // B's own WORK store as entry 1.
    forward_msg(w->services(), w->board(), w->message(w->CurMsg), [](const std::string&) { return std::string(); });
    ReplyStore here(dir.file("B/WORK"), realFileSystem());
    TReplyHeader r;
    ASSERT_TRUE(here.readHeader(1, &r));
    // The lower-case name typed above is stored upper-cased.
    EXPECT_EQ(r.To, "BOB SMITH");
    EXPECT_EQ(r.From, "SAM CALLER");
    EXPECT_EQ(r.Subject, "Old news");
    // A forward is stored with area 0 and the private flag set.
    EXPECT_EQ(r.Area, 0);
    EXPECT_TRUE(r.Private);
    std::string rule = " - - - - - - - - - - - - - - - - - - - - - - - - -";
    // The body starts with two attribution lines and a rule; each \xE3 of the original becomes
    // CRLF, so the double \xE3 after "Hello all." yields an empty line.
    EXPECT_EQ(dir.read("B/WORK/1.OUT"), "Forwarded by    : SAM CALLER\r\nOriginally from : JOHN DOE\r\n" + rule +
                                             "\r\nHello all.\r\n\r\n---\r\n\xFE" "Reader 2\xFE Time flies.\r\n");

    // Select System picks another board: its store gets it, with the line
    // naming where it came from.
    std::string title;
    h.type("ANN");
    // Alt-S presses Select System, which calls the chooser with that title; answering OTHER sends
    // the copy to OTHER/WORK, where numbering starts again at 1.
    h.keys("Alt-S Enter");
    keepSaid();
    h.keys("Enter");
    forward_msg(w->services(), w->board(), w->message(w->CurMsg), [&](const std::string& t) {
        title = t;
        return std::string("OTHER");
    });
    EXPECT_EQ(title, "Select System");
    ASSERT_TRUE(ReplyStore(dir.file("OTHER/WORK"), realFileSystem()).readHeader(1, &r));
    EXPECT_EQ(r.To, "ANN");
    EXPECT_NE(dir.read("OTHER/WORK/1.OUT").find("In System : B\r\n"), std::string::npos);

    // A forward that worked says so, naming the other board.
    ASSERT_EQ(said.size(), 2u);
    // The two captures match the two keepSaid calls; only the second names a board, since the
    // first forward stayed on B.
    EXPECT_NE(said[0].find("Message forwarded to BOB SMITH."), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("Message forwarded to ANN on OTHER."), std::string::npos) << said[1];

    // Cancel, or no addressee, stores nothing and says nothing.
    h.keys("Esc");
    // Esc cancels the dialog, and the bare Enter below leaves the addressee empty; B's next free
    // number stays 2 because entry 1 is the only one written.
    forward_msg(w->services(), w->board(), w->message(w->CurMsg), {});
    h.keys("Enter");
    forward_msg(w->services(), w->board(), w->message(w->CurMsg), {});
    EXPECT_EQ(here.nextFreeNumber(), 2);
    EXPECT_EQ(h.screenText().find("forwarded"), std::string::npos);
}

TEST(ForwardedText, InBothLanguages) {
    // With an empty board name the board part is left out; the language is put back to English for
    // later tests.
    EXPECT_EQ(forwardedText("BOB", ""), "Message forwarded to BOB.");
    setLanguage(kGerman);
    EXPECT_EQ(forwardedText("BOB", "OTHER"), "Nachricht an BOB in OTHER weitergeleitet.");
    setLanguage(kEnglish);
}

// The tagline is the first line after the tear line; it is appended with CRLF after the file's
// existing lines, without the space that follows the marker byte.
TEST_F(MessageActionsTest, StealingATaglineAppendsItToTheTaglineFile) {
    TMsgView* w = open();
    dir.write("QWKTAGL.TXT", "Older tagline\r\n");
    h.keys("Enter");
    steal_tag(w->services(), w->message(w->CurMsg));
    EXPECT_EQ(dir.read("QWKTAGL.TXT"), "Older tagline\r\nTime flies.\r\n");

    // The area is rewritten with a message that has no tear line, so the second steal finds
    // nothing and shows a box, captured before Enter closes it.
    writeAreaMessages(dir.file("B/"), 1, {{fixtureHeader(1, "A", "B", "s"), "no tear line\xE3"}});
    std::string shown;
    h.then([&] { shown = h.screenText(); });
    h.keys("Enter");
    steal_tag(w->services(), w->message(w->CurMsg));
    EXPECT_NE(shown.find("No tagline found!"), std::string::npos) << shown;
}

// A reply takes the whole sender the board sent as its addressee, and
// keeps the answered message's Message-ID and number for the REP.
TEST_F(MessageActionsTest, AReplyKeepsWhatTheBoardSentAboutTheMessageAnswered) {
    TMsgView* w = open();
    const struct {
        const char* why;
        ExtendedHeader extended;
        std::string to, inReplyTo;
        std::uint32_t reference;
        std::string subject = "Re: Old news";
    } cases[] = {
        {"no extended header: the QWK header stands", {}, "JOHN DOE", "", 1},
        {"a whole subject: the \"Re: \" subject keeps all of it",
         [] {
             ExtendedHeader e;
             e.subject = "Old news, and the rest of a subject far past 25";
             e.fields = {{"Subject", e.subject}};
             return e;
         }(),
         "JOHN DOE", "", 1, "Re: Old news, and the rest of a subject far past 25"},
        {"a whole sender, an id and the board's own number",
         [] {
             ExtendedHeader e;
             e.from = "John Doe via the Internet Gateway";
             e.messageId = "<65.general@board.example.org>";
             e.fields = {{"Sender", e.from}, {"ExportedFrom", "MYBBS general 65537"}};
             return e;
         }(),
         "John Doe via the Internet Gateway", "<65.general@board.example.org>", 65537},
    };
    for (const auto& c : cases) {
        ShownMessage m = w->message(w->CurMsg);
        ASSERT_TRUE(m.header);
        // Stored number 1 lets the third case's ExportedFrom number 65537, whose low 16 bits are
        // 1, be taken in full.
        m.header->QwkNumber = 1;  // its number on the board
        m.extended = c.extended;
        h.keys("Enter");  // the header dialog as it opens
        // reply_msg leaves a TEditMsg current on the desktop; it is removed and deleted each round
        // so the next cast finds the new editor.
        reply_msg(w->services(), w->sharedBoard(), m);
        auto* editor = dynamic_cast<TEditMsg*>(TProgram::deskTop->current);
        ASSERT_NE(editor, nullptr) << c.why;
        EXPECT_EQ(editor->header.To, c.to) << c.why;
        EXPECT_EQ(editor->header.InReplyTo, c.inReplyTo) << c.why;
        EXPECT_EQ(editor->header.Reference, c.reference) << c.why;
        EXPECT_EQ(editor->header.Subject, c.subject) << c.why;
        TProgram::deskTop->remove(editor);
        delete editor;
    }
}

// The stored 16-bit number is read as unsigned (-1 gives 65535); the trailing ExportedFrom number
// replaces it only when its low 16 bits equal it (65537 & 0xFFFF is 1, so stored 1 takes 65537
// while stored 2 keeps 2), and a missing or non-numeric last word leaves the stored number.
TEST(AnsweredNumber, TheWholeNumberOnlyWhenItsLowBitsAgree) {
    const struct {
        std::int16_t stored;
        const char* exportedFrom;
        std::uint32_t number;
    } cases[] = {
        {12, nullptr, 12},
        {-1, nullptr, 65535},                        // the stored field is 16 bits
        {1, "MYBBS general 65537", 65537},       // 65537 keeps 1 in its low bits
        {2, "MYBBS general 65537", 2},           // another message's number
        {5, "MYBBS general", 5},                 // no number to take
        {5, "MYBBS general 5x", 5},
    };
    for (const auto& c : cases) {
        TMsgHdrRec quoted;
        quoted.QwkNumber = c.stored;
        ExtendedHeader e;
        // The key is lower case here and mixed case in the reply test, and both are found.
        if (c.exportedFrom) e.fields = {{"exportedfrom", c.exportedFrom}};
        EXPECT_EQ(answeredNumber(quoted, e), c.number) << c.stored << " " << (c.exportedFrom ? c.exportedFrom : "");
    }
}

}  // namespace
}  // namespace korvan
