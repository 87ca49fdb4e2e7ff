#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file_system.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

TEST(RunProcess, ExitStatusOfProgramFoundAlongPath) {
    EXPECT_EQ(runProcess({"true", {}, ""}), 0);
    EXPECT_EQ(runProcess({"sh", {"-c", "exit 7"}, ""}), 7);
}

TEST(RunProcess, MissingProgramAndSignalGiveNonZero) {
    EXPECT_NE(runProcess({"korvan-no-such-program", {}, ""}), 0);
    EXPECT_NE(runProcess({"/nonexistent/dir/prog", {}, ""}), 0);
    EXPECT_NE(runProcess({"", {}, ""}), 0);
    EXPECT_EQ(runProcess({"sh", {"-c", "kill -9 $$"}, ""}), 128 + 9);
}

TEST(RunProcess, ChildGetsWorkingDirectoryAndArgumentsAsSingleWords) {
    testing::ScratchDir dir;
    std::string before = currentDirectory();
    // A name with blanks, quotes and ";" stays one word: no shell sees it.
    std::string odd = "a b'c;$(x).txt";
    ASSERT_EQ(runProcess({"touch", {odd}, dir.path()}), 0);
    EXPECT_TRUE(fileExists(realFileSystem(), dir.file(odd)));
    EXPECT_EQ(currentDirectory(), before);
    EXPECT_NE(runProcess({"true", {}, dir.file("missing-dir")}), 0);
}

TEST(RunProcess, RelativeProgramPathIsOursNotTheChilds) {
    // A relative archiver directory names a place below our working
    // directory, though the child starts in another one.
    testing::ScratchDir dir;
    testing::WorkingDirectory cwd(dir.path());
    dir.write("tools/prog", "#!/bin/sh\nexit 3\n");
    ASSERT_EQ(::chmod(dir.file("tools/prog").c_str(), 0755), 0);
    ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file("work"), nullptr));
    EXPECT_EQ(runProcess({"tools/prog", {}, dir.file("work/")}), 3);
}

// A failing archiver's message is what the user needs to read in the
// error box: its last lines of error output are kept; a listing to be read
// is captured from standard output.
TEST(RunProcess, CapturesOutputAndTheLastLinesOfErrorOutput) {
    std::string out, tail;
    ProcessSpec job{"sh", {"-c", "echo listed; for i in 1 2 3 4 5 6; do echo \"line $i  \" >&2; done; exit 50"}, ""};
    job.output = &out;
    job.errorTail = &tail;
    EXPECT_EQ(runProcess(job), 50);
    EXPECT_EQ(out, "listed\n");
    EXPECT_EQ(tail, "line 3\nline 4\nline 5\nline 6");

    // Much output: the pipes are read while the program runs, not after.
    ProcessSpec big{"sh", {"-c", "yes error | head -c 300000 >&2; yes out | head -c 300000"}, ""};
    big.output = &out;
    big.errorTail = &tail;
    ProcessOptions quiet;
    quiet.stdoutToStderr = true;
    EXPECT_EQ(runProcess(big, quiet), 0);
    EXPECT_EQ(out.size(), 300000u);
    EXPECT_EQ(tail, "error\nerror\nerror\nerror");
}

TEST(LastLines, SkipsBlankLinesAndTakesTheEnd) {
    EXPECT_EQ(lastLines("a\r\n\r\nb \rc\n\n", 2), "b\nc");
    EXPECT_EQ(lastLines("", 3), "");
    EXPECT_EQ(lastLines("only", 3), "only");
}

}  // namespace
}  // namespace korvan
