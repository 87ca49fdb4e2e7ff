#include "tv/tfiledialog.h"

#include <gtest/gtest.h>

#include "platform/disk.h"
#include "support/scratch_dir.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "tv/thistory.h"
#include "tv/tinputline.h"

namespace korvan {
namespace {

using testing::HeadlessApp;
using testing::ScratchDir;

// Packets in mixed case, another file, a subdirectory and a hidden file.
struct FileFixture {
    FileFixture() {
        dir.write("A.QWK", "a");
        dir.write("b.qwk", "bb");
        dir.write("C.Qw1", "ccc");
        dir.write("d.txt", "d");
        dir.write(".hidden.qwk", "h");
        dir.write("sub/x.txt", "x");
        dir.write("sub/Y.QWK", "y");
    }
    TFileDialog* open(std::uint16_t options = fdOpenButton, std::string_view start = {}) {
        return new TFileDialog("*.QW?", "Open QWK-File", "~P~lease Select:", options, 1,
                               start.empty() ? std::string_view(dir.path()) : start, realFileSystem());
    }
    /// Runs `d` with the keys queued so far; the screen rows of the dialog
    /// are captured just before the last key.
    std::uint16_t run(TFileDialog* d) { return TProgram::deskTop->execView(d); }
    std::vector<std::string> shown(TFileDialog* d) {
        std::vector<std::string> v;
        for (const auto& e : d->fileList->entries) v.push_back(e.shown);
        return v;
    }

