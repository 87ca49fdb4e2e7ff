/*
 * Tests the import of QWK packets into the message base through PacketIntake::openNamedPacket.
 * Each packet is built in memory with the builder helpers and handed to FakeZip, which the
 * scripted user port runs in place of the real archivers. The tests then check three things: the
 * processes that were run, the texts of the dialog boxes that were shown, and the files left on
 * disk. The fixture's scratch directory, configuration, port and fake archive store are shared by
 * all steps of a test. Tests that loop over cases replace port_ and must set its runner again,
 * because a new ScriptedUserPort has none.
 */
#include "intake/packet_intake.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>

#include "settings/config.h"
#include "settings/language.h"
#include "qwk/archiver.h"
#include "msgbase/message_base.h"
#include "msgbase/systems_list.h"
#include "packet_builder.h"
#include "platform/clock.h"
#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "runtime/operation.h"
#include "support/fake_zip.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

using builder::Conference;
using builder::Message;
using builder::Packet;
using testing::FakeZip;
using Files = FakeZip::Files;

// Builds one message for a conference. The addressee defaults to "ALL", so only messages given a
// name can count as personal.
Message msg(std::uint16_t conference, std::string text, std::string to = "ALL") {
    Message m;
    m.conference = conference;
    m.text = std::move(text);
    m.to = std::move(to);
    return m;
}

class PacketIntakeTest : public ::testing::Test {
protected:
    // Each test starts with English texts, a default configuration rooted in the scratch
    // directory, an existing message base directory and a fixed local date. The runner routes
    // every archiver call to zip_, so no real program is started.
    void SetUp() override {
        setLanguage(kEnglish);
        cfg_ = defaultConfig(dir_.path());
        cfg_.MsgBasePath = dir_.path() + "base/";
        EXPECT_TRUE(makeDirectory(realFileSystem(), dir_.file("base"), nullptr));
        clock_.setLocal(2026, 12, 16);
        port_.setRunner([this](const ProcessSpec& s) { return zip_.run(s); });
    }
    // The standard packet's BBSID line names MYBBS. Alpha receives a1 and a2, Beta receives b1
    // addressed to JOE USER, and Gamma receives c1. Several tests below count on these numbers,
    // such as two headers in area 1.
    static Packet basePacket() {
        Packet p;
        p.bbsIdLine = "0,MYBBS";
        p.userName = "Joe User";
        p.conferences = {{"1", "Alpha"}, {"2", "Beta"}, {"3", "Gamma"}};
        p.messages = {msg(1, "a1"), msg(2, "b1", "JOE USER"), msg(3, "c1"), msg(1, "a2")};
        return p;
    }
    // The packet's files as the door would pack them.
    static Files filesOf(const Packet& p) {
        // Extra files are copied first, then CONTROL.DAT and MESSAGES.DAT are generated. A
        // generated file therefore replaces an extra file of the same name.
        Files f = p.files;
        f["CONTROL.DAT"] = builder::controlDat(p);
        f["MESSAGES.DAT"] = builder::messagesDat(p.messages);
        return f;
    }
    // Stores the packet's files as an archive at a path in the scratch directory and returns that
    // absolute path. Giving a name lets one test keep several packets side by side.
    std::string packet(const Packet& p, const std::string& name = "MYBBS.QWK") {
        zip_.put(dir_.file(name), filesOf(p));
        return dir_.file(name);
    }
    // A new PacketIntake is made for every call. Between imports, only the files on disk and the
    // port carry over. The file system can be swapped for a faulty one.
    IntakeResult open(const std::string& path, FileSystem& fs = realFileSystem()) {
        PacketIntake intake(port_, cfg_, clock_, dir_.file("SYSTEMS.INF"), fs);
        return intake.openNamedPacket(path);
    }
    // Splits the area's header file into fixed-size records. The loop stops before a partial
    // record at the end, so a truncated file yields only its whole records.
    std::vector<TMsgHdrRec> headers(long area) {
        std::string data = dir_.read("base/MYBBS/" + areaFileName(area, "HDR"));
        std::vector<TMsgHdrRec> out;
        for (std::size_t i = 0; i + kMsgHdrRecSize <= data.size(); i += kMsgHdrRecSize)
            out.push_back(decodeMsgHdrRec(recordAt<kMsgHdrRecSize>(data, i / kMsgHdrRecSize)));
        return out;
    }
    std::vector<TAreaRec> areas() {
        std::vector<TAreaRec> out;
        MessageBase(cfg_, "MYBBS", realFileSystem()).readAreas(&out);
        return out;
    }
    std::string text(long area, long n) {
        MessageBase base(cfg_, "MYBBS", realFileSystem());
        TMsgHdrRec h;
        if (!base.readHeader(area, n, &h)) return "<none>";
        std::string t = base.readText(area, h);
        return t.substr(0, t.find('\xE3'));
    }

    // Members are built in declaration order, so the scratch directory exists before cwd_ makes it
    // the working directory. The relative-path test depends on this.
    testing::ScratchDir dir_;
    testing::WorkingDirectory cwd_{dir_.path()};
    testing::ScriptedUserPort port_;
    TConfigRec cfg_;
    FixedClock clock_;
    FakeZip zip_;
};

