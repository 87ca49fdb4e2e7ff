/*
 * Checks FaultyFileSystem through writeFileVia, which replaces f by way of the temporary f.$$ in
 * seven logged steps. Each case arms one rule. The test then checks the result, the contents of f,
 * that f.$$ is gone, the step log and the step count. On failure it also checks the error text and
 * the failure count.
 */
#include "platform/faulty_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>

#include "platform/file_system.h"
#include "platform/record_io.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

// One replacement of a file, and which of its steps each rule fails.
TEST(FaultyFileSystem, FailsTheStepsItsRulePicksWithItsErrorAndCountsThem) {
    struct Case {
        const char* rule;
        std::function<void(FaultyFileSystem&)> arm;
        const char* failed;  ///< the log line of the one step failed, "" for none
        int error;
    } cases[] = {
        {"nothing", [](FaultyFileSystem&) {}, "", 0},
        {"the third step", [](FaultyFileSystem& d) { d.failStep(3, EIO); }, "Write f.$$", EIO},
        {"every sync", [](FaultyFileSystem& d) { d.failKind(FileStep::Sync); }, "Sync f.$$", ENOSPC},
        {"the second remove", [](FaultyFileSystem& d) { d.failKind(FileStep::Remove, 2); }, "", 0},
        {"a rename of the temporary file",
         [](FaultyFileSystem& d) {
             d.failWhen([](const FaultyFileSystem::Step& s) { return s.kind == FileStep::Rename; }, EROFS);
         },
         "Rename f.$$", EROFS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        testing::ScratchDir dir;
        dir.write("f", "old");
        FaultyFileSystem disk;
        c.arm(disk);
        std::string err;
        bool ok = writeFileVia(disk, dir.file("f"), dir.file("f.$$"), "new", &err);
        // The second-remove case expects success because a successful replacement removes only
        // once, so its rule never fires; the third step is the Write.
        EXPECT_EQ(ok, std::string(c.failed).empty()) << err;
        EXPECT_EQ(dir.read("f"), ok ? "new" : "old");
        EXPECT_FALSE(fileExists(realFileSystem(), dir.file("f.$$")));
        std::vector<std::string> expected = {"Remove f.$$", "Open f.$$", "Write f.$$", "Sync f.$$", "Rename f.$$",
                                             "Open " + dir.path(), "Sync " + dir.path()};
        if (!ok) {
            // The steps up to the failure, then the temporary file removed.
            auto at = std::find(expected.begin(), expected.end(), std::string(c.failed));
            ASSERT_NE(at, expected.end());
            // The failed step stays in the log. For the third step this leaves Remove, Open,
            // Write, and the cleanup Remove added below makes four steps in all.
            expected.erase(at + 1, expected.end());
            expected.push_back("Remove f.$$");
            EXPECT_NE(err.find(std::strerror(c.error)), std::string::npos) << err;
            // There is only one failure even when every sync fails, because the cleanup is a
            // Remove and the directory sync is never reached.
            EXPECT_EQ(disk.failures(), 1);
        }
        EXPECT_EQ(disk.log(), expected);
        EXPECT_EQ(disk.steps(), static_cast<long>(expected.size()));
    }
}

}  // namespace
}  // namespace korvan
