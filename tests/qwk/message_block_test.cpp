/*
 * Tests the parsing and encoding of the fixed-size header block that opens each message in a QWK
 * messages file, and the check that a whole file looks like one. Blocks come from the test packet
 * builder or from encodeQwkHeader and are read back with parseQwkHeader. blockOf turns a string
 * into the span of kQwkBlockSize bytes the parser takes. The plausibility test writes each case
 * into a scratch directory and asks plausibleMessagesFile about it through the real file system.
 */
#include "qwk/message_block.h"

#include <gtest/gtest.h>

#include "packet_builder.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

// The string must hold at least kQwkBlockSize bytes. The span only views its data, so the string
// has to outlive every use of the span.
std::span<const std::uint8_t, kQwkBlockSize> blockOf(const std::string& block) {
    return std::span<const std::uint8_t, kQwkBlockSize>(
        reinterpret_cast<const std::uint8_t*>(block.data()), kQwkBlockSize);
}

TEST(QwkHeader, FieldsAsTheDoorWritesThem) {
    // Each case gives the raw number and block-count fields and what the parser must make of them.
    // textBlocks is the count less one, as in "3" giving 2. A count that does not read as positive
    // ("abc", "0", "-5") gives -1. A number past 16 bits wraps, as 70000 does, and one that does
    // not read gives 0. Of these status letters only '+' and '*' mark a message private.
    struct Case {
        char status;
        std::string number;
        std::string count;
        std::uint16_t conference;
        bool isPrivate;
        std::int16_t parsedNumber;
        long textBlocks;
    } cases[] = {
        {' ', "1", "3", 0, false, 1, 2},
        {'+', "  42", "1", 300, true, 42, 0},
        {'*', "32767", "2", 4017, true, 32767, 1},
        {'V', "x12", "abc", 2001, false, 0, -1},
        {'%', "70000", "0", 65535, false, static_cast<std::int16_t>(70000 & 0xFFFF), -1},
        {'-', "", "-5", 999, false, 0, -1},
    };
    for (const Case& c : cases) {
        builder::Message m;
        m.status = c.status;
        m.number = c.number;
        m.blockCountField = c.count;
        m.conference = c.conference;
        m.to = "Joe User";
        // The sender is longer than its field, so only its first 25 characters are expected back.
        m.from = "A very long sender name that is cut";
        // Trailing blanks are expected to be trimmed from the subject.
        m.subject = "Re: test   ";
        m.date = "12-31-99";
        m.time = "23:59";
        std::string block = builder::headerBlock(m, 0);
        QwkHeader h = parseQwkHeader(blockOf(block));
        SCOPED_TRACE(c.number + "/" + c.count);
        EXPECT_EQ(h.isPrivate, c.isPrivate);
        EXPECT_EQ(h.number, c.parsedNumber);
        EXPECT_EQ(h.textBlocks, c.textBlocks);
        EXPECT_EQ(h.conference, c.conference);
        EXPECT_EQ(h.to, "Joe User");
        EXPECT_EQ(h.from, "A very long sender name t");
        EXPECT_EQ(h.subject, "Re: test");
        EXPECT_EQ(h.date, "12-31-99");
        EXPECT_EQ(h.time, "23:59");
    }
    // Conference 300 is bytes 0x2C 0x01.
    std::string block(128, ' ');
    // Only the conference field is set, at offsets 123 and 124, low byte first: 0x2C + 0x01 * 256
    // = 44 + 256 = 300. The blank rest of the block must not disturb it.
    block[123] = 0x2C;
    block[124] = 0x01;
    EXPECT_EQ(parseQwkHeader(blockOf(block)).conference, 300);
}

