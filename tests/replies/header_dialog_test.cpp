/*
 * Tests the reply header dialog and the dialogs it opens. It covers editing addressee, subject and
 * the private flag; field lengths; the copies dialog with its .CCL list files; the area chooser
 * built from the board's CONTROL.DAT; and tagline choice from QWKTAGL.TXT. Keystrokes and `then`
 * callbacks are queued first, and they are consumed once `run` executes a dialog modally. So each
 * capture shows the screen at the point where it was queued. Every dialog is built on a board
 * opened afresh, so rewriting CONTROL.DAT before `make` changes what the next dialog shows.
 */
#include <gtest/gtest.h>

#include "editor/editor_dialog.h"
#include "platform/file_system.h"
#include "reader/choose_dialogs.h"
#include "reader/line_index.h"
#include "outgoing/open_board.h"
#include "replies/header_dialog.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"
#include "support/tv/headless_app.h"
#include "tv/tcluster.h"
#include "tv/tdesktop.h"
#include "tv/tinputline.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"
#include "tv/tstatictext.h"
#include "tv/string_collection.h"
#include "ui/commands.h"
#include "ui/services.h"
#include "ui/windowed_port.h"

namespace korvan {
namespace {

using namespace korvan::testing;

class HeaderDialogTest : public ::testing::Test {
protected:
    HeaderDialogTest() : cwd(dir.path()) {
        setLanguage(kEnglish);
        config() = defaultConfig(dir.path());
        config().RandomTagline = 0;
        // The count line is one less than the number/name pairs that follow: 3 here, with four
        // areas in the chooser. Two areas share the name Linux, and 40000 does not fit a signed
        // 16-bit value.
        dir.write("B/CONTROL.DAT",
                  "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n3\r\n"
                  "2\r\nGeneral\r\n40000\r\nLinux\r\n7\r\nLinux\r\n12\r\nAnnounce\r\n");
        screen = std::make_unique<WindowedPort>(h.app());
        services = std::make_unique<Services>(config(), *screen, h.app(), realFileSystem());
        EditorDialogProc = editorDialogs(*services);
        header.From = "SAM CALLER";
        header.To = "ALL";
        header.Area = 2;
    }
    ~HeaderDialogTest() override {
        EditorDialogProc = nullptr;
        config() = TConfigRec{};
    }
    // Runs the dialog modally until a command ends it; that command is returned.
    std::uint16_t run(TDialog* d) { return TProgram::deskTop->execView(d); }
    /// The board as opened now (its CONTROL.DAT is read once); kept as long
    /// as the test runs, for the dialogs made on it.
    OpenBoard& board() { return *boards.emplace_back(std::make_unique<OpenBoard>(config(), "B", kSystemsInf, realFileSystem())); }
    TMsgHeaderDlg* make() { return new TMsgHeaderDlg(TRect(10, 3, 70, 20), header, board(), *services); }
    std::string captureBefore(const char* keys) {
        std::string shown;
        h.then([&] { shown = h.screenText(); });
        h.keys(keys);
        return shown;
    }

