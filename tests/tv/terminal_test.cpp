#include "tv/tterminal.h"

#include <gtest/gtest.h>

#include "support/tv/headless_app.h"
#include "tv/tscroller.h"
#include "tv/tscrollbar.h"
#include "tv/twindow.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

// A window with a terminal view of `bufSize` bytes inside its frame: four
// rows of 18 columns, a vertical scroll bar on the right frame.
struct TerminalFixture {
    explicit TerminalFixture(std::size_t bufSize) : h({20, 10}) {
        win = new TWindow(TRect(0, 0, 20, 6), "T", 1);
        bar = standardScrollBar(win, sbVertical | sbHandleKeyboard);
        TRect r = win->getExtent();
        r.grow(-1, -1);
        term = new TTerminal(r, nullptr, bar, bufSize);
        win->insert(term);
        h.desktopInsert(win);
    }
    /// The four rows of the view.
    std::string rows() { return h.screenRows(2, 5); }
    HeadlessApp h;
    TWindow* win;
    TScrollBar* bar;
    TTerminal* term;
};

TEST(TTerminal, TheNewestLineStaysVisible) {
    TerminalFixture f(1000);
    for (int i = 1; i <= 6; ++i) f.term->writeLine("line " + std::to_string(i));
    f.h.runUntilIdle();
    // Seven lines: six written and the empty one the cursor stands on.
    EXPECT_EQ(f.term->lineCount(), 7);
    EXPECT_EQ(f.rows(), "║line 4            ▲\n"
                        "║line 5            ▒\n"
                        "║line 6            ■\n"
                        "║                  ▼");
    EXPECT_EQ(f.h.backend().cursorX(), 1);
    EXPECT_EQ(f.h.backend().cursorY(), 5);
    // The scroll bar scrolls back; writing brings the end into view again.
    f.h.play("Up Up Up");
    EXPECT_EQ(f.h.screenRows(2, 2), "║line 1            ▲");
    f.term->write("more");
    f.h.runUntilIdle();
    EXPECT_EQ(f.h.screenRows(5, 5), "║more              ▼");
    EXPECT_EQ(f.h.backend().cursorX(), 5);
}

TEST(TTerminal, CarriageReturnsAreDroppedAndPartsOfALineJoin) {
    TerminalFixture f(1000);
    f.term->write("ab\r\ncd");
    f.term->write("ef");
    f.term->out() << "gh\n" << 42;
    EXPECT_EQ(f.term->text(), "ab\ncdefgh\n42");
    EXPECT_EQ(f.term->line(1), "cdefgh");
    EXPECT_EQ(f.term->limit, (TPoint{6, 3}));
}

TEST(TTerminal, WholeLinesAreDroppedWhenTheBufferIsFull) {
    // 16 bytes hold 15 characters.
    TerminalFixture f(16);
    f.term->write("aaaa\nbbbb\ncccc\n");  // 15
    EXPECT_EQ(f.term->text(), "aaaa\nbbbb\ncccc\n");
    f.term->write("dd\n");
    EXPECT_EQ(f.term->text(), "bbbb\ncccc\ndd\n");
    EXPECT_EQ(f.term->lineCount(), 4);
    // The circular buffer wraps round without losing order.
    for (int i = 0; i < 20; ++i) f.term->writeLine(std::to_string(i % 10) + "xy");
    EXPECT_EQ(f.term->text(), "7xy\n8xy\n9xy\n");
    EXPECT_EQ(f.term->line(0), "7xy");
    // More than the buffer at once keeps the last whole lines.
    f.term->write("1111\n2222\n3333\n4444\n5555\n");
    EXPECT_EQ(f.term->text(), "3333\n4444\n5555\n");
    // A single line longer than the buffer cannot be kept.
    f.term->write("0123456789012345678");
    EXPECT_EQ(f.term->text(), "");
    EXPECT_EQ(f.term->lineCount(), 1);
}

