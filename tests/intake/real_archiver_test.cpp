// A few imports through the real archivers, so the command lines, the flag
// file and the file names they leave behind are known to work with them.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "settings/config.h"
#include "settings/language.h"
#include "intake/packet_intake.h"
#include "msgbase/message_base.h"
#include "packet_builder.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

class RealArchiverTest : public ::testing::TestWithParam<const char*> {};

// A working directory of its own, the defaults for it, and "today".
struct Scene {
    Scene() {
        setLanguage(kEnglish);
        clock.setLocal(2026, 12, 16);
    }
    testing::ScratchDir dir;
    testing::WorkingDirectory cwd{dir.path()};
    TConfigRec cfg = defaultConfig(dir.path());
    FixedClock clock;
    testing::ScriptedUserPort port;
};

TEST_P(RealArchiverTest, ImportsBuiltPacketAndFlagsIt) {
    Scene scene;
    auto& [dir, cwd, cfg, clock, port] = scene;

    builder::RandomOptions options;
    options.seed = 7;
    options.messages = 30;
    options.conferences = 4;
    options.doorId = true;
    options.screens = true;
    options.bulletins = 2;
    options.include = true;
    builder::Packet packet = builder::randomPacket(options);
    std::string name = "TESTBBS.QWK";
    std::string err;
    ASSERT_TRUE(builder::buildPacket(packet, GetParam(), dir.file(name), &err)) << err;

    PacketIntake intake(port, cfg, clock, dir.file("SYSTEMS.INF"));
    IntakeResult r = intake.openNamedPacket(name);
    ASSERT_TRUE(r.imported) << (port.texts().empty() ? "" : port.texts()[0]);
    EXPECT_EQ(port.texts(), (std::vector<std::string>{"Erase file " + name + "?"}));
    for (int status : port.statuses()) EXPECT_EQ(status, 0);

    MessageBase base(port, cfg, "TESTBBS");
    std::map<int, long> seen;
    for (const builder::Message& m : packet.messages) {
        long n = ++seen[m.conference];
        TMsgHdrRec h;
        ASSERT_TRUE(base.readHeader(m.conference, n, &h));
        std::string subject = m.subject.substr(0, 25);
        EXPECT_EQ(h.Subject, subject.substr(0, subject.find_last_not_of(' ') + 1));
        EXPECT_EQ(h.IsPublic, m.status == ' ' ? 1 : 0);
        EXPECT_EQ(base.readText(m.conference, h), builder::textBlocks(m.text));
    }
    for (const char* f : {"WELCOME", "GOODBYE", "DOOR.ID", "CONTROL.DAT", "INCLUDE/LOGO.ANS"})
        EXPECT_TRUE(fileExists(dir.file(std::string("TESTBBS/") + f))) << f;

    // The packet now carries KORVAN.FLG: a second open asks.
    port.answer(cmNo);
    EXPECT_FALSE(intake.openNamedPacket(name).imported);
    ASSERT_EQ(port.texts().size(), 2u);
    EXPECT_EQ(port.texts()[1], "QWK packet already imported.\nProceed?");
}

// Flagging touches no file but the packet: not for a name without an
// extension (zip and arj would add theirs and write a new archive), nor the
// backup jlha leaves beside an archive it changes.
TEST_P(RealArchiverTest, FlaggingTouchesNoFileButThePacket) {
    for (std::string name : {"NOEXT", "MAIL.QWK"}) {
        SCOPED_TRACE(name);
        Scene scene;
        auto& [dir, cwd, cfg, clock, port] = scene;

        builder::RandomOptions options;
        options.messages = 5;
        std::string err;
        // Built under a name with an extension, which every archiver takes as it is.
        ASSERT_TRUE(builder::buildPacket(builder::randomPacket(options), GetParam(), dir.file("BUILT.TMP"), &err))
            << err;
        ASSERT_TRUE(renameFile(dir.file("BUILT.TMP"), dir.file(name), nullptr));
        std::string base = name.substr(0, name.find('.'));
        std::vector<std::string> mine;
        for (const char* ext : {".bak", ".BAK", ".zip", ".ZIP", ".arj", ".ARJ", ".lzh", ".LZH"}) {
            mine.push_back(base + ext);
            dir.write(mine.back(), "mine");
        }
        auto names = [&] {
            std::vector<DirEntry> entries;
            EXPECT_TRUE(listDirectory(dir.path(), "*", &entries, nullptr));
            std::set<std::string> out;
            for (const DirEntry& e : entries) out.insert(e.name);
            return out;
        };
        std::set<std::string> expected = names();
        expected.insert({"TESTBBS", "SYSTEMS.INF"});

        PacketIntake intake(port, cfg, clock, dir.file("SYSTEMS.INF"));
        ASSERT_TRUE(intake.openNamedPacket(name).imported);
        EXPECT_EQ(names(), expected);
        for (const std::string& f : mine) EXPECT_EQ(dir.read(f), "mine") << f;

        // The flag is in the packet itself.
        port.answer(cmNo);
        EXPECT_FALSE(intake.openNamedPacket(name).imported);
        ASSERT_EQ(port.texts().size(), 2u);
        EXPECT_EQ(port.texts()[1], "QWK packet already imported.\nProceed?");
        EXPECT_EQ(names(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Archivers, RealArchiverTest, ::testing::Values("zip", "arj", "lha"));

}  // namespace
}  // namespace korvan
