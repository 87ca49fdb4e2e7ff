#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include <unistd.h>

#include "platform/clock.h"
#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "outgoing/open_board.h"
#include "outgoing/rep_builder.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/board_fixture.h"
#include "support/file_tree.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

std::string blockCount(const std::string& msg, std::size_t header) { return msg.substr(header + 116, 6); }

TEST(RepBlocks, HeaderFieldsAndTextBlocks) {
    DateTime when;
    when.year = 2026, when.month = 3, when.day = 7, when.hour = 9, when.minute = 5;
    TReplyHeader h;
    h.From = "SAM CALLER";
    h.Subject = "Hi";
    h.Area = 17;
    h.Private = true;

    // 127 characters and the line end: exactly one text block.
    std::string msg;
    appendRepMessage(&msg, h, "SYSOP", when, {std::string(127, 'x')});
    ASSERT_EQ(msg.size(), 256u);
    EXPECT_EQ(msg.substr(0, 21), "*17     03-07-2609:05");
    EXPECT_EQ(msg.substr(21, 25), "SYSOP" + std::string(20, ' '));
    EXPECT_EQ(msg.substr(46, 10), "SAM CALLER");
    EXPECT_EQ(msg.substr(71, 3), "Hi ");
    EXPECT_EQ(msg.substr(96, 20), std::string(20, ' '));
    EXPECT_EQ(blockCount(msg, 0), "2     ");
    EXPECT_EQ(static_cast<unsigned char>(msg[122]), 0xE1);
    EXPECT_EQ(msg.substr(123, 5), std::string("\x11\x00   ", 5));
    EXPECT_EQ(static_cast<unsigned char>(msg[255]), 0xE3);

    // One character more needs a second text block, padded with blanks.
    msg.clear();
    h.Private = false;
    h.Area = static_cast<std::int16_t>(40000);
    appendRepMessage(&msg, h, "ALL", when, {std::string(128, 'x')});
    ASSERT_EQ(msg.size(), 384u);
    EXPECT_EQ(msg[0], ' ');
    EXPECT_EQ(msg.substr(1, 7), "40000  ");
    EXPECT_EQ(msg.substr(123, 2), "\x40\x9C");
    EXPECT_EQ(blockCount(msg, 0), "3     ");
    EXPECT_EQ(msg.substr(256, 2), "\xE3 ");
    EXPECT_EQ(msg.substr(257), std::string(127, ' '));
}

// The reference field carries the number of the message answered; what
// the header cannot hold goes to HEADERS.DAT or, for a QWKE door, into
// kludge lines, and only when there is anything.
TEST(RepBlocks, WhatTheHeaderCannotHold) {
    DateTime when;
    when.year = 2026, when.month = 3, when.day = 7, when.hour = 9, when.minute = 5;
    TReplyHeader h;
    h.From = "SAM CALLER";
    h.Subject = "Hi";
    std::string msg;
    appendRepMessage(&msg, h, "ALL", when, {"x"});
    EXPECT_EQ(msg.substr(108, 8), std::string(8, ' '));
    h.Reference = 1234567;
    msg.clear();
    appendRepMessage(&msg, h, "ALL", when, {"x"});
    EXPECT_EQ(msg.substr(108, 8), "1234567 ");

    const std::string longName = "Somebody With A Long Name (1:2/3)";  // 33
    const std::string longSubject = "Re: Can't get anymore retries";     // 29
    const struct {
        const char* why;
        std::string to, subject, inReplyTo;
        std::string section;
        std::vector<std::string> kludges;
    } cases[] = {
        {"everything fits", "ALL", "Hi", "", "", {}},
        {"exactly 25 fits", std::string(25, 'T'), std::string(25, 'S'), "", "", {}},
        {"a long subject", "ALL", longSubject, "",
         "[1a80]\r\nTo: ALL\r\nSubject: " + longSubject + "\r\n\r\n", {"Subject: " + longSubject, ""}},
        {"a long addressee", longName, "Hi", "",
         "[1a80]\r\nTo: " + longName + "\r\nSubject: Hi\r\n\r\n", {"To: " + longName, ""}},
        {"an answer to a message with an id", "ALL", "Hi", "<7@x>",
         "[1a80]\r\nTo: ALL\r\nSubject: Hi\r\nIn-Reply-To: <7@x>\r\n\r\n", {}},
    };
    for (const auto& c : cases) {
        TReplyHeader r;
        r.Subject = c.subject;
        r.InReplyTo = c.inReplyTo;
        EXPECT_EQ(repHeaderSection(0x1a80, r, c.to), c.section) << c.why;
        EXPECT_EQ(qwkeKludgeLines(r, c.to), c.kludges) << c.why;
    }
}