    ScratchDir dir;
    HeadlessApp h;
};

TEST(TFileDialog, TheWildcardMatchesNamesInAnyCase) {
    FileFixture f;
    TFileDialog* d = f.open();
    EXPECT_EQ(f.shown(d), (std::vector<std::string>{"A.QWK", "b.qwk", "C.Qw1", "../", "sub/"}));
    EXPECT_EQ(d->directory(), f.dir.path());
    EXPECT_EQ(d->error(), "");
    std::string screen;
    f.h.then([&] { screen = f.h.screenRows(2, 21); });
    f.h.keys("Tab Down Enter");
    EXPECT_EQ(f.run(d), cmFileOpen);
    EXPECT_EQ(d->getFileName(), f.dir.path() + "b.qwk");
    // The name line starts with the wildcard; the list has two columns;
    // the info line shows the directory and the focused file.
    std::size_t at = screen.find("║  Please Select:");
    ASSERT_NE(at, std::string::npos) << screen;
    const char* const expected[] = {
        "║  Please Select:                                  ║",
        "║   *.QW?                            ▐↓▌  Open   ▄ ║",
        "║                                        ▀▀▀▀▀▀▀▀▀ ║",
        "║  Files                                           ║",
        "║   A.QWK          │                 ▲   Cancel  ▄ ║",
        "║   b.qwk          │                 ■   ▀▀▀▀▀▀▀▀▀ ║",
        "║   C.Qw1          │                 ▒             ║",
        "║   ../            │                 ▒             ║",
        "║   sub/           │                 ▒             ║",
    };
    for (const char* line : expected) EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
    EXPECT_NE(screen.find("║ " + f.dir.path() + "*.QW?"), std::string::npos) << screen;
    EXPECT_NE(screen.find("║ A.QWK                    1  "), std::string::npos) << screen;
    EXPECT_EQ(historyStr(1, 0), "b.qwk");
    delete d;
    clearHistory();
}

TEST(TFileDialog, ChangesDirectoriesAndWildcardsAndReturnsFullNames) {
    FileFixture f;
    TFileDialog* d = f.open();
    // Into sub/ from the list (Enter on the directory stays in the dialog),
    // back up by typing "..", another wildcard, then a name in sub/.
    std::vector<std::string> inSub;
    std::string dirInSub;
    f.h.keys("Tab End Enter");
    f.h.then([&] {
        inSub = f.shown(d);
        dirInSub = d->directory();
    });
    // After a change of directory the name line has the focus again.
    f.h.keys("Ctrl-Y");
    f.h.type("..");
    f.h.keys("Enter Ctrl-Y");
    f.h.type("*.TXT");
    f.h.keys("Enter");
    std::vector<std::string> txt;
    f.h.then([&] { txt = f.shown(d); });
    f.h.keys("Ctrl-Y");
    f.h.type("sub/x.txt");
    f.h.keys("Enter");
    EXPECT_EQ(f.run(d), cmFileOpen);
    EXPECT_EQ(dirInSub, f.dir.path() + "sub/");
    EXPECT_EQ(inSub, (std::vector<std::string>{"Y.QWK", "../"}));
    EXPECT_EQ(txt, (std::vector<std::string>{"d.txt", "../", "sub/"}));
    EXPECT_EQ(d->wildcard(), "*.TXT");
    EXPECT_EQ(d->getFileName(), f.dir.path() + "sub/x.txt");
    delete d;
    clearHistory();
}

TEST(TFileDialog, ADirectoryThatCannotBeReadIsNamedNotReplaced) {
    FileFixture f;
    std::string missing = f.dir.path() + "missing/";
    TFileDialog* d = f.open(fdOpenButton, missing);
    EXPECT_EQ(d->directory(), missing);
    EXPECT_EQ(d->error(), "Cannot read directory " + missing);
    EXPECT_TRUE(d->fileList->entries.empty());
    std::string screen;
    f.h.then([&] { screen = f.h.screenRows(2, 21); });
    f.h.keys("Esc");
    EXPECT_EQ(f.run(d), cmCancel);
    EXPECT_NE(screen.find("<empty>"), std::string::npos) << screen;
    EXPECT_NE(screen.find("║ " + missing + "*.QW?"), std::string::npos) << screen;
    EXPECT_NE(screen.find("║ Cannot read this directory!"), std::string::npos) << screen;
    delete d;
}

TEST(TFileDialog, TheOKVariantAndADoubleClick) {
    FileFixture f;
    TFileDialog* d = f.open(fdOKButton);
    std::string screen;
    f.h.then([&] { screen = f.h.screenRows(2, 21); });
    // Dialog at (14,1) of the desktop: "C.Qw1" is on list row 2.
    f.h.click({18, 10}, true);
    EXPECT_EQ(f.run(d), cmOK);
    EXPECT_EQ(d->getFileName(), f.dir.path() + "C.Qw1");
    EXPECT_NE(screen.find("▐↓▌   OK    ▄"), std::string::npos) << screen;
    delete d;

    d = f.open(fdOKButton);
    f.h.keys("Ctrl-Y");
    f.h.type("new.qwk");  // a name that is not there yet is fine
    f.h.keys("Enter");
    EXPECT_EQ(f.run(d), cmOK);
    EXPECT_EQ(d->getFileName(), f.dir.path() + "new.qwk");
    delete d;
    clearHistory();
}

TEST(TFileDialog, NamesOnDiskInUtf8AreShownInCp437AndReturnedAsTheyAre) {
    FileFixture f;
    f.dir.write("Gr\xc3\xbc\xc3\x9f" "e.qwk", "g");
    TFileDialog* d = f.open();
    EXPECT_EQ(f.shown(d)[3], "Gr\x81\xE1" "e.qwk");
    // Tab to the list, to the fourth name, Enter.
    f.h.keys("Tab Down Down Down Enter");
    EXPECT_EQ(f.run(d), cmFileOpen);
    EXPECT_EQ(d->getFileName(), f.dir.path() + "Gr\xc3\xbc\xc3\x9f" "e.qwk");
    delete d;
    clearHistory();
}

TEST(NormalizePath, DropsDotsAndDoubleSlashes) {
    EXPECT_EQ(normalizePath("/a/b/../c/./d//"), "/a/c/d/");
    EXPECT_EQ(normalizePath("/.."), "/");
    EXPECT_EQ(normalizePath("/a/.."), "/");
    EXPECT_EQ(normalizePath("a/../../b"), "../b");
}

}  // namespace
}  // namespace korvan
