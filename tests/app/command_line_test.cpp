#include "app/command_line.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(CommandLine, OptionsAndThePacket) {
    const struct {
        std::vector<std::string> args;
        bool showClock;
        const char* packet;
    } cases[] = {
        // The clock option matches in any case, with "/" or "-".
        {{"/nc", "PACKET.QWK"}, false, "PACKET.QWK"},
        {{"-NC", "x.qwk"}, false, "x.qwk"},
        {{"/Nc"}, false, ""},
        // Parameters after the packet are not looked at.
        {{"/tmp/PACKET.QWK", "/NC"}, true, "/tmp/PACKET.QWK"},
        // Unknown options are ignored without a message.
        {{"/X"}, true, ""},
        {{"-q", "/X", "a.qwk", "b.qwk"}, true, "a.qwk"},
        // A slash followed by more than letters is a path, not an option.
        {{"/x.qwk"}, true, "/x.qwk"},
        {{}, true, ""},
    };
    for (const auto& c : cases) {
        CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.showClock, c.showClock) << ::testing::PrintToString(c.args);
        EXPECT_EQ(cl.packet, c.packet) << ::testing::PrintToString(c.args);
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

TEST(CommandLine, PacketPathTakesTheQwkDirectoryOnlyForBareNames) {
    EXPECT_EQ(packetPath("PACKET.QWK", "/home/u/qwk/"), "/home/u/qwk/PACKET.QWK");
    EXPECT_EQ(packetPath("PACKET.QWK", ""), "PACKET.QWK");
    EXPECT_EQ(packetPath("sub/PACKET.QWK", "/home/u/qwk/"), "sub/PACKET.QWK");
    EXPECT_EQ(packetPath("/a/PACKET.QWK", "/q/"), "/a/PACKET.QWK");
}

}  // namespace
}  // namespace korvan