// The first import of a packet creates the board, flags the packet, asks once about erasing it and
// adds the board to the systems list.
TEST_F(PacketIntakeTest, FirstImportFillsBoardAndSystemsList) {
    Packet p = basePacket();
    p.lineEnd = "\n";
    p.city = "";
    p.phone = "";
    p.screenNames = true;
    p.welcome = "hello.ans";
    p.goodbye = "BYE";
    p.files = {{"hello.ans", "HI"}, {"bye", "CIAO"}, {"door.id", "CONTROLTYPE = REQUEST\r\n"},
               {"NEWFILES.DAT", "n"}, {"session.txt", "s"}, {"BLT-0.1", "b1"}, {"blt-1.2", "b2"},
               {"OTHER.TXT", "dropped"}};
    // CONTROL.DAT is renamed to lower case so the import has to find it regardless of case.
    Files files = filesOf(p);
    files["control.dat"] = files["CONTROL.DAT"];
    files.erase("CONTROL.DAT");
    zip_.put(dir_.file("MYBBS.QWK"), files);

    IntakeResult r = open(dir_.file("MYBBS.QWK"));
    EXPECT_TRUE(r.imported);
    EXPECT_TRUE(r.openMessageWindow);
    EXPECT_EQ(r.bbsId, "MYBBS");
    EXPECT_EQ(r.user, "JOE USER");
    EXPECT_EQ(r.archiver, ArchiverType::Zip);
    EXPECT_TRUE(r.systemsListChanged);
    EXPECT_FALSE(r.packetListChanged);

    // Three runs in order: unpack into $$$TMP/, add the flag with zip, then list the flagged copy
    // to confirm the flag is there.
    ASSERT_EQ(port_.runs().size(), 3u);
    EXPECT_EQ(port_.runs()[0].program, "unzip");
    EXPECT_EQ(port_.runs()[0].args, (std::vector<std::string>{"-oj", dir_.file("MYBBS.QWK")}));
    EXPECT_EQ(port_.runs()[0].workDir, dir_.path() + "$$$TMP/");
    EXPECT_EQ(port_.runs()[1].program, "zip");
    // The flag is added to a copy under the archiver's own extension, which
    // then replaces the packet.
    EXPECT_EQ(port_.runs()[1].args,
              (std::vector<std::string>{"-jm", dir_.path() + "$$$TMP/$FLAG$/PACKET.zip", "KORVAN.FLG"}));
    // The flag is looked for in the archiver's listing of the copy.
    EXPECT_EQ(port_.runs()[2].program, "unzip");
    EXPECT_EQ(port_.runs()[2].args, (std::vector<std::string>{"-Z1", dir_.path() + "$$$TMP/$FLAG$/PACKET.zip"}));
    EXPECT_EQ(zip_.at(dir_.file("MYBBS.QWK")).at("KORVAN.FLG"),
              "This file serves as a flag for KORVAN to prevent multiple import of packet\r\n");

    // The erase question is the only box. The port answers nothing here, so the packet stays and
    // only the scratch directory is removed.
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{"Erase file " + dir_.file("MYBBS.QWK") + "?"}));
    EXPECT_EQ(port_.asked()[0].flags, mfConfirmation | mfYesButton | mfNoButton);
    EXPECT_TRUE(fileExists(realFileSystem(), dir_.file("MYBBS.QWK")));
    EXPECT_FALSE(directoryExists(realFileSystem(), dir_.file("$$$TMP")));

    // The welcome and goodbye screens named in CONTROL.DAT are stored as WELCOME and GOODBYE.
    // "BYE" is matched to the file "bye". The other known files are kept too, while OTHER.TXT is
    // dropped.
    for (const char* name : {"CONTROL.DAT", "WELCOME", "GOODBYE", "DOOR.ID", "NEWFILES.DAT",
                             "SESSION.TXT", "BLT-0.1", "blt-1.2", "AREAS.INF", "PERSONAL.DIR"})
        EXPECT_TRUE(fileExists(realFileSystem(), dir_.file(std::string("base/MYBBS/") + name))) << name;
    EXPECT_EQ(dir_.read("base/MYBBS/WELCOME"), "HI");
    EXPECT_EQ(dir_.read("base/MYBBS/GOODBYE"), "CIAO");
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("base/MYBBS/OTHER.TXT")));
    // The last field matches the messages each conference received: Alpha 2, Beta 1, Gamma 1.
    EXPECT_EQ(areas(), (std::vector<TAreaRec>{{"Alpha", 1, 0, 1, 2}, {"Beta", 2, 0, 1, 1}, {"Gamma", 3, 0, 1, 1}}));

    SystemsList systems(cfg_, dir_.file("SYSTEMS.INF"), realFileSystem());
    std::vector<TSystemRec> all;
    ASSERT_TRUE(systems.readAll(&all));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], (TSystemRec{"MYBBS", "Test Board", "", "Sy Sop", "", "Joe User", 1, 0}));
}

// The flag from the first import makes the second one ask before proceeding. Answering No must
// leave the base untouched and must not flag the packet again.
TEST_F(PacketIntakeTest, SecondImportAsksAndNoLeavesBaseUntouched) {
    std::string path = packet(basePacket());
    ASSERT_TRUE(open(path).imported);
    std::string hdr = dir_.read("base/MYBBS/AREA1.HDR");
    std::string inf = dir_.read("base/MYBBS/AREAS.INF");
    // A fresh port clears the recorded runs and texts from the first import, so the counts below
    // cover only the second one.
    port_ = testing::ScriptedUserPort();
    port_.setRunner([this](const ProcessSpec& s) { return zip_.run(s); });

    port_.answer(cmNo);
    IntakeResult r = open(path);
    EXPECT_FALSE(r.imported);
    EXPECT_FALSE(r.openMessageWindow);
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{"QWK packet already imported.\nProceed?"}));
    EXPECT_EQ(port_.runs().size(), 1u);  // no second flagging
    EXPECT_EQ(dir_.read("base/MYBBS/AREA1.HDR"), hdr);
    EXPECT_EQ(dir_.read("base/MYBBS/AREAS.INF"), inf);
    EXPECT_FALSE(directoryExists(realFileSystem(), dir_.file("$$$TMP")));

    // Answers are used in order: the first allows the repeated import, the second confirms erasing
    // the packet. Erasing it is what sets packetListChanged.
    port_.answer(cmYes);  // proceed
    port_.answer(cmYes);  // erase
    r = open(path);
    EXPECT_TRUE(r.imported);
    // Two headers from the first import plus a1 and a2 again give four.
    EXPECT_EQ(headers(1).size(), 4u);
    EXPECT_FALSE(fileExists(realFileSystem(), path));
    EXPECT_TRUE(r.systemsListChanged);
    EXPECT_TRUE(r.packetListChanged);
}

