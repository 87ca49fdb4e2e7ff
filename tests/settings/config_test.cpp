/*
 * Tests the configuration record: its 622-byte file layout, written by saveConfig and read back by
 * loadConfig, and the defaults built from a base directory. It also covers how missing, short and
 * over-long files load, the global language and run-time copies that loading sets, length clamping
 * on decode, and a save that must fail whole when any single file step fails. The fixture resets
 * the language and the run-time copies after each test, since loading changes both.
 */
#include "settings/config.h"

#include <gtest/gtest.h>

#include <cstring>

#include "settings/language.h"
#include "platform/faulty_disk.h"
#include "platform/record_io.h"
#include "support/file_tree.h"
#include "platform/user_port.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

using testing::ScratchDir;
using testing::ScriptedUserPort;

class ConfigTest : public ::testing::Test {
protected:
    void TearDown() override {
        setLanguage(kEnglish);
        runTimeCopies() = {};
    }
    ScratchDir dir;
    ScriptedUserPort port;
};

TEST_F(ConfigTest, WrittenFileHasEveryFieldAtItsOffset) {
    TConfigRec rec = defaultConfig("/home/u/");
    rec.PackerDir = "/usr/bin/";
    rec.MaxMsgsPerArea = 0x1234;
    rec.Language = 1;
    rec.SwapMode = 2;
    rec.Lines4350 = 1;
    rec.ConfirmExit = 1;
    rec.StartInAreaList = 1;
    // Reserved596[7] lands at 596 + 7 × 2 = 610, so the array holds 16-bit words starting at 596.
    rec.Reserved596[7] = 0xBEEF;
    rec.Reserved620 = 0x0102;
    std::string err;
    ASSERT_TRUE(saveConfig(dir.file("KORVAN.CFG"), rec, &err, realFileSystem())) << err;

    std::string raw = dir.read("KORVAN.CFG");
    ASSERT_EQ(raw.size(), 622u);
    auto at = [&](std::size_t off, std::size_t n) { return raw.substr(off, n); };
    using namespace std::string_literals;
    // PackerDir's length byte, its 9 characters and 71 zeros fill an 81-byte field, so the next
    // string starts at 81.
    EXPECT_EQ(at(0, 10), "\x09/usr/bin/"s);
    EXPECT_EQ(at(10, 71), std::string(71, '\0'));  // zero padding past the length
    EXPECT_EQ(at(81, 9), "\x08/home/u/"s);
    EXPECT_EQ(at(162, 9), "\x08/home/u/"s);
    EXPECT_EQ(at(243, 82), std::string(82, '\0'));  // the two reserved strings
    EXPECT_EQ(at(325, 9), "\x08/home/u/"s);
    EXPECT_EQ(at(366, 4), "\x03zip"s);
    EXPECT_EQ(at(366 + 16, 4), "\x03" "arj"s);
    EXPECT_EQ(at(366 + 32, 5), "\x04jlha"s);
    EXPECT_EQ(at(366 + 48, 4), "\x03pak"s);
    EXPECT_EQ(at(430, 6), "\x05unzip"s);
    EXPECT_EQ(at(430 + 32, 4), "\x03lha"s);
    EXPECT_EQ(at(494, 4), "\x03-jm"s);
    EXPECT_EQ(at(494 + 33, 2), "\x01M"s);
    EXPECT_EQ(at(538, 4), "\x03-oj"s);
    EXPECT_EQ(at(538 + 11, 2), "\x01" "e"s);
    EXPECT_EQ(at(538 + 33, 2), "\x01" "E"s);
    // Words are written low byte first: 0x1234 becomes 34 12, Language 1 becomes 01 00, and the
    // last two bytes are Reserved620 0x0102 as 02 01.
    EXPECT_EQ(at(582, 2), "\x34\x12"s);
    EXPECT_EQ(at(584, 2), "\x01\x00"s);
    EXPECT_EQ(at(586, 3), "\x01\x01\x01"s);  // MarkRead, UseColours, Lines4350
    EXPECT_EQ(at(589, 2), "\x00\x00"s);
    EXPECT_EQ(at(591, 1), "\x01"s);  // KeepMsgBase
    EXPECT_EQ(at(594, 2), "\x02\x00"s);
    EXPECT_EQ(at(610, 2), "\xEF\xBE"s);
    // ShowWelcome .. StartInAreaList, then the reserved word.
    EXPECT_EQ(at(612, 10), "\x01\x01\x00\x00\x01\x01\x00\x01\x02\x01"s);

    TConfigRec back;
    // A complete file wins over the directory passed in: back equals rec, /home/u/ paths included,
    // and nothing is asked.
    ASSERT_EQ(loadConfig(dir.file("KORVAN.CFG"), "/elsewhere/", &back, &port, realFileSystem()), ConfigLoad::Loaded);
    EXPECT_EQ(back, rec);
    EXPECT_TRUE(port.asked().empty());
}