    ScratchDir dir;
    WorkingDirectory cwd;
    HeadlessApp h;
    ScriptedUserPort port;
    /// Boxes are shown on the screen, as the program shows them.
    std::unique_ptr<WindowedPort> screen;
    std::unique_ptr<Services> services;
    std::vector<std::unique_ptr<OpenBoard>> boards;
    TReplyHeader header;
};

TEST_F(HeaderDialogTest, EditsTheHeaderAndWantsASubject) {
    TView::enableCommand(cmNextOrPage);
    std::unique_ptr<TMsgHeaderDlg> d(make());
    // Building the header dialog turns this command off until the dialog is gone.
    EXPECT_FALSE(TView::commandEnabled(cmNextOrPage));  // Enter of the message window is off meanwhile
    EXPECT_FALSE(d->Quote->state & sfVisible);
    EXPECT_FALSE(d->Strip->state & sfVisible);
    // The name comes from CONTROL.DAT for the header's area 2.
    EXPECT_EQ(d->AreaName->text, "General");

    // OK with an empty subject says so and stays; then a subject, private.
    std::string shown;
    // OK with an empty subject brings up a notice. The capture is taken while it is up, and the
    // next Enter closes it.
    h.keys("Enter");
    h.then([&] { shown = h.screenText(); });
    h.keys("Enter Tab");
    h.type("Hello there");
    // Alt-I sets Private, and Enter then gives OK.
    h.keys("Alt-I Enter");
    ASSERT_EQ(run(d.get()), cmOK);
    EXPECT_NE(shown.find("You have to enter a subject!"), std::string::npos) << shown;
    // `out` starts as the header, so the fields the dialog does not change keep their values.
    TReplyHeader out = header;
    d->get_header(&out);
    EXPECT_EQ(out.From, "SAM CALLER");
    EXPECT_EQ(out.To, "ALL");
    EXPECT_EQ(out.Subject, "Hello there");
    EXPECT_TRUE(out.Private);
    EXPECT_EQ(out.Area, 2);
}

// Addressee and subject take more than the header's 25 characters, up to
// the board's 70; what the dialog is given comes back whole.
TEST_F(HeaderDialogTest, AddresseeAndSubjectTakeTheirWholeLength) {
    // 40 and 43 characters, both beyond 25.
    header.To = "Somebody With A Rather Long Name (1:2/3)";
    header.Subject = "Re: Can't get anymore retries on this modem";
    std::unique_ptr<TMsgHeaderDlg> d(make());
    TReplyHeader out;
    d->get_header(&out);
    EXPECT_EQ(out.To, header.To);
    EXPECT_EQ(out.Subject, header.Subject);

    const std::string forty = "A subject of exactly forty characters ok";
    ASSERT_EQ(forty.size(), 40u);
    h.keys("Tab");  // the subject, all of it selected: typing replaces it
    h.type(forty);
    h.keys("Enter");
    ASSERT_EQ(run(d.get()), cmOK);
    d->get_header(&out);
    EXPECT_EQ(out.Subject, forty);

    d.reset(make());
    h.keys("Tab");  // the subject, all of it selected: typing replaces it
    h.type(std::string(80, 'x'));
    h.keys("Enter");
    ASSERT_EQ(run(d.get()), cmOK);
    d->get_header(&out);
    // Eighty characters are typed, but only `kLongFieldLength` are kept.
    EXPECT_EQ(out.Subject, std::string(kLongFieldLength, 'x'));
}

TEST_F(HeaderDialogTest, CopiesOnlyForPrivateMailAndTheirListsRoundTrip) {
    std::unique_ptr<TMsgHeaderDlg> d(make());
    std::string shown;
    // The header is not private, so asking for copies only shows the notice, and Enter closes it.
    h.then([&] { d->edit_copies(); });
    h.then([&] { shown = h.screenText(); });
    h.play("Enter");
    EXPECT_NE(shown.find("Copies only for private mail!"), std::string::npos) << shown;

    // Type two addressees, save them as FRIENDS.CCL, then load it into a
    // fresh dialog.
    std::array<std::string, kReplyCopies> none;
    std::unique_ptr<TCopyDlg> c(new TCopyDlg(none, *services));
    h.type("ANN");
    // Two Tabs skip the second field, so CARL goes into the third slot (index 2).
    h.keys("Tab Tab");
    h.type("CARL");
    // Alt-S asks for a list name. ".CCL" is added to it, Enter saves, and Esc closes the copies
    // dialog.
    h.keys("Alt-S");
    h.type("FRIENDS");
    h.keys("Enter Esc");
    run(c.get());
    std::string bytes = dir.read("FRIENDS.CCL");
    ASSERT_EQ(bytes.size(), kCopyListSize);
    // Each name is stored after a byte holding its length. The third slot begins at byte 52.
    EXPECT_EQ(bytes.substr(0, 4), "\x03" "ANN");
    EXPECT_EQ(bytes.substr(52, 5), "\x04" "CARL");
    // An empty set of copies survives encoding and decoding unchanged.
    EXPECT_EQ(decodeCopyList(encodeCopyList(none)), none);

    std::unique_ptr<TCopyDlg> l(new TCopyDlg(none, *services));
    h.then([&] { l->load_list(); });
    h.keys("Tab Enter");  // the file list, its only file
    h.then([&] { l->endModal(cmOK); });
    run(l.get());
    EXPECT_EQ(l->get_copies()[0], "ANN");
    EXPECT_EQ(l->get_copies()[2], "CARL");

    // A name that would leave the working directory is refused.
    std::unique_ptr<TCopyDlg> bad(new TCopyDlg(none, *services));
    h.keys("Alt-S");
    // This name points outside the working directory. It is refused with an error, and no file is
    // made there.
    h.type("../X");
    h.keys("Enter");
    h.then([&] { shown = h.screenText(); });
    h.keys("Enter Esc");
    run(bad.get());
    EXPECT_NE(shown.find("Error creating file"), std::string::npos) << "[" << shown << "]";
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("../X.CCL")));

