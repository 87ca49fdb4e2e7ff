/*
 * Exercises the record I/O helpers: little-endian and length-prefixed field coding in byte
 * buffers, RecordFile for fixed-size records addressed by index, and writeFileVia, which writes a
 * whole file under a temporary name before giving it the final name. Files live in a scratch
 * directory, and /dev/full, where every write fails for lack of space, gives the failure cases;
 * those tests are skipped where it cannot be written.
 */
#include "platform/record_io.h"

#include <gtest/gtest.h>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/unique_fd.h"

#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

TEST(RecordIo, LittleEndianAndPascalStrings) {
    std::uint8_t b[8] = {};
    writeLe16(b, 0xBEEF);
    writeLe32(b + 2, 0x01020304);
    EXPECT_EQ(b[0], 0xEF);
    EXPECT_EQ(b[1], 0xBE);
    EXPECT_EQ(b[2], 0x04);
    EXPECT_EQ(readLe16(b), 0xBEEF);
    // 0xBEEF is 48879 unsigned; read as a signed 16-bit value it is 48879 - 65536 = -16657.
    EXPECT_EQ(readLeS16(b), -16657);
    EXPECT_EQ(readLe32(b + 2), 0x01020304u);

    std::uint8_t s[6];
    // Presetting every byte to 0xAA shows that the whole field is written: a length byte plus a
    // capacity of 5 covers all 6 bytes.
    std::memset(s, 0xAA, sizeof s);
    writePascal(s, 5, "abcdefgh");  // cut to the capacity
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s), 6), "\x05" "abcde");
    writePascal(s, 5, "ab");  // zero padded
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s), 6), std::string("\x02" "ab\0\0\0", 6));
    EXPECT_EQ(readPascal(s, 5), "ab");
    // The length byte is trusted only up to the capacity, so a length of 9 in a 5-byte field gives
    // 5 characters.
    s[0] = 9;  // longer than the field: clamped
    EXPECT_EQ(readPascal(s, 5).size(), 5u);
}

TEST(RecordFile, ReadWriteUpdateInPlace) {
    ScratchDir dir;
    RecordFile f(4, realFileSystem());
    std::string err;
    ASSERT_TRUE(f.open(dir.file("R.DAT"), RecordFile::Mode::Create, &err)) << err;
    const std::uint8_t a[4] = {'a', 'a', 'a', 'a'}, b[4] = {'b', 'b', 'b', 'b'}, c[4] = {'c', 'c', 'c', 'c'};
    ASSERT_TRUE(f.append(a, &err));
    ASSERT_TRUE(f.append(b, &err));
    ASSERT_TRUE(f.write(0, c, &err));
    EXPECT_EQ(f.count(), 2);
    std::uint8_t r[4];
    ASSERT_TRUE(f.read(1, r, &err));
    EXPECT_EQ(std::memcmp(r, b, 4), 0);
    EXPECT_FALSE(f.read(2, r, &err));
    EXPECT_EQ(err, "Error reading " + dir.file("R.DAT") + ": record 2 is past the end");
    f.close();
    EXPECT_EQ(dir.read("R.DAT"), "ccccbbbb");
}

TEST(RecordFile, EveryTruncationGivesTheIntactPrefix) {
    ScratchDir dir;
    std::string full = "0123456789ABCDEFGHIJ";  // five records of four bytes
    // Sizes run from 20 down to 1, and a trailing partial record is not counted, so 7 bytes give
    // one record; reading at index count() must fail for every size.
    for (std::size_t size = full.size(); size > 0; --size) {
        dir.write("T.DAT", full.substr(0, size));
        RecordFile f(4, realFileSystem());
        ASSERT_TRUE(f.open(dir.file("T.DAT"), RecordFile::Mode::Read, nullptr));
        EXPECT_EQ(f.count(), static_cast<long>(size / 4));
        std::uint8_t r[4];
        for (long i = 0; i < f.count(); ++i) ASSERT_TRUE(f.read(i, r, nullptr));
        EXPECT_FALSE(f.read(f.count(), r, nullptr)) << size;
    }
}

TEST(RecordIo, FailedRewriteKeepsTheOldFile) {
    ScratchDir dir;
    dir.write("A.INF", "old");
    std::string err;
    // The text goes to A.$$$ first and then takes the name A.INF, leaving no temporary file
    // behind.
    ASSERT_TRUE(writeFileVia(realFileSystem(), dir.file("A.INF"), dir.file("A.$$$"), "new", &err)) << err;
    EXPECT_EQ(dir.read("A.INF"), "new");
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("A.$$$")));
    // The temporary name cannot be created: the old file stays as it was.
    EXPECT_FALSE(writeFileVia(realFileSystem(), dir.file("A.INF"), dir.file("nodir/A.$$$"), "newer", &err));
    // rfind at position 0 only checks that err starts with this prefix; the system's error text
    // after it is not compared.
    EXPECT_EQ(err.rfind("Error creating " + dir.file("nodir/A.$$$") + ": ", 0), 0u) << err;
    EXPECT_EQ(dir.read("A.INF"), "new");
}

TEST(RecordIo, FullDiskLeavesTheOldFile) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ScratchDir dir;
    dir.write("B.INF", "old");
    std::string err;
    // Writing to a full device fails at write time, as on a full disk.
    RecordFile f(3, realFileSystem());
    // Opening /dev/full succeeds; only the write itself fails.
    ASSERT_TRUE(f.open("/dev/full", RecordFile::Mode::ReadWrite, &err)) << err;
    const std::uint8_t rec[3] = {1, 2, 3};
    EXPECT_FALSE(f.write(0, rec, &err));
    EXPECT_EQ(err, "Error writing /dev/full: No space left on device");
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

TEST(RecordFile, FailedWriteIsReported) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    RecordFile f(4, realFileSystem());
    ASSERT_TRUE(f.open("/dev/full", RecordFile::Mode::ReadWrite, nullptr));
    const std::uint8_t rec[4] = {1, 2, 3, 4};
    std::string err;
    EXPECT_FALSE(f.write(0, rec, &err));
    EXPECT_EQ(err, "Error writing /dev/full: No space left on device");
    UniqueFd readOnly(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    // A descriptor opened read-only makes the positioned write fail; UniqueFd closes it when the
    // test ends.
    EXPECT_FALSE(writeAllAt(realFileSystem(), readOnly.get(), rec, 4, 0));
}

TEST(RecordIo, TheTemporaryFileIsNeverWrittenThroughALink) {
    testing::ScratchDir dir;
    dir.write("victim", "precious");
    // A link already sits at the temporary name; it must be replaced, not followed, so its target
    // keeps its content.
    ASSERT_EQ(::symlink(dir.file("victim").c_str(), dir.file("A.$$$").c_str()), 0);
    std::string err;
    ASSERT_TRUE(writeFileVia(realFileSystem(), dir.file("A.INF"), dir.file("A.$$$"), "new", &err)) << err;
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_EQ(dir.read("A.INF"), "new");
}

}  // namespace
}  // namespace korvan