// Areas follow conference names, not numbers. A name that disappears takes its area, and that
// area's messages, with it.
TEST_F(PacketIntakeTest, RenumberedConferencesKeepMessagesRenamedOnesLoseThem) {
    ASSERT_TRUE(open(packet(basePacket())).imported);
    Packet next = basePacket();
    // Alpha and Beta swap numbers, Gamma is renamed at the board, 4017 is new.
    next.conferences = {{"1", "Beta"}, {"2", "Alpha"}, {"3", "Delta"}, {"4017", "Local"}};
    next.messages = {msg(4017, "n1"), msg(2, "a3")};
    ASSERT_TRUE(open(packet(next, "MYBBS2.QWK")).imported);

    // Alpha moves to area 2 and keeps a1 and a2, with a3 appended as message 3. Beta moves to area
    // 1. Gamma's area 3 is deleted. Delta gets no area in this list.
    EXPECT_EQ(areas(), (std::vector<TAreaRec>{{"Alpha", 2, 0, 1, 3}, {"Beta", 1, 0, 1, 1}, {"Local", 4017, 0, 1, 1}}));
    EXPECT_EQ(text(2, 1), "a1");
    EXPECT_EQ(text(2, 3), "a3");
    EXPECT_EQ(text(1, 1), "b1");
    // Header records moved between areas must carry their new area number.
    for (const TMsgHdrRec& h : headers(2)) EXPECT_EQ(h.AreaNum, 2);
    for (const TMsgHdrRec& h : headers(1)) EXPECT_EQ(h.AreaNum, 1);
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("base/MYBBS/AREA3.HDR")));
    // Neither temporary name of the area list is left behind, and no file matching *.?S$ remains
    // in the board.
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("base/MYBBS/AREAS.$$$")));
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("base/MYBBS/AREAS.$$!")));
    std::vector<DirEntry> leftovers;
    listDirectory(realFileSystem(), dir_.file("base/MYBBS/"), "*.?S$", &leftovers, nullptr);
    EXPECT_TRUE(leftovers.empty());
}

// The two names are stored cut to the same 13 characters. The import must still tell the
// conferences apart by their full names, so each keeps its own messages.
TEST_F(PacketIntakeTest, ConferencesWhoseCutNamesAgreeKeepTheirOwnMessages) {
    // Both names are stored as "comp.os.linux" (13 characters).
    struct Case {
        const char* name;
        std::vector<Conference> next;
        std::map<long, std::string> firstTexts;  // area -> text of its message 1
        std::vector<long> gone;
    } cases[] = {
        {"numbers unchanged", {{"5", "comp.os.linux.misc"}, {"6", "comp.os.linux.setup"}},
         {{5, "misc"}, {6, "setup"}}, {}},
        {"one renumbered", {{"5", "comp.os.linux.misc"}, {"7", "comp.os.linux.setup"}},
         {{5, "misc"}, {7, "setup"}}, {6}},
        {"one gone", {{"5", "comp.os.linux.misc"}}, {{5, "misc"}}, {6}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)removeTree(realFileSystem(), dir_.file("base/MYBBS"), nullptr);
        Packet first = basePacket();
        first.conferences = {{"5", "comp.os.linux.misc"}, {"6", "comp.os.linux.setup"}};
        first.messages = {msg(5, "misc"), msg(6, "setup")};
        ASSERT_TRUE(open(packet(first, "A" + std::to_string(index) + ".QWK")).imported);
        Packet next = basePacket();
        next.conferences = c.next;
        next.messages = {};
        ASSERT_TRUE(open(packet(next, "B" + std::to_string(index++) + ".QWK")).imported);
        for (const auto& [area, firstText] : c.firstTexts) {
            EXPECT_EQ(text(area, 1), firstText) << area;
            for (const TMsgHdrRec& h : headers(area)) EXPECT_EQ(h.AreaNum, area);
        }
        for (long area : c.gone) EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("base/MYBBS/" + areaFileName(area, "HDR"))));
        EXPECT_EQ(areas().size(), c.firstTexts.size());
    }
}

// When the conference count in CONTROL.DAT is not a number, the stored areas are kept as they are.
// The new message still lands in area 1, making three headers.
TEST_F(PacketIntakeTest, UnreadableConferenceListKeepsStoredAreas) {
    ASSERT_TRUE(open(packet(basePacket())).imported);
    Packet next = basePacket();
    next.countLine = "lots";
    next.messages = {msg(1, "a3")};
    ASSERT_TRUE(open(packet(next, "MYBBS2.QWK")).imported);
    EXPECT_EQ(headers(1).size(), 3u);
    EXPECT_EQ(headers(3).size(), 1u);
    EXPECT_EQ(areas().size(), 3u);
}