TEST(RepBlocks, TheSentTextGetsFooterFixedLineAndTagline) {
    TReplyHeader h;
    h.Tagline = "Carpe diem";
    std::vector<std::string> text = {"Hello", std::string(300, 'L'), std::string("a\0b", 3)};
    std::vector<std::string> lines = sentLines(h, text, {"-- footer --"}, true);
    std::string fixed = fixedLine();
    EXPECT_FALSE(fixed.empty());
    EXPECT_LE(fixed.size(), 28u);
    EXPECT_EQ(fixed.find("KORVAN") != std::string::npos, true);
    // A word too long to wrap goes on in the next line, never cut off.
    EXPECT_EQ(lines, (std::vector<std::string>{"Hello", std::string(255, 'L'), std::string(45, 'L'), "a b", "",
                                                "-- footer --", fixed, "---", "\xFEKORVAN, V 1.31\xFE Carpe diem"}));
    // Without a tagline the line ends in its blank; without GenerateTagline
    // neither line is there.
    h.Tagline.clear();
    EXPECT_EQ(sentLines(h, {}, {}, true).back(), "\xFEKORVAN, V 1.31\xFE ");
    EXPECT_EQ(sentLines(h, {}, {}, false), (std::vector<std::string>{"", fixed}));
    h.Subject = "REQUEST";
    EXPECT_EQ(sentLines(h, {"FILE1.ZIP"}, {"footer"}, true), (std::vector<std::string>{"FILE1.ZIP", ""}));
}

// A board with a user name and an archiver in the systems list, in a
// working directory of its own, with the clock standing still.
struct Board {
    explicit Board(int archiver, std::string id = "MYBBS") : bbsId(std::move(id)) {
        setLanguage(kEnglish);
        clock.setLocal(2026, 12, 16, 21, 7);
        setProgramClock(&clock);
        TSystemRec rec;
        rec.BBSID = bbsId;
        rec.UserName = "SAM CALLER";
        rec.Archiver = static_cast<std::uint8_t>(archiver);
        testing::writeSystemsList(dir.file("SYSTEMS.INF"), {rec});
        cfg.RepPath = dir.file("REP/");
        EXPECT_TRUE(makeDirectory(realFileSystem(), dir.file("REP"), nullptr));
    }
    ~Board() { setProgramClock(nullptr); }
    ReplyStore store() const { return ReplyStore(dir.file(bbsId + "/WORK"), realFileSystem()); }
    void add(long n, const TReplyHeader& h, const std::string& text) const {
        ReplyStore s = store();
        ASSERT_TRUE(s.writeHeader(n, h, nullptr));
        if (!text.empty()) {
            ASSERT_TRUE(s.writeText(n, text, nullptr));
        }
    }
    // The board is opened before `arm` runs: a test that counts the
    // build's file steps leaves the opening's reads out.
    int build(FileSystem& fs = realFileSystem(), const std::function<void()>& arm = {}) {
        OpenBoard board(cfg, bbsId, dir.file("SYSTEMS.INF"), fs);
        if (arm) arm();
        return buildRep(port, cfg, clock, board);
    }
    std::string rep() const { return dir.file("REP/" + bbsId + ".REP"); }

