/*
 * Exercises three things: detecting the archive type from a packet's first bytes, mapping between
 * types and the numbers the configuration stores, and archiverCommand. archiverCommand builds a
 * ProcessSpec from the configured directory and options and keeps each argument as its own word.
 */
#include "qwk/archiver.h"

#include <gtest/gtest.h>

#include "settings/config.h"
#include "support/scratch_dir.h"

namespace korvan {

namespace {

TEST(ArchiverDetection, SignaturesAndCommands) {
    testing::ScratchDir dir;
    struct Case {
        std::string bytes;
        ArchiverType type;
    } cases[] = {
        {"PK\x03\x04", ArchiverType::Zip}, {"xx-lh5-", ArchiverType::Lha},
        {std::string("\x60\xEA\x00", 3), ArchiverType::Arj}, {"\x1A\x08", ArchiverType::Pak},
        {"PK-lh", ArchiverType::Zip}, {"x", ArchiverType::Unknown}, {"", ArchiverType::Unknown},
        {"-lh", ArchiverType::Unknown}, {"ab-l", ArchiverType::Unknown},
    };
    for (const Case& c : cases) {
        dir.write("P", c.bytes);
        // Each case rewrites the same file P. A file starting "PK-lh" is taken as Zip, and "-lh"
        // at the very start is not taken as Lha.
        EXPECT_EQ(archiverType(dir.file("P"), realFileSystem()), c.type) << c.bytes;
    }
    EXPECT_EQ(archiverType(dir.file("missing"), realFileSystem()), ArchiverType::Unknown);

    TConfigRec cfg = defaultConfig("/x/");
    // A file name with a blank, ';', '$' and a quote stays one argument; with the default
    // configuration the program is the bare name lha.
    ProcessSpec s = archiverCommand(cfg, ArchiverType::Lha, false, {"/q/my pkt;$x'.qwk"}, "/w/");
    EXPECT_EQ(s.program, "lha");
    EXPECT_EQ(s.args, (std::vector<std::string>{"e", "/q/my pkt;$x'.qwk"}));
    EXPECT_EQ(s.workDir, "/w/");
    cfg.PackerDir = "/opt/arc/";
    // Index 1 is Zip; the options are split on blanks, so the extra blanks vanish.
    cfg.PackOpts[1] = "  -j  -m ";
    s = archiverCommand(cfg, ArchiverType::Zip, true, {"P.QWK", "KORVAN.FLG"}, "");
    EXPECT_EQ(s.program, "/opt/arc/zip");
    EXPECT_EQ(s.args, (std::vector<std::string>{"-j", "-m", "P.QWK", "KORVAN.FLG"}));
    // Empty options add no empty argument.
    cfg.UnpackOpts[2] = "";
    EXPECT_EQ(archiverCommand(cfg, ArchiverType::Arj, false, {"P"}, "").args, (std::vector<std::string>{"P"}));
}

TEST(ArchiverDetection, ConfigurationIndexesStayTheStoredNumbers) {
    // The configuration record and the packet manager store these numbers.
    const struct { int index; ArchiverType type; } cases[] = {
        {0, ArchiverType::Unknown}, {1, ArchiverType::Zip}, {2, ArchiverType::Arj},
        {3, ArchiverType::Lha}, {4, ArchiverType::Pak},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(configIndex(c.type), c.index);
        EXPECT_EQ(archiverOfIndex(c.index), c.type);
    }
    EXPECT_EQ(archiverOfIndex(5), ArchiverType::Unknown);
    EXPECT_EQ(archiverOfIndex(-1), ArchiverType::Unknown);
    TConfigRec cfg = defaultConfig("/x/");
    EXPECT_EQ(archiverCommand(cfg, ArchiverType::Unknown, false, {"P"}, "").program, "");
}

}  // namespace
}  // namespace korvan