// The count line "2" announces three conferences (matching the stored three), but only Alpha is
// listed. The import must not treat Beta and Gamma as gone, so b1 and c1 stay in place.
TEST_F(PacketIntakeTest, ConferenceListCutShortDropsNoArea) {
    ASSERT_TRUE(open(packet(basePacket())).imported);
    Packet next = basePacket();
    next.conferences = {{"1", "Alpha"}};  // line 11 says three
    next.countLine = "2";
    next.messages = {msg(1, "a3")};
    ASSERT_TRUE(open(packet(next, "MYBBS2.QWK")).imported);
    EXPECT_EQ(headers(1).size(), 3u);
    EXPECT_EQ(text(2, 1), "b1");
    EXPECT_EQ(text(3, 1), "c1");
    EXPECT_EQ(areas().size(), 3u);
}

// With MarkRead off, messages already stored are marked read when new ones arrive. Here Alpha's a1
// and a2 become read and the new a3 stays unread.
TEST_F(PacketIntakeTest, MarkReadOffMarksStoredMessagesRead) {
    ASSERT_TRUE(open(packet(basePacket())).imported);
    cfg_.MarkRead = 0;
    Packet next = basePacket();
    next.messages = {msg(1, "a3")};
    ASSERT_TRUE(open(packet(next, "MYBBS2.QWK")).imported);
    auto a = areas();
    EXPECT_EQ(a[0], (TAreaRec{"Alpha", 1, 2, 1, 3}));
    EXPECT_EQ(a[1].LastRead, 1);
    EXPECT_EQ(headers(1)[1].IsRead, 1);
    EXPECT_EQ(headers(1)[2].IsRead, 0);
}

// The archiver receives the absolute path, but the erase question repeats the name as the user
// gave it.
TEST_F(PacketIntakeTest, RelativePacketReachesArchiverAbsolute) {
    packet(basePacket());
    ASSERT_TRUE(open("MYBBS.QWK").imported);
    EXPECT_EQ(port_.runs()[0].args.back(), dir_.file("MYBBS.QWK"));
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{"Erase file MYBBS.QWK?"}));
}

// A file named INCLUDE.TXT that is not an archive produces one box naming its path in the scratch
// directory. The rest of the packet still imports.
TEST_F(PacketIntakeTest, IncludeFileThatIsNoArchiveIsReported) {
    Packet p = basePacket();
    p.files = {{"INCLUDE.TXT", "plain text"}};
    ASSERT_TRUE(open(packet(p)).imported);
    EXPECT_EQ(port_.texts().front(), "Can`t handle :" + dir_.path() + "$$$TMP/INCLUDE.TXT");
    EXPECT_FALSE(directoryExists(realFileSystem(), dir_.file("base/MYBBS/INCLUDE")));
}

// A reply packet for the same BBSID left in RepPath from earlier is deleted by the import.
TEST_F(PacketIntakeTest, OldRepIsDeleted) {
    cfg_.RepPath = dir_.path();
    dir_.write("MYBBS.REP", "old");
    ASSERT_TRUE(open(packet(basePacket())).imported);
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("MYBBS.REP")));
}

// Stale files in $$$TMP, including a flag and a subdirectory, are cleared before unpacking. Only
// the packet's own two Alpha messages arrive, and the directory is gone afterward.
TEST_F(PacketIntakeTest, LeftoverScratchDirectoryIsEmptied) {
    dir_.write("$$$TMP/MESSAGES.DAT", "stale");
    dir_.write("$$$TMP/KORVAN.FLG", "stale");
    dir_.write("$$$TMP/sub/x", "stale");
    ASSERT_TRUE(open(packet(basePacket())).imported);
    EXPECT_EQ(headers(1).size(), 2u);
    EXPECT_FALSE(directoryExists(realFileSystem(), dir_.file("$$$TMP")));
}

// Screen names that reach outside the scratch directory or into a subdirectory are ignored without
// a box. The outside file must stay in place.
TEST_F(PacketIntakeTest, ScreenNamesOutsideTheScratchDirectoryAreIgnored) {
    dir_.write("secret", "do not move");
    Packet p = basePacket();
    p.screenNames = true;
    p.welcome = "../secret";
    p.goodbye = "a/b";
    p.files = {{"a", "x"}};
    ASSERT_TRUE(open(packet(p)).imported);
    EXPECT_TRUE(fileExists(realFileSystem(), dir_.file("secret")));
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("base/MYBBS/WELCOME")));
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("base/MYBBS/GOODBYE")));
    EXPECT_EQ(port_.texts().size(), 1u);  // only the erase question
}

// A QWKE door's TOREADER.EXT stays with the board, and messages to the
// alias it names count as the user's.
TEST_F(PacketIntakeTest, AQwkeDoorsAliasMarksMessagesToIt) {
    // RAWHIDE matches the alias "Rawhide" and JOE USER matches the user. The message "to all" is
    // not personal, so PERSONAL.DIR holds exactly two records, one for area 1 and one for area 2.
    Packet p = basePacket();
    p.messages = {msg(1, "to the alias", "RAWHIDE"), msg(2, "to the name", "JOE USER"), msg(3, "to all")};
    p.files = {{"toreader.ext", "ALIAS Rawhide\r\nAREA 1 a\r\n"}};
    ASSERT_TRUE(open(packet(p)).imported);
    EXPECT_EQ(dir_.read("base/MYBBS/TOREADER.EXT"), "ALIAS Rawhide\r\nAREA 1 a\r\n");
    std::string personal = dir_.read("base/MYBBS/PERSONAL.DIR");
    ASSERT_EQ(personal.size(), 2 * kPersonalRecSize);
    EXPECT_EQ(decodePersonalRec(recordAt<kPersonalRecSize>(personal, 0)).AreaNum, 1);
    EXPECT_EQ(decodePersonalRec(recordAt<kPersonalRecSize>(personal, 1)).AreaNum, 2);
}