TEST_F(ConfigTest, Defaults) {
    TConfigRec rec = defaultConfig("/home/u/");
    EXPECT_EQ(rec.PackerDir, "");
    EXPECT_EQ(rec.RepPath, "/home/u/");
    EXPECT_EQ(rec.QwkPath, "/home/u/");
    EXPECT_EQ(rec.MsgBasePath, "/home/u/");
    EXPECT_EQ(rec.UnpackProg[1], "unzip");
    EXPECT_EQ(rec.UnpackOpts[1], "-oj");
    EXPECT_EQ(rec.MaxMsgsPerArea, 0);
    EXPECT_EQ(rec.Language, 2);
    EXPECT_EQ(rec.MarkRead, 1);
    EXPECT_EQ(rec.KeepMsgBase, 1);
    EXPECT_EQ(rec.GenerateTagline, 1);
    EXPECT_EQ(rec.ConfirmExit, 0);
}

TEST_F(ConfigTest, ADirectoryThatDoesNotFitItsFieldIsLeftEmpty) {
    // The 40-character MsgBasePath field cannot hold these 41 characters, so it stays empty while
    // the 80-character paths take them; at 81 characters those are left empty too.
    std::string dir41 = "/" + std::string(39, 'd') + "/";  // 41 characters
    TConfigRec rec = defaultConfig(dir41);
    EXPECT_EQ(rec.MsgBasePath, "");
    EXPECT_EQ(rec.QwkPath, dir41);
    std::string dir81 = "/" + std::string(79, 'd') + "/";
    rec = defaultConfig(dir81);
    EXPECT_EQ(rec.RepPath, "");
    EXPECT_EQ(rec.QwkPath, "");
    std::string dir40 = "/" + std::string(38, 'd') + "/";
    EXPECT_EQ(defaultConfig(dir40).MsgBasePath, dir40);
}

TEST_F(ConfigTest, MissingShortAndLongFiles) {
    TConfigRec rec;
    // Missing: defaults, silently, English.
    EXPECT_EQ(loadConfig(dir.file("KORVAN.CFG"), "/w/", &rec, &port, realFileSystem()), ConfigLoad::Missing);
    EXPECT_EQ(rec, defaultConfig("/w/"));
    EXPECT_TRUE(port.asked().empty());
    EXPECT_EQ(language(), kEnglish);

    // One byte short: the German message once, whatever the language, and the defaults.
    TConfigRec german = defaultConfig("/w/");
    german.Language = 1;
    Bytes bytes = encodeConfig(german);
    dir.write("KORVAN.CFG", std::string(bytes.begin(), bytes.end() - 1));
    // The German Language field in the short file is not applied, and the record falls back to the
    // defaults.
    EXPECT_EQ(loadConfig(dir.file("KORVAN.CFG"), "/w/", &rec, &port, realFileSystem()), ConfigLoad::TooShort);
    EXPECT_EQ(rec, defaultConfig("/w/"));
    ASSERT_EQ(port.asked().size(), 1u);
    EXPECT_EQ(port.asked()[0].text, "Du hast vergessen, die Config-Datei zu l\x94schen!");
    EXPECT_EQ(port.asked()[0].flags, mfError | mfOKButton);
    EXPECT_EQ(language(), kEnglish);

    // Longer: read from the first 622 bytes.
    dir.write("KORVAN.CFG", std::string(bytes.begin(), bytes.end()) + std::string(78, 'x'));
    // Only the first 622 bytes are decoded, so the 78 extra bytes change nothing and no new
    // message appears.
    EXPECT_EQ(loadConfig(dir.file("KORVAN.CFG"), "/w/", &rec, &port, realFileSystem()), ConfigLoad::Loaded);
    EXPECT_EQ(rec, german);
    EXPECT_EQ(port.asked().size(), 1u);
}