    std::string bbsId;
    testing::ScratchDir dir;
    testing::WorkingDirectory cwd{dir.path()};
    TConfigRec cfg = defaultConfig(dir.path());
    FixedClock clock;
    testing::ScriptedUserPort port;
};

std::string runChecker(const std::string& rep) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen((std::string(KORVAN_BIN_DIR) + "/rep_check '" + rep + "'").c_str(), "r"),
                                            pclose);
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p.get())) out.append(buf, n);
    return out;
}

class RealRep : public ::testing::TestWithParam<int> {};

// What a board reads from the packet: the checker unpacks it with the real
// unpacker and reads the blocks without KORVAN's code.
TEST_P(RealRep, EveryEntryAndCopyReachesThePacket) {
    Board b(GetParam());
    b.dir.write("FOOTER.TXT", "Sent from my BBS\r\n");
    b.dir.write("MYBBS/DOOR.ID", "DOOR = TESTDOOR\r\nCONTROLNAME = MAILDOOR \r\n");
    TReplyHeader reply;
    reply.From = "SAM CALLER";
    reply.To = "SYSOP";
    reply.Subject = "Re: Welcome";
    reply.Area = 2;
    reply.Tagline = "Tag!";
    b.add(1, reply, "> quoted\r\nThanks.\r\n");
    TReplyHeader priv = reply;
    priv.Private = true;
    priv.To = "BOB";
    priv.Subject = "Private";
    priv.Copies[0] = "ANN";
    priv.Copies[2] = "CARL";
    b.add(2, priv, "Just for you.\n");  // a Linux line end
    b.dir.write("MYBBS/WORK/MYBBS.REQ", "FILE1.ZIP\r\nFILE2.ZIP\r\n");

    EXPECT_EQ(b.build(), 0);
    EXPECT_TRUE(b.port.texts().empty());
    std::string fixed = fixedLine();
    std::string tear = "  |---\n  |\xFEKORVAN, V 1.31\xFE Tag!\n";
    std::string expect =
        "file: MYBBS.MSG\nbbsid: MYBBS\n"
        "message 1\n  private: no\n  conference: 2\n  date: 12-16-26 21:07\n  to: SYSOP\n  from: SAM CALLER\n"
        "  subject: Re: Welcome\n  blocks: 2\n  text:\n  |> quoted\n  |Thanks.\n  |\n  |Sent from my BBS\n  |" +
        fixed + "\n" + tear;
    for (const char* to : {"BOB", "ANN", "CARL"})
        expect += std::string("message ") + (to[0] == 'B' ? "2" : to[0] == 'A' ? "3" : "4") +
                  "\n  private: yes\n  conference: 2\n  date: 12-16-26 21:07\n  to: " + to +
                  "\n  from: SAM CALLER\n  subject: Private\n  blocks: 2\n  text:\n  |Just for you.\n  |\n"
                  "  |Sent from my BBS\n  |" + fixed + "\n" + tear;
    expect += "message 5\n  private: yes\n  conference: 0\n  date: 12-16-26 21:07\n  to: MAILDOOR\n"
              "  from: SAM CALLER\n  subject: REQUEST\n  blocks: 2\n  text:\n  |FILE1.ZIP\n  |FILE2.ZIP\n  |\n"
              "messages: 5\n";
    EXPECT_EQ(runChecker(b.rep()), expect);

    // The store is as it was: entries stay until the next packet, the
    // request list stays, nothing of the build is left.
    std::vector<std::string> left;
    std::vector<DirEntry> files;
    ASSERT_TRUE(listDirectory(realFileSystem(), b.dir.file("MYBBS/WORK"), "*", &files, nullptr));
    for (const DirEntry& f : files) left.push_back(f.name);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"1.HDR", "1.OUT", "2.HDR", "2.OUT", "MYBBS.REQ"}));
}

INSTANTIATE_TEST_SUITE_P(Archivers, RealRep, ::testing::Values(0, 1, 2));

