#include "reader/msg_text_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/swap_store.h"
#include "settings/config.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;
using testing::WorkingDirectory;

// A message of `bytes` or more of numbered lines; the number of lines.
int numberedLines(std::size_t bytes, std::string* text) {
    int n = 0;
    while (text->size() < bytes) text->append("Line " + std::to_string(++n) + " of a long message\xE3");
    return n;
}

class MsgTextViewWhole : public ::testing::Test {
protected:
    MsgTextViewWhole() : cwd(dir.path()) { view.hide(); }
    ~MsgTextViewWhole() override { runTimeCopies().msgSwapMode = kSwapNone; }
    void render(std::string_view text) {
        RenderOptions options;
        LineWriter(view, view.colour, options, realFileSystem()).render(text);
    }
    /// Every row the view shows from its first to its last screen row.
    std::vector<std::string> allRows() const {
        std::vector<std::string> out;
        for (int k = 0; k < view.lineCount(); ++k) out.push_back(view.line(k));
        return out;
    }
    ScratchDir dir;
    WorkingDirectory cwd;
    TMsgTextView view{TRect(0, 0, 40, 10), nullptr, 16384, realFileSystem()};
};

TEST_F(MsgTextViewWhole, KeepsEveryLineOfAHundredKilobytesInBoundedMemory) {
    std::string text;
    int n = numberedLines(100 * 1024, &text);
    render(text);
    ASSERT_EQ(view.rowCount(), static_cast<std::size_t>(n));
    EXPECT_EQ(view.row(0), "\\NO\\WHLine 1 of a long message");
    EXPECT_EQ(view.row(static_cast<std::size_t>(n - 1)), "\\NO\\WHLine " + std::to_string(n) + " of a long message");
    EXPECT_LE(view.bytesInMemory(), view.memoryBudget() + 64);
    // Every screen row in order: nothing dropped, nothing twice.
    std::vector<std::string> rows = allRows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(n) + 1);  // and the empty row after the last line end
    for (int i = 0; i < n; ++i) ASSERT_EQ(rows[static_cast<std::size_t>(i)], "\\NO\\WHLine " + std::to_string(i + 1) + " of a long message");
    // The view shows the newest rows after writing, as a terminal does; a
    // scroll to the top shows the first.
    view.scrollTo(0, 0);
    EXPECT_EQ(view.line(view.delta.y), "\\NO\\WHLine 1 of a long message");
    // Narrower, every line takes two rows, the spilled ones too; the top row stays.
    view.scrollTo(0, 1000);
    view.changeBounds(TRect(0, 0, 16, 10));
    EXPECT_EQ(view.lineCount(), 2 * n + 1);
    EXPECT_EQ(view.line(view.delta.y), "\\NO\\WHLine 1001 of a");
    EXPECT_EQ(view.line(2 * n - 1), "\\NO\\WHlong message");
    // A new message starts empty.
    view.clear();
    EXPECT_EQ(view.rowCount(), 0u);
    EXPECT_EQ(allRows(), std::vector<std::string>{""});
}

TEST_F(MsgTextViewWhole, SwappedOutAndBackItGivesTheWholeTextInEveryMode) {
    for (std::uint16_t mode : {kSwapMemory, kSwapDisk}) {
        for (std::size_t size : {std::size_t{2000}, std::size_t{100 * 1024}}) {
            SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(size));
            runTimeCopies().msgSwapMode = mode;
            view.clear();
            std::string text;
            numberedLines(size, &text);
            render(text);
            const std::vector<std::string> before = allRows();
            const std::size_t held = view.bytesInMemory();
            view.swapOut();
            ASSERT_TRUE(view.SwappedOut);
            EXPECT_EQ(view.bytesInMemory(), 0u);
            // The disk copy holds the rows that were in memory, byte for byte.
            EXPECT_EQ(fileSize(realFileSystem(), dir.file(view.SwapFileName)), mode == kSwapDisk ? static_cast<long long>(held) : -1);
            ASSERT_TRUE(view.swapIn());
            EXPECT_FALSE(view.swapFailed());
            EXPECT_EQ(allRows(), before);
        }
    }
    // A copy that cannot be read back: the view goes on empty and says so once.
    runTimeCopies().msgSwapMode = kSwapDisk;
    view.swapOut();
    ASSERT_TRUE(view.SwappedOut);
    dir.write(view.SwapFileName, "damaged");
    EXPECT_FALSE(view.swapIn());
    EXPECT_TRUE(view.swapFailed());
    EXPECT_FALSE(view.swapFailed());
    EXPECT_EQ(view.rowCount(), 0u);
}

TEST_F(MsgTextViewWhole, WithoutASpillFileTheRowsStayInMemoryWhole) {
    // A working directory that is gone: no file can be made in it.
    ASSERT_TRUE(makeDirectory(realFileSystem(), dir.file("gone"), nullptr));
    ASSERT_EQ(::chdir(dir.file("gone").c_str()), 0);
    ASSERT_EQ(::rmdir(dir.file("gone").c_str()), 0);
    std::string text;
    int n = numberedLines(100 * 1024, &text);
    render(text);
    EXPECT_EQ(::chdir(dir.path().c_str()), 0);
    ASSERT_EQ(view.rowCount(), static_cast<std::size_t>(n));
    EXPECT_GT(view.bytesInMemory(), view.memoryBudget());
    EXPECT_EQ(view.row(0), "\\NO\\WHLine 1 of a long message");
    EXPECT_EQ(view.row(static_cast<std::size_t>(n - 1)), "\\NO\\WHLine " + std::to_string(n) + " of a long message");
}

TEST_F(MsgTextViewWhole, ALineAcrossTheOldPieceBoundaryWrapsAtItsBlanks) {
    // Words of six characters: "word39" runs over the 201st character, where the
    // stored line used to be cut.
    std::string line;
    for (int i = 1; i <= 40; ++i) line += "word" + std::to_string(10 + i) + " ";
    ASSERT_GT(line.size(), 201u);
    ASSERT_EQ(line.substr(196, 8), "word39 w");
    render(line + "\xE3next\xE3");
    ASSERT_EQ(view.rowCount(), 2u);
    EXPECT_EQ(view.row(0), "\\NO\\WH" + line);
    for (const std::string& row : allRows()) {
        // Every screen row holds whole words only.
        std::string text = row.starts_with("\\NO\\WH") ? row.substr(6) : row;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(at, end - at);
            EXPECT_TRUE(word.empty() || word == "next" || (word.size() == 6 && word.starts_with("word"))) << row;
            at = end + 1;
        }
    }
}

}  // namespace
}  // namespace korvan
