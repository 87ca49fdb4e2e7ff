#include "reader/msg_text_view.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/charset.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/swap_store.h"
#include "settings/config.h"
#include "tv/drawbuf.h"

namespace korvan {
namespace {

constexpr std::uint64_t kMaxOffset = 0xFFFFFFFFULL;
constexpr std::size_t kSpillRead = 65536;

// A file of our own that has no name: nothing is left behind by a crash,
// and nobody else can open it. Where the system cannot make one without a
// name, a fresh name is taken and removed at once.
UniqueFd makeSpillFile(FileSystem& fs) {
    UniqueFd fd = fs.open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd) return fd;
    char name[] = "MTXXXXXX";
    fd.reset(::mkostemp(name, O_CLOEXEC));
    if (fd) removeIfPresent(fs, name);
    return fd;
}

}  // namespace

std::uint32_t MsgViewSwapCounter = 0;

TMsgTextView::TMsgTextView(const TRect& bounds, TScrollBar* vScrollBar, std::size_t memoryBudget, FileSystem& fs)
    : TScroller(bounds, nullptr, vScrollBar),
      fs_(fs),
      budget_(std::max<std::size_t>(memoryBudget, 2)),
      SwapFileName("M" + std::to_string(++MsgViewSwapCounter) + ".SWP"),
      SwapStream(std::make_unique<SwapStore>(SwapFileName)) {
    growMode = gfGrowHiX | gfGrowHiY;
    state |= sfCursorVis;
    setLimit(0, 1);
    setCursor(0, 0);
}

// The store erases its file when it goes; the spill file has no name.
TMsgTextView::~TMsgTextView() = default;

void TMsgTextView::swapOut() {
    std::uint16_t mode = runTimeCopies().msgSwapMode;
    if (mode == kSwapNone || SwappedOut) return;
    if (!SwapStream->put(mode, memory_.data(), memory_.size())) return;
    swappedSize_ = memory_.size();
    std::string().swap(memory_);
    SwappedOut = true;
}

bool TMsgTextView::swapIn() {
    // Back whatever the setting is now: it may have changed meanwhile.
    if (!SwappedOut) return true;
    SwappedOut = false;
    memory_.assign(swappedSize_, '\0');
    bool ok = SwapStream->read(memory_.data(), memory_.size());
    SwapStream->release();
    if (!ok) {
        // The message is still in the base: the window shows it again.
        clear();
        swapFailed_ = true;
    }
    return ok;
}

void TMsgTextView::clear() {
    if (SwappedOut) {
        SwappedOut = false;
        SwapStream->release();
    }
    std::vector<std::uint32_t>().swap(starts_);
    std::vector<std::uint32_t>().swap(firstShown_);
    std::string().swap(memory_);
    spill_.reset();
    spilled_ = 0;
    shownEnded_ = 0;
    full_ = false;
    noSpill_ = false;
    open_.clear();
    openShown_ = 0;
    openVisible_ = false;
    colour = ColourState{};
    style_ = WrapStyle{};
    setLimit(0, 1);
    scrollTo(0, 0);
    setCursor(0, 0);
    showCursor();
    drawView();
}

std::vector<std::string> TMsgTextView::wrapped(std::string_view text) const {
    std::vector<std::string> parts;
    wrapLine(text, size.x, runTimeCopies().useColours, [&](std::string_view part) { parts.emplace_back(part); },
             style_);
    return parts;
}

int TMsgTextView::shownRows(std::string_view text) const {
    int shown = 0;
    wrapLine(text, size.x, runTimeCopies().useColours, [&](std::string_view) { ++shown; }, style_);
    return std::max(shown, 1);
}

bool TMsgTextView::spill() {
    if (noSpill_) return false;
    if (!spill_) spill_ = makeSpillFile(fs_);
    if (!spill_ || !writeAllAt(fs_, spill_.get(), memory_.data(), memory_.size(), static_cast<long long>(spilled_))) {
        // Kept in memory: a text is never lost for want of disk space.
        noSpill_ = true;
        return false;
    }
    spilled_ += memory_.size();
    memory_.clear();
    return true;
}

void TMsgTextView::addRow(std::string_view text) {
    if (full_) return;
    std::uint64_t at = spilled_ + memory_.size();
    if (at + text.size() + 1 > kMaxOffset) {
        full_ = true;
        return;
    }
    starts_.push_back(static_cast<std::uint32_t>(at));
    firstShown_.push_back(static_cast<std::uint32_t>(shownEnded_));
    memory_.append(text);
    memory_.push_back('\n');
    shownEnded_ += shownRows(text);
    if (memory_.size() > budget_) (void)spill();
}