// A board reads the whole subject and addressee, and what a reply answers,
// from HEADERS.DAT beside the messages: sections at each header block's
// offset, the copies of a private message each with its own.
TEST(RepBuild, WholeFieldsAndAnsweredMessagesGoToHeadersDat) {
    Board b(0);
    b.dir.write("MYBBS/DOOR.ID", "DOOR = BOARDDOOR\r\nCONTROLNAME = BOARDDOOR\r\n");
    TReplyHeader reply;
    reply.From = "SAM CALLER";
    reply.To = "Digital Man";
    reply.Subject = "Re: Can't get anymore retries on this line";
    reply.Area = 2;
    reply.InReplyTo = "<69A1B2C3.1234.general@board.example.org>";
    reply.Reference = 70123;
    b.add(1, reply, "Thanks.\r\n");
    TReplyHeader plain;
    plain.From = "SAM CALLER";
    plain.To = "ALL";
    plain.Subject = "Short";
    plain.Area = 2;
    b.add(2, plain, "Plain.\r\n");
    TReplyHeader priv = plain;
    priv.Private = true;
    priv.To = "Somebody With A Rather Long Name";
    priv.Copies[0] = "ANN";
    b.add(3, priv, "Private.\r\n");

    EXPECT_EQ(b.build(), 0);
    EXPECT_TRUE(b.port.texts().empty()) << b.port.texts()[0];
    std::string out = runChecker(b.rep());
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    for (const char* want : {
             "file: HEADERS.DAT\n",
             "  to: Digital Man\n  from: SAM CALLER\n  subject: Re: Can't get anymore ret\n  reference: 70123\n"
             "  blocks: 2\n  headers.to: Digital Man\n"
             "  headers.subject: Re: Can't get anymore retries on this line\n"
             "  headers.in-reply-to: <69A1B2C3.1234.general@board.example.org>\n",
             // Nothing beyond the header: no section.
             "  subject: Short\n  blocks: 2\n  text:\n  |Plain.\n",
             "  to: Somebody With A Rather Lo\n  from: SAM CALLER\n  subject: Short\n  blocks: 2\n"
             "  headers.to: Somebody With A Rather Long Name\n  headers.subject: Short\n",
             // The copy's addressee fits: no section for it.
             "  to: ANN\n  from: SAM CALLER\n  subject: Short\n  blocks: 2\n  text:\n",
             "messages: 4\n"})
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n---\n" << out;
    EXPECT_EQ(out.find("Subject: "), std::string::npos) << "no kludge lines for a board that is not QWKE\n" << out;
    EXPECT_FALSE(fileExists(realFileSystem(), b.dir.file("MYBBS/WORK/HEADERS.DAT")));
}

