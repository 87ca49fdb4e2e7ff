/*
 * Checks DirectoryLock between a forked child and the parent. Only one holder is allowed at a
 * time, and a holder that ends without releasing frees the lock. A second lock object in the same
 * process is refused, and a released lock leaves no file in the directory.
 */
#include "platform/directory_lock.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

TEST(DirectoryLock, OneHolderAtATimeAcrossProcessesAndFreedWhenItEnds) {
    ScratchDir dir;
    int ready[2], release[2];
    // ready carries the child's acquire result to the parent. release keeps the child holding the
    // lock until the parent writes to it.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DirectoryLock lock;
        char c = lock.acquire(dir.path(), nullptr) == DirectoryLock::Result::Held ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocking here means the parent tries the lock only after the child already has it.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    DirectoryLock second;
    EXPECT_EQ(second.acquire(dir.path(), nullptr), DirectoryLock::Result::InUse);
    EXPECT_EQ(second.owner(), child);
    EXPECT_FALSE(second.held());

    // The holder ends without a word (as after a kill): the lock is free.
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    // _exit runs no destructors, so the child never releases the lock in code; the lock must free
    // itself once the process is gone.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    DirectoryLock third;
    EXPECT_EQ(third.acquire(dir.path(), nullptr), DirectoryLock::Result::Held);
    EXPECT_EQ(third.owner(), ::getpid());
    // A second open file in the same process is refused too.
    DirectoryLock fourth;
    EXPECT_EQ(fourth.acquire(dir.path(), nullptr), DirectoryLock::Result::InUse);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST(DirectoryLock, LeavesNothingInTheDirectory) {
    ScratchDir dir;
    {
        DirectoryLock lock;
        ASSERT_EQ(lock.acquire(dir.path(), nullptr), DirectoryLock::Result::Held);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    DirectoryLock missing;
    std::string err;
    EXPECT_EQ(missing.acquire(dir.file("nothing/"), &err), DirectoryLock::Result::Unavailable);
    EXPECT_NE(err.find("nothing"), std::string::npos) << err;
}

}  // namespace
}  // namespace korvan