void TMsgTextView::endOpenRow() {
    addRow(open_);
    open_.clear();
    openShown_ = 0;
    openVisible_ = false;
}

std::string TMsgTextView::row(std::size_t i) const {
    if (i >= starts_.size()) return {};
    std::uint64_t start = starts_[i];
    std::uint64_t end = i + 1 < starts_.size() ? starts_[i + 1] : spilled_ + memory_.size();
    std::size_t length = static_cast<std::size_t>(end - start - 1);
    if (start >= spilled_) {
        std::size_t from = static_cast<std::size_t>(start - spilled_);
        if (from + length > memory_.size()) return {};  // swapped out
        return memory_.substr(from, length);
    }
    // A row is spilled whole, with every row before it.
    std::string text(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        long long got = fs_.read(spill_.get(), text.data() + done, length - done, static_cast<long long>(start + done));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    return text;
}

long TMsgTextView::totalRows() const { return shownEnded_ + (openShown_ ? openShown_ : 1); }

int TMsgTextView::lineCount() const { return static_cast<int>(std::min(totalRows(), 0x7FFFFFFFL)); }

std::pair<std::size_t, int> TMsgTextView::rowAt(long k) const {
    if (k >= shownEnded_) return {starts_.size(), static_cast<int>(k - shownEnded_)};
    auto it = std::upper_bound(firstShown_.begin(), firstShown_.end(), static_cast<std::uint32_t>(k));
    std::size_t i = static_cast<std::size_t>(it - firstShown_.begin()) - 1;
    return {i, static_cast<int>(k - firstShown_[i])};
}

std::string TMsgTextView::line(int k) const {
    if (k < 0 || k >= totalRows()) return {};
    auto [i, part] = rowAt(k);
    std::vector<std::string> parts;
    if (i < starts_.size()) parts = wrapped(row(i));
    else if (openShown_) parts = wrapped(open_);
    return static_cast<std::size_t>(part) < parts.size() ? parts[static_cast<std::size_t>(part)] : std::string();
}

void TMsgTextView::afterWrite() {
    int count = lineCount();
    setLimit(0, count);
    scrollTo(0, count - size.y);
    setCursor(0, count - 1 - delta.y);
    drawView();
}

void TMsgTextView::write(std::string_view text) {
    (void)swapIn();
    for (char c : text) {
        if (c == '\r') continue;  // they must not take a cell
        if (c == '\n') {
            endOpenRow();
        } else {
            open_.push_back(c);
            // One endless row ("_" on every line) is kept in rows of the
            // memory budget's size.
            if (open_.size() >= budget_) endOpenRow();
        }
    }
    // Text after a flush continues the row already on the screen.
    if (openVisible_) openShown_ = open_.empty() ? 0 : shownRows(open_);
    afterWrite();
}

void TMsgTextView::flush() {
    (void)swapIn();
    if (open_.empty() || openVisible_) return;
    openVisible_ = true;
    openShown_ = shownRows(open_);
    afterWrite();
}

void TMsgTextView::rewrap() {
    // Every row once, in order: the spilled ones read in large pieces.
    shownEnded_ = 0;
    std::size_t i = 0;
    auto take = [&](std::string_view text) {
        if (i >= firstShown_.size()) return;
        firstShown_[i++] = static_cast<std::uint32_t>(shownEnded_);
        shownEnded_ += shownRows(text);
    };
    auto split = [&](std::string_view bytes, std::string* carry) {
        for (;;) {
            std::size_t nl = bytes.find('\n');
            if (nl == std::string_view::npos) break;
            if (carry->empty()) {
                take(bytes.substr(0, nl));
            } else {
                carry->append(bytes.substr(0, nl));
                take(*carry);
                carry->clear();
            }
            bytes.remove_prefix(nl + 1);
        }
        carry->append(bytes);
    };
    std::string carry;
    std::vector<char> chunk(spilled_ ? kSpillRead : 0);
    for (std::uint64_t at = 0; at < spilled_;) {
        long long got = fs_.read(spill_.get(), chunk.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kSpillRead, spilled_ - at)),
                              static_cast<off_t>(at));
        if (got <= 0) break;
        split(std::string_view(chunk.data(), static_cast<std::size_t>(got)), &carry);
        at += static_cast<std::uint64_t>(got);
    }
    carry.clear();
    split(memory_, &carry);
    while (i < firstShown_.size()) firstShown_[i++] = static_cast<std::uint32_t>(shownEnded_++);
    if (openShown_) openShown_ = shownRows(open_);
}

