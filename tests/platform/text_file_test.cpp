/*
 * Exercises the two text readers. readUserTextLines converts a user's file from UTF-8 into the
 * single-byte character set the expected lines use, stops at Ctrl-Z and can report the form it
 * found. readStoredTextLines keeps each line's bytes as they are. Both end lines at CR LF, lone LF
 * or lone CR, and both refuse anything but a regular file.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

using Lines = std::vector<std::string>;

TEST(TextFile, UserFilesAreDecodedStoredFilesReadAsTheyAre) {
    const struct {
        const char* what;
        std::string bytes;
        Lines user;    // as a user's file (FOOTER.TXT, QWKQUOTE.TXT, QWKTAGL.TXT)
        Lines stored;  // as a stored format (n.OUT)
    } cases[] = {
        {"UTF-8 with LF", "Gr\xC3\xBC\xC3\x9F" "e\n\xE2\x80\x93 J\xC3\xB6rg \xE2\x82\xAC\n", {"Gr\x81\xE1" "e", "- J\x94rg EUR"},
         {"Gr\xC3\xBC\xC3\x9F" "e", "\xE2\x80\x93 J\xC3\xB6rg \xE2\x82\xAC"}},
        {"CP437 with CR LF", "Gr\x81\xE1" "e\r\nx\r\n", {"Gr\x81\xE1" "e", "x"}, {"Gr\x81\xE1" "e", "x"}},
        {"lone CR ends lines", "one\rtwo\r\rthree", {"one", "two", "", "three"}, {"one", "two", "", "three"}},
        {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"Ctrl-Z ends a user's file only", "a\r\n\x1A" "junk", {"a"}, {"a", "\x1A" "junk"}},
        {"long lines stay whole", std::string(700, 'x') + "\r\n", {std::string(700, 'x')}, {std::string(700, 'x')}},
        {"empty", "", {}, {}},
    };
    // A fresh scratch directory for each case keeps F.TXT from carrying over from the case before.
    for (const auto& c : cases) {
        ScratchDir dir;
        std::string path = dir.write("F.TXT", c.bytes);
        Lines lines;
        // The same file is read both ways; the user and stored columns differ only where decoding
        // or Ctrl-Z applies.
        ASSERT_TRUE(readUserTextLines(path, &lines, nullptr, realFileSystem())) << c.what;
        EXPECT_EQ(lines, c.user) << c.what;
        ASSERT_TRUE(readStoredTextLines(path, &lines, realFileSystem())) << c.what;
        EXPECT_EQ(lines, c.stored) << c.what;
    }
}

TEST(TextFile, OnlyRegularFilesAreRead) {
    ScratchDir dir;
    Lines lines{"old"};
    EXPECT_FALSE(readUserTextLines(dir.file("MISSING.TXT"), &lines, nullptr, realFileSystem()));
    // A directory name fails just as a missing file does.
    EXPECT_FALSE(readStoredTextLines(dir.path(), &lines, realFileSystem()));
    // A FIFO under the name never blocks the program.
    ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
    EXPECT_FALSE(readUserTextLines(dir.file("PIPE"), &lines, nullptr, realFileSystem()));
    EXPECT_FALSE(readStoredTextLines(dir.file("PIPE"), &lines, realFileSystem()));
}

TEST(TextFile, TheFormOfAUserFileAndWhatWasReplacedAreReported) {
    ScratchDir dir;
    TextFileForm form;
    Lines lines;
    ASSERT_TRUE(readUserTextLines(dir.write("U.TXT", "\xE2\x9C\x93 ok\n"), &lines, &form, realFileSystem()));
    EXPECT_EQ(lines, Lines{"v ok"});
    EXPECT_EQ(form.encoding, TextEncoding::Utf8);
    EXPECT_EQ(form.lineEnds, LineEnds::Lf);
    // Presetting replaced to 9 shows that textFromFile sets the count rather than adding to it: 3
    // for this text, 0 for plain ASCII.
    std::size_t replaced = 9;
    EXPECT_EQ(textFromFile("\xE2\x80\x9C" "a\xE2\x80\x9D \xC3\xA4 \xE4\xB8\xAD", nullptr, &replaced), "\"a\" \x84 ?");
    EXPECT_EQ(replaced, 3u);
    EXPECT_EQ(textFromFile("plain", nullptr, &replaced), "plain");
    EXPECT_EQ(replaced, 0u);
}

}  // namespace
}  // namespace korvan