// A door that speaks QWKE (it sent TOREADER.EXT) but sent no extended
// header for the message answered takes long fields as kludge lines at the
// top of the text, and area changes as TODOOR.EXT.
TEST(RepBuild, AQwkeDoorGetsKludgeLinesAndTodoorExt) {
    Board b(0);
    b.dir.write("MYBBS/DOOR.ID", "DOOR = MULTIDOOR\r\nCONTROLNAME = MAILDOOR\r\n");
    b.dir.write("MYBBS/toreader.ext", "ALIAS Rawhide\r\nAREA 2 aF\r\n");
    TReplyHeader h;
    h.From = "SAM CALLER";
    h.To = "PETER ROCCAZISKINZIDONINGLY";
    h.Subject = "This is a test of the system, as you can see!";
    h.Area = 2;
    b.add(1, h, "The real message starts here.\r\n");
    TReplyHeader answer = h;
    answer.InReplyTo = "<5@board>";
    b.add(2, answer, "Answer.\r\n");
    TReplyHeader add;
    add.From = "SAM CALLER";
    add.To = "MAILDOOR";
    add.Subject = "ADD";
    add.Area = 7;
    add.Private = true;
    add.DoorCommand = "AREA 7 a";
    b.add(3, add, "");
    add.Subject = "DROP";
    add.Area = 2;
    add.DoorCommand = "AREA 2 D";
    b.add(4, add, "");

    EXPECT_EQ(b.build(), 0);
    std::string out = runChecker(b.rep());
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    for (const char* want : {"file: TODOOR.EXT\n", "todoor: AREA 7 a\ntodoor: AREA 2 D\n",
                             "  subject: This is a test of the sys\n  blocks: 3\n  text:\n"
                             "  |To: PETER ROCCAZISKINZIDONINGLY\n"
                             "  |Subject: This is a test of the system, as you can see!\n  |\n"
                             "  |The real message starts here.\n",
                             // The board sent an extended header for the message answered.
                             "  headers.subject: This is a test of the system, as you can see!\n"
                             "  headers.in-reply-to: <5@board>\n  text:\n  |Answer.\n",
                             "messages: 2\n"})
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n---\n" << out;

    // The same changes to a door that stopped speaking QWKE go as control
    // messages.
    ASSERT_TRUE(removeFile(realFileSystem(), b.dir.file("MYBBS/toreader.ext"), nullptr));
    EXPECT_EQ(b.build(), 0);
    out = runChecker(b.rep());
    EXPECT_EQ(out.find("todoor:"), std::string::npos) << out;
    EXPECT_NE(out.find("  to: MAILDOOR\n  from: SAM CALLER\n  subject: ADD\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  to: MAILDOOR\n  from: SAM CALLER\n  subject: DROP\n"), std::string::npos) << out;
    EXPECT_NE(out.find("messages: 4\n"), std::string::npos) << out;
}