// Message status bytes 'V' and '%' both import as public. A named screen file missing from the
// packet raises no box, so only the erase question appears.
TEST_F(PacketIntakeTest, RealDoorQuirksImport) {
    Packet p = basePacket();
    p.city = "";
    p.phone = "";
    p.screenNames = true;  // named but missing from the packet
    Message v = msg(1, "v");
    v.status = 'V';
    Message pct = msg(1, "%");
    pct.status = '%';
    p.messages = {v, pct};
    Files files = filesOf(p);
    // Lines 9 and 10 with 0 and -1 as some doors write them.
    std::string& control = files["CONTROL.DAT"];
    // The 8-character run "\r\n0\r\n0\r\n" becomes "\r\n0\r\n-1\r\n", which changes only the
    // second number.
    control.replace(control.find("\r\n0\r\n0\r\n"), 8, "\r\n0\r\n-1\r\n");
    zip_.put(dir_.file("Q.QWK"), files);
    ASSERT_TRUE(open(dir_.file("Q.QWK")).imported);
    auto h = headers(1);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].IsPublic, 1);
    EXPECT_EQ(h[1].IsPublic, 1);
    EXPECT_EQ(port_.texts().size(), 1u);
}

TEST_F(PacketIntakeTest, BadPacketsAreReportedAndStoreNothing) {
    auto withControl = [](const std::string& line5) {
        Packet p = basePacket();
        p.bbsIdLine = line5;
        return filesOf(p);
    };
    Files noMessages = filesOf(basePacket());
    noMessages.erase("MESSAGES.DAT");
    Files noControl = filesOf(basePacket());
    noControl.erase("CONTROL.DAT");
    // MESSAGES.DAT with no header a door could have written.
    auto withMessages = [](std::string data) {
        Files f = filesOf(basePacket());
        f["MESSAGES.DAT"] = std::move(data);
        return f;
    };
    // 64 blocks of 128 bytes, filled by a fixed-seed linear congruential generator, so the noise
    // is the same on every run.
    std::string noise(128 * 64, '\0');
    std::uint32_t x = 12345;
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    // A message whose block count field is not a number, so no header in the file can be used.
    Message badCount = msg(1, "text");
    badCount.blockCountField = "x";
    struct Case {
        const char* name;
        Files files;         // empty: the packet file is written raw
        std::string raw;
        std::string text;
    } cases[] = {
        {"no MESSAGES.DAT", noMessages, "", "File MESSAGES.DAT not found!"},
        {"no CONTROL.DAT", noControl, "", "File not found: CONTROL.DAT"},
        {"no BBSID", withControl("0"), "", "No BBSID in CONTROL.DAT!"},
        {"BBSID ..", withControl("0,.."), "", "No BBSID in CONTROL.DAT!"},
        {"BBSID /", withControl("0, / "), "", "No BBSID in CONTROL.DAT!"},
        {"MESSAGES.DAT of zeros", withMessages(std::string(128 * 100, '\0')), "", "MESSAGES.DAT holds no message!"},
        {"MESSAGES.DAT of noise", withMessages(noise), "", "MESSAGES.DAT holds no message!"},
        {"no block count", withMessages(builder::messagesDat({badCount})), "", "MESSAGES.DAT holds no message!"},
        {"not an archive", {}, "hello world", "Unable to find compression type!"},
        {"short file", {}, "P", "Unable to find compression type!"},
        {"empty file", {}, "", "Unable to find compression type!"},
        {"broken zip", {}, "PK broken", "Error uncompressing QWK-File : 9"},
    };
    int index = 0;
    // Each bad packet must produce exactly its one box and leave no board, no scratch directory
    // and no systems list behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port_ = testing::ScriptedUserPort();
        port_.setRunner([this](const ProcessSpec& s) { return zip_.run(s); });
        std::string name = "BAD" + std::to_string(index++) + ".QWK";
        std::string path = dir_.file(name);
        // Cases with no files write raw bytes instead, for input that is not a zip archive at all.
        if (!c.files.empty()) zip_.put(path, c.files);
        else dir_.write(name, c.raw);
        IntakeResult r = open(path);
        EXPECT_FALSE(r.imported);
        EXPECT_FALSE(r.openMessageWindow);
        EXPECT_EQ(port_.texts(), (std::vector<std::string>{c.text}));
        EXPECT_FALSE(directoryExists(realFileSystem(), dir_.file("base/MYBBS")));
        EXPECT_FALSE(directoryExists(realFileSystem(), dir_.file("$$$TMP")));
        EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("SYSTEMS.INF")));
    }
    port_ = testing::ScriptedUserPort();
    // A packet path that does not exist is reported by name before anything is unpacked.
    EXPECT_FALSE(open(dir_.file("MISSING.QWK")).imported);
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{"File not found: " + dir_.file("MISSING.QWK")}));
}