void TMsgTextView::changeBounds(const TRect& bounds) {
    // Wrapping again reads every row.
    (void)swapIn();
    auto [top, into] = rowAt(delta.y);
    int width = size.x;
    setBounds(bounds);
    if (size.x != width) {
        rewrap();
        long y;
        if (top < starts_.size()) {
            long next = top + 1 < starts_.size() ? firstShown_[top + 1] : shownEnded_;
            y = firstShown_[top] + std::min<long>(into, next - firstShown_[top] - 1);
        } else {
            y = shownEnded_ + std::min<long>(into, std::max(0, openShown_ - 1));
        }
        setLimit(0, lineCount());
        scrollTo(0, static_cast<int>(y));
    } else {
        scrollTo(delta.x, delta.y);
    }
    drawView();
}

// Entry 1 follows the colour being drawn; entry 2 is the normal text colour.
const TPalette* TMsgTextView::getPalette() const {
    palette_.assign(2, '\0');
    palette_[0] = static_cast<char>(drawState_.index + 8);
    palette_[1] = 7;
    return &palette_;
}

void TMsgTextView::draw() {
    // The inactive window is still seen: drawn from the stored copy, which
    // stays stored. A copy that cannot be read draws as empty.
    bool borrowed = false;
    if (SwappedOut) {
        memory_.assign(swappedSize_, '\0');
        if (!SwapStream->read(memory_.data(), memory_.size())) {
            std::string().swap(memory_);
            TView::draw();
            return;
        }
        borrowed = true;
    }
    std::size_t shownRow = static_cast<std::size_t>(-1);
    std::vector<std::string> parts;
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        long k = static_cast<long>(delta.y) + y;
        std::string_view text;
        if (k < totalRows()) {
            auto [i, part] = rowAt(k);
            if (i != shownRow) {
                shownRow = i;
                if (i < starts_.size()) parts = wrapped(row(i));
                else if (openShown_) parts = wrapped(open_);
                else parts.clear();
            }
            if (static_cast<std::size_t>(part) < parts.size()) text = parts[static_cast<std::size_t>(part)];
        }
        drawLine(b, text, size.x);
        writeLine(0, y, size.x, 1, b);
    }
    if (borrowed) std::string().swap(memory_);
}

void TMsgTextView::drawLine(TDrawBuffer& b, std::string_view line, int width) {
    // Every stored row starts with its own colour prefix; the rest (the last
    // piece of a text, a "not found" line) is drawn from white.
    drawState_ = ColourState{};
    const bool useColours = runTimeCopies().useColours;
    // The palette follows drawState_; a background from an ANSI picture
    // replaces the palette's, and black letters stay black on it.
    auto attribute = [&] {
        std::uint8_t attr = mapColor(1);
        if (!useColours || drawState_.background == kOwnBackground) return attr;
        int fg = drawState_.index % 16 == 0 ? 0 : attr & 0x0F;
        return static_cast<std::uint8_t>((drawState_.index >= 16 ? 0x80 : 0) | drawState_.background << 4 | fg);
    };
    int x = 0;
    b.moveChar(0, ' ', mapColor(1), width);
    walkLine(line, &drawState_, useColours, [&](std::string_view text, int) {
        std::uint8_t attr = attribute();
        if (style_.unicode) {
            // Controls and ASCII as CP437 bytes, the rest as the characters.
            for (std::size_t i = 0; i < text.size();) {
                auto c = static_cast<std::uint8_t>(text[i]);
                if (c < 0x80) {
                    ++i;
                    if (x < width) b.moveChar(x, c, attr, 1);
                    ++x;
                } else {
                    x += b.putUnicode(x, nextTextChar(text, &i), attr, width);
                }
            }
            return;
        }
        for (char c : text) {
            if (x < width) {
                b.putChar(x, static_cast<std::uint8_t>(c));
                b.putAttribute(x, attr);
            }
            ++x;
        }
    });
    // The rest of the row in the colour the row ended with.
    std::uint8_t attr = attribute();
    for (int fill = x; fill < width; ++fill) b.putAttribute(fill, attr);
}

}  // namespace korvan