    // A list that cannot be made says "creating"; one made but not put in
    // place says "saving".
    const struct {
        // A directory of this name in the path stops the save. Blocking the temporary file gives
        // the "creating" message; blocking the final name gives "saving".
        const char* blocker;  // a directory in the way
        const char* name;
        const char* says;
    } failures[] = {
        {"NOTMP.CCL.tmp", "NOTMP", "Error creating file NOTMP.CCL"},
        {"ISDIR.CCL", "ISDIR", "Error saving file ISDIR.CCL"},
    };
    for (const auto& f : failures) {
        ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file(f.blocker), nullptr));
        std::unique_ptr<TCopyDlg> c2(new TCopyDlg(none, *services));
        h.keys("Alt-S");
        h.type(f.name);
        h.keys("Enter");
        h.then([&] { shown = h.screenText(); });
        h.keys("Enter Esc");
        run(c2.get());
        EXPECT_NE(shown.find(f.says), std::string::npos) << f.name << " [" << shown << "]";
    }
}

TEST_F(HeaderDialogTest, TheAreaChooserKeepsWholeNumbersAndSameNames) {
    std::unique_ptr<TAreaDlg> a(new TAreaDlg(board(), *services));
    std::vector<std::string> items(a->List->list()->begin(), a->List->list()->end());
    // Items are sorted by name, and equal names by number: 7 comes before 40000. Numbers are
    // padded to the widest one, five digits here, plus a blank.
    EXPECT_EQ(items, (std::vector<std::string>{"12    Announce", "2     General", "7     Linux", "40000 Linux"}));

    std::unique_ptr<TMsgHeaderDlg> d(make());
    h.then([&] { d->change_area(); });
    // Three Downs from Announce reach 40000 Linux.
    h.keys("Down Down Down Enter");
    h.then([&] { d->endModal(cmCancel); });
    run(d.get());
    // Read back as unsigned 16 bits, the area is still 40000.
    EXPECT_EQ(static_cast<std::uint16_t>(d->Area), 40000);
    EXPECT_EQ(d->AreaName->text, "Linux");
}

