/*
 * Exercises SwapStore, which keeps one block of bytes either in memory or in a file under its
 * given name, as chosen by the mode passed to put(). read() copies the block back and leaves it
 * stored, release() makes later reads fail, and only destroying the store removes the disk file.
 * The second test checks that a link or a changed file at that name is neither written through nor
 * read back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/file_system.h"
#include "platform/swap_store.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

using korvan::testing::ScratchDir;

std::string block(std::size_t size) {
    std::string b(size, '\0');
    // The pattern i * 7 + 3, cut to a byte, changes from byte to byte, so a shifted or partial
    // read-back does not compare equal.
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<char>(i * 7 + 3);
    return b;
}

TEST(SwapStore, KeepsTheBytesInMemoryOrOnDiskUntilReleased) {
    ScratchDir dir;
    const std::string data = block(65520);
    for (std::uint16_t mode : {kSwapMemory, kSwapDisk}) {
        SCOPED_TRACE(mode);
        std::string name = dir.file("E1.TMP");
        {
            SwapStore store(name);
            ASSERT_TRUE(store.put(mode, data.data(), data.size()));
            // Only the disk mode creates the file when put() is called.
            EXPECT_EQ(fileExists(realFileSystem(), name), mode == kSwapDisk);
            std::string back(data.size(), 'x');
            ASSERT_TRUE(store.read(back.data(), back.size()));  // reading leaves it stored
            ASSERT_TRUE(store.read(back.data(), back.size()));
            EXPECT_EQ(back, data);
            if (mode == kSwapDisk) {
                EXPECT_EQ(dir.read("E1.TMP"), data);  // the block itself, no header
                struct stat st{};
                ASSERT_EQ(::stat(name.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0600u);
            }
            store.release();
            EXPECT_FALSE(store.read(back.data(), back.size()));
            // After release() reads fail at once, yet the disk file stays until the store is
            // destroyed at the closing brace.
            EXPECT_EQ(fileExists(realFileSystem(), name), mode == kSwapDisk);  // stays until the store goes
        }
        EXPECT_FALSE(fileExists(realFileSystem(), name));
    }
    SwapStore none(dir.file("E2.TMP"));
    // kSwapNone keeps nothing, so put() reports failure.
    EXPECT_FALSE(none.put(kSwapNone, data.data(), data.size()));
}

TEST(SwapStore, NeverWritesThroughALinkAndRefusesWhatItCannotMakeOrReadBack) {
    ScratchDir dir;
    const std::string data = block(16384);
    std::string victim = dir.write("victim", "keep me");

    // An old file of the name, even a link, is replaced by a new file.
    ASSERT_EQ(::symlink(victim.c_str(), dir.file("M1.SWP").c_str()), 0);
    SwapStore linked(dir.file("M1.SWP"));
    ASSERT_TRUE(linked.put(kSwapDisk, data.data(), data.size()));
    EXPECT_EQ(dir.read("victim"), "keep me");
    struct stat st{};
    ASSERT_EQ(::lstat(dir.file("M1.SWP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    // Changed behind our back: not read back.
    std::string back(data.size(), '\0');
    dir.write("M1.SWP", "short");
    // Once the file is rewritten behind the store, or removed, read() fails rather than return
    // other bytes.
    EXPECT_FALSE(linked.read(back.data(), back.size()));
    ::unlink(dir.file("M1.SWP").c_str());
    EXPECT_FALSE(linked.read(back.data(), back.size()));

    // A name that cannot be made (a directory of that name): nothing kept.
    ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file("M2.SWP"), nullptr));
    SwapStore blocked(dir.file("M2.SWP"));
    EXPECT_FALSE(blocked.put(kSwapDisk, data.data(), data.size()));
    EXPECT_TRUE(directoryExists(realFileSystem(), dir.file("M2.SWP")));
}

}  // namespace
}  // namespace korvan
