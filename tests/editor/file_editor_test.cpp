/*
 * Exercises the file-backed editor and its window: loading files in other line-end and character
 * forms and writing them back in that form, refusing files that cannot be loaded, keeping the old
 * file when any step of a save fails, not reading through links, growing the buffer in blocks, and
 * the save prompts when closing. Hook puts its own callback into the global EditorDialogProc, so
 * each test can see which dialog codes were asked for and answer them from a script. editorOn
 * builds a 40x10 editor with no scroll bars and no indicator on a chosen file system, so
 * FaultyFileSystem can be swapped in for the real one.
 */
#include "editor/file_editor.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "editor/editor_dialog.h"
#include "editor/edit_indicator.h"
#include "editor/editor_window.h"
#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "support/scratch_dir.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "tv/tscrollbar.h"

namespace korvan {
namespace {

using testing::ScratchDir;

/// Records the hook's codes and answers from a script (cmCancel after it).
struct Hook {
    // Dialog codes in the order the editor asked for them.
    std::vector<int> asked;
    // Scripted answers, used from the front and removed as they are used; once they run out every
    // question gets cmCancel.
    std::vector<std::uint16_t> answers;
    // When this is non-empty, an edSaveAs question writes it into the std::string the editor
    // passes and answers cmOK without using up a scripted answer.
    std::string saveAsName;
    Hook() {
        EditorDialogProc = [this](int code, void* arg) -> std::uint16_t {
            asked.push_back(code);
            if (code == edSaveAs && !saveAsName.empty()) {
                *static_cast<std::string*>(arg) = saveAsName;
                return cmOK;
            }
            if (answers.empty()) return cmCancel;
            std::uint16_t a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
    }
    // The global is cleared so that no later editor calls into a Hook that has already been
    // destroyed.
    ~Hook() { EditorDialogProc = nullptr; }
};

std::unique_ptr<TFileTextEditor> editorOn(const std::string& path, FileSystem& fs = realFileSystem()) {
    return std::make_unique<TFileTextEditor>(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, path, true, fs);
}

TEST(FileEditor, LoadsOutsideFilesAndSavesThemInTheirOwnForm) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;  // as the editor holds it
    };
    // Each case gives the bytes on disk and the text the editor should hold after loading them:
    // line ends become CR LF, UTF-8 is converted to single bytes, and NUL bytes are kept.
    const Case cases[] = {
        {"CP437, CR LF", "a\r\nb\x81", "a\r\nb\x81"},
        {"LF only", "one\ntwo\n", "one\r\ntwo\r\n"},
        {"lone CR", "one\rtwo", "one\r\ntwo"},
        {"UTF-8", "Gr\xC3\xBC\xC3\x9F\n\xE2\x82\xAC", "Gr\x81\xE1\r\nEUR"},
        {"NUL bytes", std::string("a\0b\r\n", 5), std::string("a\0b\r\n", 5)},
        {"empty", "", ""},
        {"one line of 65520", std::string(65520, 'x'), std::string(65520, 'x')},
    };
    // Every case gets a fresh directory and a fresh Hook, so a question asked in one case cannot
    // show up in the next.
    for (const auto& c : cases) {
        ScratchDir dir;
        Hook hook;
        std::string path = dir.write("f.txt", c.bytes);
        auto ed = editorOn(path);
        EXPECT_TRUE(ed->BufferReady) << c.what;
        EXPECT_EQ(ed->text(), c.text) << c.what;
        EXPECT_EQ(ed->Caret, 0) << c.what;
        EXPECT_FALSE(ed->TextChanged) << c.what;
        // A load that succeeds asks nothing, not even for the empty file.
        EXPECT_TRUE(hook.asked.empty()) << c.what;
        ASSERT_TRUE(ed->save()) << c.what;
        // The euro sign had no CP437 form; everything else comes back.
        std::string back = c.bytes;
        // Apart from the euro sign, which comes back as "EUR", the saved bytes must equal the
        // original ones, so the editor keeps the file's line-end and character form and writes the
        // text back in it.
        if (back.find("\xE2\x82\xAC") != std::string::npos) back.replace(back.find("\xE2\x82\xAC"), 3, "EUR");
        EXPECT_EQ(dir.read("f.txt"), back) << c.what;
    }
}

TEST(FileEditor, FilesThatCannotBeLoadedLeaveAnEmptyInvalidEditorAndAreNeverOverwritten) {
    ScratchDir dir;
    std::string big = dir.write("big.txt", std::string(65521, 'y'));
    std::string folder = dir.file("sub");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        LoadResult result;
        int code;
    };
    // A file that is too big reports edOutOfMemory; a folder or a FIFO reports edReadError.
    const Case cases[] = {
        {big, LoadResult::TooBig, edOutOfMemory},
        {folder, LoadResult::Unreadable, edReadError},
        {fifo, LoadResult::Unreadable, edReadError},  // and it does not block
    };
    for (const auto& c : cases) {
        Hook hook;
        auto ed = editorOn(c.path);
        EXPECT_EQ(ed->Loaded, c.result) << c.path;
        EXPECT_FALSE(ed->BufferReady) << c.path;
        EXPECT_EQ(ed->TextLen, 0) << c.path;
        EXPECT_EQ(hook.asked, std::vector<int>{c.code}) << c.path;
        // Typing into such an editor works, but save refuses, reports edWriteError and leaves
        // TextChanged set, so the file it could not read is never replaced.
        ed->insertChars("new", false);
        EXPECT_FALSE(ed->save()) << c.path;
        EXPECT_EQ(hook.asked.back(), edWriteError) << c.path;
        EXPECT_TRUE(ed->TextChanged);
    }
    // Saving the partly edited text over this file would have shortened it, so its unchanged
    // contents show the save was refused.
    EXPECT_EQ(dir.read("big.txt"), std::string(65521, 'y'));