// A file that is there but cannot be read is no missing file: one box
// says which and why, and the board stays as it was.
TEST_F(PacketIntakeTest, AFileThatCannotBeReadIsSaidWithItsReasonOnce) {
    // Each case makes one kind of file step fail with EIO on one path. The box must carry the
    // system's text for that error.
    struct Case {
        const char* name;
        FileStep step;
        std::string file;  // whose step fails
        std::string text;
        bool newBoard = false;  // the first import, not a second one
    };
    const std::string qwk = dir_.file("MYBBS.QWK");
    const std::string areas = dir_.file("base/MYBBS/AREAS.INF");
    const std::vector<Case> cases = {
        {"the packet cannot be looked at", FileStep::Stat, qwk, "Error reading " + qwk + ": Input/output error"},
        {"the packet cannot be read", FileStep::Read, qwk, "Error reading " + qwk + ": Input/output error"},
        {"its CONTROL.DAT cannot be read", FileStep::Read, dir_.file("$$$TMP/CONTROL.DAT"),
         "Error reading " + dir_.file("$$$TMP/CONTROL.DAT") + ": Input/output error"},
        {"the area list cannot be opened", FileStep::Open, areas, "Error opening " + areas + ": Input/output error"},
        {"the area list cannot be read", FileStep::Read, areas, "Error reading " + areas + ": Input/output error"},
        {"a new board's area list cannot be made", FileStep::Open, areas,
         "Error opening file " + areas + ": Input/output error", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(removeTree(realFileSystem(), dir_.file("base/MYBBS"), nullptr));
        (void)removeFile(realFileSystem(), dir_.file("SYSTEMS.INF"), nullptr);
        Packet first = basePacket();
        std::string storedAreas, storedControl;
        // Every case except the new-board one imports the packet first, so the failure hits a
        // second import. That import must leave the stored area list and CONTROL.DAT byte for byte
        // as they were.
        if (!c.newBoard) {
            ASSERT_TRUE(open(packet(first)).imported);
            storedAreas = dir_.read("base/MYBBS/AREAS.INF");
            storedControl = dir_.read("base/MYBBS/CONTROL.DAT");
        }
        port_ = testing::ScriptedUserPort();
        port_.setRunner([this](const ProcessSpec& s) { return zip_.run(s); });
        // The second import asks whether to proceed, and this answer says yes so the failing step
        // is reached.
        port_.answer(cmYes);  // import the same packet again

        FaultyFileSystem disk;
        // Only steps of the given kind on the given path fail, so a failure anywhere else would
        // leave failures() at zero.
        disk.failWhen([&](const FaultyFileSystem::Step& s) { return s.kind == c.step && s.path == c.file; }, EIO);
        IntakeResult r = open(packet(first), disk);

        EXPECT_GT(disk.failures(), 0);
        EXPECT_FALSE(r.imported);
        std::vector<std::string> boxes;
        // The already-imported question is left out, because only the error box is checked.
        for (const std::string& t : port_.texts())
            if (t.find("already imported") == std::string::npos) boxes.push_back(t);
        EXPECT_EQ(boxes, (std::vector<std::string>{c.text}));
        if (c.newBoard) {
            EXPECT_FALSE(directoryExists(realFileSystem(), dir_.file("base/MYBBS")));
            EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("SYSTEMS.INF")));
        } else {
            EXPECT_EQ(dir_.read("base/MYBBS/AREAS.INF"), storedAreas);
            EXPECT_EQ(dir_.read("base/MYBBS/CONTROL.DAT"), storedControl);
        }
    }
}

// If any message cannot be stored, the packet is neither flagged nor offered for erasing, so it
// can be imported again.
TEST_F(PacketIntakeTest, APacketThatLostMessagesIsNeitherFlaggedNorOfferedForErasing) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<std::string> texts;
    } cases[] = {
        {"a conference that cannot be an area", [] {},
         {"Conference 40000 cannot be stored: 1 messages skipped"}},
        {"a full disk", [&] {
             // Every write of area 1's text fails as on a full disk.
             ASSERT_TRUE(makeDirectories(realFileSystem(), dir_.file("base/MYBBS"), nullptr));
             // Writes to /dev/full fail as if the disk were full, so every write of area 1's text
             // fails.
             ASSERT_EQ(::symlink("/dev/full", dir_.file("base/MYBBS/AREA1.MSG").c_str()), 0);
         },
         {"Error writing " + dir_.file("base/MYBBS/AREA1.MSG") + ": "}},
    };
    // Both cases are skipped together when /dev/full cannot be written.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)removeTree(realFileSystem(), dir_.file("base"), nullptr);
        ASSERT_TRUE(makeDirectory(realFileSystem(), dir_.file("base"), nullptr));
        port_ = testing::ScriptedUserPort();
        port_.setRunner([this](const ProcessSpec& s) { return zip_.run(s); });
        Packet p = basePacket();
        p.messages.push_back(msg(40000, "lost"));
        // The full-disk case drops the conference-40000 message, so the failed write is the only
        // reason messages are lost.
        if (std::string(c.name) == "a full disk") p.messages.pop_back();
        std::string path = packet(p);
        c.setUp();
        std::string systemsBefore = dir_.read("SYSTEMS.INF");
        IntakeResult r = open(path);
        // A failed write takes the whole import back: the board is as before.
        bool fullDisk = std::string(c.name) == "a full disk";
        // A skipped conference still imports the rest. A failed write undoes the import, leaving
        // only the planted link in the board and the systems list unchanged.
        EXPECT_EQ(r.imported, !fullDisk);
        EXPECT_FALSE(r.complete);
        if (fullDisk) {
            std::vector<DirEntry> left;
            ASSERT_TRUE(listDirectory(realFileSystem(), dir_.file("base/MYBBS/"), "*", &left, nullptr));
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0].name, "AREA1.MSG");
            EXPECT_EQ(dir_.read("SYSTEMS.INF"), systemsBefore);
        }
        // One box (its start; the system's reason follows), no erase question.
        ASSERT_EQ(port_.texts().size(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(port_.texts()[i].substr(0, c.texts[i].size()), c.texts[i]);
        // One run means the packet was unpacked but never passed to zip for the flag.
        EXPECT_EQ(port_.runs().size(), 1u);  // unpacked, not flagged
        EXPECT_EQ(zip_.at(path).count("KORVAN.FLG"), 0u);
    }
}

