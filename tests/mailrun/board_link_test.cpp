#include "mailrun/board_link.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

TEST(BoardLink, PacketUrlsGiveTheBoardsSettings) {
    const struct {
        const char* url;
        const char* bbsId;
        const char* wantId;
        const char* wantUrl;
        const char* wantUser;
        const char* wantPacket;
        const char* wantRep;
        bool explicitTls;
    } cases[] = {
        {"ftp://john@bbs.example.org/MYBBS.QWK", "", "MYBBS", "ftp://bbs.example.org/", "john", "MYBBS.QWK",
         "MYBBS.REP", false},
        // The stem gives the BBSID, upper case, at most 8 characters.
        {"ftps://BBS.Example.org:990/qwk/longboardname.qwk", "", "LONGBOAR", "ftps://bbs.example.org:990/qwk/", "",
         "longboardname.qwk", "LONGBOAR.REP", false},
        {"ftpes://j%40x@bbs.example.org/MYBBS.QWK", "", "MYBBS", "ftp://bbs.example.org/", "j@x", "MYBBS.QWK",
         "MYBBS.REP", true},
        {"https://bbs.example.org/get/My%20Board.qwk", "MYB", "MYB", "https://bbs.example.org/get/", "",
         "My Board.qwk", "MYB.REP", false},
        // A directory needs the BBSID given; the boards' names follow.
        {"ftp://bbs.example.org/qwk/", "DOVE", "DOVE", "ftp://bbs.example.org/qwk/", "", "DOVE.QWK", "DOVE.REP",
         false},
        {"ftp://bbs.example.org", "DOVE", "DOVE", "ftp://bbs.example.org/", "", "DOVE.QWK", "DOVE.REP", false},
    };
    for (const auto& c : cases) {
        BoardLink link;
        std::string err;
        ASSERT_TRUE(linkFromUrl(c.url, c.bbsId, &link, &err)) << c.url << ": " << err;
        EXPECT_EQ(link.bbsId, c.wantId) << c.url;
        EXPECT_EQ(link.url, c.wantUrl) << c.url;
        EXPECT_EQ(link.user, c.wantUser) << c.url;
        EXPECT_EQ(link.packet, c.wantPacket) << c.url;
        EXPECT_EQ(link.rep, c.wantRep) << c.url;
        EXPECT_EQ(link.explicitTls, c.explicitTls) << c.url;
    }
}

TEST(BoardLink, UnusableUrlsAreRefusedWithTheReason) {
    const struct {
        const char* url;
        const char* reason;
    } cases[] = {
        {"ftp://john:secret@bbs.example.org/MYBBS.QWK", "~/.netrc"},
        {"sftp://bbs.example.org/MYBBS.QWK", "not sftp://"},
        {"file:///etc/passwd", "not file://"},
        {"bbs.example.org/MYBBS.QWK", "not a URL"},
        {"ftp:///MYBBS.QWK", "no host"},
        {"ftp://bbs.example.org:/MYBBS.QWK", "port"},
        {"ftp://bbs.example.org:21x/MYBBS.QWK", "port"},
        {"ftp://bbs.example.org/MY BBS.QWK", "blank"},
        {"ftp://bbs.example.org/MYBBS.QWK\nrep=x", "control"},
        {"http://bbs.example.org/get?board=MYBBS", "query"},
        {"ftp://bbs.example.org/", "BBSID"},
        {"ftp://bbs.example.org/My%20Board.qwk", "not a usable BBSID: MY BOARD"},
        {"ftp://bbs.example.org/..%2F..%2Fetc.qwk", "BBSID"},
        {"ftp://bbs.example.org/../x.QWK", ""},  // accepted: the server judges paths
    };
    for (const auto& c : cases) {
        BoardLink link;
        std::string err;
        bool ok = linkFromUrl(c.url, "", &link, &err);
        if (std::string(c.reason).empty()) {
            EXPECT_TRUE(ok) << c.url;
            continue;
        }
        EXPECT_FALSE(ok) << c.url;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.url << ": " << err;
        EXPECT_EQ(err.find("secret"), std::string::npos) << "the message repeats the password";
    }
}