    // A file that is not there (or vanished since it was chosen) gives an
    // empty editor that saving creates.
    Hook hook;
    auto ed = editorOn(dir.file("gone.txt"));
    EXPECT_EQ(ed->Loaded, LoadResult::Missing);
    EXPECT_FALSE(ed->BufferReady);
    // A missing file still reports edReadError, but unlike the cases above, saving then creates
    // the file.
    EXPECT_EQ(hook.asked, std::vector<int>{edReadError});
    ed->insertChars("hi\r\n", false);
    EXPECT_TRUE(ed->save());
    EXPECT_EQ(dir.read("gone.txt"), "hi\r\n");
}

TEST(FileEditor, AFailedSaveKeepsTheOldFile) {
    ScratchDir dir;
    Hook hook;
    std::string path = dir.write("keep/f.txt", "old\r\n");
    auto ed = editorOn(path);
    // With the caret at 0 the new text goes before "old\r\n", so the file would be 5005 bytes,
    // above the 1000-byte limit set below.
    ed->insertChars(std::string(5000, 'n'), false);
    // A file size limit makes the write fail as a full disk would.
    auto old = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = ed->save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old);
    EXPECT_FALSE(ok);
    EXPECT_EQ(hook.asked, std::vector<int>{edWriteError});
    EXPECT_TRUE(ed->TextChanged);
    EXPECT_EQ(dir.read("keep/f.txt"), "old\r\n");
    // Nothing is left behind, and a later save goes through.
    std::vector<DirEntry> left;
    std::string err;
    ASSERT_TRUE(listDirectory(realFileSystem(), dir.file("keep"), "*", &left, &err));
    // Only f.txt remains in the directory, so the failed save left no other file behind.
    EXPECT_EQ(left.size(), 1u);
    EXPECT_TRUE(ed->save());
    EXPECT_EQ(dir.read("keep/f.txt"), std::string(5000, 'n') + "old\r\n");
}

TEST(FileEditor, EachFailingStepOfTheWriterIsReportedAndKeepsTheOldFile) {
    struct Case {
        FileStep step;
        int asked;
    };
    // Open failing reports edCreateError; a failed write, sync or rename all report edWriteError.
    for (auto [step, asked] : {Case{FileStep::Open, edCreateError}, Case{FileStep::Write, edWriteError},
                               Case{FileStep::Sync, edWriteError}, Case{FileStep::Rename, edWriteError}}) {
        SCOPED_TRACE(fileStepName(step));
        ScratchDir dir;
        Hook hook;
        std::string path = dir.write("keep/f.txt", "old\r\n");
        FaultyFileSystem disk;
        auto ed = editorOn(path, disk);
        ed->insertChars("new ", false);
        disk.failKind(step);
        bool ok = ed->save();
        // The fault is cleared before the directory is read and listed, so only the save itself
        // meets the failing step.
        disk.reset();
        EXPECT_FALSE(ok);
        EXPECT_EQ(hook.asked, std::vector<int>{asked});
        EXPECT_TRUE(ed->TextChanged);
        EXPECT_EQ(dir.read("keep/f.txt"), "old\r\n");
        std::vector<DirEntry> left;
        ASSERT_TRUE(listDirectory(realFileSystem(), dir.file("keep"), "*", &left, nullptr));
        EXPECT_EQ(left.size(), 1u);
    }
}

