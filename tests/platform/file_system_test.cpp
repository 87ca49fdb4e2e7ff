/*
 * Checks the file system helpers against a scratch directory: DOS-style wildcard matching,
 * case-blind lookup, and listing with attributes. It also covers path string helpers, making,
 * moving and removing trees, and a rename that refuses to replace an existing file.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

TEST(FileSystem, WildcardsMatchTheDosWayWithoutRegardToCase) {
    const struct { const char* pattern; const char* name; bool match; } cases[] = {
        {"*.QW?", "BOARD.QWK", true},
        {"*.QW?", "board.qwk", true},
        {"*.QW?", "board.qw", true},   // "?" also matches nothing at the end
        {"*.QW?", "board.rep", false},
        {"*.qw?", "BOARD.QWKX", false},
        {"*.*", "README", true},       // an extension "*" matches no extension
        {"*.*", "a.b.c", true},
        {"BLT*.*", "blt1", true},
        {"BLT*.*", "BLT-0.ANS", true},
        {"BLT*.*", "XBLT1", false},
        {"INCLUDE.*", "include.zip", true},
        {"*.HDR", "AREA5.hdr", true},
        {"*.HDR", "AREA5.HDRX", false},
        {"*.CCL", "list.ccl", true},
        {"*", "anything.at.all", true},
        {"AREA?.HDR", "AREA12.HDR", false},
    };
    // Case never matters, and the pattern must cover the whole name: *.HDR rejects AREA5.HDRX and
    // BLT*.* rejects XBLT1. A "?" takes at most one character, so AREA?.HDR rejects AREA12.HDR.
    for (const auto& c : cases) EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileSystem, FindsFilesWithoutRegardToCaseExactFirst) {
    ScratchDir dir;
    dir.write("control.dat", "x");
    std::string path;
    ASSERT_TRUE(findFileNoCase(realFileSystem(), dir.path(), "CONTROL.DAT", &path));
    EXPECT_EQ(path, dir.file("control.dat"));
    // Once a name matching exactly exists beside the other-case one, the exact one is returned.
    dir.write("CONTROL.DAT", "y");
    ASSERT_TRUE(findFileNoCase(realFileSystem(), dir.path(), "CONTROL.DAT", &path));
    EXPECT_EQ(path, dir.file("CONTROL.DAT"));
    EXPECT_FALSE(findFileNoCase(realFileSystem(), dir.path(), "MESSAGES.DAT", &path));
    EXPECT_FALSE(findFileNoCase(realFileSystem(), dir.path(), "../etc/passwd", &path));  // names only, never paths
}

TEST(FileSystem, ListsWithAttributesSizesAndDates) {
    ScratchDir dir;
    dir.write("B.QWK", "12345");
    dir.write("a.qwk", "");
    dir.write("c.txt", "");
    ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file("SUB.QWK"), nullptr));
    std::vector<DirEntry> entries;
    std::string err;
    // Entries come in byte order, uppercase before lowercase. The directory SUB.QWK is listed with
    // the files, while c.txt is left out.
    ASSERT_TRUE(listDirectory(realFileSystem(), dir.path(), "*.QWK", &entries, &err)) << err;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "B.QWK");
    EXPECT_EQ(entries[0].size, 5u);
    // A plain file reports only the archive bit; the directory reports only the directory bit.
    EXPECT_EQ(entries[0].attributes, kAttrArchive);
    EXPECT_GT(entries[0].modified, 0);
    EXPECT_EQ(entries[1].name, "SUB.QWK");
    EXPECT_TRUE(entries[1].isDirectory);
    EXPECT_EQ(entries[1].attributes, kAttrDirectory);
    EXPECT_EQ(entries[2].name, "a.qwk");
    EXPECT_FALSE(listDirectory(realFileSystem(), dir.file("none"), "*", &entries, &err));
}

TEST(FileSystem, PathsAndTrees) {
    // Empty input stays empty rather than becoming the root, and joinPath adds no slash to an
    // empty directory.
    EXPECT_EQ(withTrailingSlash(""), "");
    EXPECT_EQ(withTrailingSlash("/a"), "/a/");
    EXPECT_EQ(joinPath("", "X"), "X");
    EXPECT_EQ(joinPath("/a/", "X"), "/a/X");
    EXPECT_EQ(baseName("/a/b/C.QWK"), "C.QWK");
    EXPECT_EQ(dirName("/a/b/C.QWK"), "/a/b/");
    EXPECT_EQ(currentDirectory().back(), '/');

    ScratchDir dir;
    std::string err;
    // makeDirectories creates all three levels at once; moveFile then crosses from x/y/z up to x.
    ASSERT_TRUE(makeDirectories(realFileSystem(), dir.file("x/y/z"), &err)) << err;
    dir.write("x/y/z/f", "1");
    ASSERT_TRUE(moveFile(realFileSystem(), dir.file("x/y/z/f"), dir.file("x/g"), &err)) << err;
    EXPECT_EQ(dir.read("x/g"), "1");
    ASSERT_TRUE(removeTree(realFileSystem(), dir.file("x"), &err)) << err;
    EXPECT_FALSE(directoryExists(realFileSystem(), dir.file("x")));
    EXPECT_TRUE(removeTree(realFileSystem(), dir.file("x"), &err));  // already gone
}

// The fetched packet takes its name this way: a name already taken keeps
// its file, and the one being moved stays where it was.
TEST(FileSystem, ARenameThatMustNotReplaceLeavesATakenNameAlone) {
    // Runs once with the target name free and once with it taken.
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "the name is taken" : "the name is free");
        ScratchDir dir;
        dir.write("MYBBS.PART", "new packet");
        if (taken) dir.write("MYBBS.QWK", "old packet");
        // errno is cleared first, so the EEXIST checked below can only come from this rename.
        errno = 0;
        bool moved = realFileSystem().renameNoReplace(dir.file("MYBBS.PART"), dir.file("MYBBS.QWK"));
        EXPECT_EQ(moved, !taken);
        EXPECT_EQ(dir.read("MYBBS.QWK"), taken ? "old packet" : "new packet");
        // When the name is taken, MYBBS.PART must still be there, so neither packet is lost.
        EXPECT_EQ(fileExists(realFileSystem(), dir.file("MYBBS.PART")), taken);
        if (taken) {
            EXPECT_EQ(errno, EEXIST);
        }
    }
}

}  // namespace
}  // namespace korvan
