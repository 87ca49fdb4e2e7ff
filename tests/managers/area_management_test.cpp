/*
 * Drives the area management dialog of board B in a scratch working directory. The fixture writes
 * SYSTEMS.INF and CONTROL.DAT, opens the board and builds the dialog. The tests check its
 * conference lines and the ADD and DROP entries it leaves in the reply store for plain and QWKE
 * doors. They also check how deleting an area's messages changes its files and the AREAS.INF
 * records. Message boxes are caught by queueing a screen look before the key that closes them.
 */
#include "managers/area_management.h"

#include "manager_test_support.h"
#include "msgbase/message_base.h"
#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "outgoing/open_board.h"
#include "outgoing/reply_store.h"
#include "tv/string_collection.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"

namespace korvan {
namespace {

using namespace korvan::testing;

// Both HighMsg and LastRead take high, so an area starts with nothing unread.
TAreaRec areaRec(int num, const char* name, std::int16_t high) {
    TAreaRec a;
    a.AreaName = name;
    a.AreaNum = static_cast<std::int16_t>(num);
    a.HighMsg = high;
    a.LastRead = high;
    return a;
}

class AreaManagementTest : public ::testing::Test {
protected:
    // The scratch directory becomes the working directory. Its one SYSTEMS.INF record gives board
    // B the user name that control messages carry as their sender.
    AreaManagementTest() : cwd(dir.path()) {
        setLanguage(kEnglish);
        config() = defaultConfig(dir.path());
        TSystemRec rec;
        rec.BBSID = "B";
        rec.UserName = "SAM CALLER";
        writeSystemsList(dir.file("SYSTEMS.INF"), {rec});
    }
    // The configuration is global, so it is reset for the tests that follow.
    ~AreaManagementTest() override { config() = TConfigRec{}; }

    void control(const std::string& areas) {
        dir.write("B/CONTROL.DAT", "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nJOE\r\nm\r\n0\r\n0\r\n" + areas);
    }
    // Each call opens the board anew and builds a fresh dialog that the caller owns, so a
    // CONTROL.DAT or DOOR.ID written since the last call is seen. Earlier boards stay alive in
    // boards.
    TAreaManagement* make(HeadlessApp& h, FileSystem& fs = realFileSystem()) {
        services = std::make_unique<WindowServices>(h);
        // The board as opened now: CONTROL.DAT and DOOR.ID are read once.
        boards.push_back(std::make_unique<OpenBoard>(config(), "B", dir.file("SYSTEMS.INF"), fs));
        return new TAreaManagement(*boards.back(), services->services);
    }
    // Gives an empty vector when the list box has no list.
    static std::vector<std::string> lines(TAreaManagement* d) {
        std::vector<std::string> out;
        if (d->List->list())
            for (const std::string& s : *d->List->list()) out.push_back(s);
        return out;
    }