TEST(QwkHeader, EncodedBlockParsesBackToTheSameFields) {
    // Each header goes through headerTextOf and encodeQwkHeader and back, and every field must
    // survive. The conference is also checked byte by byte, low byte first: 40017 = 0x9C51 is
    // stored as 0x51 at offset 123 and 0x9C at 124.
    const QwkHeader cases[] = {
        // A public message with text.
        {false, 1, "12-16-26", "12:00", "ALL", "SYSOP", "Hello", 2, 0},
        // Private, a five-digit conference: both bytes of its field count.
        {true, 32767, "01-02-99", "23:59", "Joe User", "Sy Sop", "Re: long", 0, 40017},
        // The highest conference number and the lowest message number.
        {false, -32768, "06-30-94", "00:00", "A", "B", "", 99, 65535},
        // Names that fill their fields exactly.
        {true, 42, "12-31-99", "07:05", std::string(25, 'T'), std::string(25, 'F'), std::string(25, 'S'),
         5, 256},
    };
    for (const QwkHeader& c : cases) {
        SCOPED_TRACE(c.conference);
        QwkBlock b = encodeQwkHeader(headerTextOf(c));
        QwkHeader h = parseQwkHeader(b);
        EXPECT_EQ(h.isPrivate, c.isPrivate);
        EXPECT_EQ(h.number, c.number);
        EXPECT_EQ(h.date, c.date);
        EXPECT_EQ(h.time, c.time);
        EXPECT_EQ(h.to, c.to);
        EXPECT_EQ(h.from, c.from);
        EXPECT_EQ(h.subject, c.subject);
        EXPECT_EQ(h.textBlocks, c.textBlocks);
        EXPECT_EQ(h.conference, c.conference);
        EXPECT_EQ(b[123], c.conference & 0xFF);
        EXPECT_EQ(b[124], c.conference >> 8);
    }
}

TEST(QwkHeader, EncoderFillsExactlyOneBlock) {
    // The expected bytes are the '+' status, then the number cut to seven characters and blanks up
    // to the 25-character to field. Then come 70 blanks over the unset fields and the count padded
    // to six characters. Bytes 123 and 124 then carry 0x34 0x12 for conference 0x1234, and the
    // block ends after two zero bytes and a blank, 128 bytes in all.
    QwkHeaderText f;
    f.status = '+';
    f.number = "12345678";  // one too long for its field: cut
    f.to = std::string(30, 'x');
    f.blockCount = "3";
    f.conference = 0x1234;
    QwkBlock b = encodeQwkHeader(f);
    std::string s(reinterpret_cast<const char*>(b.data()), b.size());
    std::string want = "+1234567" + std::string(13, ' ') + std::string(25, 'x') + std::string(70, ' ') +
                       "3     " + "\xE1\x34\x12" + std::string(2, '\0') + " ";
    EXPECT_EQ(s, want);
}

TEST(QwkHeader, MessagesFileIsPlausibleWithOneHeaderADoorCouldWrite) {
    testing::ScratchDir dir;
    // Builds a header in which only the date, the time and the block-count field vary, so each
    // case changes one thing the check looks at.
    auto header = [](std::string date, std::string time, std::string count) {
        builder::Message m;
        m.date = std::move(date);
        m.time = std::move(time);
        m.blockCountField = std::move(count);
        return builder::headerBlock(m, 1);
    };
    // block0 stands in front of every header, because the check, like the headers test's walk,
    // starts at the second block. An empty file and block 0 alone still count as plausible, while
    // an all-zero file does not.
    const std::string block0(128, ' ');
    struct Case {
        const char* name;
        std::string data;
        bool plausible;
    } cases[] = {
        {"a real packet", builder::messagesDat({builder::Message{}}), true},
        {"no new mail: block 0 only", block0, true},
        {"empty file", "", true},
        {"zeros", std::string(128 * 20, '\0'), false},
        {"slashes in the date", block0 + header("12/16/26", "12:00", "1"), true},
        {"no block count", block0 + header("12-16-26", "12:00", " "), false},
        {"block count 0", block0 + header("12-16-26", "12:00", "0"), false},
        {"no date separators", block0 + header("12162026", "12:00", "1"), false},
        {"no colon", block0 + header("12-16-26", "12.00", "1"), false},
        {"junk, then a real header", block0 + std::string(128, 'x') + header("12-16-26", "12:00", "1"), true},
        // The walk skips a plausible-looking header's text like the import.
        {"a header hidden in text", block0 + header("xx", "xx", "2") + header("12-16-26", "12:00", "1"), false},
    };
    // The same file name is rewritten for each case, so each check sees only that case's data.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("MESSAGES.DAT", c.data);
        EXPECT_EQ(plausibleMessagesFile(dir.file("MESSAGES.DAT"), realFileSystem()), c.plausible);
    }
    // A file that does not exist is never plausible.
    EXPECT_FALSE(plausibleMessagesFile(dir.file("MISSING.DAT"), realFileSystem()));
}

}  // namespace
}  // namespace korvan