TEST_F(HeaderDialogTest, TheAreaChooserShowsLongNamesWholeOrTheFocusedOneUnderTheList) {
    const std::string longest = "DOVE-Net Sync Programming and what the coders of the net say";
    // Five areas follow the count line of 4; the numbers are four digits wide.
    dir.write("B/CONTROL.DAT",
              "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n4\r\n"
              "4013\r\nDOVE-Net Sync Programming\r\n4014\r\nDOVE-Net Sync Operators\r\n"
              "4015\r\nDOVE-Net Synchronet Discussion\r\n4016\r\n" + longest + "\r\n2\r\nGeneral\r\n");
    for (auto [width, height] : {std::pair{80, 25}, {120, 40}}) {
        SCOPED_TRACE(width);
        // The screen size changes, and running until idle lets the desktop settle before the
        // dialog is built.
        h.backend().resize(width, height);
        h.runUntilIdle();
        std::unique_ptr<TMsgHeaderDlg> d(make());
        std::string first, onLongest;
        h.then([&] { d->change_area(); });
        h.then([&] { first = h.screenText(); });
        // Sorted by name, the long one is the third.
        h.keys("Down Down");
        h.then([&] { onLongest = h.screenText(); });
        h.keys("Enter");
        h.then([&] { d->endModal(cmCancel); });
        run(d.get());
        for (const char* name : {"4013 DOVE-Net Sync Programming", "4014 DOVE-Net Sync Operators",
                                 "4015 DOVE-Net Synchronet Discussion", "2    General"})
            EXPECT_NE(first.find(name), std::string::npos) << name << "\n" << first;
        // At either size, the long name appears whole somewhere on screen while it is focused.
        EXPECT_NE(onLongest.find("4016 " + longest), std::string::npos) << onLongest;
        EXPECT_EQ(static_cast<std::uint16_t>(d->Area), 4016);
        EXPECT_EQ(d->AreaName->text, longest);
    }
}

TEST_F(HeaderDialogTest, TaglinesChosenFromTheFileOrDrawnAtRandom) {
    std::string longTag(80, 'T');
    dir.write("QWKTAGL.TXT", "First tagline\r\n" + longTag + "\r\nThird\r\n");
    long count = 0;
    // Lines are counted from 1, and asking past the last one fails.
    ASSERT_TRUE(countLines(realFileSystem(), "QWKTAGL.TXT", &count));
    EXPECT_EQ(count, 3);
    std::string line;
    ASSERT_TRUE(nthLine(realFileSystem(), "QWKTAGL.TXT", 3, &line));
    EXPECT_EQ(line, "Third");
    EXPECT_FALSE(nthLine(realFileSystem(), "QWKTAGL.TXT", 4, &line));

    std::unique_ptr<TMsgHeaderDlg> d(make());
    h.then([&] { d->choose_tagline(); });
    h.keys("Down Enter");
    h.then([&] { d->endModal(cmCancel); });
    run(d.get());
    // The 80-character tagline is cut to the field's 60.
    EXPECT_EQ(d->Tagline->getData(), std::string(60, 'T'));
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("FC1.TMP")));  // the index went with the chooser

    // A file from a Linux editor: UTF-8, LF; chooser and draw decode it.
    dir.write("QWKTAGL.TXT", "Erste\nTsch\xC3\xBC\xC3\x9F \xE2\x80\x9C" "bald\xE2\x80\x9D\xE2\x80\xA6\n");
    std::unique_ptr<TMsgHeaderDlg> u(make());
    h.then([&] { u->choose_tagline(); });
    h.keys("Down Enter");
    h.then([&] { u->endModal(cmCancel); });
    run(u.get());
    // The chooser gives the same converted bytes that `nthLine` returns below, so both paths
    // decode the file alike.
    EXPECT_EQ(u->Tagline->getData(), "Tsch\x81\xE1 \"bald\"...");
    ASSERT_TRUE(nthLine(realFileSystem(), "QWKTAGL.TXT", 2, &line));
    EXPECT_EQ(line, "Tsch\x81\xE1 \"bald\"...");

    dir.write("QWKTAGL.TXT", "Only one\r\n");
    // With random taglines on and a single line in the file, every new dialog gets that line.
    config().RandomTagline = 1;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TMsgHeaderDlg> r(make());
        EXPECT_EQ(r->Tagline->getData(), "Only one");
    }
    ASSERT_TRUE(removeFile(realFileSystem(), dir.file("QWKTAGL.TXT"), nullptr));
    // Without a tagline file, the tagline stays empty.
    std::unique_ptr<TMsgHeaderDlg> none(make());
    EXPECT_EQ(none->Tagline->getData(), "");
}

}  // namespace
}  // namespace korvan