TEST_F(ConfigTest, LoadingMakesTheRunTimeCopies) {
    TConfigRec rec = defaultConfig("/w/");
    rec.Language = 1;
    rec.UseColours = 0;
    rec.SwapMode = 2;
    ASSERT_TRUE(saveConfig(dir.file("KORVAN.CFG"), rec, nullptr, realFileSystem()));
    TConfigRec loaded;
    loadConfig(dir.file("KORVAN.CFG"), "/w/", &loaded, &port, realFileSystem());
    // Language 1 selects German, and the single SwapMode feeds both the message and the editor
    // swap modes.
    EXPECT_EQ(language(), kGerman);
    EXPECT_FALSE(runTimeCopies().useColours);
    EXPECT_EQ(runTimeCopies().msgSwapMode, 2);
    EXPECT_EQ(runTimeCopies().editorSwapMode, 2);
}

TEST_F(ConfigTest, ADamagedStringLengthIsClampedToItsField) {
    Bytes bytes = encodeConfig(defaultConfig("/w/"));
    // Byte 325 is MsgBasePath's length byte.
    bytes[325] = 200;  // MsgBasePath claims 200 characters in a 40-character field
    TConfigRec rec = decodeConfig(bytes.data());
    EXPECT_EQ(rec.MsgBasePath.size(), 40u);
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

// Saving over an earlier KORVAN.CFG with each file step failing alone in
// turn: the old file stays whole and the failure names the file and the
// reason, or (a step whose failure changes nothing) the new one is saved.
// No temporary file stays either way.
TEST_F(ConfigTest, ASaveFailsWholeAtEveryFileStep) {
    TConfigRec old = defaultConfig(dir.path());
    TConfigRec changed = old;
    changed.QwkPath = "/changed/";
    changed.MaxMsgsPerArea = 77;
    const std::string path = dir.file("KORVAN.CFG");
    std::vector<std::string> steps;
    testing::FileTree saved;
    {
        // The old record is saved with the real file system; the changed one is then saved through
        // a FaultyFileSystem set to fail nothing, which logs every file step, and the tree it
        // leaves is kept as the clean result.
        ASSERT_TRUE(saveConfig(path, old, nullptr, realFileSystem()));
        FaultyFileSystem disk;
        ASSERT_TRUE(saveConfig(path, changed, nullptr, disk));
        steps = disk.log();
        saved = testing::fileTree(dir.path());
    }
    // Step k, counted from 1, fails with ENOSPC while every other step proceeds; failures()
    // confirms exactly one fault was injected.
    for (std::size_t k = 1; k <= steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k) + " of " + std::to_string(steps.size()) + " failed: " + steps[k - 1]);
        // Restoring the old file each round gives every step the same starting tree.
        ASSERT_TRUE(saveConfig(path, old, nullptr, realFileSystem()));
        testing::FileTree before = testing::fileTree(dir.path());
        FaultyFileSystem disk;
        disk.failStep(static_cast<long>(k), ENOSPC);
        std::string err;
        bool ok = saveConfig(path, changed, &err, disk);
        EXPECT_EQ(disk.failures(), 1);
        testing::FileTree now = testing::fileTree(dir.path());
        // A reported success must leave exactly the clean result; a failure must leave the tree as
        // it was, with the path and the error text in err.
        if (ok) {
            EXPECT_EQ(now, saved) << testing::treeDifferences(now, saved);
        } else {
            EXPECT_NE(err.find(path), std::string::npos) << err;
            EXPECT_NE(err.find(std::strerror(ENOSPC)), std::string::npos) << err;
            EXPECT_EQ(now, before) << testing::treeDifferences(now, before);
        }
    }
}

}  // namespace
}  // namespace korvan
