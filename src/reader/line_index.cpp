/*
 * Builds the line index in one pass over the text and serves lines from it by offset. The
 * constructor opens the text, rejects anything but a regular file and calls buildIndex. buildIndex
 * claims a fresh FC<n>.TMP and writes one little-endian 32-bit start offset per line, entry k at
 * byte 4k. getLine reads entry k and then makes one short read of the text. TFileLinesListBox owns
 * an index and asks it for each item as the list draws it.
 */
#include "reader/line_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan {
namespace {

constexpr std::size_t kReadChunk = 16384;
constexpr std::size_t kEntriesPerWrite = 256;
// One line read takes 512 bytes of text, of which at most kMaxLine are kept.
constexpr std::size_t kLineRead = 512;
constexpr std::size_t kMaxLine = 255;
// Offsets are 32-bit: text past 4 GiB is not indexed.
constexpr long long kMaxOffset = 0xFFFFFFFFLL;

}  // namespace

TLineIndex::TLineIndex(const std::string& fileName, const std::string& indexDir, FileSystem& fs) : fs_(fs) {
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer; the check below then rejects it.
    text_ = fs_.open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    // Only a regular file: a FIFO or a device would never end.
    if (!text_ || ::fstat(text_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        text_.reset();
        return;
    }
    buildIndex(indexDir);
}

TLineIndex::~TLineIndex() {
    // The index descriptor is closed before its file is removed.
    index_.reset();
    if (!indexName_.empty()) removeIfPresent(fs_, indexName_);
}

void TLineIndex::buildIndex(const std::string& dir) {
    // The first free FC<n>.TMP, made new: never a file of someone else's,
    // never through a link.
    for (long n = 1; n < 100000 && !index_; ++n) {
        std::string name = dir + "FC" + std::to_string(n) + ".TMP";
        UniqueFd fd = fs_.open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd) {
            index_ = std::move(fd);
            indexName_ = name;
        } else if (errno != EEXIST) {
            return;
        }
    }
    if (!index_) return;

    std::vector<std::uint8_t> pending;
    auto add = [&](long long offset) {
        std::uint8_t b[4];
        writeLe32(b, static_cast<std::uint32_t>(offset));
        pending.insert(pending.end(), b, b + 4);
        ++lineCount_;
    };
    long long written = 0;
    auto flush = [&] {
        bool ok = writeAllAt(fs_, index_.get(), pending.data(), pending.size(), written);
        written += static_cast<long long>(pending.size());
        pending.clear();
        return ok;
    };
    // The first line starts at offset 0, and each line feed adds the start of the line after it:
    // "ab\ncd\n" gives entries 0, 3 and 6 and a lineCount of 3.
    add(0);
    std::vector<char> chunk(kReadChunk);
    long long offset = 0, lineStart = 0;
    for (;;) {
        long long got = fs_.read(text_.get(), chunk.data(), chunk.size(), offset);
        // A read that fails part way is no shorter file: nothing is shown.
        if (got < 0) {
            lineCount_ = 0;
            return;
        }
        if (got == 0) break;
        const char* base = chunk.data();
        const char* stop = base + got;
        for (const char* at = base; at < stop; ++at) {
            at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(stop - at)));
            if (!at) break;
            long long end = offset + (at - base);
            // A line's width is its bytes before the line feed, capped at 2^30 so it fits a long.
            maxWidth_ = std::max(maxWidth_, static_cast<long>(std::min<long long>(end - lineStart, 1L << 30)));
            lineStart = end + 1;
            if (lineStart > kMaxOffset) break;
            add(lineStart);
            // Entries go out 256 at a time; a failed write leaves lineCount_ 0 and open_ false,
            // but indexName_ is already set, so the destructor still removes the file.
            if (pending.size() >= kEntriesPerWrite * 4 && !flush()) {
                lineCount_ = 0;
                return;
            }
        }
        offset += got;
        if (lineStart > kMaxOffset) break;
    }
    // The text after the last line feed is a line too, and it counts toward the width.
    maxWidth_ = std::max(maxWidth_, static_cast<long>(std::min<long long>(offset - lineStart, 1L << 30)));
    if (!flush()) {
        lineCount_ = 0;
        return;
    }
    open_ = true;
}

bool TLineIndex::getLine(long k, std::string* line) const {
    line->clear();
    if (!open_ || k < 0 || k >= lineCount_) return false;
    std::uint8_t entry[4];
    // A short entry read gives an empty line but still returns true, since k lies inside the
    // index.
    if (fs_.read(index_.get(), entry, 4, static_cast<long long>(k) * 4) != 4) return true;
    char buf[kLineRead];
    long long got = fs_.read(text_.get(), buf, sizeof buf, static_cast<long long>(readLe32(entry)));
    // Stops at the first CR or LF, so "a\rb" reads as "a"; a failed read (negative got) leaves the
    // line empty.
    for (long long i = 0; i < got && line->size() < kMaxLine; ++i) {
        if (buf[i] == '\r' || buf[i] == '\n') break;
        line->push_back(buf[i]);
    }
    return true;
}

TFileLinesListBox::TFileLinesListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : TListViewer(bounds, 1, nullptr, vScrollBar) {
    setRange(0);
}

std::string TFileLinesListBox::getText(int item, int maxLen) {
    std::string line;
    if (index_) index_->getLine(item, &line);
    if (maxLen >= 0 && line.size() > static_cast<std::size_t>(maxLen)) line.resize(static_cast<std::size_t>(maxLen));
    return line;
}

void TFileLinesListBox::newIndex(std::unique_ptr<TLineIndex> index) {
    // Replacing the index destroys the previous one, which removes its file; the range is capped
    // at the int maximum.
    index_ = std::move(index);
    long count = index_ ? index_->lineCount() : 0;
    setRange(static_cast<int>(std::min<long>(count, 0x7FFFFFFF)));
    if (range > 0) focusItem(0);
    drawView();
}

}  // namespace korvan
