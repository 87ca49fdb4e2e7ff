// A few imports through the real archivers, so the command lines, the flag
// file and the file names they leave behind are known to work with them.

#include <gtest/gtest.h>
#include <functional>

#include <sys/stat.h>

#include <map>
#include <set>

#include "settings/config.h"
#include "settings/language.h"
#include "intake/packet_intake.h"
#include "msgbase/message_base.h"
#include "packet_builder.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process.h"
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

    PacketIntake intake(port, cfg, clock, dir.file("SYSTEMS.INF"), realFileSystem());
    IntakeResult r = intake.openNamedPacket(name);
    ASSERT_TRUE(r.imported) << (port.texts().empty() ? "" : port.texts()[0]);
    EXPECT_EQ(port.texts(), (std::vector<std::string>{"Erase file " + name + "?"}));
    for (int status : port.statuses()) EXPECT_EQ(status, 0);

    MessageBase base(cfg, "TESTBBS", realFileSystem());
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
        EXPECT_TRUE(fileExists(realFileSystem(), dir.file(std::string("TESTBBS/") + f))) << f;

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
        ASSERT_TRUE(renameFile(realFileSystem(), dir.file("BUILT.TMP"), dir.file(name), nullptr));
        std::string base = name.substr(0, name.find('.'));
        std::vector<std::string> mine;
        for (const char* ext : {".bak", ".BAK", ".zip", ".ZIP", ".arj", ".ARJ", ".lzh", ".LZH"}) {
            mine.push_back(base + ext);
            dir.write(mine.back(), "mine");
        }
        auto names = [&] {
            std::vector<DirEntry> entries;
            EXPECT_TRUE(listDirectory(realFileSystem(), dir.path(), "*", &entries, nullptr));
            std::set<std::string> out;
            for (const DirEntry& e : entries) out.insert(e.name);
            return out;
        };
        std::set<std::string> expected = names();
        expected.insert({"TESTBBS", "SYSTEMS.INF"});

        PacketIntake intake(port, cfg, clock, dir.file("SYSTEMS.INF"), realFileSystem());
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


// Runs the fixture generator for zip packets as other writers make them.
int foreignZip(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(KORVAN_SOURCE_DIR) + "/tools/packet_builder/foreign_zip.py");
    ProcessOptions options;
    options.stdinFromNull = true;
    return runProcess({"python3", args, ""}, options);
}

// Zip packets as boards write them: streamed with data descriptors, with
// zip64 records, with many entries. zip rewrites such an archive when it
// adds the flag, and the result can be smaller than the packet was; the
// flag is there all the same.
TEST(ForeignZipPacket, ImportsAndIsFlagged) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
    } cases[] = {
        {"streamed with data descriptors", {}},
        {"zip64 records", {"--zip64"}},
        {"many entries", {"--filler", "400"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto& [dir, cwd, cfg, clock, port] = scene;
        builder::RandomOptions options;
        options.seed = 11;
        options.messages = 40;
        std::vector<std::string> names;
        std::string err;
        ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file("files"), nullptr));
        ASSERT_TRUE(builder::writePacketFiles(builder::randomPacket(options), dir.file("files/"), &names, &err)) << err;
        std::vector<std::string> args = {"pack", dir.file("TESTBBS.QWK")};
        for (const std::string& n : names) args.push_back(dir.file("files/" + n));
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(foreignZip(args), 0);

        PacketIntake intake(port, cfg, clock, dir.file("SYSTEMS.INF"), realFileSystem());
        IntakeResult r = intake.openNamedPacket("TESTBBS.QWK");
        EXPECT_TRUE(r.imported);
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(port.texts(), (std::vector<std::string>{"Erase file TESTBBS.QWK?"}));
        std::string listing;
        ProcessSpec list{"unzip", {"-Z1", dir.file("TESTBBS.QWK")}, ""};
        list.output = &listing;
        EXPECT_EQ(runProcess(list), 0);
        EXPECT_TRUE(listingNames(listing, "KORVAN.FLG")) << listing;
        port.answer(cmNo);
        EXPECT_FALSE(intake.openNamedPacket("TESTBBS.QWK").imported);
        EXPECT_EQ(port.texts().back(), "QWK packet already imported.\nProceed?");
    }
}