TEST(BoardLink, CleartextIsPlainFtpWithoutTlsAndHttp) {
    const struct {
        const char* url;
        bool explicitTls;
        bool cleartext;
    } cases[] = {
        {"ftp://h/", false, true}, {"ftp://h/", true, false}, {"ftps://h/", false, false},
        {"http://h/", false, true}, {"https://h/", false, false},
    };
    for (const auto& c : cases) {
        BoardLink link;
        link.url = c.url;
        link.explicitTls = c.explicitTls;
        EXPECT_EQ(isCleartext(link), c.cleartext) << c.url << " " << c.explicitTls;
    }
}

TEST(BoardLink, FileUrlsEscapeEachSegment) {
    BoardLink link;
    link.url = "ftp://h/qwk/";
    EXPECT_EQ(fileUrl(link, "MYBBS.QWK"), "ftp://h/qwk/MYBBS.QWK");
    EXPECT_EQ(fileUrl(link, "up load/My #1.REP"), "ftp://h/qwk/up%20load/My%20%231.REP");
    EXPECT_EQ(fileUrl(link, "/MYBBS.REP"), "ftp://h/qwk/MYBBS.REP");
    link.url = "ftp://h";
    EXPECT_EQ(fileUrl(link, "a%b"), "ftp://h/a%25b");
}

TEST(BoardLink, TheFileKeepsEverySettingAndNoOneElseCanReadIt) {
    ScratchDir dir;
    std::vector<BoardLink> links(2);
    links[0].bbsId = "MYBBS";
    links[0].url = "ftp://bbs.example.org:2121/qwk/";
    links[0].user = "john";
    links[0].explicitTls = true;
    links[0].packet = "MYBBS.QWK";
    links[0].rep = "up/MYBBS.REP";
    links[0].pin = "sha256//AAAA=";
    links[0].timeout = 90;
    links[0].cleartextWarned = true;
    links[0].sentRep = "3000:0123456789abcdef";
    links[0].sentEntries = {1, 2, 7};
    links[1].bbsId = "OTHER";
    links[1].url = "https://o.example.org/";
    links[1].packet = "OTHER.QWK";
    links[1].rep = "OTHER.REP";
    std::string path = dir.file("KORVAN.NET");
    std::string err;
    ASSERT_TRUE(saveBoardLinks(path, links, &err, realFileSystem())) << err;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(dir.read("KORVAN.NET"),
              "# KORVAN mail run: how each board is reached (README, Mail run).\n"
              "\n[MYBBS]\nurl=ftp://bbs.example.org:2121/qwk/\nuser=john\ntls=explicit\npacket=MYBBS.QWK\n"
              "rep=up/MYBBS.REP\npin=sha256//AAAA=\ntimeout=90\nwarned=cleartext\nsent=3000:0123456789abcdef 1 2 7\n"
              "\n[OTHER]\nurl=https://o.example.org/\npacket=OTHER.QWK\nrep=OTHER.REP\n");
    std::vector<BoardLink> back;
    ASSERT_TRUE(loadBoardLinks(path, &back, &err, realFileSystem())) << err;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].bbsId, "MYBBS");
    EXPECT_EQ(back[0].url, links[0].url);
    EXPECT_EQ(back[0].user, "john");
    EXPECT_TRUE(back[0].explicitTls);
    EXPECT_EQ(back[0].rep, "up/MYBBS.REP");
    EXPECT_EQ(back[0].pin, links[0].pin);
    EXPECT_EQ(back[0].timeout, 90);
    EXPECT_EQ(back[1].timeout, 0);
    EXPECT_TRUE(back[0].cleartextWarned);
    EXPECT_EQ(back[0].sentRep, links[0].sentRep);
    EXPECT_EQ(back[0].sentEntries, links[0].sentEntries);
    EXPECT_FALSE(back[1].explicitTls);
    EXPECT_TRUE(back[1].user.empty());
    EXPECT_FALSE(fileExists(realFileSystem(), path + ".$$$"));

    // A value that would start a line of its own is never written.
    links[1].user = "x\npassword=y";
    EXPECT_FALSE(saveBoardLinks(path, links, &err, realFileSystem()));
    ASSERT_TRUE(loadBoardLinks(path, &back, &err, realFileSystem()));
    EXPECT_TRUE(back[1].user.empty());
}