TEST(FileEditor, WithoutFollowingLinksALinkIsNotRead) {
    ScratchDir dir;
    Hook hook;
    std::string target = dir.write("secret", "root:x:0:0\n");
    ASSERT_EQ(::symlink(target.c_str(), dir.file("1.OUT").c_str()), 0);
    // The link points at a readable file, yet the editor built with false is left Unreadable and
    // empty, and its save leaves the target as it was.
    TFileTextEditor ed(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, dir.file("1.OUT"), false, realFileSystem());
    EXPECT_EQ(ed.Loaded, LoadResult::Unreadable);
    EXPECT_EQ(ed.TextLen, 0u);
    EXPECT_FALSE(ed.save());
    EXPECT_EQ(dir.read("secret"), "root:x:0:0\n");

    // A link made after the load is replaced by the saved text.
    TFileTextEditor fresh(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, dir.file("2.OUT"), false, realFileSystem());
    ASSERT_EQ(fresh.Loaded, LoadResult::Missing);
    // The link is made after the load found nothing there.
    ASSERT_EQ(::symlink(target.c_str(), dir.file("2.OUT").c_str()), 0);
    fresh.insertChars("mine", false);
    EXPECT_TRUE(fresh.save());
    // The target is untouched and reading 2.OUT gives the new text, so the save put a file in the
    // link's place instead of writing through it.
    EXPECT_EQ(dir.read("secret"), "root:x:0:0\n");
    EXPECT_EQ(dir.read("2.OUT"), "mine");
}

TEST(FileEditor, BufferGrowsInBlocksAndKeepsTextAndUndo) {
    // Sizes round up to a multiple of 4096 with 4096 as the least, and anything above 61440 gets
    // 65520, e.g. 5000 gives 8192 and 61441 gives 65520.
    EXPECT_EQ(fileEditorBlock(0), 4096);
    EXPECT_EQ(fileEditorBlock(4096), 4096);
    EXPECT_EQ(fileEditorBlock(5000), 8192);
    EXPECT_EQ(fileEditorBlock(61440), 61440);
    EXPECT_EQ(fileEditorBlock(61441), 65520);

    ScratchDir dir;
    Hook hook;
    auto ed = editorOn(dir.write("f.txt", std::string(5000, 'a')));
    EXPECT_EQ(ed->Capacity, 8192);
    std::string text = std::string(3000, 'b') + "XY" + std::string(3000, 'c');
    auto small = editorOn(dir.write("g.txt", text));
    // 3000 + 2 + 3000 = 6002 bytes, so the buffer starts at 8192.
    EXPECT_EQ(small->Capacity, 8192);
    // Delete, then type past the block: the gap's undo bytes move along.
    small->setCurPtr(3002, 0);
    // Deleting "XY" keeps undo data; the growth below has to carry it along with the text.
    small->deleteRange(3000, 3002, false);
    EXPECT_TRUE(small->insertChars(std::string(300, 'z'), false));
    // 6000 + 300 = 6300 bytes still fits in 8192.
    EXPECT_EQ(small->Capacity, 8192);
    EXPECT_TRUE(small->insertChars(std::string(4000, 'z'), false));
    // 10300 bytes needs the next block, 12288.
    EXPECT_EQ(small->Capacity, 12288);
    small->undo();
    // One undo after the growth brings back exactly the text that was loaded.
    EXPECT_EQ(small->text(), text);
}

TEST(FileEditor, ValidAsksToSaveChangedText) {
    struct Case {
        bool titled;
        std::uint16_t answer;
        bool valid;
        std::vector<int> asked;
        bool saved;
    };
    const Case cases[] = {
        {true, cmYes, true, {edSaveModify}, true},
        {true, cmNo, true, {edSaveModify}, false},
        {true, cmCancel, false, {edSaveModify}, false},
        {false, cmYes, false, {edSaveUntitled, edSaveAs}, false},  // the name is not given
        {false, cmNo, true, {edSaveUntitled}, false},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        Hook hook;
        std::string path = dir.write("f.txt", "x");
        auto ed = editorOn(c.titled ? path : "");
        ed->insertChars("y", false);
        // Only the questions asked by the valid calls are compared.
        hook.asked.clear();
        hook.answers = {c.answer};
        // cmValid passes without asking anything; only cmClose prompts about the changed text.
        EXPECT_TRUE(ed->valid(cmValid));
        EXPECT_EQ(ed->valid(cmClose), c.valid);
        EXPECT_EQ(hook.asked, c.asked);
        EXPECT_EQ(dir.read("f.txt"), c.saved ? "yx" : "x");
        // TextChanged stays set after cmCancel, and after cmYes when nothing was saved; after
        // cmNo, or cmYes that saved, it is clear.
        EXPECT_EQ(ed->TextChanged, c.answer == cmCancel || (c.answer == cmYes && !c.saved));
    }
    // Save As keeps a long path whole.
    ScratchDir dir;
    Hook hook;
    // Each folder name is 60 characters, so the full path is well over 120 characters; FileName
    // must keep all of it.
    std::string deep = dir.path() + std::string(60, 'd') + "/" + std::string(60, 'e') + "/reply.txt";
    ASSERT_TRUE(makeDirectories(realFileSystem(), dirName(deep), nullptr));
    hook.saveAsName = deep;
    auto ed = editorOn("");
    ed->insertChars("long", false);
    EXPECT_TRUE(ed->save());
    EXPECT_EQ(ed->FileName, deep);
    EXPECT_EQ(dir.read(deep.substr(dir.path().size())), "long");
}