    ScratchDir dir;
    WorkingDirectory cwd;
    std::unique_ptr<WindowServices> services;
    std::vector<std::unique_ptr<OpenBoard>> boards;
};

TEST_F(AreaManagementTest, ListsEveryConferenceWholeMarkedFirstThenByNameAndNumber) {
    // Conferences 123 and 2 have messages, so they are marked and come first. The rest follow by
    // name, and the number column is as wide as the widest number, which is 40000, shown whole.
    control("5\r\n0\r\nMain\r\n40000\r\nLinux\r\n123\r\nLinux\r\n7\r\nChat\r\n2\r\nZebra\r\n12345\r\nZebra\r\n");
    writeAreaList(dir.file("B/"), {areaRec(123, "Linux", 1), areaRec(2, "Zebra", 1)});
    writeAreaMessages(dir.file("B/"), 123, {{fixtureHeader(123, "A", "B", "s"), "x\xE3"}});
    writeAreaMessages(dir.file("B/"), 2, {{fixtureHeader(2, "A", "B", "s"), "x\xE3"}});
    HeadlessApp h;
    std::unique_ptr<TAreaManagement> d(make(h));
    EXPECT_EQ(lines(d.get()), (std::vector<std::string>{"123  * Linux", "2    * Zebra", "7      Chat",
                                                         "40000  Linux", "0      Main", "12345  Zebra"}));

    // Line 11 saying 0 still announces one conference.
    control("0\r\n1\r\nOnly\r\n2\r\nNot announced\r\n");
    // The fresh dialog rereads CONTROL.DAT, and the pair after the announced one is not listed.
    d.reset(make(h));
    EXPECT_EQ(lines(d.get()), (std::vector<std::string>{"1    Only"}));
}

TEST_F(AreaManagementTest, AddAndDropWriteControlMessagesWhenTheDoorTakesThem) {
    control("1\r\n40000\r\nBig\r\n");
    HeadlessApp h;
    std::unique_ptr<TAreaManagement> d(make(h));
    ReplyStore store(dir.file("B/WORK"), realFileSystem());

    // Without DOOR.ID the door takes no control messages, so adding only brings up a box. The
    // queued look catches that box before Enter closes it.
    h.then([&] { d->DoSelected(TAreaManagement::Action::Add); });
    std::string shown;
    h.then([&] { shown = h.screenText(); });
    h.play("Enter");
    EXPECT_NE(shown.find("Feature not supported"), std::string::npos) << shown;

    // The CONTROLTYPE keys match in any case, but without CONTROLNAME nothing reaches the store.
    dir.write("B/DOOR.ID", "DOOR = X\r\ncontroltype = add\r\nCONTROLTYPE = DROP\r\n");
    d.reset(make(h));
    h.then([&] { d->DoSelected(TAreaManagement::Action::Add); });
    h.then([&] { shown = h.screenText(); });
    h.play("Enter");
    EXPECT_NE(shown.find("No CONTROLNAME in DOOR.ID"), std::string::npos) << shown;
    EXPECT_EQ(store.entries().size(), 0u);

    dir.write("B/DOOR.ID", "DOOR = X\r\ncontroltype = add\r\nCONTROLTYPE = DROP\r\nCONTROLNAME = MAILDOOR\r\n");
    d.reset(make(h));
    // With CONTROLNAME no box comes up, so the actions run directly. The add and the drop become
    // store entries 1 and 2, addressed to the CONTROLNAME value.
    d->DoSelected(TAreaManagement::Action::Add);
    d->DoSelected(TAreaManagement::Action::Drop);
    TReplyHeader add, drop;
    ASSERT_TRUE(store.readHeader(1, &add));
    ASSERT_TRUE(store.readHeader(2, &drop));
    EXPECT_EQ(add.To, "MAILDOOR");
    EXPECT_EQ(add.Subject, "ADD");
    EXPECT_EQ(static_cast<std::uint16_t>(add.Area), 40000);  // the whole number, never cut
    EXPECT_EQ(add.From, "SAM CALLER");
    EXPECT_TRUE(add.Private);
    EXPECT_EQ(drop.Subject, "DROP");
}

// A QWKE door lists the conferences the user takes in TOREADER.EXT and
// takes the changes as TODOOR.EXT lines: each change is an entry of the
// store (listed, deleted and sent like a message) that leaves as its line.
TEST_F(AreaManagementTest, AQwkeDoorMarksSubscribedAreasAndTakesChangesAsTodoorLines) {
    // Conference 7 has messages, so it is marked and comes first. Conferences 1001 and 7 get the
    // subscribed mark from their TOREADER.EXT flags while 1002 does not, and the number column is
    // four wide for 1001.
    control("2\r\n1001\r\nGeneral\r\n1002\r\nPrograms\r\n7\r\nChat\r\n");
    dir.write("B/TOREADER.EXT", "ALIAS Rawhide\r\nAREA 1001 aOwFRLH\r\nAREA 1002 OwRLH\r\nAREA 7 p\r\n");
    writeAreaList(dir.file("B/"), {areaRec(7, "Chat", 1)});
    writeAreaMessages(dir.file("B/"), 7, {{fixtureHeader(7, "A", "B", "s"), "x\xE3"}});
    HeadlessApp h;
    std::unique_ptr<TAreaManagement> d(make(h));
    EXPECT_EQ(lines(d.get()), (std::vector<std::string>{"7   *+Chat", "1001 +General", "1002  Programs"}));

    // No CONTROLTYPE lines and no CONTROLNAME: a QWKE door needs neither.
    ReplyStore store(dir.file("B/WORK"), realFileSystem());
    // Each change becomes a door command line: lowercase a adds 1002 and uppercase D drops 1001.
    d->AddArea(1002);
    d->DropArea(1001);
    TReplyHeader add, drop;
    ASSERT_TRUE(store.readHeader(1, &add));
    ASSERT_TRUE(store.readHeader(2, &drop));
    EXPECT_EQ(add.DoorCommand, "AREA 1002 a");
    EXPECT_EQ(add.Subject, "ADD");
    EXPECT_EQ(add.To, "TODOOR.EXT");
    EXPECT_EQ(add.Area, 1002);
    EXPECT_EQ(drop.DoorCommand, "AREA 1001 D");
    EXPECT_EQ(drop.Subject, "DROP");
}

TEST_F(AreaManagementTest, DeleteErasesTheAreasMessagesAndItsCounts) {
    control("2\r\n12\r\nTwelve\r\n999\r\nScan\r\n3\r\nThree\r\n");
    writeAreaList(dir.file("B/"), {areaRec(12, "Twelve", 1), areaRec(999, "Scan Result", 1), areaRec(3, "Three", 1)});
    writeAreaMessages(dir.file("B/"), 12, {{fixtureHeader(12, "A", "B", "s"), "x\xE3"}});
    writeAreaMessages(dir.file("B/"), 999, {{fixtureHeader(999, "A", "B", "s"), "x\xE3"}});
    // Area 12 keeps only its message text, so deleting must work without the header file.
    ASSERT_TRUE(removeFile(realFileSystem(), dir.file("B/AREA12.HDR"), nullptr));  // only the text file is left
    HeadlessApp h;
    std::unique_ptr<TAreaManagement> d(make(h));
    MessageBase base(config(), "B", realFileSystem());

    // N leaves the file. Y then removes it and sets the area's HighMsg to 0, and all three records
    // remain.
    h.then([&] { d->DeleteMessages(12); });
    h.play("N");  // No keeps it
    EXPECT_TRUE(fileExists(realFileSystem(), dir.file("B/AREA12.MSG")));
    h.then([&] { d->DeleteMessages(12); });
    h.play("Y");
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("B/AREA12.MSG")));
    std::vector<TAreaRec> areas;
    ASSERT_TRUE(base.readAreas(&areas));
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].HighMsg, 0);

    // Unlike area 12, area 999 loses its AREAS.INF record as well as its messages.
    h.then([&] { d->DeleteMessages(999); });
    h.play("Y");
    ASSERT_TRUE(base.readAreas(&areas));
    ASSERT_EQ(areas.size(), 2u);  // the scan result's record goes, the others stay in order
    EXPECT_EQ(areas[0].AreaNum, 12);
    EXPECT_EQ(areas[1].AreaNum, 3);

    std::string shown;
    // Area 3 has a record but no message files, so only a box comes up.
    h.then([&] { d->DeleteMessages(3); });
    h.then([&] { shown = h.screenText(); });
    h.play("Enter");
    EXPECT_NE(shown.find("No messages in this area"), std::string::npos) << shown;
}

