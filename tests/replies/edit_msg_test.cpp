/*
 * Drives the message editor window inside a headless application: replying to and posting
 * messages, sending or discarding them, keeping drafts, the warning for mostly quoted replies,
 * save failures from a file system told to fail, and swapping the text of inactive windows to
 * memory or disk. The fixtures build a scratch board B with one area and one message and make the
 * scratch directory the working directory. They also install the editor's dialogs through the
 * global EditorDialogProc hook, then reset that hook and the global configuration afterwards. Keys
 * queued with keys and type run during play or runUntilIdle, and callbacks queued with then run in
 * turn with them, so a screen captured there shows the dialog the next key answers. The second
 * fixture uses an application that lets the focused editor claim keys before the menu bar, and it
 * checks raw terminal bytes, the frame indicator, title shortening, the encoding of saved text and
 * the menu bar in both languages.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "editor/editor_dialog.h"
#include "editor/edit_indicator.h"
#include "editor/file_editor.h"
#include "editor/text_editor.h"
#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "msgbase/scan.h"
#include "platform/swap_store.h"
#include "reader/msg_text_view.h"
#include "reader/msg_view.h"
#include "outgoing/open_board.h"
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
#include "tv/commands.h"
#include "platform/key_decoder.h"
#include "tv/tdesktop.h"
#include "tv/tmenu.h"
#include "tv/tmenuview.h"
#include "tv/tprogram.h"
#include "ui/commands.h"
#include "ui/services.h"
#include "ui/windowed_port.h"

namespace korvan {
namespace {

using namespace korvan::testing;

// A line counts as quoted when ">" comes within its first few characters: "JD> " qualifies, while
// "Peter> " puts it too far in. The result is true only above three quarters. Three of four is
// exactly 75% and gives false, four of five is 80% and gives true, and no lines gives false.
TEST(QuoteCheck, MoreThanThreeQuartersQuoted) {
    EXPECT_FALSE(mostlyQuoted({}));
    EXPECT_FALSE(mostlyQuoted({"> a", "> b", "> c", "mine"}));      // three of four
    EXPECT_TRUE(mostlyQuoted({"> a", "> b", "> c", "JD> d", "me"}));  // four of five
    EXPECT_FALSE(mostlyQuoted({"Peter> a", "Peter> b"}));            // ">" too far in
}

class EditMsgTest : public ::testing::Test {
protected:
    // CONTROL.DAT names the caller SAM CALLER and conference 1 "General". SYSTEMS.INF lists board
    // B with that user, and area 1 holds one message from JOHN DOE. QWKQUOTE.TXT is the quote
    // header template, expanded above a reply's quoted lines. Random taglines are off so saved
    // texts are predictable, and quote initials are on, which gives the "JD>" prefix.
    EditMsgTest() : cwd(dir.path()) {
        setLanguage(kEnglish);
        config() = defaultConfig(dir.path());
        config().RandomTagline = 0;
        config().QuoteInitials = 1;
        dir.write("B/CONTROL.DAT", "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nSAM CALLER\r\nm\r\n0\r\n0\r\n0\r\n1\r\nGeneral\r\n");
        TSystemRec b;
        b.BBSID = "B";
        b.UserName = "SAM CALLER";
        writeSystemsList(dir.file("SYSTEMS.INF"), {b});
        TAreaRec a;
        a.AreaName = "General";
        a.AreaNum = 1;
        a.HighMsg = 1;
        writeAreaList(dir.file("B/"), {a});
        writeAreaMessages(dir.file("B/"), 1, {{fixtureHeader(1, "JOHN DOE", "ALL", "Question"), "Does it work?\xE3"}});
        dir.write("QWKQUOTE.TXT", "%F wrote about %S:\r\n");
    }
    ~EditMsgTest() override {
        // The dialog hook and the configuration are globals, so both are reset here to keep one
        // test's setup out of the next.
        EditorDialogProc = nullptr;
        config() = TConfigRec{};
    }
    TMsgView* open() {
        // The screen port, the services and the dialog hook are built in this order because each
        // needs the one before. Then board B is opened through the faulting disk and shown in a
        // message view, which is allowed to draw before it is returned.
        screen = std::make_unique<WindowedPort>(h.app());
        services = std::make_unique<Services>(config(), *screen, h.app(), disk);
        EditorDialogProc = editorDialogs(*services);
        auto board = std::make_shared<OpenBoard>(config(), "B", kSystemsInf, disk);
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
    // Handed to the services and the board, so a test can make one kind of file step fail, as with
    // a full disk, and then reset it.
    FaultyFileSystem disk;
    /// Boxes are shown on the screen, as the program shows them.
    std::unique_ptr<WindowedPort> screen;
    std::unique_ptr<Services> services;
};

// The reply writes the expanded header and quote to 1.OUT as soon as the editor opens, before
// anything is typed. While the editor is open cmReply is disabled, and it is enabled again after
// the send. Ctrl-End moves past the quote so the typed line follows it, and the saved text has no
// line end after that line.
TEST_F(EditMsgTest, AReplyIsQuotedWrittenAndSent) {
    TMsgView* w = open();
    h.keys("Enter");  // the header dialog as it comes: to JOHN DOE, "Re: Question", quoted
    reply_msg(w->services(), w->sharedBoard(), w->message(w->CurMsg));
    h.runUntilIdle();
    EXPECT_EQ(dir.read("B/WORK/1.OUT"), "JOHN DOE wrote about Question:\r\nJD>Does it work?\r\n");
    EXPECT_FALSE(TView::commandEnabled(cmReply));  // the message commands rest meanwhile
    h.keys("Ctrl-End");
    h.type("Yes, it does.");
    h.play("");
    h.app().putEvent(TEvent::command(evCommand, cmClose));
    h.play("Y");  // Send message?
    TReplyHeader r;
    ASSERT_TRUE(ReplyStore(dir.file("B/WORK"), realFileSystem()).readHeader(1, &r));
    EXPECT_EQ(r.To, "JOHN DOE");
    EXPECT_EQ(r.Subject, "Re: Question");
    EXPECT_EQ(r.From, "SAM CALLER");
    EXPECT_EQ(r.Area, 1);
    EXPECT_EQ(dir.read("B/WORK/1.OUT"),
              "JOHN DOE wrote about Question:\r\nJD>Does it work?\r\nYes, it does.");
    EXPECT_TRUE(TView::commandEnabled(cmReply));
}

// Closing an editor with nothing typed asks "Exit Editor?" instead of whether to send, and leaves
// neither a header nor a text file. For an entry reopened from the reply list (EditingExisting
// set), answering No to the send question deletes both of its files.
TEST_F(EditMsgTest, AnUntouchedNewMessageLeavesNothingAndNoSendDeletesAnEntry) {
    TMsgView* w = open();
    h.keys("Tab");
    h.type("Hello");  // the subject
    h.keys("Enter");
    post_message(w->services(), w->sharedBoard(), w->CurArea);
    h.runUntilIdle();
    h.app().putEvent(TEvent::command(evCommand, cmClose));
    std::string shown;
    h.then([&] { shown = h.screenText(); });
    h.play("Y");  // Exit Editor?
    EXPECT_NE(shown.find("Exit Editor?"), std::string::npos) << shown;
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/WORK/1.OUT")));
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/WORK/1.HDR")));

    // An entry from the reply list: No deletes it.
    ReplyStore store(dir.file("B/WORK"), realFileSystem());
    TReplyHeader e;
    e.Subject = "Stored";
    ASSERT_TRUE(store.writeHeader(1, e, nullptr));
    ASSERT_TRUE(store.writeText(1, "text\r\n", nullptr));
    auto* editor = new TEditMsg(h.app().deskTop->getExtent(), services->board(), 1, 1, e, false, *services);
    editor->EditingExisting = true;
    h.desktopInsert(editor);
    h.runUntilIdle();
    h.app().putEvent(TEvent::command(evCommand, cmClose));
    h.play("N");
    EXPECT_FALSE(fileExists(realFileSystem(), store.headerPath(1)));
    EXPECT_FALSE(fileExists(realFileSystem(), store.textPath(1)));
}

TEST_F(EditMsgTest, AMostlyQuotedReplyAsksBeforeItIsSent) {
    // Without QWKQUOTE.TXT no header line is added, so four quoted lines plus the one typed line
    // are four of five quoted, which brings up the warning.
    ASSERT_TRUE(removeFile(realFileSystem(), dir.file("QWKQUOTE.TXT"), nullptr));
    writeAreaMessages(dir.file("B/"), 1, {{fixtureHeader(1, "JOHN DOE", "ALL", "Question"), "a\xE3" "b\xE3" "c\xE3" "d\xE3"}});
    TMsgView* w = open();
    h.keys("Enter");
    reply_msg(w->services(), w->sharedBoard(), w->message(w->CurMsg));
    h.runUntilIdle();
    h.keys("Ctrl-End");
    h.type("x");  // four quoted lines of five
    h.play("");
    h.app().putEvent(TEvent::command(evCommand, cmClose));
    std::string shown;
    h.keys("Y");  // Send message?
    h.then([&] { shown = h.screenText(); });
    // Enter takes the warning's default and returns to the editor with nothing sent, so the text
    // is still marked changed. On the second close, Alt-S saves anyway.
    h.play("Enter");  // the default: Return to editor
    EXPECT_NE(shown.find("More then 75% quoted text!"), std::string::npos) << shown;
    EXPECT_NE(h.screenText().find("Post Message in area"), std::string::npos);
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/WORK/1.HDR")));
    // Back in the editor the text is still unsent: the indicator says "M".
    auto* editor = dynamic_cast<TEditMsg*>(h.app().deskTop->current);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Indicator->TextChanged);
    EXPECT_NE(h.screenText().find("═M"), std::string::npos) << h.screenText();

    h.app().putEvent(TEvent::command(evCommand, cmClose));
    h.play("Y Alt-S");  // Save anyway
    EXPECT_TRUE(fileExists(realFileSystem(), dir.file("B/WORK/1.HDR")));
    EXPECT_EQ(h.screenText().find("Post Message in area"), std::string::npos);
}

TEST_F(EditMsgTest, ASendThatCannotBeSavedKeepsTheWindowWithItsTextAndSaysWhy) {
    TMsgView* w = open();
    h.keys("Enter");
    reply_msg(w->services(), w->sharedBoard(), w->message(w->CurMsg));
    h.runUntilIdle();
    const std::string quote = dir.read("B/WORK/1.OUT");
    h.keys("Ctrl-End");
    h.type("Typed before the disk filled up.");
    h.play("");
    auto* e = dynamic_cast<TEditMsg*>(h.app().deskTop->current);
    ASSERT_NE(e, nullptr);
    const std::string typed = e->Editor->text();

    // From here on every write fails. The send shows the error with the system's reason, the
    // window stays open with the typed text, no header is written, and 1.OUT keeps the quote
    // written when the reply opened. After reset, closing the same window again and answering Y
    // sends it.
    disk.failKind(FileStep::Write);
    h.app().putEvent(TEvent::command(evCommand, cmClose));
    std::string shown;
    h.keys("Y");  // Send message?
    h.then([&] { shown = h.screenText(); });
    h.play("Enter");
    disk.reset();
    EXPECT_NE(shown.find("Error saving file"), std::string::npos) << shown;
    EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
    EXPECT_NE(h.screenText().find("Post Message in area"), std::string::npos);
    EXPECT_EQ(e->Editor->text(), typed);
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/WORK/1.HDR")));
    EXPECT_EQ(dir.read("B/WORK/1.OUT"), quote);

    // Room again: the same window sends it.
    h.app().putEvent(TEvent::command(evCommand, cmClose));
    h.play("Y");
    EXPECT_TRUE(fileExists(realFileSystem(), dir.file("B/WORK/1.HDR")));
    EXPECT_EQ(h.screenText().find("Post Message in area"), std::string::npos);
    EXPECT_NE(dir.read("B/WORK/1.OUT").find("Typed before the disk filled up."), std::string::npos);
}

TEST_F(EditMsgTest, AReplyFromTheScanResultGoesToTheMessagesOwnConference) {
    TMsgView* w = open();
    // scanBoard gathers the one message into the scan area. A reply made while that area is shown
    // must still go to the message's own area 1, as both the window title and the stored header
    // show. Posting a new message while the scan area is current is refused with a notice.
    ASSERT_EQ(scanBoard(w->base(), {"WORK", true, true, false}, true, 0).found, 1);
    w->showUnmarked(kScanArea, 1);
    h.runUntilIdle();
    h.keys("Enter");
    reply_msg(w->services(), w->sharedBoard(), w->message(w->CurMsg));
    h.runUntilIdle();
    EXPECT_NE(h.screenText().find("Post Message in area General"), std::string::npos) << h.screenText();
    h.type("Mine.");
    h.play("");
    h.app().putEvent(TEvent::command(evCommand, cmClose));
    h.play("Y");  // Send message?
    TReplyHeader r;
    ASSERT_TRUE(ReplyStore(dir.file("B/WORK"), realFileSystem()).readHeader(1, &r));
    EXPECT_EQ(r.Area, 1);

    // Posting there stays refused.
    std::string shown;
    h.then([&] { shown = h.screenText(); });
    h.keys("Enter");
    post_message(w->services(), w->sharedBoard(), w->CurArea);
    h.runUntilIdle();
    EXPECT_NE(shown.find("Can`t post in this area!"), std::string::npos) << shown;
}

TEST_F(EditMsgTest, ANewMessageStartsEmptyAndATerminatedEditorKeepsADraft) {
    // Because 1.OUT already exists, the new message takes reply number 2, opens empty and leaves
    // 1.OUT untouched. saveDraft reports success without writing anything while the text is empty.
    // Once text is typed it writes the header and the text, and the entry is marked as a draft.
    dir.write("B/WORK/1.OUT", "previewed earlier, then the program was killed\r\n");
    TMsgView* w = open();
    h.keys("Tab");
    h.type("Fresh");
    h.keys("Enter");
    post_message(w->services(), w->sharedBoard(), w->CurArea);
    h.runUntilIdle();
    auto* e = dynamic_cast<TEditMsg*>(h.app().deskTop->current);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->replyNumber(), 2);
    EXPECT_EQ(e->Editor->text(), "");
    EXPECT_EQ(dir.read("B/WORK/1.OUT"), "previewed earlier, then the program was killed\r\n");

    // Nothing typed: nothing to keep.
    std::string err;
    EXPECT_TRUE(e->saveDraft(&err));
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/WORK/2.HDR")));
    h.type("unsent words");
    h.play("");
    ASSERT_TRUE(e->saveDraft(&err)) << err;
    ReplyStore store(dir.file("B/WORK"), realFileSystem());
    TReplyHeader r;
    ASSERT_TRUE(store.readHeader(2, &r));
    EXPECT_EQ(r.Subject, "Fresh");
    EXPECT_TRUE(store.isDraft(2));
    EXPECT_EQ(dir.read("B/WORK/2.OUT"), "unsent words");
}

// Swapping: an inactive window's text goes to the store the setting names
// and comes back whole; a store that fails never costs what is stored.
class SwapTest : public EditMsgTest {
protected:
    void useSwapMode(std::uint16_t mode) {
        // KeepMsgBase is set together with the mode, and applyRunTimeCopies makes the changed
        // settings apply to the running program. Tests call this again partway through to change
        // the mode for windows that are already open.
        config().SwapMode = mode;
        config().KeepMsgBase = 1;
        applyRunTimeCopies(config());
    }
    /// Opens the board and posts a new message; the editor window is active.
    TEditMsg* post(TMsgView** w) {
        *w = open();
        h.keys("Tab");
        h.type("Hello");
        h.keys("Enter");
        post_message((*w)->services(), (*w)->sharedBoard(), (*w)->CurArea);
        h.runUntilIdle();
        // The cast gives null when the current desktop window is not an editor, and callers check
        // for that with ASSERT_NE.
        return dynamic_cast<TEditMsg*>(h.app().deskTop->current);
    }
    // Lists files in the scratch directory that match either swap-name pattern. An empty result
    // means every window's store has removed its file.
    std::vector<std::string> swapFiles() {
        std::vector<std::string> names;
        for (const char* pattern : {"*.SWP", "*.TMP"}) {
            std::vector<DirEntry> found;
            EXPECT_TRUE(listDirectory(realFileSystem(), dir.path(), pattern, &found, nullptr));
            for (const DirEntry& e : found) names.push_back(e.name);
        }
        return names;
    }
    void paste(const std::string& text) {
        // The text is held in a member because the command event carries a pointer to it, which
        // must stay valid until the event is handled during play.
        pasted = text;
        h.app().putEvent(TEvent::command(evCommand, cmPasteText, &pasted));
        h.play("");
    }
    std::string pasted;
};

TEST_F(SwapTest, InactiveTextsAreSwappedOutAndComeBackByteForByte) {
    for (std::uint16_t mode : {kSwapNone, kSwapMemory, kSwapDisk}) {
        SCOPED_TRACE(mode);
        useSwapMode(mode);
        TMsgView* w = nullptr;
        TEditMsg* e = post(&w);
        ASSERT_NE(e, nullptr);
        const std::string msgFile = w->TextView->SwapFileName, editorFile = e->Editor->SwapFileName;
        // The view is swapped out as soon as the editor opens over it, except in kSwapNone. Only
        // kSwapDisk leaves a file; otherwise fileSize reports -1.
        EXPECT_EQ(w->TextView->SwappedOut, mode != kSwapNone);
        // The disk copy holds the view's rows byte for byte (the whole
        // message here: it is far below the view's memory budget).
        const long long msgSwapSize = fileSize(realFileSystem(), dir.file(msgFile));
        if (mode == kSwapDisk) {
            EXPECT_GT(msgSwapSize, 0);
        } else {
            EXPECT_EQ(msgSwapSize, -1);
        }
        // Still seen below the editor, drawn from where its text went.
        e->locate(TRect(0, 12, 80, 23));
        h.runUntilIdle();
        EXPECT_NE(h.screenRows(0, 11).find("Does it work?"), std::string::npos);
        EXPECT_EQ(w->TextView->SwappedOut, mode != kSwapNone);

        std::string text;
        for (int i = 0; i < 120; ++i) text += "Line " + std::to_string(i) + ": more than 4096 bytes in all\r\n";
        paste(text);
        const std::string typed = e->Editor->text();
        // Pasting over 4096 bytes makes the editor's text large. Even so, the editor's disk file
        // is checked against Capacity below, not against the text size.
        ASSERT_GT(typed.size(), 4096u);

        // Selecting the view swaps it back in and swaps the now inactive editor out. Its disk file
        // is exactly the view's bytes in memory, which shows nothing was lost on the way.
        w->select();
        h.runUntilIdle();
        EXPECT_FALSE(w->TextView->SwappedOut);
        if (mode == kSwapDisk) {
            EXPECT_EQ(msgSwapSize, static_cast<long long>(w->TextView->bytesInMemory()));
        }
        EXPECT_EQ(e->Editor->SwappedOut, mode != kSwapNone);
        EXPECT_EQ(fileSize(realFileSystem(), dir.file(editorFile)), mode == kSwapDisk ? e->Editor->Capacity : -1);
        EXPECT_NE(h.screenText().find("Does it work?"), std::string::npos);
        if (mode != kSwapDisk) {
            EXPECT_TRUE(swapFiles().empty());
        }

        e->select();
        h.runUntilIdle();
        EXPECT_FALSE(e->Editor->SwappedOut);
        EXPECT_EQ(e->Editor->text(), typed);
        EXPECT_NE(h.screenText().find("Line 119: more"), std::string::npos);

        // Each file goes with its window.
        h.app().putEvent(TEvent::command(evCommand, cmClose));
        h.play("N");  // Send message? No
        h.runUntilIdle();
        EXPECT_FALSE(fileExists(realFileSystem(), dir.file(editorFile)));
        // Closing the editor removes its own file. The view's file stays while the view exists and
        // goes only when the view is closed, after which no swap file is left.
        EXPECT_EQ(fileExists(realFileSystem(), dir.file(msgFile)), mode == kSwapDisk);
        w->close();
        h.runUntilIdle();
        EXPECT_TRUE(swapFiles().empty());
    }
}

TEST_F(SwapTest, AtStartOnlySwapFilesThatNobodyHoldsAreRemoved) {
    // Left by a program that was killed.
    dir.write("E4.TMP", "stale editor text");
    dir.write("M2.SWP", "stale message text");
    // Held by a store of this program, and by another running program.
    SwapStore mine("E5.TMP");
    ASSERT_TRUE(mine.put(kSwapDisk, "mine", 4));
    dir.write("M3.SWP", "another program's");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t other = ::fork();
    // The child takes the lock and then writes one byte to the pipe. The parent reads that byte
    // before going on, so every check runs while the lock is held. pause keeps the child alive
    // until SIGKILL, and _exit skips the exit handlers inherited from the test process.
    if (other == 0) {
        int fd = ::open("M3.SWP", O_RDONLY);
        ::flock(fd, LOCK_EX);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // Not a swap file's name, and a link: left alone.
    dir.write("EXTRA.TMP", "");
    ASSERT_EQ(::symlink("E4.TMP", dir.file("E9.TMP").c_str()), 0);
    // Another running program's store keeps its file when this one swaps.
    SwapStore clash("M3.SWP");
    EXPECT_FALSE(clash.put(kSwapDisk, "clash", 5));

    EXPECT_EQ(removeStaleSwapFiles(realFileSystem(), dir.path()), 2);
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("E4.TMP")));
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("M2.SWP")));
    EXPECT_EQ(dir.read("E5.TMP"), "mine");
    EXPECT_EQ(dir.read("M3.SWP"), "another program's");
    EXPECT_TRUE(fileExists(realFileSystem(), dir.file("EXTRA.TMP")));
    struct stat st;
    EXPECT_EQ(::lstat(dir.file("E9.TMP").c_str(), &st), 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(SwapTest, QuestionsInTheMiddleOfAnEditSwapTheTextOutAndBackUnharmed) {
    useSwapMode(kSwapDisk);
    TMsgView* w = nullptr;
    TEditMsg* e = post(&w);
    ASSERT_NE(e, nullptr);
    h.type("a a a");
    h.play("");
    // Replace "a" by "bb", asking each time: each question deactivates the
    // window, which gives the text away until the answer.
    FindText = "a";
    ReplaceText = "bb";
    SearchOptions = efPromptOnReplace | efReplaceAll | efDoReplace;
    h.keys("Ctrl-Q R Ctrl-L");
    int asked = 0;
    for (int i = 0; i < 3; ++i) {
        h.then([&] { asked += e->Editor->SwappedOut ? 1 : 0; });
        h.keys("Y");
    }
    h.play("");
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(e->Editor->text(), "bb bb bb");
    EXPECT_FALSE(e->Editor->SwappedOut);
    // FindText, ReplaceText and SearchOptions are globals; clearing the texts keeps later tests
    // from starting with this search.
    FindText.clear();
    ReplaceText.clear();
}

TEST_F(SwapTest, AStoreThatCannotBeMadeKeepsTheTextInMemory) {
    useSwapMode(kSwapDisk);
    // Directories of the swap files' names: no file can be made.
    ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file("M" + std::to_string(MsgViewSwapCounter + 1) + ".SWP"), nullptr));
    TMsgView* w = nullptr;
    TEditMsg* e = post(&w);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file(e->Editor->SwapFileName), nullptr));
    EXPECT_FALSE(w->TextView->SwappedOut);
    h.type("kept");
    h.play("");
    w->select();
    h.runUntilIdle();
    EXPECT_FALSE(e->Editor->SwappedOut);
    e->select();
    h.runUntilIdle();
    EXPECT_EQ(e->Editor->text(), "kept");
}

TEST_F(SwapTest, AnEditorThatCannotBeReadBackSaysSoAndShowsWhatWasSaved) {
    useSwapMode(kSwapDisk);
    TMsgView* w = open();
    h.keys("Enter");
    reply_msg(w->services(), w->sharedBoard(), w->message(w->CurMsg));  // 1.OUT holds the quote
    h.runUntilIdle();
    auto* e = dynamic_cast<TEditMsg*>(h.app().deskTop->current);
    ASSERT_NE(e, nullptr);
    const std::string saved = dir.read("B/WORK/1.OUT");
    h.keys("Ctrl-End");
    h.type("not saved");
    h.play("");
    w->select();
    h.runUntilIdle();
    // Selecting the view swaps the editor out. Its swap file is then overwritten with other bytes
    // so it cannot be read back. Enter dismisses the error box, the editor falls back to the text
    // last saved in 1.OUT without the unsaved typing, and it stays editable.
    ASSERT_TRUE(e->Editor->SwappedOut);
    dir.write(e->Editor->SwapFileName, "damaged");

    std::string shown;
    h.then([&] { shown = h.screenText(); });
    h.keys("Enter");
    e->select();
    h.runUntilIdle();
    EXPECT_NE(shown.find("Error swapping Editor back in!"), std::string::npos) << shown;
    EXPECT_EQ(e->Editor->text(), saved);
    h.type("x");  // usable
    h.play("");
    EXPECT_EQ(e->Editor->text(), "x" + saved);
}

TEST_F(SwapTest, AMessageViewThatCannotBeReadBackSaysSoAndShowsTheMessageAgain) {
    useSwapMode(kSwapMemory);
    TMsgView* w = nullptr;
    TEditMsg* e = post(&w);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(w->TextView->SwappedOut);
    // The view went out to memory under the memory setting. After switching to disk it must still
    // come back from memory.
    useSwapMode(kSwapDisk);  // the setting changed meanwhile: the text still comes back
    e->select();
    w->select();
    h.runUntilIdle();
    EXPECT_NE(h.screenText().find("Does it work?"), std::string::npos);

    useSwapMode(kSwapDisk);
    e->select();
    h.runUntilIdle();
    // This time the view goes to disk, and its file is deleted. Swapping back then shows an error
    // and the view loads the message again.
    ASSERT_TRUE(w->TextView->SwappedOut);
    ASSERT_TRUE(removeFile(realFileSystem(), dir.file(w->TextView->SwapFileName), nullptr));
    std::string shown;
    h.then([&] { shown = h.screenText(); });
    h.keys("Enter");
    w->select();
    h.runUntilIdle();
    EXPECT_NE(shown.find("Error swapping Message view back!"), std::string::npos) << shown;
    EXPECT_NE(h.screenText().find("Does it work?"), std::string::npos);
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

using namespace korvan::testing;

// The application's way with keys: the focused editor may claim a key
// before the menu bar and status line see it. The menu bar has the
// message window's Ins (write a message), disabled while an editor is open.
class ClaimingApp : public TApplication {
public:
    // The menu bar is one row high and has a single item, command 115 on Ins. The fixture disables
    // 115, so an Ins that reaches the editor must toggle overwrite instead of selecting this item.
    explicit ClaimingApp(ScreenBackend& b)
        : TApplication(b, TProgInit{nullptr, [](TRect r) {
                                        r.b.y = r.a.y + 1;
                                        auto menu = std::make_unique<TMenu>();
                                        menu->items = {subMenu("~M~essage", {menuItem("~W~rite", 115, kbIns, 0, "INS")})};
                                        return new TMenuBar(r, std::move(menu));
                                    },
                                    nullptr}) {}
    // Only key events are offered to the focused editor, after the base class has fetched them and
    // only while no menu is open. With a menu open, keys go to the menu.
    void getEvent(TEvent& event) override {
        TApplication::getEvent(event);
        if (event.what == evKeyDown && !activeMenu)
            if (TTextEditor* editor = focusedEditor(this)) editor->claimKey(event);
    }
};

class EditMsgKeysTest : public ::testing::Test {
protected:
    // The area name is written into CONTROL.DAT as conference 1 and so appears in the editor's
    // title; LongTitleTest passes a long one. This fixture uses the real file system and sets
    // board B as the current board in the services. It then inserts an editor for a new message to
    // ALL with subject "Keys", and the last of its two numbers is the reply number, as the 2.OUT
    // test shows.
    explicit EditMsgKeysTest(std::string areaName = "General")
        : area(std::move(areaName)), cwd(dir.path()), h(TPoint{80, 25}, [](ScreenBackend& b) { return new ClaimingApp(b); }) {
        setLanguage(kEnglish);
        config() = defaultConfig(dir.path());
        config().RandomTagline = 0;
        dir.write("B/CONTROL.DAT", "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nSAM CALLER\r\nm\r\n0\r\n0\r\n0\r\n1\r\n" +
                                       area + "\r\n");
        EXPECT_TRUE(makeDirectories(realFileSystem(), dir.file("B/WORK"), nullptr));
        screen = std::make_unique<WindowedPort>(h.app());
        services = std::make_unique<Services>(config(), *screen, h.app(), realFileSystem());
        EditorDialogProc = editorDialogs(*services);
        board = std::make_shared<OpenBoard>(config(), "B", kSystemsInf, realFileSystem());
        services->setCurrentBoard("B", board);
        TView::disableCommands(TCommandSet{115});
        header.To = "ALL";
        header.Subject = "Keys";
        editor = new TEditMsg(h.app().deskTop->getExtent(), board, 1, 1, header, false, *services);
        h.desktopInsert(editor);
        h.runUntilIdle();
    }
    ~EditMsgKeysTest() override {
        EditorDialogProc = nullptr;
        config() = TConfigRec{};
    }

    /// Feeds `bytes` as a terminal whose Backspace sends DEL sends them.
    void send(std::string_view bytes) {
        // The decoded events are only queued on the backend and take effect on the next
        // runUntilIdle or play.
        KeyDecoder decoder(false);
        decoder.feed(bytes);
        InputEvent e;
        while (decoder.next(&e, true)) h.backend().push(e);
    }
    // Finds the editor's title and returns its whole screen row, from the newline before the match
    // to the one after it. The shorter "Post Message in" covers titles cut before "area".
    std::string topLine() {
        std::string screen = h.screenText();
        std::size_t at = screen.find("Post Message in area");
        if (at == std::string::npos) at = screen.find("Post Message in");
        std::size_t start = screen.rfind('\n', at);
        return screen.substr(start + 1, screen.find('\n', at) - start - 1);
    }

    std::string area = "General";
    ScratchDir dir;
    WorkingDirectory cwd;
    HeadlessApp h;
    ScriptedUserPort port;
    /// Boxes are shown on the screen, as the program shows them.
    std::unique_ptr<WindowedPort> screen;
    std::unique_ptr<Services> services;
    std::shared_ptr<OpenBoard> board;
    TReplyHeader header;
    TEditMsg* editor = nullptr;
};

TEST_F(EditMsgKeysTest, EveryHintedKeyRunsItsCommand) {
    h.type("abc");
    h.runUntilIdle();
    // Ins (as the terminal sends it) toggles overwrite, not the menu's Write.
    send("\x1b[1~\x1b[2~X\x1b[2~Y");
    h.runUntilIdle();
    EXPECT_EQ(editor->Editor->text(), "XYbc");
    // DEL is Backspace; ^H is "Change header CTRL-H".
    send("\x7f");
    h.runUntilIdle();
    EXPECT_EQ(editor->Editor->text(), "Xbc");
    std::string shown;
    // Esc cancels the header dialog, and the text is unchanged.
    send("\x08");
    h.then([&] { shown = h.screenText(); });
    h.keys("Esc");
    h.runUntilIdle();
    EXPECT_NE(shown.find("Specify header"), std::string::npos) << shown;
    EXPECT_EQ(editor->Editor->text(), "Xbc");
    // ^V: the preview ("View CTRL-V").
    send("\x16");
    h.runUntilIdle();
    EXPECT_NE(h.screenText().find("Message Preview"), std::string::npos) << h.screenText();
    h.app().putEvent(TEvent::command(evCommand, cmClose));
    h.runUntilIdle();
    EXPECT_EQ(editor->Editor->text(), "Xbc");  // not overwrite mode's ^V either
    // F3: "Insert File F3".
    send("\x1bOR");
    h.then([&] { shown = h.screenText(); });
    h.keys("Esc");
    h.runUntilIdle();
    EXPECT_NE(shown.find("Insert File"), std::string::npos) << shown;
    // ^B: "Reformat Paragraph ^B" joins the paragraph.
    h.play("Ctrl-Q c Enter");
    h.type("def");
    h.play("Ctrl-Q r");
    send("\x02");
    h.runUntilIdle();
    EXPECT_EQ(editor->Editor->text().substr(0, 7), "Xbc def");
    // ^Z, as a US keyboard gives it: "eXit CTRL-Z" asks whether to send.
    send("\x1a");
    h.then([&] { shown = h.screenText(); });
    h.keys("Esc");
    h.runUntilIdle();
    EXPECT_NE(shown.find("Send message?"), std::string::npos) << shown;
}

TEST_F(EditMsgKeysTest, TheIndicatorKeepsItsPlaceAndTheTitleStaysReadable) {
    h.type("abc");
    h.runUntilIdle();
    std::string top = topLine();
    // The indicator at columns 5-19 of the top frame line: M, W, line:column.
    EXPECT_NE(top.find("═MW═══ 1:4 ═"), std::string::npos) << top;
    // A smaller and a larger window: still there and still true.
    for (TPoint size : {TPoint{60, 15}, TPoint{80, 23}}) {
        editor->growTo(size.x, size.y);
        h.type("d");
        h.runUntilIdle();
        top = topLine();
        EXPECT_NE(top.find("═MW═══ 1:"), std::string::npos) << top;
        EXPECT_EQ(editor->Indicator->origin, (TPoint{5, 0}));
    }
    // A preview saves the text, but it is not sent: "M" stays.
    h.app().putEvent(TEvent::command(evCommand, 139));
    h.runUntilIdle();
    h.app().putEvent(TEvent::command(evCommand, cmClose));
    h.runUntilIdle();
    EXPECT_TRUE(editor->Editor->TextChanged);
    EXPECT_TRUE(editor->Indicator->TextChanged);
    EXPECT_NE(topLine().find("═MW═══ 1:"), std::string::npos) << topLine();
}

// The editor loads the UTF-8, LF text and save writes it back in CP437 with CR LF, whatever the
// file held before. The "!" typed at the start comes before the first word.
TEST_F(EditMsgKeysTest, TheReplyTextIsAlwaysSavedAsCp437WithCrLf) {
    // A text another tool left as UTF-8 with LF line ends.
    dir.write("B/WORK/2.OUT", "Gr\xC3\xBC\xC3\x9F" "e\nzwei\n");
    auto* second = new TEditMsg(h.app().deskTop->getExtent(), board, 1, 2, header, false, *services);
    h.desktopInsert(second);
    h.runUntilIdle();
    h.type("!");
    h.runUntilIdle();
    ASSERT_TRUE(second->Editor->save());
    EXPECT_EQ(dir.read("B/WORK/2.OUT"), "!Gr\x81\xE1" "e\r\nzwei\r\n");
}

/// Every item of `menu` as "path|name|command|key|help|label", one a line.
void dumpMenu(const TMenu& menu, const std::string& path, std::string* out) {
    // Walks depth first: each item's line comes before the lines of its submenu, whose path adds
    // ">" and the item's name. The key is printed as four hex digits, and snprintf truncates any
    // line longer than the 160-byte buffer.
    for (const TMenuItem& i : menu.items) {
        char line[160];
        std::snprintf(line, sizeof line, "%s|%s|%u|%04X|%u|%s\n", path.c_str(), i.name.c_str(), i.command, i.keyCode,
                      i.helpCtx, i.param.c_str());
        *out += line;
        if (i.subMenu) dumpMenu(*i.subMenu, path + ">" + i.name, out);
    }
}

TEST_F(EditMsgKeysTest, TheMenuBarInBothLanguages) {
    // message_editor_menu.txt holds every item, English then German: texts,
    // commands, hot keys and hints are exact.
    std::ifstream in(std::string(KORVAN_SOURCE_DIR) + "/tests/replies/message_editor_menu.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    // The English and German menus are added to one string and compared with the whole file, so
    // order matters: English first, then an editor built after the language is switched. The
    // language is a global, so it is switched back before the comparison.
    std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string got;
    dumpMenu(*editor->MenuBar->menu, "", &got);
    setLanguage(kGerman);
    auto* german = new TEditMsg(h.app().deskTop->getExtent(), board, 1, 2, header, false, *services);
    h.desktopInsert(german);
    h.runUntilIdle();
    dumpMenu(*german->MenuBar->menu, "", &got);
    setLanguage(kEnglish);
    EXPECT_EQ(got, want);
}

class LongTitleTest : public EditMsgKeysTest {
protected:
    // Passes a 43-character area name, too long for the title next to the indicator at widths 80
    // and 60.
    LongTitleTest() : EditMsgKeysTest("DOVE-Net Synchronet Programming Discussions") {}
};

TEST_F(LongTitleTest, ALongTitleIsShortenedFromTheRightClearOfTheIndicator) {
    // At both widths the title keeps its beginning, ends in "...", and the line:column "1:1" shows
    // to the left of it.
    for (int width : {80, 60}) {
        editor->growTo(width, 20);
        h.runUntilIdle();
        std::string top = topLine();
        // After the close icon and the indicator (columns 0-19), the title
        // from its first letter, ending in "..." where it does not fit.
        std::size_t at = top.find(" Post Message in area DOVE-Net");
        ASSERT_NE(at, std::string::npos) << top;
        EXPECT_NE(top.find("... "), std::string::npos) << top;
        EXPECT_NE(top.find("═ 1:1 ═"), std::string::npos) << top;
        EXPECT_LT(top.find(" 1:1 "), at) << top;
    }
}

}  // namespace
}  // namespace korvan