// A packet shaped like a real board's: many entries, data descriptors,
// HEADERS.DAT and VOTING.DAT beside the messages, CP437 texts with lines
// longer than 255 characters.
TEST(ForeignZipPacket, RealBoardPacketImportsWhole) {
    Scene scene;
    auto& [dir, cwd, cfg, clock, port] = scene;
    ASSERT_EQ(foreignZip({"board", dir.file("REALBBS.QWK"), "--messages", "150"}), 0);
    PacketIntake intake(port, cfg, clock, dir.file("SYSTEMS.INF"), realFileSystem());
    IntakeResult r = intake.openNamedPacket("REALBBS.QWK");
    ASSERT_TRUE(r.imported) << ::testing::PrintToString(port.texts());
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(port.texts(), (std::vector<std::string>{"Erase file REALBBS.QWK?"}));
    MessageBase base(cfg, "REALBBS", realFileSystem());
    TMsgHdrRec h;
    ASSERT_TRUE(base.readHeader(2, 1, &h));
    EXPECT_EQ(h.FromName, "J\x94rg M\x81ller");
    EXPECT_EQ(h.Subject, "Gr\x81\xE1" "e aus dem Norden");
    std::string text = base.readText(2, h);
    EXPECT_EQ(text.rfind("Hello from the north.", 0), 0u);
    // No character of the 827-character line is lost, however it is stored.
    std::string joined;
    for (char ch : text)
        if (ch != '\xE3' && ch != '\r' && ch != '\n') joined += ch;
    EXPECT_NE(joined.find("word1 word2 word3"), std::string::npos);
    EXPECT_NE(joined.find("word115 word116 word117"), std::string::npos);
    long total = 0;
    for (int area : {0, 2, 7, 15, 23, 4013}) {
        for (long n = 1; base.readHeader(area, n, &h); ++n) ++total;
    }
    EXPECT_EQ(total, 150);
}

// A packet that cannot be flagged is imported all the same: the user is
// told once, and opening it again asks, as for a flagged packet.
TEST_P(RealArchiverTest, UnflaggablePacketIsImportedSaidOnceAndAskedAgain) {
    std::string archiver = GetParam();
    int slot = archiver == "zip" ? 1 : archiver == "arj" ? 2 : 3;
    struct Case {
        const char* name;
        std::string packetDir;  ///< below the working directory
        std::function<void(TConfigRec&, const std::string& packet)> make;
        std::string why;
    } cases[] = {
        {"read-only packet", "", [](TConfigRec&, const std::string& p) { ::chmod(p.c_str(), 0444); },
         "The packet is read-only."},
        {"read-only directory", "in/", [](TConfigRec&, const std::string& p) { ::chmod(dirName(p).c_str(), 0555); },
         "Its directory is read-only."},
        {"archiver that fails", "", [slot](TConfigRec& c, const std::string&) { c.PackProg[slot] = "false"; },
         "The archiver could not add KORVAN.FLG: 1"},
        {"archiver that adds nothing", "", [slot](TConfigRec& c, const std::string&) { c.PackProg[slot] = "true"; },
         "The archiver did not add KORVAN.FLG."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto& [dir, cwd, cfg, clock, port] = scene;
        builder::RandomOptions options;
        options.messages = 12;
        if (!c.packetDir.empty()) {
            ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file(c.packetDir), nullptr));
        }
        std::string packet = dir.file(c.packetDir + "TESTBBS.QWK");
        std::string err;
        builder::Packet built = builder::randomPacket(options);
        ASSERT_TRUE(builder::buildPacket(built, archiver, packet, &err)) << err;
        std::string bytes;
        ASSERT_TRUE(readWholeFile(realFileSystem(), packet, &bytes, nullptr));
        c.make(cfg, packet);

        PacketIntake intake(port, cfg, clock, dir.file("SYSTEMS.INF"), realFileSystem());
        IntakeResult r = intake.openNamedPacket(packet);
        ::chmod(dir.file(c.packetDir).c_str(), 0755);
        EXPECT_TRUE(r.imported);
        EXPECT_TRUE(r.complete);
        ASSERT_EQ(port.texts().size(), 2u) << ::testing::PrintToString(port.texts());
        EXPECT_EQ(port.texts()[0], "Could not mark " + packet + " as imported.\n" + c.why +
                                       "\nOpening it again will ask whether to import it again.");
        EXPECT_EQ(port.texts()[1], "Erase file " + packet + "?");
        std::string now;
        ASSERT_TRUE(readWholeFile(realFileSystem(), packet, &now, nullptr));
        EXPECT_TRUE(now == bytes) << "the packet was changed";
        TMsgHdrRec h;
        EXPECT_TRUE(MessageBase(cfg, "TESTBBS", realFileSystem()).readHeader(built.messages[0].conference, 1, &h));

        // Known by its fingerprint: a second open asks, and No imports nothing.
        port.answer(cmNo);
        EXPECT_FALSE(intake.openNamedPacket(packet).imported);
        ASSERT_EQ(port.texts().size(), 3u);
        EXPECT_EQ(port.texts()[2], "QWK packet already imported.\nProceed?");
        // Yes imports again, without a second word about the flag.
        port.answer(cmYes);
        EXPECT_TRUE(intake.openNamedPacket(packet).imported);
        EXPECT_EQ(port.texts().size(), 5u) << ::testing::PrintToString(port.texts());
        ::chmod(packet.c_str(), 0644);
    }
}

INSTANTIATE_TEST_SUITE_P(Archivers, RealArchiverTest, ::testing::Values("zip", "arj", "lha"));

}  // namespace
}  // namespace korvan
