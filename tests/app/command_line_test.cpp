#include "app/command_line.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(CommandLine, OptionsAndThePacket) {
    const struct {
        std::vector<std::string> args;
        bool showClock;
        const char* packet;
        bool utf8;
    } cases[] = {
        // The clock option matches in any case, with "/" or "-".
        {{"/nc", "PACKET.QWK"}, false, "PACKET.QWK", false},
        {{"-NC", "x.qwk"}, false, "x.qwk", false},
        {{"/Nc"}, false, "", false},
        // Parameters after the packet are not looked at.
        {{"/tmp/PACKET.QWK", "/NC"}, true, "/tmp/PACKET.QWK", false},
        // Unknown options are ignored without a message.
        {{"/X"}, true, "", false},
        {{"-q", "/X", "a.qwk", "b.qwk"}, true, "a.qwk", false},
        // A slash followed by more than letters is a path, not an option.
        {{"/x.qwk"}, true, "/x.qwk", false},
        {{}, true, "", false},
        // UTF-8 output is forced only by its own option, before the packet.
        {{"--utf8", "a.qwk"}, true, "a.qwk", true},
        {{"-nc", "--utf8"}, false, "", true},
        {{"a.qwk", "--utf8"}, true, "a.qwk", false},
        {{"--UTF8"}, true, "", false},
    };
    for (const auto& c : cases) {
        CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.showClock, c.showClock) << ::testing::PrintToString(c.args);
        EXPECT_EQ(cl.packet, c.packet) << ::testing::PrintToString(c.args);
        EXPECT_EQ(cl.utf8, c.utf8) << ::testing::PrintToString(c.args);
        EXPECT_TRUE(cl.error.empty());
    }
}

TEST(CommandLine, HelpVersionAndImport) {
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
    EXPECT_TRUE(parseCommandLine({"-nc", "--version"}).version);
    CommandLine imp = parseCommandLine({"--import", "BOARD.QWK"});
    EXPECT_TRUE(imp.import);
    EXPECT_EQ(imp.packet, "BOARD.QWK");
    EXPECT_EQ(parseCommandLine({"--import"}).error, "--import needs a packet");
}

TEST(CommandLine, MailRunTakesEveryLaterWordAsABoard) {
    const struct {
        std::vector<std::string> args;
        bool mailRun;
        std::vector<std::string> boards;
        bool showClock;
    } cases[] = {
        {{"--mail-run"}, true, {}, true},
        {{"--mail-run", "MYBBS", "ftp://john@bbs.example.org/OTHER.QWK"}, true,
         {"MYBBS", "ftp://john@bbs.example.org/OTHER.QWK"}, true},
        {{"-nc", "--mail-run", "MYBBS"}, true, {"MYBBS"}, false},
        // A board is a word after the option, never a packet to open.
        {{"--mail-run", "/NC"}, true, {"/NC"}, true},
        {{"a.qwk", "--mail-run"}, false, {}, true},
    };
    for (const auto& c : cases) {
        CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.mailRun, c.mailRun) << c.args[0];
        EXPECT_EQ(cl.boards, c.boards) << c.args[0];
        EXPECT_EQ(cl.showClock, c.showClock) << c.args[0];
        EXPECT_TRUE(cl.packet.empty() || !c.mailRun) << c.args[0];
    }
}

TEST(CommandLine, PacketPathTakesTheQwkDirectoryOnlyForBareNames) {
    EXPECT_EQ(packetPath("PACKET.QWK", "/home/u/qwk/"), "/home/u/qwk/PACKET.QWK");
    EXPECT_EQ(packetPath("PACKET.QWK", ""), "PACKET.QWK");
    EXPECT_EQ(packetPath("sub/PACKET.QWK", "/home/u/qwk/"), "sub/PACKET.QWK");
    EXPECT_EQ(packetPath("/a/PACKET.QWK", "/q/"), "/a/PACKET.QWK");
}

}  // namespace
}  // namespace korvan