TEST(RepBuild, ABbsIdLikeAnOptionIsPackedAsAFile) {
    Board b(0, "-RF");
    TReplyHeader h;
    h.To = "ALL";
    h.Subject = "x";
    b.add(1, h, "text\r\n");
    EXPECT_EQ(b.build(), 0);
    std::string out = runChecker(b.rep());
    EXPECT_NE(out.find("file: -RF.MSG\nbbsid: -RF\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

TEST(RepBuild, ARequestListThatCannotBeReadMakesNoRequestMessage) {
    Board b(0);
    TReplyHeader h;
    h.To = "ALL";
    h.Subject = "only me";
    b.add(1, h, "text\r\n");
    b.dir.write("MYBBS/DOOR.ID", "CONTROLNAME = MAILDOOR\r\n");
    // A regular file whose reading fails (the tests may run as root, who
    // reads any file whatever its mode).
    ASSERT_EQ(::symlink("/proc/self/mem", b.dir.file("MYBBS/WORK/MYBBS.REQ").c_str()), 0);
    EXPECT_EQ(b.build(), 0);
    std::string out = runChecker(b.rep());
    EXPECT_NE(out.find("subject: only me"), std::string::npos) << out;
    EXPECT_EQ(out.find("REQUEST"), std::string::npos) << out;
    EXPECT_NE(out.find("messages: 1\n"), std::string::npos) << out;
}

TEST(RepBuild, NothingToSendOrNoArchiverOrAFailingOne) {
    {  // An empty store: the old packet goes, no archiver runs.
        Board b(0);
        b.dir.write("REP/MYBBS.REP", "old");
        EXPECT_EQ(b.build(), 0);
        EXPECT_FALSE(fileExists(realFileSystem(), b.rep()));
        EXPECT_TRUE(b.port.runs().empty());
        EXPECT_TRUE(b.port.texts().empty());
    }
    {  // No archiver known: said even with nothing to send.
        Board b(4);
        EXPECT_EQ(b.build(), 0);
        EXPECT_EQ(b.port.texts(), (std::vector<std::string>{"No compression program entered for MYBBS"}));
    }
    {  // The archiver fails: its status comes back, the store is untouched.
        Board b(0);
        b.cfg.PackProg[1] = "false";
        TReplyHeader h;
        h.Subject = "keep me";
        b.add(1, h, "text\r\n");
        std::string before = b.dir.read("MYBBS/WORK/1.HDR") + b.dir.read("MYBBS/WORK/1.OUT");
        EXPECT_NE(b.build(), 0);
        EXPECT_EQ(b.dir.read("MYBBS/WORK/1.HDR") + b.dir.read("MYBBS/WORK/1.OUT"), before);
        EXPECT_FALSE(fileExists(realFileSystem(), b.dir.file("MYBBS/WORK/MYBBS.MSG")));
        ASSERT_EQ(b.port.runs().size(), 1u);
        const ProcessSpec& run = b.port.runs()[0];
        EXPECT_EQ(run.program, "false");
        EXPECT_EQ(run.args, (std::vector<std::string>{"-jm", b.dir.file("REP/$MYBBS$.TMP/MYBBS.REP"), "MYBBS.MSG"}));
        EXPECT_EQ(run.workDir, b.dir.file("MYBBS/WORK/"));
    }
}

// Building the packet over an earlier one with each file step failing
// alone in turn: one box naming the file and the reason, the old packet
// and the reply store as they were, no scratch file or directory left; or
// (a step whose failure changes nothing) the whole packet built.
TEST(RepBuild, ABuildFailsWholeAtEveryFileStep) {
    auto prepare = [](Board& b) {
        TReplyHeader h;
        h.To = "ALL";
        // Longer than its field: HEADERS.DAT is written too.
        h.Subject = "public, and longer than the field";
        b.add(1, h, "One.\r\n");
        h.To = "SYSOP";
        h.Subject = "private";
        h.Private = true;
        h.Copies[0] = "COSYSOP";
        b.add(2, h, "Two.\r\n");
        b.dir.write("FOOTER.TXT", "-- footer\r\n");
        b.dir.write("REP/MYBBS.REP", "old packet");
    };
    std::vector<std::string> steps;
    {
        Board b(0);
        prepare(b);
        FaultyFileSystem disk;
        ASSERT_EQ(b.build(disk, [&] { disk.reset(); }), 0);
        ASSERT_TRUE(b.port.texts().empty()) << b.port.texts()[0];
        steps = disk.log();
        ASSERT_NE(runChecker(b.rep()).find("messages: 3\n"), std::string::npos);
    }
    for (std::size_t k = 1; k <= steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k) + " of " + std::to_string(steps.size()) + " failed: " + steps[k - 1]);
        Board b(0);
        prepare(b);
        testing::FileTree before = testing::fileTree(b.dir.path());
        FaultyFileSystem disk;
        b.build(disk, [&] {
            disk.reset();
            disk.failStep(static_cast<long>(k), ENOSPC);
        });
        EXPECT_EQ(disk.failures(), 1);
        testing::FileTree now = testing::fileTree(b.dir.path());
        // The store is never changed.
        for (const char* name : {"MYBBS/WORK/1.HDR", "MYBBS/WORK/1.OUT", "MYBBS/WORK/2.HDR", "MYBBS/WORK/2.OUT"})
            EXPECT_EQ(now[name], before[name]) << name;
        // A scratch file or directory whose removal failed (a step of that
        // removal) is all that may stay of it.
        const std::string& step = steps[k - 1];
        bool scratchStep = step.find("MYBBS.MSG") != std::string::npos || step.find("$MYBBS$.TMP") != std::string::npos ||
                           step.find("HEADERS.DAT") != std::string::npos;
        bool removalFailed = step.rfind("Remove", 0) == 0 ||
                             (scratchStep && (step.rfind("Stat", 0) == 0 || step.rfind("ListDir", 0) == 0));
        if (!removalFailed) {
            EXPECT_EQ(now.count("MYBBS/WORK/MYBBS.MSG"), 0u);
            EXPECT_EQ(now.count("MYBBS/WORK/HEADERS.DAT"), 0u);
            EXPECT_EQ(now.count("REP/$MYBBS$.TMP/"), 0u);
        }
        if (b.port.texts().empty()) {
            EXPECT_NE(runChecker(b.rep()).find("messages: 3\n"), std::string::npos);
        } else {
            EXPECT_EQ(b.port.texts().size(), 1u) << ::testing::PrintToString(b.port.texts());
            EXPECT_NE(b.port.texts()[0].find(std::strerror(ENOSPC)), std::string::npos) << b.port.texts()[0];
            EXPECT_EQ(now["REP/MYBBS.REP"], "old packet");
        }
    }
}

// The systems list names the board's user and archiver: one that could
// not be read when the board was opened is told with its reason, never
// taken for a board without an archiver, and the old packet stays.
TEST(RepBuild, ASystemsListThatCouldNotBeReadIsToldAndNothingIsPacked) {
    Board b(0);
    TReplyHeader h;
    h.To = "ALL";
    h.Subject = "public";
    b.add(1, h, "One.\r\n");
    b.dir.write("REP/MYBBS.REP", "old packet");
    FaultyFileSystem disk;
    disk.failWhen([](const FaultyFileSystem::Step& s) { return s.path.find("SYSTEMS.INF") != std::string::npos; },
                  EIO);
    EXPECT_EQ(b.build(disk, [&] { disk.reset(); }), 0);
    ASSERT_EQ(b.port.texts().size(), 1u) << ::testing::PrintToString(b.port.texts());
    EXPECT_NE(b.port.texts()[0].find("SYSTEMS.INF"), std::string::npos) << b.port.texts()[0];
    EXPECT_NE(b.port.texts()[0].find(std::strerror(EIO)), std::string::npos) << b.port.texts()[0];
    EXPECT_EQ(b.dir.read("REP/MYBBS.REP"), "old packet");
    EXPECT_FALSE(fileExists(realFileSystem(), b.dir.file("MYBBS/WORK/MYBBS.MSG")));
}

TEST(RepBuild, DraftsAndLinkEntriesAreNotPacked) {
    Board b(0);
    TReplyHeader h;
    h.To = "ALL";
    h.Subject = "sent";
    b.add(1, h, "Ready.\r\n");
    h.Subject = "unsent";
    ReplyStore store = b.store();
    ASSERT_TRUE(store.saveEntry(2, h, "Draft.\r\n", ReplyStore::EntryState::Draft, nullptr));
    // A header that is a link to a file of eleven records' size.
    std::string passwd = b.dir.write("passwd", std::string(kReplyHeaderSize * 11, 'r'));
    ASSERT_EQ(::symlink(passwd.c_str(), store.headerPath(3).c_str()), 0);
    EXPECT_EQ(b.build(), 0);
    std::string out = runChecker(b.rep());
    EXPECT_NE(out.find("messages: 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  |Ready."), std::string::npos) << out;
    EXPECT_EQ(out.find("Draft."), std::string::npos) << out;
}

TEST(RepBuild, RepliesThatWentUpAreNotPackedAgain) {
    Board b(0);
    TReplyHeader h;
    h.To = "ALL";
    ReplyStore store = b.store();
    b.add(1, h, "Went up.\r\n");
    b.add(2, h, "Went up, then edited.\r\n");
    ASSERT_TRUE(store.markSent({1, 2}, nullptr));
    ASSERT_TRUE(store.saveEntry(2, h, "Edited.\r\n", ReplyStore::EntryState::Ready, nullptr));
    b.add(3, h, "Written since.\r\n");
    EXPECT_EQ(b.build(), 0);
    std::string out = runChecker(b.rep());
    EXPECT_NE(out.find("messages: 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  |Edited."), std::string::npos) << out;
    EXPECT_NE(out.find("  |Written since."), std::string::npos) << out;
    EXPECT_EQ(out.find("Went up"), std::string::npos) << out;

    // Everything went up: the old packet goes, or it would send them again.
    ASSERT_TRUE(store.markSent({2, 3}, nullptr));
    EXPECT_EQ(b.build(), 0);
    EXPECT_FALSE(fileExists(realFileSystem(), b.rep()));
}

}  // namespace
}  // namespace korvan