// With the working directory deleted, $$$TMP can be neither entered nor created. The single box
// gives both errors and ends with the system's reason.
TEST_F(PacketIntakeTest, AScratchDirectoryThatCannotBeMadeSaysWhy) {
    std::string path = packet(basePacket());
    // A working directory that is gone: even root cannot create anything there.
    dir_.write("gone/x", "");
    {
        testing::WorkingDirectory inGone(dir_.file("gone"));
        ASSERT_TRUE(removeTree(realFileSystem(), dir_.file("gone"), nullptr));
        EXPECT_FALSE(open(path).imported);
    }
    ASSERT_EQ(port_.texts().size(), 1u);
    EXPECT_EQ(port_.texts()[0].rfind("Error changing directory to $$$TMP\nError creating directory ", 0), 0u)
        << port_.texts()[0];
    EXPECT_NE(port_.texts()[0].find("No such file or directory"), std::string::npos) << port_.texts()[0];
}

// With the message base in the working directory, the BBSID $$$TMP would name the scratch
// directory itself, so it is refused like a missing BBSID.
TEST_F(PacketIntakeTest, BbsIdNamingTheScratchDirectoryIsRefused) {
    cfg_.MsgBasePath = dir_.path();  // the working directory holds $$$TMP too
    Packet p = basePacket();
    p.bbsIdLine = "0,$$$TMP";
    IntakeResult r = open(packet(p));
    EXPECT_FALSE(r.imported);
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{"No BBSID in CONTROL.DAT!"}));
    EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("SYSTEMS.INF")));
}

// A BBSID is refused when its directory already exists and holds files without being a known
// board. It is also refused when it is the QWK directory, the REP directory, the working
// directory, or a plain file. New or empty directories, directories with AREAS.INF, and boards
// already in the systems list are accepted.
TEST_F(PacketIntakeTest, BbsIdNamingADirectoryNotOfABoardIsRefused) {
    std::optional<testing::WorkingDirectory> inBoard;
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool imported;
    } cases[] = {
        {"a directory of the user's", [&] { dir_.write("base/MYBBS/notes.txt", "mine"); }, false},
        {"the QWK directory", [&] { cfg_.QwkPath = dir_.path() + "base/MYBBS/"; dir_.write("base/MYBBS/old.qwk", "mine"); }, false},
        {"the REP directory", [&] {
             cfg_.RepPath = dir_.path() + "base/MYBBS/";
             ASSERT_TRUE(makeDirectory(realFileSystem(), dir_.file("base/MYBBS"), nullptr));
         }, false},
        {"the working directory", [&] {
             ASSERT_TRUE(makeDirectory(realFileSystem(), dir_.file("base/MYBBS"), nullptr));
             // The working directory changes into the board directory for just this case. It is
             // restored right after the import by inBoard.reset().
             inBoard.emplace(dir_.file("base/MYBBS"));
         }, false},
        {"a file", [&] { dir_.write("base/MYBBS", "mine"); }, false},
        {"a new directory", [] {}, true},
        {"an empty directory", [&] { ASSERT_TRUE(makeDirectory(realFileSystem(), dir_.file("base/MYBBS"), nullptr)); }, true},
        {"a board's, with AREAS.INF", [&] { dir_.write("base/MYBBS/AREAS.INF", ""); dir_.write("base/MYBBS/x", "y"); }, true},
        {"a board in the systems list", [&] {
             TSystemRec rec;
             rec.BBSID = "MYBBS";
             ASSERT_TRUE(SystemsList(cfg_, dir_.file("SYSTEMS.INF"), realFileSystem()).addBoard(rec).ok());
             dir_.write("base/MYBBS/x", "y");
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)removeTree(realFileSystem(), dir_.file("base"), nullptr);
        ASSERT_TRUE(makeDirectory(realFileSystem(), dir_.file("base"), nullptr));
        removeIfPresent(realFileSystem(), dir_.file("SYSTEMS.INF"));
        // The configuration is rebuilt each time because some cases point QwkPath or RepPath into
        // the board.
        cfg_ = defaultConfig(dir_.path());
        cfg_.MsgBasePath = dir_.path() + "base/";
        port_ = testing::ScriptedUserPort();
        port_.setRunner([this](const ProcessSpec& s) { return zip_.run(s); });
        std::string path = packet(basePacket(), "PACKET.QWK");
        c.setUp();
        std::string systemsBefore = dir_.read("SYSTEMS.INF");
        IntakeResult r = open(path);
        inBoard.reset();
        EXPECT_EQ(r.imported, c.imported);
        if (!c.imported) {
            EXPECT_EQ(port_.texts(), (std::vector<std::string>{"No BBSID in CONTROL.DAT!"}));
            EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("base/MYBBS/AREAS.INF")));
            EXPECT_FALSE(fileExists(realFileSystem(), dir_.file("AREAS.INF")));
        }
    }
    // The last case's own file survives its import, so an accepted board keeps the files it
    // already held.
    EXPECT_EQ(dir_.read("base/MYBBS/x"), "y");
}

TEST_F(PacketIntakeTest, FlagIsNotWrittenThroughLinksFromThePacket) {
    // Archivers restore symbolic links; the packet plants one where the
    // flag file might be written.
    dir_.write("victim", "keep me");
    // After each unpack, links named like temporary flag files are planted pointing at victim. A
    // failed symlink returns 99, so the run fails visibly instead of silently testing nothing.
    port_.setRunner([this](const ProcessSpec& s) {
        int status = zip_.run(s);
        if (s.program == "unzip")
            for (const char* name : {"KORVAN.FLG.tmp", "KORVAN.FLG.TMP"})
                if (::symlink(dir_.file("victim").c_str(), (s.workDir + name).c_str()) != 0) return 99;
        return status;
    });
    std::string path = packet(basePacket());
    ASSERT_TRUE(open(path).imported);
    // Writing the flag must not follow a link out of the scratch directory. The flag still ends up
    // in the packet.
    EXPECT_EQ(dir_.read("victim"), "keep me");
    EXPECT_EQ(zip_.at(path).at("KORVAN.FLG"),
              "This file serves as a flag for KORVAN to prevent multiple import of packet\r\n");
}

