/*
 * Tests OpenBoard, which reads a board's systems-list settings, CONTROL.DAT and DOOR.ID when
 * constructed, answers from what it read from then on, and creates nothing on disk. The helpers
 * that take an open board are checked against it. requestForm and planRequest decide how a file
 * request goes, from the door's control name and type and the request flag. appendRequestLine
 * grows <BBSID>.REQ in the work directory, and readShownMessage gathers one message's header, text
 * and paths. A packet file that exists but cannot be read shows up in readProblem, while a missing
 * one leaves it empty.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "outgoing/file_requests.h"
#include "outgoing/open_board.h"
#include "outgoing/shown_message.h"
#include "qwk/door_id.h"
#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

using namespace korvan::testing;

// The conference list ends with two number and name pairs, 2 General and 40000 Linux, which the
// tests look up by number.
const char* const kControl =
    "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n1\r\n"
    "2\r\nGeneral\r\n40000\r\nLinux\r\n";

class OpenBoardTest : public ::testing::Test {
protected:
    // English is set because problem texts and area names are compared as English, and the message
    // base is the scratch directory, so board B's files live in dir/B.
    OpenBoardTest() : cwd(dir.path()) {
        setLanguage(kEnglish);
        cfg = defaultConfig(dir.path());
        cfg.MsgBasePath = dir.path();
    }
    /// The systems list: two records of B (the first one's archiver and the
    /// last one's user name and request flag count), one of another board.
    void systems() {
        TSystemRec first, other, last;
        first.BBSID = "B";
        first.UserName = "OLD NAME";
        // Archiver 1 here against 2 in the last B record shows which record the archiver is taken
        // from.
        first.Archiver = 1;
        other.BBSID = "X";
        // The other board's record sits between the two B records and must not mix into B's
        // settings.
        other.UserName = "SOMEONE";
        other.CanRequest = 1;
        last.BBSID = "B";
        last.UserName = "SAM CALLER";
        last.Archiver = 2;
        last.CanRequest = 1;
        writeSystemsList(dir.file("SYSTEMS.INF"), {first, other, last});
    }

    ScratchDir dir;
    WorkingDirectory cwd;
    TConfigRec cfg;
    ScriptedUserPort port;
};

TEST_F(OpenBoardTest, ReadsWhatThePacketSaidOnceAndMakesNothing) {
    systems();
    dir.write("B/CONTROL.DAT", kControl);
    dir.write("B/DOOR.ID", "DOOR = MAILDOOR\r\nCONTROLNAME = MAILDOOR\r\n");
    // Everything the board answers below was read in this constructor.
    OpenBoard board(cfg, "B", kSystemsInf, realFileSystem());

    EXPECT_EQ(board.bbsId(), "B");
    EXPECT_EQ(board.dir(), dir.file("B"));
    EXPECT_EQ(board.workDir(), dir.file("B/WORK"));
    // The reply store's directory is the work directory with a trailing separator.
    EXPECT_EQ(board.replies().dir(), dir.file("B/WORK/"));
    EXPECT_EQ(board.settings().userName, "SAM CALLER");
    EXPECT_EQ(board.settings().archiver, 1);
    EXPECT_TRUE(board.settings().canRequest);
    EXPECT_EQ(board.doorId(), (std::vector<std::string>{"DOOR = MAILDOOR", "CONTROLNAME = MAILDOOR"}));
    EXPECT_EQ(board.areaName(2), "General");
    EXPECT_EQ(board.areaName(40000), "Linux");
    // A conference not in CONTROL.DAT has an empty name, while kScanArea has a fixed name in the
    // current language.
    EXPECT_EQ(board.areaName(3), "");
    EXPECT_EQ(board.areaName(kScanArea), "Scan Result");
    ASSERT_NE(board.conferenceList(), nullptr);
    EXPECT_EQ(board.conferenceList()->pairs.size(), 2u);
    // Opening the board made no work directory.
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/WORK")));

    // Nothing imports into an open board: its files are not read again.
    dir.write("B/CONTROL.DAT", "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n0\r\n2\r\nOther\r\n");
    dir.write("B/DOOR.ID", "DOOR = OTHER\r\n");
    // The rewritten files would give Other and OTHER, so the old answers show the files were not
    // read again.
    EXPECT_EQ(board.areaName(2), "General");
    EXPECT_EQ(controlName(board.doorId()), "MAILDOOR");

    // A message base path set up anew applies to the next board opened:
    // this one's messages and replies stay where they are.
    cfg.MsgBasePath = dir.file("elsewhere/");
    // base() and workDir() keep the paths from when the board was opened.
    EXPECT_EQ(board.base().boardDir(), dir.file("B"));
    EXPECT_EQ(board.base().path("AREAS.INF"), dir.file("B/AREAS.INF"));
    EXPECT_EQ(board.workDir(), dir.file("B/WORK"));
}

TEST_F(OpenBoardTest, ABoardWithoutItsPacketFilesHasNoNamesAndNoSettings) {
    // With no systems list and no board files, the board still opens, with empty answers.
    OpenBoard board(cfg, "NEW", kSystemsInf, realFileSystem());
    EXPECT_EQ(board.conferenceList(), nullptr);
    EXPECT_EQ(board.areaName(1), "");
    EXPECT_TRUE(board.doorId().empty());
    EXPECT_EQ(board.settings().userName, "");
    // A board missing from the systems list has no archiver and cannot request files.
    EXPECT_EQ(board.settings().archiver, kNoArchiver);
    EXPECT_FALSE(board.settings().canRequest);
    // boardWorkDir gives the same work directory from the configuration and ID alone.
    EXPECT_EQ(boardWorkDir(cfg, "NEW"), board.workDir());
}

// DOOR.ID or CONTROL.DAT that is there but cannot be read is no board
// without it: the board says which and why. A missing one says nothing.
TEST_F(OpenBoardTest, APacketFileThatCannotBeReadIsAProblemNotAbsent) {
    // Each case names the failing step kind and file, the expected readProblem text, and whether a
    // conference list was still read from CONTROL.DAT.
    struct Case {
        const char* name;
        FileStep step;
        const char* file;        // whose step fails
        std::string problem;     // "<B>" the board directory
        bool controlRead;        // the conference list is known
    };
    // A failed Stat of CONTROL.DAT reads the same as a failed read: "Error reading".
    const std::vector<Case> cases = {
        {"DOOR.ID unreadable", FileStep::Read, "DOOR.ID", "Error reading <B>DOOR.ID: Input/output error", true},
        {"DOOR.ID not opened", FileStep::Open, "DOOR.ID", "Error opening <B>DOOR.ID: Input/output error", true},
        {"CONTROL.DAT unreadable", FileStep::Read, "CONTROL.DAT", "Error reading <B>CONTROL.DAT: Input/output error",
         false},
        {"CONTROL.DAT cannot be looked at", FileStep::Stat, "CONTROL.DAT",
         "Error reading <B>CONTROL.DAT: Input/output error", false},
    };
    // The files are written once, and each case opens B anew over its own faulty disk.
    dir.write("B/CONTROL.DAT", kControl);
    dir.write("B/DOOR.ID", "CONTROLNAME = MAILDOOR\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyFileSystem disk;
        // Only the given step on the given file in B fails, with EIO.
        disk.failWhen([&](const FaultyFileSystem::Step& s) { return s.kind == c.step && s.path == dir.file("B/") + c.file; },
                      EIO);
        OpenBoard board(cfg, "B", kSystemsInf, disk);
        std::string expected = c.problem;
        expected.replace(expected.find("<B>"), 3, dir.file("B/"));
        EXPECT_EQ(board.readProblem(), expected);
        // A DOOR.ID failure keeps the conference list from CONTROL.DAT, while a CONTROL.DAT
        // failure leaves none.
        EXPECT_EQ(board.conferenceList() != nullptr, c.controlRead);
    }
    // Not there at all: nothing to say.
    OpenBoard bare(cfg, "NEW", kSystemsInf, realFileSystem());
    // Files that are not there at all give no problem text.
    EXPECT_EQ(bare.readProblem(), "");
}

TEST_F(OpenBoardTest, HowAFileIsRequestedFollowsTheDoor) {
    // Each row holds the systems-list request flag, the DOOR.ID text and the file asked for, then
    // the expected form, plan kind, addressee and subject.
    struct {
        const char* name;
        std::uint8_t canRequest;
        std::string doorId;
        std::string file;
        RequestForm form;
        RequestPlan::Kind kind;
        std::string to, subject;
    } cases[] = {
        {"request list", 1, "CONTROLNAME = MAILDOOR\r\n", "FILE1.ZIP", RequestForm::List, RequestPlan::Kind::ListLine,
         "", ""},
        {"BGQWK takes DL:", 1, "CONTROLNAME=BGQWK\r\n", "FILE1.ZIP", RequestForm::List,
         RequestPlan::Kind::ControlMessage, "BGQWK", "DL:FILE1.ZIP"},
        {"FREQ door", 0, "CONTROLNAME = SBBS\r\nCONTROLTYPE = FREQ\r\n", "FILE1.ZIP", RequestForm::Freq,
         RequestPlan::Kind::ControlMessage, "SBBS", "FREQ FILE1.ZIP"},
        // "FREQ " and 20 characters fill the subject's 25 exactly.
        {"FREQ name that just fits", 0, "CONTROLNAME = SBBS\r\nCONTROLTYPE = FREQ\r\n", "ABCDEFGHIJKLMNOP.ZIP",
         RequestForm::Freq, RequestPlan::Kind::ControlMessage, "SBBS", "FREQ ABCDEFGHIJKLMNOP.ZIP"},
        {"FREQ name one too long", 0, "CONTROLNAME = SBBS\r\nCONTROLTYPE = FREQ\r\n", "ABCDEFGHIJKLMNOPQ.ZIP",
         RequestForm::Freq, RequestPlan::Kind::NameTooLong, "SBBS", "FREQ ABCDEFGHIJKLMNOPQ.ZIP"},
        {"no control name", 1, "DOOR=X\r\n", "FILE1.ZIP", RequestForm::List, RequestPlan::Kind::NoControlName, "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSystemRec rec;
        rec.BBSID = "B";
        rec.CanRequest = c.canRequest;
        // Each case rewrites the systems list and DOOR.ID before opening, since the board reads
        // them only then.
        writeSystemsList(dir.file("SYSTEMS.INF"), {rec});
        dir.write("B/DOOR.ID", c.doorId);
        OpenBoard board(cfg, "B", kSystemsInf, realFileSystem());
        EXPECT_EQ(requestForm(board), c.form);
        // MAILDOOR with the flag set gives List and a line in the request list. BGQWK with the
        // flag set still gives List, but as a control message to BGQWK with DL: before the name.
        // CONTROLTYPE FREQ with the flag clear gives Freq and a FREQ subject. A 21-character name
        // makes a 26-character subject, one over 25, so the plan is NameTooLong yet keeps the
        // whole subject.
        RequestPlan plan = planRequest(board, c.file, c.form);
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(plan.to, c.to);
        EXPECT_EQ(plan.subject, c.subject);
    }
    // A door that lists neither takes no requests.
    TSystemRec rec;
    rec.BBSID = "B";
    writeSystemsList(dir.file("SYSTEMS.INF"), {rec});
    dir.write("B/DOOR.ID", "CONTROLNAME = MAILDOOR\r\nCONTROLTYPE = ADD\r\n");
    // With the flag clear and a control type of ADD, there is no request form.
    EXPECT_EQ(requestForm(OpenBoard(cfg, "B", kSystemsInf, realFileSystem())), RequestForm::None);
}

TEST_F(OpenBoardTest, TheRequestListGrowsByALineAndIsNeverWrittenThroughALink) {
    OpenBoard board(cfg, "B", kSystemsInf, realFileSystem());
    // The work directory is made here because opening the board does not make it.
    ASSERT_TRUE(makeDirectories(realFileSystem(), board.workDir(), nullptr));
    std::string err;
    ASSERT_TRUE(appendRequestLine(board, "FILE1.ZIP", &err)) << err;
    ASSERT_TRUE(appendRequestLine(board, "FILE2.ZIP", &err)) << err;
    EXPECT_EQ(requestListPath(board), dir.file("B/WORK/B.REQ"));
    // Each appended line ends in CR LF.
    EXPECT_EQ(dir.read("B/WORK/B.REQ"), "FILE1.ZIP\r\nFILE2.ZIP\r\n");

    ASSERT_EQ(::unlink(dir.file("B/WORK/B.REQ").c_str()), 0);
    dir.write("elsewhere", "kept\n");
    // B.REQ is now a symbolic link, so the append must fail, name B.REQ in its error, and leave
    // the link's target as it was.
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("B/WORK/B.REQ").c_str()), 0);
    EXPECT_FALSE(appendRequestLine(board, "FILE3.ZIP", &err));
    EXPECT_NE(err.find("B.REQ"), std::string::npos) << err;
    EXPECT_EQ(dir.read("elsewhere"), "kept\n");
}

TEST_F(OpenBoardTest, AShownMessageCarriesWhatCanBeReadOfIt) {
    dir.write("B/CONTROL.DAT", kControl);
    // One message in area 2, written by the fixture helpers into B/AREA2.HDR and B/AREA2.MSG.
    writeAreaMessages(dir.file("B/"), 2, {{fixtureHeader(2, "JOHN DOE", "ALL", "Hi"), "Hello.\xE3"}});
    OpenBoard board(cfg, "B", kSystemsInf, realFileSystem());

    ShownMessage m = readShownMessage(board, 2, 1);
    EXPECT_EQ(m.area, 2);
    EXPECT_EQ(m.number, 1);
    EXPECT_EQ(m.areaName, "General");
    ASSERT_TRUE(m.header.has_value());
    EXPECT_EQ(m.header->FromName, "JOHN DOE");
    ASSERT_TRUE(m.text.has_value());
    // Only the first seven bytes are compared, so whatever the stored text holds after them is not
    // checked.
    EXPECT_EQ(m.text->substr(0, 7), "Hello.\xE3");
    EXPECT_EQ(m.headerPath, dir.file("B/AREA2.HDR"));
    EXPECT_EQ(m.textPath, dir.file("B/AREA2.MSG"));

    // No such message: no header, and no text read for it.
    m = readShownMessage(board, 2, 5);
    EXPECT_FALSE(m.header.has_value());
    ASSERT_TRUE(m.text.has_value());
    EXPECT_EQ(*m.text, "");

    // The text file gone: the header without a text.
    ASSERT_EQ(::unlink(dir.file("B/AREA2.MSG").c_str()), 0);
    // With AREA2.MSG deleted, the header is still found but the text is absent, which differs from
    // the empty text above.
    m = readShownMessage(board, 2, 1);
    EXPECT_TRUE(m.header.has_value());
    EXPECT_FALSE(m.text.has_value());
}

}  // namespace
}  // namespace korvan
