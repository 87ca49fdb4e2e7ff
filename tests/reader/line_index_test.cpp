/*
 * Checks TLineIndex, which scans a text file, writes one offset per line into a numbered FCn.TMP
 * in a given directory, and then serves lines by number from the file. The index file is removed
 * with its object, and a file that cannot be fully read leaves no index and no file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "reader/line_index.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

std::vector<std::string> allLines(const TLineIndex& index) {
    std::vector<std::string> out;
    std::string line;
    // getLine returns false past the last line, which ends the loop.
    for (long k = 0; index.getLine(k, &line); ++k) out.push_back(line);
    return out;
}

TEST(LineIndex, GivesEachLineThroughATemporaryIndexFile) {
    ScratchDir dir;
    std::string longLine(300, 'x');
    dir.write("T.TXT", "first\r\nsecond\n\n" + longLine + "\nlast without end");
    {
        TLineIndex a(dir.file("T.TXT"), dir.path(), realFileSystem());
        TLineIndex b(dir.file("T.TXT"), dir.path(), realFileSystem());
        ASSERT_TRUE(a.isOpen());
        EXPECT_EQ(a.indexName(), dir.file("FC1.TMP"));
        EXPECT_EQ(b.indexName(), dir.file("FC2.TMP"));
        // CRLF and LF each end a line, and the text after the last line end counts as a line too.
        EXPECT_EQ(a.lineCount(), 5);
        // The width counts all 300 characters even though getLine gives only the first 255.
        EXPECT_EQ(a.maxWidth(), 300);
        EXPECT_EQ(allLines(a), (std::vector<std::string>{"first", "second", "", std::string(255, 'x'), "last without end"}));
        // Five lines at four bytes each make 20 bytes.
        EXPECT_EQ(fileSize(realFileSystem(), a.indexName()), 20);  // 32-bit offsets
        std::string line = "stale";
        // An out-of-range number returns false and also clears the output string.
        EXPECT_FALSE(a.getLine(-1, &line));
        EXPECT_EQ(line, "");
        // The file shrank under the index: what is gone reads as empty.
        ASSERT_EQ(::truncate(dir.file("T.TXT").c_str(), 7), 0);
        EXPECT_TRUE(a.getLine(3, &line));
        EXPECT_EQ(line, "");
    }
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("FC1.TMP")));
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("FC2.TMP")));

    // An empty file is one empty line.
    dir.write("E.TXT", "");
    TLineIndex e(dir.file("E.TXT"), dir.path(), realFileSystem());
    EXPECT_EQ(allLines(e), (std::vector<std::string>{""}));
}

// A text whose read fails part way is not shown as if it ended there.
TEST(LineIndex, ATextThatCannotBeReadToItsEndIsNotShownCutShort) {
    ScratchDir dir;
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";  // more than one read
    dir.write("T.TXT", text);
    FaultyFileSystem disk;
    int reads = 0;
    disk.failWhen(
        [&](const FaultyFileSystem::Step& s) {
            // The second read of the text fails, so the scan stops after one read.
            return s.kind == FileStep::Read && s.path == dir.file("T.TXT") && ++reads == 2;
        },
        EIO);
    {
        TLineIndex index(dir.file("T.TXT"), dir.path(), disk);
        EXPECT_EQ(disk.failures(), 1);
        EXPECT_FALSE(index.isOpen());
        EXPECT_EQ(index.lineCount(), 0);
    }
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("FC1.TMP")));
}

TEST(LineIndex, WhatCannotBeIndexedGivesAnEmptyIndexAndNoFile) {
    ScratchDir dir;
    // A pipe, a directory and a missing name all give a closed index with no lines.
    ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
    ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file("SUB"), nullptr));
    for (const char* name : {"MISSING", "PIPE", "SUB"}) {
        TLineIndex index(dir.file(name), dir.path(), realFileSystem());
        EXPECT_FALSE(index.isOpen()) << name;
        EXPECT_EQ(index.lineCount(), 0) << name;
    }
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("FC1.TMP")));
    // A link planted where the index goes is passed over, not followed.
    dir.write("T.TXT", "a\n");
    dir.write("VICTIM", "keep");
    // With FC1.TMP taken by a link, the index moves on to FC2.TMP and never writes through the
    // link.
    ASSERT_EQ(::symlink(dir.file("VICTIM").c_str(), dir.file("FC1.TMP").c_str()), 0);
    TLineIndex index(dir.file("T.TXT"), dir.path(), realFileSystem());
    EXPECT_EQ(index.indexName(), dir.file("FC2.TMP"));
    EXPECT_EQ(dir.read("VICTIM"), "keep");
}

}  // namespace
}  // namespace korvan