// The messages are gone but their count cannot be written: one box says
// so, with the file and the reason.
TEST_F(AreaManagementTest, ADeleteWhoseCountCannotBeWrittenSaysSoOnceWithTheReason) {
    control("1\r\n12\r\nTwelve\r\n");
    writeAreaList(dir.file("B/"), {areaRec(12, "Twelve", 1)});
    writeAreaMessages(dir.file("B/"), 12, {{fixtureHeader(12, "A", "B", "s"), "x\xE3"}});
    FaultyFileSystem disk;
    // Only writes of AREAS.INF fail, so the messages go but the counts cannot be stored.
    disk.failWhen([&](const FaultyFileSystem::Step& s) {
        return s.kind == FileStep::Write && s.path == dir.file("B/AREAS.INF");
    });
    HeadlessApp h;
    std::unique_ptr<TAreaManagement> d(make(h, disk));

    std::string first, second;
    h.then([&] { d->DeleteMessages(12); });
    // Y, a screen look and Enter run in that order, so the look sees the box that Y brought up.
    h.keys("Y");
    h.then([&] { first = h.screenText(); });
    h.play("Enter");
    second = h.screenText();  // no second box follows
    // The box shows the text of the error the failing write reported.
    EXPECT_GT(disk.failures(), 0);
    EXPECT_NE(first.find("Error deleting messages from 12!"), std::string::npos) << first;
    EXPECT_NE(first.find("No space left on device"), std::string::npos) << first;
    EXPECT_EQ(second.find("Error"), std::string::npos) << second;
}

}  // namespace
}  // namespace korvan