TEST_F(PacketIntakeTest, LinksInThePacketAreNotMovedIntoTheBoard) {
    dir_.write("victim", "secret");
    // After unpacking, a welcome screen, a bulletin and SESSION.TXT are replaced by links to
    // victim.
    port_.setRunner([this](const ProcessSpec& s) {
        int status = zip_.run(s);
        if (s.program == "unzip")
            for (const char* name : {"hello.ans", "BLT-9", "SESSION.TXT"}) {
                (void)removeFile(realFileSystem(), s.workDir + name, nullptr);
                if (::symlink(dir_.file("victim").c_str(), (s.workDir + name).c_str()) != 0) return 99;
            }
        return status;
    });
    Packet p = basePacket();
    p.screenNames = true;
    p.welcome = "hello.ans";
    ASSERT_TRUE(open(packet(p)).imported);
    // lstat sees links themselves, so any entry at these names, whether link or file, would fail
    // the check. The messages still import.
    for (const char* name : {"WELCOME", "BLT-9", "SESSION.TXT"}) {
        struct stat st;
        EXPECT_NE(::lstat(dir_.file(std::string("base/MYBBS/") + name).c_str(), &st), 0) << name;
    }
    EXPECT_EQ(headers(1).size(), 2u);
}

TEST_F(PacketIntakeTest, MissingArchiverIsReportedAndPacketNotFlagged) {
    cfg_.UnpackProg[1] = "korvan-no-such-unzip";
    // The runner is cleared so FakeZip does not answer this run. The configured program name
    // cannot be found.
    port_.setRunner(nullptr);
    std::string path = packet(basePacket());
    IntakeResult r = open(path);
    EXPECT_FALSE(r.imported);
    // The box says which program was missing and where archivers are set.
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{
                                 "Error uncompressing QWK-File : 127\n"
                                 "Program not found: korvan-no-such-unzip (searched along PATH)\n"
                                 "Archivers: KORVAN.CFG, Options > Archivers"}));
    EXPECT_EQ(port_.runs().size(), 1u);
    // The box waits for one key, and nothing is flagged after the failed unpack.
    EXPECT_EQ(port_.keyWaits(), 1);
}

// An archive with no entries unpacks with status 0. The missing MESSAGES.DAT stops the import
// before flagging, so the archive stays empty.
TEST_F(PacketIntakeTest, ArchiveThatUnpacksNothingIsNotFlagged) {
    // Some archivers end with status 0 on a broken archive.
    zip_.put(dir_.file("EMPTY.QWK"), {});
    EXPECT_FALSE(open(dir_.file("EMPTY.QWK")).imported);
    EXPECT_EQ(port_.texts(), (std::vector<std::string>{"File MESSAGES.DAT not found!"}));
    EXPECT_EQ(port_.runs().size(), 1u);
    EXPECT_TRUE(zip_.at(dir_.file("EMPTY.QWK")).empty());
}

// The unpacker runs under its line; the import's progress is begun with
// its title and ended, also when a write fails (else its window stays).
TEST_F(PacketIntakeTest, TheUnpackerIsAnnouncedAndTheImportsProgressEnds) {
    using P = testing::ScriptedUserPort::Progress;
    struct Case {
        const char* name;
        bool fullDisk;
    } cases[] = {{"an import", false}, {"a write failing", true}};
    // Both cases are skipped together when /dev/full cannot be written.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)removeTree(realFileSystem(), dir_.file("base"), nullptr);
        ASSERT_TRUE(makeDirectories(realFileSystem(), dir_.file("base/MYBBS"), nullptr));
        if (c.fullDisk) {
            ASSERT_EQ(::symlink("/dev/full", dir_.file("base/MYBBS/AREA1.MSG").c_str()), 0);
        }
        port_ = testing::ScriptedUserPort();
        port_.setRunner([this](const ProcessSpec& s) { return zip_.run(s); });
        EXPECT_EQ(open(packet(basePacket())).imported, !c.fullDisk);

        ASSERT_FALSE(port_.runs().empty());
        // Only the unpack run carries a banner. The flag and listing runs have an empty one.
        EXPECT_EQ(port_.runs()[0].banner, "--- Decompressing QWK-Packet ---");
        for (std::size_t i = 1; i < port_.runs().size(); ++i) EXPECT_EQ(port_.runs()[i].banner, "");
        const std::vector<P>& progress = port_.progress();
        ASSERT_GE(progress.size(), 3u);
        // Progress begins with the board's title, has only steps in between, and ends even when
        // the import fails partway.
        EXPECT_EQ(progress.front(), (P{P::Begin, "Importing from MYBBS"}));
        EXPECT_EQ(progress.back(), (P{P::End, ""}));
        for (std::size_t i = 1; i + 1 < progress.size(); ++i) EXPECT_EQ(progress[i].kind, P::Step) << i;
    }
}

// Each call records its operation name, which stays current after the call returns, including when
// unpacking a file that does not exist.
TEST_F(PacketIntakeTest, OperationNames) {
    PacketIntake intake(port_, cfg_, clock_, dir_.file("SYSTEMS.INF"), realFileSystem());
    intake.checkOldRep("X");
    EXPECT_EQ(currentOperation(), "TMyApp.check_old_rep");
    intake.unpack(dir_.file("none"));
    EXPECT_EQ(currentOperation(), "TMyApp.unpack");
}

}  // namespace
}  // namespace korvan