TEST(TTerminal, LongLinesAreCutAndTheLimitFollowsTheWidest) {
    TerminalFixture f(1000);
    f.term->writeLine("short");
    f.term->writeLine("a line much longer than the view is wide");
    f.h.runUntilIdle();
    EXPECT_EQ(f.term->limit.x, 40);
    EXPECT_EQ(f.h.screenRows(3, 3), "║a line much longer▒");
    f.term->clear();
    f.h.runUntilIdle();
    EXPECT_EQ(f.term->lineCount(), 1);
    EXPECT_EQ(f.term->limit, (TPoint{0, 1}));
    EXPECT_EQ(f.h.screenRows(2, 2), "║                  ▲");
}

// A derived view draws each line its own way.
class UpperTerminal : public TTerminal {
public:
    using TTerminal::TTerminal;
    int draws = 0;

protected:
    void beginDraw() override { ++draws; }
    void drawLine(TDrawBuffer& b, std::string_view line, int indent, int width) override {
        std::string up(line);
        for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        TTerminal::drawLine(b, up, indent, width);
    }
};

// A long run of writes into a small buffer, checked against a plain model
// of what the buffer must hold: the lines kept, their texts and the widest
// one (which the horizontal limit follows, also after it was dropped).
TEST(TTerminal, ManyWritesKeepTheNewestWholeLinesAndTheirWidest) {
    TerminalFixture f(256);
    std::vector<std::string> model{""};  // lines held, the last unfinished
    auto held = [&] {
        std::size_t n = 0;
        for (const auto& l : model) n += l.size() + 1;
        return n - 1;
    };
    std::uint32_t seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245 + 12345;
        std::size_t len = (seed >> 16) % 40;
        bool end = (seed >> 8) % 4 != 0;
        std::string text(len, static_cast<char>('a' + i % 26));
        if (end) text.push_back('\n');
        f.term->write(text);
        // The model: append, then drop whole lines from the start until it fits.
        model.back() += std::string(len, static_cast<char>('a' + i % 26));
        if (end) model.emplace_back();
        while (held() > 255) {
            if (model.size() == 1) model.back().clear();
            else model.erase(model.begin());
        }
        ASSERT_EQ(f.term->lineCount(), static_cast<int>(model.size())) << i;
        std::size_t widest = 0;
        for (const auto& l : model) widest = std::max(widest, l.size());
        ASSERT_EQ(f.term->limit.x, static_cast<int>(widest)) << i;
    }
    for (int k = 0; k < f.term->lineCount(); ++k) EXPECT_EQ(f.term->line(k), model[static_cast<std::size_t>(k)]) << k;
}

TEST(TTerminal, DerivedViewsDrawTheirLines) {
    HeadlessApp h({10, 10});
    auto* term = new UpperTerminal(TRect(0, 0, 10, 3), nullptr, nullptr, 100);
    h.desktopInsert(term);
    term->write("abc\ndef");
    h.runUntilIdle();
    EXPECT_EQ(h.screenRows(1, 2), "ABC\nDEF");
    EXPECT_GT(term->draws, 0);
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

TEST(TScroller, ScrollBarsAndDeltaMoveTogether) {
    testing::HeadlessApp h({30, 10});
    auto* win = new TWindow(TRect(0, 0, 20, 8), "S", 1);
    TScrollBar* hb = standardScrollBar(win, sbHorizontal);
    TScrollBar* vb = standardScrollBar(win, sbVertical);
    TRect r = win->getExtent();
    r.grow(-1, -1);
    auto* s = new TScroller(r, hb, vb);  // 18 x 6
    win->insert(s);
    h.desktopInsert(win);
    s->setLimit(50, 20);
    EXPECT_EQ(vb->maxVal, 14);
    EXPECT_EQ(hb->maxVal, 32);
    EXPECT_EQ(vb->pgStep, 5);
    s->scrollTo(40, 99);  // clamped to the limit
    EXPECT_EQ(s->delta, (TPoint{32, 14}));
    EXPECT_EQ(hb->value, 32);
    EXPECT_EQ(vb->value, 14);
    vb->setValue(3);  // moving a bar scrolls the view
    EXPECT_EQ(s->delta, (TPoint{32, 3}));
    s->setLimit(10, 4);  // smaller than the view: back to the start
    EXPECT_EQ(s->delta, (TPoint{0, 0}));
    EXPECT_EQ(vb->maxVal, 0);
}

}  // namespace
}  // namespace korvan
