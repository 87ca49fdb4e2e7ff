/*
 * Checks how netrcHasPassword looks up a login and password by host and user in a netrc file. The
 * cases cover macro bodies, entries without a password, the default entry and a missing file, and
 * the test also confirms the lookup reads through the FileSystem it is given. It then checks the
 * figures of the transfer progress line, and that a file's fingerprint follows its content and not
 * its name.
 */
#include "mailrun/netrc.h"

#include <gtest/gtest.h>

#include "mailrun/mail_run.h"
#include "platform/faulty_disk.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

TEST(Netrc, FindsThePasswordOfTheHostAndUser) {
    ScratchDir dir;
    std::string path = dir.write(".netrc",
                                 "machine other.example.org login john password wrong\n"
                                 "machine bbs.example.org\n  login anne\n  password annes\n"
                                 "machine bbs.example.org login john password johns\n"
                                 "macdef init\nmachine bbs.example.org login mac password macs\n\n"
                                 "machine nopass.example.org login john\n"
                                 "default login guest password guests\n");
    // Each row gives a host and user, whether a password must be found, and the login and password
    // that must come back. In the nopass row the entry matches but both outputs stay empty, so
    // they are filled only on a full match.
    const struct {
        const char* host;
        const char* user;
        bool found;
        const char* login;
        const char* password;
    } cases[] = {
        {"bbs.example.org", "john", true, "john", "johns"},
        {"bbs.example.org", "anne", true, "anne", "annes"},
        {"bbs.example.org", "", true, "anne", "annes"},  // the first entry of the host
        // A macro's body is not an entry.
        {"bbs.example.org", "mac", false, "", ""},
        // An entry without a password leaves the asking to KORVAN; default is for its login only.
        {"nopass.example.org", "john", false, "", ""},
        {"elsewhere.example.org", "guest", true, "guest", "guests"},
        {"elsewhere.example.org", "", true, "guest", "guests"},
        {"elsewhere.example.org", "john", false, "", ""},
    };
    // Both outputs start empty in each row, so a miss shows they were left untouched.
    for (const auto& c : cases) {
        std::string login, password;
        EXPECT_EQ(netrcHasPassword(path, c.host, c.user, &login, &password, realFileSystem()), c.found) << c.host << " " << c.user;
        EXPECT_EQ(login, c.login) << c.host << " " << c.user;
        EXPECT_EQ(password, c.password) << c.host << " " << c.user;
    }
    // A file that is not there finds nothing, and null login and password pointers are accepted.
    EXPECT_FALSE(netrcHasPassword(dir.file("missing"), "bbs.example.org", "john", nullptr, nullptr, realFileSystem()));
}

// Like every file of ours, it is read through the file system given: a
// disk that fails the read finds no password.
TEST(Netrc, IsReadThroughTheFileSystemGiven) {
    ScratchDir dir;
    std::string path = dir.write(".netrc", "machine bbs.example.org login john password johns\n");
    FaultyFileSystem disk;
    // Reads fail with EIO under this rule, so the lookup reports no password and leaves the output
    // empty. After reset the same call succeeds, and the disk's read count shows the file was read
    // through it.
    disk.failKind(FileStep::Read, 0, EIO);
    std::string password;
    EXPECT_FALSE(netrcHasPassword(path, "bbs.example.org", "john", nullptr, &password, disk));
    EXPECT_EQ(password, "");
    disk.reset();
    EXPECT_TRUE(netrcHasPassword(path, "bbs.example.org", "john", nullptr, &password, disk));
    EXPECT_EQ(password, "johns");
    EXPECT_GT(disk.steps(FileStep::Read), 0);
}

// Bytes count in units of 1,000,000. In the third row 10 of 50 MB took 4 s, giving 2.5 MB/s, so
// the 40 MB left take 16 s. In the fourth row only the fourth field's 10 MB over 10 s make the
// rate of 1.0 MB/s, and the remaining 10 MB take 10 s. In the last row 1000 bytes in 100 s is 10
// B/s, so 199,999,000 bytes take 19,999,900 s, shown as 5555:31:40 with hours not folded further.
TEST(MailRunProgress, TheLineTellsBytesRateAndTimeLeft) {
    const struct {
        TransferProgress p;
        const char* line;
    } cases[] = {
        {{0, 0, 0, 0}, "0.0 MB"},
        {{5000000, 0, 2, 5000000}, "5.0 MB, 2.5 MB/s"},
        {{10000000, 50000000, 4, 10000000},
         "\xDB\xDB\xDB\xDB\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0 10.0 of 50.0 MB, 2.5 MB/s, 0:16 left"},
        // A resumed part counts toward the total, not toward the rate.
        {{40000000, 50000000, 10, 10000000},
         "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xB0\xB0\xB0\xB0 40.0 of 50.0 MB, 1.0 MB/s, 0:10 left"},
        {{50000000, 50000000, 10, 50000000},
         "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB 50.0 of 50.0 MB, 5.0 MB/s"},
        {{1000, 200000000, 100, 1000},
         "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0 0.0 of 200.0 MB, 0.0 MB/s, 5555:31:40 left"},
    };
    // Rows without a total show no share and no time left, and a finished transfer drops the time
    // left.
    for (const auto& c : cases) EXPECT_EQ(progressLine(c.p), c.line) << c.p.done;
}

// The same bytes under another name give the same fingerprint, and one changed byte gives a
// different one. The 12-byte content's fingerprint starts with "12:", and a missing file gives an
// empty string.
TEST(MailRunFingerprint, ChangesWithAnyByte) {
    ScratchDir dir;
    std::string a = fileFingerprint(dir.write("A.REP", "reply packet"), realFileSystem());
    std::string b = fileFingerprint(dir.write("B.REP", "reply packeu"), realFileSystem());
    EXPECT_EQ(a, fileFingerprint(dir.write("C.REP", "reply packet"), realFileSystem()));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(0, 3), "12:");
    EXPECT_EQ(fileFingerprint(dir.file("none"), realFileSystem()), "");
}

}  // namespace
}  // namespace korvan