TEST(BoardLink, AMissingFileIsEmptyAndABrokenOneIsRefused) {
    ScratchDir dir;
    std::vector<BoardLink> links;
    std::string err;
    EXPECT_TRUE(loadBoardLinks(dir.file("KORVAN.NET"), &links, &err, realFileSystem()));
    EXPECT_TRUE(links.empty());
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[A]\npassword=secret\n", "line 2: passwords are not kept"},
        {"url=ftp://h/\n", "line 1: a setting before the first [BBSID]"},
        {"[A]\nurl=gopher://h/\n", "line 2"},
        {"[A]\nurl=ftp://john@h/\n", "user="},
        {"[A]\ncolour=red\n", "unknown setting colour"},
        {"[A]\npin=md5//x\n", "pin is sha256//"},
        {"[A]\nsent=1:ab x\n", "sent is"},
        {"[A\n", "[BBSID]"},
        {"[A]\njust words\n", "key=value"},
        {"[A]\nurl=ftp://h/\n[B]\nuser=john\n", "the board B has no url="},
        {"[A]\ntimeout=0\n", "timeout is a number of seconds"},
        {"[A]\ntimeout=5s\n", "timeout is a number of seconds"},
        {"[A]\ntimeout=99999\n", "timeout is a number of seconds"},
    };
    for (const auto& c : cases) {
        dir.write("KORVAN.NET", c.text);
        err.clear();
        EXPECT_FALSE(loadBoardLinks(dir.file("KORVAN.NET"), &links, &err, realFileSystem())) << c.text;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.text << " -> " << err;
    }
    // Comments, blanks, CR LF line ends and defaults.
    dir.write("KORVAN.NET", "# mine\r\n\r\n[DOVE]\r\n  url = ftpes://h/qwk \r\n");
    ASSERT_TRUE(loadBoardLinks(dir.file("KORVAN.NET"), &links, &err, realFileSystem())) << err;
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].url, "ftp://h/qwk/");
    EXPECT_TRUE(links[0].explicitTls);
    EXPECT_EQ(links[0].packet, "DOVE.QWK");
    EXPECT_EQ(links[0].rep, "DOVE.REP");
}

// KORVAN.NET is replaced whole or not at all: each file step of a save
// fails in turn. A read that fails refuses the file, so that a save after
// it cannot write the boards back with some of them missing.
TEST(BoardLink, ASaveFailsWholeAtEveryFileStepAndAFailedReadRefusesTheFile) {
    std::vector<BoardLink> links(1);
    links[0].bbsId = "MYBBS";
    links[0].url = "ftp://bbs.example.org/";
    links[0].packet = "MYBBS.QWK";
    links[0].rep = "MYBBS.REP";
    const std::string old = "[OLD]\nurl=ftp://old.example.org/\npacket=OLD.QWK\nrep=OLD.REP\n";
    std::vector<std::string> steps;
    {
        ScratchDir dir;
        dir.write("KORVAN.NET", old);
        FaultyFileSystem disk;
        std::string err;
        ASSERT_TRUE(saveBoardLinks(dir.file("KORVAN.NET"), links, &err, disk)) << err;
        steps = disk.log();
    }
    for (std::size_t k = 1; k <= steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k) + " failed: " + steps[k - 1]);
        ScratchDir dir;
        std::string path = dir.write("KORVAN.NET", old);
        FaultyFileSystem disk;
        disk.failStep(static_cast<long>(k), ENOSPC);
        std::string err;
        bool saved = saveBoardLinks(path, links, &err, disk);
        EXPECT_FALSE(fileExists(realFileSystem(), path + ".$$$"));
        std::vector<BoardLink> back;
        std::string readErr;
        ASSERT_TRUE(loadBoardLinks(path, &back, &readErr, realFileSystem())) << readErr;
        ASSERT_EQ(back.size(), 1u);
        if (saved) {
            EXPECT_EQ(back[0].bbsId, "MYBBS");
        } else {
            EXPECT_EQ(dir.read("KORVAN.NET"), old);
            EXPECT_NE(err.find(std::strerror(ENOSPC)), std::string::npos) << err;
        }
    }

    ScratchDir dir;
    std::string path = dir.write("KORVAN.NET", old);
    FaultyFileSystem disk;
    disk.failKind(FileStep::Read, 0, EIO);
    std::vector<BoardLink> back;
    std::string err;
    EXPECT_FALSE(loadBoardLinks(path, &back, &err, disk));
    EXPECT_NE(err.find(std::strerror(EIO)), std::string::npos) << err;
}

}  // namespace
}  // namespace korvan
