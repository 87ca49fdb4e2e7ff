/*
 * Reads and writes the 128-byte header block of a QWK message. parseQwkHeader cuts fixed-width
 * text fields out of the block, turns the number fields into numbers and reads the 16-bit
 * conference number. isPlausibleHeader then checks the shape of the date, the time and the block
 * count. plausibleMessagesFile reads a file block by block and uses both to hop from header to
 * header. headerTextOf and encodeQwkHeader go the other way: from a QwkHeader to text fields, and
 * from those to a block.
 */
#include "qwk/message_block.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>

#include "qwk/text_lines.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"

namespace korvan {
namespace {

using Block = std::span<const std::uint8_t, kQwkBlockSize>;

// Copies exactly `size` bytes, NULs and blanks included; any trimming is left to the caller.
std::string field(Block block, std::size_t offset, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(block.data() + offset), size);
}

// A number field: a text that is not a number counts as 0.
long numberField(Block block, std::size_t offset, std::size_t size) {
    long value;
    // parseDecimal also skips leading blanks, so "   42  " gives 42; "4a" or an all-blank field
    // gives 0.
    return parseDecimal(trimRight(field(block, offset, size)), &value) ? value : 0;
}

// Writes `text` into [offset, offset + size), cut or blank padded.
void putField(QwkBlock& block, std::size_t offset, std::size_t size, const std::string& text) {
    // For size 7, "123" is written as "123" and four blanks, and "12345678" is cut to "1234567".
    std::size_t n = std::min(size, text.size());
    std::copy_n(text.begin(), n, block.begin() + static_cast<std::ptrdiff_t>(offset));
    std::fill_n(block.begin() + static_cast<std::ptrdiff_t>(offset + n), size - n, ' ');
}

}  // namespace

QwkHeader parseQwkHeader(Block block) {
    QwkHeader h;
    h.isPrivate = block[0] == '+' || block[0] == '*';
    // Board numbers beyond 16 bits keep their low 16 bits.
    h.number = static_cast<std::int16_t>(static_cast<std::uint16_t>(numberField(block, 1, 7)));
    h.date = field(block, 8, 8);
    h.time = field(block, 16, 5);
    h.to = trimRight(field(block, 21, 25));
    h.from = trimRight(field(block, 46, 25));
    h.subject = trimRight(field(block, 71, 25));
    long count = numberField(block, 116, 6);
    // A count of 5 means the header and 4 text blocks. A count of 0, a negative count or a
    // non-number gives -1, which isPlausibleHeader rejects.
    h.textBlocks = count > 0 ? count - 1 : -1;
    h.conference = readLe16(block.data() + 123);
    return h;
}

bool isPlausibleHeader(const QwkHeader& h) {
    auto dateSeparator = [](char c) { return c == '-' || c == '/'; };
    // Blocks read by parseQwkHeader always give an 8-byte date and a 5-byte time, so the size
    // checks only guard the index reads for headers built otherwise.
    return h.textBlocks >= 0 && h.date.size() == 8 && dateSeparator(h.date[2]) && dateSeparator(h.date[5]) &&
           h.time.size() == 5 && h.time[2] == ':';
}

bool plausibleMessagesFile(const std::string& path, FileSystem& fs) {
    UniqueFd in = fs.open(path, O_RDONLY | O_CLOEXEC);
    if (!in) return false;
    QwkBlock block;
    // A whole block at `at`: 1; the end (or a part block): 0; a failed read: -1.
    auto readBlock = [&](long long at) {
        std::size_t done = 0;
        while (done < block.size()) {
            // A read may return fewer bytes than asked for, so reading goes on at the next offset
            // until the block is full.
            long long n = fs.read(in.get(), block.data() + done, block.size() - done, at + static_cast<long long>(done));
            if (n < 0) return -1;
            if (n == 0) return 0;
            done += static_cast<std::size_t>(n);
        }
        return 1;
    };
    // Block 0 is the door's own; then header to header, as the import goes.
    long long at = 0;
    int got = readBlock(at);
    // An empty file, or one shorter than a block, counts as a packet without mail; a failed read
    // does not.
    if (got != 1) return got == 0;
    bool any = false;
    for (at += kQwkBlockSize; (got = readBlock(at)) == 1; at += kQwkBlockSize) {
        any = true;
        QwkHeader h = parseQwkHeader(block);
        if (isPlausibleHeader(h)) return true;
        // An implausible header's count is still followed. For a header at 128 with a block count
        // of 3, textBlocks is 2: `at` gains 256 here and 128 in the loop step, reaching the next
        // header at 512.
        if (h.textBlocks > 0) at += static_cast<long long>(h.textBlocks) * kQwkBlockSize;
    }
    // No plausible header was met. The result is true only when no whole block followed block 0
    // and the walk stopped at the file's end rather than on a failed read.
    return !any && got == 0;
}

QwkHeaderText headerTextOf(const QwkHeader& h) {
    QwkHeaderText t;
    t.status = h.isPrivate ? '*' : ' ';
    t.number = std::to_string(h.number);
    t.date = h.date;
    t.time = h.time;
    t.to = h.to;
    t.from = h.from;
    t.subject = h.subject;
    t.blockCount = std::to_string(h.textBlocks + 1);
    t.conference = h.conference;
    return t;
}

QwkBlock encodeQwkHeader(const QwkHeaderText& f) {
    QwkBlock b;
    // Blanks come first, so the password field, which nothing below writes, stays blank.
    b.fill(' ');
    b[0] = static_cast<std::uint8_t>(f.status);
    putField(b, 1, 7, f.number);
    putField(b, 8, 8, f.date);
    putField(b, 16, 5, f.time);
    putField(b, 21, 25, f.to);
    putField(b, 46, 25, f.from);
    putField(b, 71, 25, f.subject);
    putField(b, 108, 8, f.reference);
    putField(b, 116, 6, f.blockCount);
    b[122] = 0xE1;
    writeLe16(b.data() + 123, f.conference);
    b[125] = 0;
    b[126] = 0;
    b[127] = ' ';
    return b;
}

}  // namespace korvan
