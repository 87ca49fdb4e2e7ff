/*
 * Checks the pure planning steps of an import, each given plain values and compared as a whole
 * result struct. planMessage decides whether a packet message is stored and how many text blocks
 * it takes. planAreaFiles picks the area's own files or scratch files, and skipNotices words what
 * could not be stored. pointersOf derives an area's counters and PERSONAL.DIR records from an
 * encoded header file. The rest cover packet names, unpacker errors, remembered fingerprints and
 * the board files moved before the messages.
 */
#include "intake/intake_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/records.h"
#include "settings/language.h"

namespace korvan {
namespace {

using Fate = MessagePlan::Fate;

TEST(IntakePlan, WhatBecomesOfAMessage) {
    struct Case {
        const char* what;
        long conference, textBlocks, blocksLeft;
        MessagePlan plan;
    };
    // The text count is capped at the blocks left, and the flag marks the cut: 9 wanted with 2
    // left gives 2 and true. Areas 999 and above 32767 are NotAnArea with area 0, yet still carry
    // their block count so it can be passed over. A count of -1 stores no text and sets no flag.
    const Case cases[] = {
        {"a message in area 0", 0, 3, 10, {Fate::Store, 0, 3, false}},
        {"the highest area number", 32767, 1, 1, {Fate::Store, 32767, 1, false}},
        {"no text at all", 7, 0, 0, {Fate::Store, 7, 0, false}},
        {"a count past the file's end is cut", 4, 9, 2, {Fate::Store, 4, 2, true}},
        {"a header as the file's last block", 4, 1, 0, {Fate::Store, 4, 0, true}},
        // A count field that is not a number reads as -1 blocks of text.
        {"a count that is no number", 4, -1, 5, {Fate::Store, 4, 0, false}},
        {"the scan-result area", 999, 2, 5, {Fate::NotAnArea, 0, 2, false}},
        {"past the signed range", 32768, 2, 5, {Fate::NotAnArea, 0, 2, false}},
        {"the largest conference number", 65535, 8, 5, {Fate::NotAnArea, 0, 5, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(planMessage(c.conference, c.textBlocks, c.blocksLeft), c.plan);
    }
}

TEST(IntakePlan, TheFilesAnAreasMessagesGoTo) {
    struct Case {
        const char* what;
        bool limitPerArea, throughScratch, scratchMade;
        AreaFilesPlan plan;
    };
    const std::string s = "/t/$$$TMP/";
    // The first flag marks scratch files and the second marks that they are still to be created.
    // Scratch files made earlier in the same import are reused, not made again.
    const Case cases[] = {
        {"no limit: the area's own files", false, false, false, {false, false, "/b/AREA12.HDR", "/b/AREA12.MSG"}},
        {"a limit per area: new scratch files", true, false, false,
         {true, true, s + "AREA12.H$$", s + "AREA12.M$$"}},
        {"scratch files made earlier in the import are kept", true, true, true,
         {true, false, s + "AREA12.H$$", s + "AREA12.M$$"}},
        {"an area that ran out of numbers goes on in scratch files", false, true, false,
         {true, true, s + "AREA12.H$$", s + "AREA12.M$$"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(planAreaFiles(12, c.limitPerArea, c.throughScratch, c.scratchMade, s, "/b/AREA12.HDR",
                                "/b/AREA12.MSG"),
                  c.plan);
    }
}

TEST(IntakePlan, WhatAnImportCouldNotStoreIsToldAreaByArea) {
    EXPECT_TRUE(skipNotices({}, {}, {}).empty());
    // Notices are sorted by area within each group: expiry first, then skipped conferences, then
    // full areas. The flag is false for expiry and true where messages were skipped.
    EXPECT_EQ(skipNotices({{7, 3}, {2, 1}}, {{999, 4}, {40000, 1}}, {{5, 2}}),
              (std::vector<Notice>{
                  {"Area 2 is full: 1 old messages expired to make room", false},
                  {"Area 7 is full: 3 old messages expired to make room", false},
                  {"Conference 999 cannot be stored: 4 messages skipped", true},
                  {"Conference 40000 cannot be stored: 1 messages skipped", true},
                  {"Area 5 is full: 2 messages skipped", true},
              }));
}

// Encodes the records back to back, the layout of an AREA<n>.HDR file, so pointersOf can read
// them.
std::string headerFile(const std::vector<TMsgHdrRec>& headers) {
    std::string out;
    std::uint8_t raw[kMsgHdrRecSize];
    for (const TMsgHdrRec& h : headers) {
        encodeMsgHdrRec(h, raw);
        out.append(reinterpret_cast<const char*>(raw), kMsgHdrRecSize);
    }
    return out;
}

TMsgHdrRec header(const std::string& to, const std::string& imported, bool read, const std::string& from = "AL",
                  const std::string& subject = "Hi") {
    TMsgHdrRec h;
    h.ToName = to;
    h.FromName = from;
    h.Subject = subject;
    h.ImportDate = imported;
    h.IsRead = read ? 1 : 0;
    return h;
}

// One encoded PERSONAL.DIR record, so expected personal data can be written as concatenated bytes.
std::string personal(std::int16_t area, std::int16_t number, const std::string& from, const std::string& subject) {
    std::uint8_t raw[kPersonalRecSize];
    encodePersonalRec(TPersonalRec{area, number, from, subject}, raw);
    return std::string(reinterpret_cast<const char*>(raw), kPersonalRecSize);
}

TEST(IntakePlan, AnAreasCountersAndPersonalMessages) {
    const std::string today = "17.12.2026", before = "16.12.2026";
    struct Case {
        const char* what;
        std::vector<TMsgHdrRec> headers;
        std::string user;
        AreaPointers pointers;
        std::string alias = {};
    };
    // Pointers are {count, last read, personal bytes}. Last read is the highest read number (3),
    // not the first unread (2). A personal message must match the name exactly, ignoring case, be
    // unread and be imported today. So only numbers 1 and 5 qualify, and "JOE USERS" does not.
    const Case cases[] = {
        {"an empty area", {}, "JOE USER", {0, 0, ""}},
        {"the last message read, not the first unread",
         {header("ALL", before, true), header("ALL", before, false), header("ALL", before, true),
          header("ALL", today, false)},
         "JOE USER",
         {4, 3, ""}},
        {"personal: to the user in any case, unread, imported today",
         {header("Joe User", today, false, "Ann", "One"), header("JOE USER", before, false),
          header("JOE USER", today, true), header("JOE USERS", today, false),
          header("joe user", today, false, "Bob", "Two")},
         "JOE USER",
         {5, 3, personal(300, 1, "Ann", "One") + personal(300, 5, "Bob", "Two")}},
        {"without a user name nothing is personal", {header("", today, false)}, "", {1, 0, ""}},
        {"the alias a QWKE door names is the user's too",
         {header("Rawhide", today, false, "Ann", "One"), header("JOE USER", today, false, "Bob", "Two"),
          header("RAWHIDES", today, false)},
         "JOE USER",
         {3, 0, personal(300, 1, "Ann", "One") + personal(300, 2, "Bob", "Two")},
         "RAWHIDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pointersOf(headerFile(c.headers), 300, today, c.user, c.alias), c.pointers);
    }
}

TEST(IntakePlan, APacketWithoutAnExtensionReachesTheUnpackerThroughALink) {
    struct Case {
        std::string packet;
        std::string link;
    };
    // A name with no extension gets a link PACKET plus the archiver's extension under $PKT$ in
    // scratch. A dot in a directory name is ignored, and a name starting with a dot gets no link.
    const Case cases[] = {
        {"/in/MYBBS.QWK", ""},
        {"/in/MYBBS", "/t/$$$TMP/$PKT$/PACKET.arj"},
        // Only the packet's own name counts.
        {"/in.box/MYBBS", "/t/$$$TMP/$PKT$/PACKET.arj"},
        {"/in/.MYBBS", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packet);
        EXPECT_EQ(extensionLinkFor(c.packet, "/t/$$$TMP/", ".arj"), c.link);
    }
}

TEST(IntakePlan, AnUnpackerThatFailedIsExplained) {
    setLanguage(kEnglish);
    const std::string head = "Error uncompressing QWK-File : ";
    const std::string full = "\nThere is not enough space on the disk: No space left on device";
    struct Case {
        int status;
        std::string program;
        bool searchedPath;
        std::string tail;
        bool diskFull;
        std::string text;
    };
    // The status is always shown. The tail follows on its own line and the disk-full line after
    // that. For 127 the tail is replaced by the program, or "(none set)" when empty, with a note
    // on whether PATH was searched and where archivers are set.
    const Case cases[] = {
        {2, "unzip", true, "", false, head + "2"},
        {9, "unzip", true, "bad zipfile", false, head + "9\nbad zipfile"},
        {50, "unzip", false, "write error", true, head + "50\nwrite error" + full},
        // The program could not be started: what was run and where to set it.
        {127, "unzip", true, "sh: unzip: not found", false,
         head + "127\nProgram not found: unzip (searched along PATH)\nArchivers: KORVAN.CFG, Options > Archivers"},
        {127, "", false, "", false,
         head + "127\nProgram not found: (none set)\nArchivers: KORVAN.CFG, Options > Archivers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(unpackFailureText(c.status, c.program, c.searchedPath, c.tail, c.diskFull), c.text);
    }
}

TEST(IntakePlan, APacketIsKnownByItsFingerprint) {
    const std::vector<std::string> remembered = {"10 00000000000000aa", "", "20 00000000000000bb"};
    // Fingerprints must match as whole strings.
    EXPECT_TRUE(knownPacket("20 00000000000000bb", remembered));
    EXPECT_FALSE(knownPacket("20 00000000000000bc", remembered));
    // An unreadable packet is not taken for one of the list's empty lines.
    EXPECT_FALSE(knownPacket("", remembered));

    // The list keeps the newest.
    EXPECT_EQ(rememberedWith({"a", "b"}, "c", 3), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(rememberedWith({"a", "b", "c"}, "d", 3), (std::vector<std::string>{"b", "c", "d"}));
    // The list can already be longer than the limit: with 4 kept and a limit of 2, only the newest
    // remain after "e" is added.
    EXPECT_EQ(rememberedWith({"a", "b", "c", "d"}, "e", 2), (std::vector<std::string>{"d", "e"}));
}

std::vector<std::string> controlWith(const std::string& count, const std::vector<std::string>& rest) {
    // The eleven fixed CONTROL.DAT lines. The 11th is the conference count, and the caller's lines
    // follow it.
    std::vector<std::string> lines = {"Board", "City", "Phone", "Sysop", "1,MYBBS", "d", "Joe", "m", "0", "0", count};
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

TEST(IntakePlan, WhatAnImportDoesToTheBoardBeforeItsMessages) {
    // These five always move, under the same name, between the screens and the bulletins.
    const std::vector<BoardMove> always = {
        {"CONTROL.DAT", "CONTROL.DAT"}, {"NEWFILES.DAT", "NEWFILES.DAT"}, {"DOOR.ID", "DOOR.ID"},
        {"TOREADER.EXT", "TOREADER.EXT"}, {"SESSION.TXT", "SESSION.TXT"}};
    auto with = [&](std::vector<BoardMove> before, std::vector<BoardMove> after) {
        before.insert(before.end(), always.begin(), always.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    struct Case {
        const char* what;
        std::vector<std::string> control;
        std::vector<DirEntry> bulletins;
        bool markRead;
        bool follow;
        std::vector<BoardMove> moves;
        bool markStoredRead;
    };
    const std::vector<std::string> list = {"0", "Main", "7", "Chat"};
    // The screen names follow the conference list as welcome, "news", goodbye; only the first and
    // last are moved.
    auto screens = [&](const std::string& welcome, const std::string& goodbye) {
        std::vector<std::string> rest = list;
        rest.insert(rest.end(), {welcome, "news", goodbye});
        return controlWith("1", rest);
    };
    DirEntry folder;
    folder.name = "BLT.DIR";
    folder.isDirectory = true;
    // Screens come first, renamed WELCOME and GOODBYE. Names that are empty or point outside
    // scratch are left out. Bulletins come last, and directories among them are skipped. A count
    // that is not a number stops following the conferences. MarkRead off asks for stored messages
    // to be marked read.
    const Case cases[] = {
        {"screens first, in the board as WELCOME and GOODBYE", screens("hello.ans", "BYE"), {}, true, true,
         with({{"hello.ans", "WELCOME"}, {"BYE", "GOODBYE"}}, {}), false},
        {"a screen named outside the scratch directory is not moved", screens("../x", "/etc/passwd"), {}, true, true,
         with({}, {}), false},
        {"an empty screen name is no file", screens("", "BYE"), {}, true, true, with({{"BYE", "GOODBYE"}}, {}),
         false},
        {"bulletins last, directories left out", controlWith("1", list),
         {DirEntry{"BLT-0.1"}, folder, DirEntry{"blt-1.2"}}, true, true,
         with({}, {{"BLT-0.1", "BLT-0.1"}, {"blt-1.2", "blt-1.2"}}), false},
        {"a conference list that cannot be read is not followed", controlWith("x", {}), {}, true, false, with({}, {}),
         false},
        {"MarkRead off marks the stored messages read", controlWith("1", list), {}, false, true, with({}, {}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardFillPlan plan = planBoardFill(c.control, c.bulletins, c.markRead);
        EXPECT_EQ(plan.followConferences, c.follow);
        EXPECT_EQ(plan.moves, c.moves);
        EXPECT_EQ(plan.markStoredRead, c.markStoredRead);
    }
    // The areas follow the list as the packet gives it.
    BoardFillPlan plan = planBoardFill(controlWith("1", list), {}, true);
    // The conferences come out as number/name pairs in the packet's order.
    EXPECT_EQ(plan.conferences.pairs,
              (std::vector<std::pair<std::string, std::string>>{{"0", "Main"}, {"7", "Chat"}}));
}

}  // namespace
}  // namespace korvan