TEST(FileEditor, InsertFileConvertsAndInsertsAtTheCursor) {
    ScratchDir dir;
    Hook hook;
    auto ed = editorOn("");
    ed->insertChars("[]", false);
    ed->setCurPtr(1, 0);
    // The inserted file goes in at caret 1, between the brackets, with its UTF-8 converted and LF
    // turned into CR LF, and nothing is left selected.
    EXPECT_TRUE(ed->insertFileNamed(dir.write("in.txt", "\xC3\xA4\nb")));
    EXPECT_EQ(ed->text(), "[\x84\r\nb]");
    EXPECT_FALSE(ed->hasSelection());
    // A missing file returns false and leaves the text as it was.
    EXPECT_FALSE(ed->insertFileNamed(dir.file("none.txt")));
    EXPECT_EQ(ed->text(), "[\x84\r\nb]");
}

TEST(EditorWindow, TitlesBarsClipboardAndLimits) {
    ScratchDir dir;
    testing::HeadlessApp h({80, 25});
    Hook hook;
    TDeskTop& desk = *TProgram::deskTop;
    ensureClipboard(desk, realFileSystem());
    ASSERT_NE(ClipboardEditor, nullptr);
    ASSERT_NE(ClipboardWindow, nullptr);
    EXPECT_FALSE(ClipboardEditor->UndoEnabled);
    // The clipboard window starts hidden, and its editor has undo turned off.
    EXPECT_FALSE(ClipboardWindow->state & sfVisible);
    EXPECT_EQ(ClipboardWindow->getTitle(80), "Clipboard");
    TEditorWindow* clip = ClipboardWindow;
    // A second call keeps the existing clipboard window rather than making a new one.
    ensureClipboard(desk, realFileSystem());
    EXPECT_EQ(ClipboardWindow, clip);

    std::string path = dir.write("f.txt", "hello");
    auto* win = new TEditorWindow(TRect(0, 0, 40, 10), path, wnNoNumber, realFileSystem());
    auto* untitled = new TEditorWindow(TRect(5, 5, 45, 15), "", wnNoNumber, realFileSystem());
    EXPECT_EQ(win->getTitle(200), path);
    // With only 5 columns the title is the bare file name; with 200 it is the full path.
    EXPECT_EQ(win->getTitle(5), "f.txt");
    EXPECT_EQ(untitled->getTitle(80), "Untitled");
    // Before the window is inserted its bars are hidden.
    EXPECT_FALSE(win->EditorView->VScrollBar->state & sfVisible);
    desk.insert(untitled);
    desk.insert(win);
    h.runUntilIdle();
    // Only the active editor shows its bars and indicator.
    EXPECT_TRUE(win->EditorView->VScrollBar->state & sfVisible);
    EXPECT_TRUE(win->EditorView->Indicator->state & sfVisible);
    EXPECT_FALSE(untitled->EditorView->HScrollBar->state & sfVisible);
    TPoint min, max;
    win->sizeLimits(min, max);
    // The narrowest this window may get is 23 columns.
    EXPECT_EQ(min.x, 23);

    // Copy into the clipboard, close its window: hidden, text kept.
    h.play("Shift-End Ctrl-Ins");
    EXPECT_EQ(ClipboardEditor->text(), "hello");
    // Closing the clipboard window leaves the same window in place and keeps its text, as the
    // paste below shows.
    ClipboardWindow->close();
    EXPECT_EQ(ClipboardWindow, clip);
    h.play("End Shift-Ins");
    EXPECT_EQ(win->EditorView->text(), "hellohello");
    // Sending cmEdSave as a message writes the file and clears TextChanged.
    message(win->EditorView, evCommand, cmEdSave, nullptr);
    EXPECT_EQ(dir.read("f.txt"), "hellohello");
    EXPECT_FALSE(win->EditorView->TextChanged);
    // The globals are cleared because the windows they point at belong to this test's desktop.
    ClipboardEditor = nullptr;
    ClipboardWindow = nullptr;
}

}  // namespace
}  // namespace korvan
