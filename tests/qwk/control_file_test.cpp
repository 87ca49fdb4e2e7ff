/*
 * Exercises the readers of a packet's text files. These cover the BBS ID, conference list and
 * welcome/goodbye names taken from control-file lines, the splitter and decimal parser beneath
 * them, refusal of non-regular files, and key lookup in door identification lines. control()
 * builds the eleven fixed header lines, so each test supplies only what it varies.
 */
#include "qwk/control_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "qwk/door_id.h"
#include "qwk/text_lines.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

std::vector<std::string> control(const std::string& line5, const std::string& line11,
                                 std::vector<std::string> rest) {
    // Index 4 holds the number and BBS ID, and index 10 holds the number of conferences less one;
    // number/name pairs follow.
    std::vector<std::string> lines = {"Board", "City", "Phone", "Sysop", line5, "date",
                                      "Joe User", "menu", "0", "0", line11};
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

TEST(ControlFile, BbsIdRules) {
    struct Case {
        std::string line5;
        bool ok;
        std::string id;
    } cases[] = {
        {"77, MYBBS ", true, "MYBBS"},
        {"77,MYBBS,X", true, "MYBBS,X"},
        {"77,LONGBOARDNAME", true, "LONGBOAR"},
        {"77", false, ""},
        {"77,   ", false, ""},
        {"77,..", false, ""},
        {"77,.", false, ""},
        {"77,/", false, ""},
        {"77,a/b", false, ""},
        {"77,A\tB", false, ""},
    };
    for (const Case& c : cases) {
        std::string id;
        // The ID is the text after the first comma, trimmed and cut to 8 characters; an empty
        // result, '.', '..', a '/' or a tab is refused.
        EXPECT_EQ(bbsIdOf(control(c.line5, "0", {}), &id), c.ok) << c.line5;
        if (c.ok) {
            EXPECT_EQ(id, c.id);
        }
    }
    std::string id;
    EXPECT_FALSE(bbsIdOf({"only", "three", "lines"}, &id));
}

TEST(ControlFile, ConferenceWalks) {
    auto lines = control("1,B", "4", {"0", "Main", "x", "Bad", "2001", "Local Chat", "4017",
                                      "A very long conference name", "5", "Fifth"});
    EXPECT_EQ(conferenceNameOf(lines, 2001), "Local Chat");
    EXPECT_EQ(conferenceNameOf(lines, 5), "Fifth");
    EXPECT_EQ(conferenceNameOf(lines, 3), "");
    ConferenceList list = conferenceListOf(lines);
    ASSERT_TRUE(list.valid);
    EXPECT_EQ(list.pairs.size(), 5u);
    EXPECT_TRUE(list.complete);
    EXPECT_FALSE(conferenceListOf(control("1,B", "1", {"0", "Main", "1"})).complete);
    EXPECT_EQ(conferenceNumberOf(list, "Fifth"), 5);
    // Name lookup is case-sensitive.
    EXPECT_EQ(conferenceNumberOf(list, "fifth"), -1);
    EXPECT_EQ(conferenceNumberOf(list, "Bad"), -1);  // its number is not a number
    EXPECT_EQ(conferenceNumberOf(list, "A very long c"), 4017);  // stored name is cut to 13
    // A count that does not parse, or a negative one, makes the list invalid.
    EXPECT_FALSE(conferenceListOf(control("1,B", "x", {"0", "Main"})).valid);
    EXPECT_FALSE(conferenceListOf(control("1,B", "-1", {})).valid);
    EXPECT_FALSE(conferenceListOf({"a", "b"}).valid);
}

TEST(ControlFile, WelcomeGoodbyeNames) {
    std::string w, g;
    // The three lines after the pairs name the welcome, news and goodbye files; news is not
    // returned.
    EXPECT_TRUE(welcomeGoodbyeNames(control("1,B", "1", {"0", "A", "1", "B", "HELLO", "NEWS", "BYE"}),
                                    &w, &g));
    EXPECT_EQ(w, "HELLO");
    EXPECT_EQ(g, "BYE");
    EXPECT_FALSE(welcomeGoodbyeNames(control("1,B", "1", {"0", "A", "1", "B"}), &w, &g));
    EXPECT_FALSE(welcomeGoodbyeNames(control("1,B", "x", {"0", "A", "H", "N", "G"}), &w, &g));
    EXPECT_FALSE(welcomeGoodbyeNames(control("1,B", "-3", {"H", "N", "G"}), &w, &g));
    // A count reaching past the last line fails rather than reading beyond the list.
    EXPECT_FALSE(welcomeGoodbyeNames(control("1,B", "99999999", {"H", "N", "G"}), &w, &g));
}

TEST(TextLines, LineEndsLengthAndCtrlZ) {
    auto lines = splitTextLines("a\r\nb\nc\r\n" + std::string(300, 'x') + "\r\nlast\x1Ajunk");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "b");
    // Lines over 255 characters are cut to 255, and Ctrl-Z ends the text along with the rest of
    // its line.
    EXPECT_EQ(lines[3].size(), 255u);
    EXPECT_EQ(lines[4], "last");
    long v;
    EXPECT_TRUE(parseDecimal(" 42 ", &v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(parseDecimal("-1", &v));
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(parseDecimal("4x", &v));
    EXPECT_FALSE(parseDecimal("", &v));
    EXPECT_FALSE(parseDecimal("99999999999999999999999", &v));
}

TEST(TextLines, OnlyRegularFilesAreRead) {
    // A packet can bring a link to a device (reading /dev/zero never ends).
    testing::ScratchDir dir;
    dir.write("REAL.DAT", "one\r\n");
    ASSERT_EQ(::symlink(dir.file("REAL.DAT").c_str(), dir.file("LINK.DAT").c_str()), 0);
    // A link to a regular file is followed; a link to a device, and a directory, are refused.
    ASSERT_EQ(::symlink("/dev/null", dir.file("DEVICE.DAT").c_str()), 0);
    std::vector<std::string> lines;
    EXPECT_TRUE(readTextLines(dir.file("LINK.DAT"), &lines, realFileSystem()));
    EXPECT_EQ(lines, (std::vector<std::string>{"one"}));
    EXPECT_FALSE(readTextLines(dir.file("DEVICE.DAT"), &lines, realFileSystem()));
    EXPECT_FALSE(readTextLines(dir.path(), &lines, realFileSystem()));
}

TEST(DoorId, ValueLookupAndFeatures) {
    std::vector<std::string> lines = {"DOOR = MailDoor", "version=3.1  ", "controlname = maildoor",
                                      "CONTROLTYPE = ADD", "CONTROLTYPE = drop", "SYSTEM"};
    // Keys match without regard to case or surrounding blanks; the value after '=' is upper-cased,
    // keeps its leading blank and loses trailing ones.
    EXPECT_EQ(doorIdValue(lines, "controlname"), " MAILDOOR");
    EXPECT_EQ(doorIdValue(lines, "VERSION"), "3.1");
    EXPECT_EQ(doorIdValue(lines, "DOOR"), " MAILDOOR");
    EXPECT_EQ(doorIdValue(lines, "SYSTEM"), "");
    EXPECT_EQ(doorIdValue(lines, "MISSING"), "");
    EXPECT_TRUE(doorIdHasFeature(lines, "ADD"));
    // Features are the CONTROLTYPE values, matched without regard to case.
    EXPECT_TRUE(doorIdHasFeature(lines, "DROP"));
    EXPECT_FALSE(doorIdHasFeature(lines, "REQUEST"));
    EXPECT_FALSE(doorIdHasFeature({}, "ADD"));
}

TEST(ControlFile, ConferenceNamesAgreeWithConferenceNameOf) {
    std::vector<std::string> lines = {"B", "C", "P", "S", "1,X", "d", "U", "", "", "", "4",
                                      "0", "Main", "x", "Not a number", "300", "Three", "300", "Again", "7"};
    // Every number, present or not, must give the same name both ways; a repeated number keeps its
    // first pair, and the pair with an unparsable number is left out.
    auto names = conferenceNames(lines);
    for (long n : {0L, 300L, 7L, 5L, -1L}) {
        SCOPED_TRACE(n);
        auto it = names.find(n);
        EXPECT_EQ(it == names.end() ? std::string() : it->second, conferenceNameOf(lines, n));
    }
    EXPECT_EQ(names.size(), 3u);  // 0, 300 (first pair wins), 7 (name line missing)
}

}  // namespace
}  // namespace korvan
