/*
 * Pins the on-disk byte layout of the fixed-size records. Encoding must give exactly the expected
 * bytes, decoding must give the record back, and the single-field setters on raw header bytes must
 * touch only their own bytes. hex renders bytes as uppercase pairs so that layouts can be written
 * as strings. busyHeader builds a header with every byte set, to show that reserved bytes survive
 * a decode and encode.
 */
#include "msgbase/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace korvan {
namespace {

// Each byte becomes two uppercase hex digits, high nibble first, so {0x0F, 0xB1} gives "0FB1".
std::string hex(const std::uint8_t* p, std::size_t n) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

TEST(Records, AreaRecBytes) {
    TAreaRec rec{"General", 4017, 3, 1, -2};
    std::uint8_t p[kAreaRecSize];
    encodeAreaRec(rec, p);
    EXPECT_EQ(hex(p, kAreaRecSize), "0747656E6572616C000000000000" "B10F" "0300" "0100" "FEFF");
    EXPECT_EQ(decodeAreaRec(p), rec);
}

TEST(Records, MsgHdrRecFieldOffsets) {
    TMsgHdrRec rec;
    rec.QwkNumber = -1;
    rec.ImportDate = "05.03.1994";
    rec.MsgDate = "03-05-94";
    rec.MsgTime = "13:45";
    rec.ToName = "ALL";
    rec.FromName = "Sysop";
    rec.Subject = "Hi";
    rec.AreaNum = 300;
    rec.IsPublic = 0;
    rec.IsRead = 1;
    rec.FirstBlock = 0xFFFF;
    rec.LastBlock = 0x1234;
    rec.IsKept = 1;
    std::uint8_t p[kMsgHdrRecSize];
    encodeMsgHdrRec(rec, p);
    // QwkNumber -1 fills bytes 0 and 1 with 0xFF.
    EXPECT_EQ(hex(p, 2), "FFFF");
    // Strings are length-prefixed: the 10 at offset 2 is followed by the ten characters of the
    // import date from offset 3.
    EXPECT_EQ(p[2], 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p + 3), 10), "05.03.1994");
    EXPECT_EQ(p[13], 8);
    EXPECT_EQ(p[22], 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p + 29), 3), "ALL");
    EXPECT_EQ(p[54], 5);
    EXPECT_EQ(p[80], 2);
    // AreaNum 300 takes bytes 106 and 107, low byte first; byte 108 is IsPublic and byte 110 is
    // IsRead.
    EXPECT_EQ(hex(p + 106, 5), "2C01" "00" "01" "01");
    // Block numbers are stored low byte first, so LastBlock 0x1234 appears as "3412".
    EXPECT_EQ(hex(p + 111, 4), "FFFF" "3412");
    for (int i = 115; i < 135; ++i) EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[135], 1);
    for (int i = 136; i < 145; ++i) EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(decodeMsgHdrRec(p), rec);
}

// A header written by another program: every byte set, reserved ones too.
std::array<std::uint8_t, kMsgHdrRecSize> busyHeader() {
    std::array<std::uint8_t, kMsgHdrRecSize> p;
    // The filler 0x40 + i % 50 is never zero, so any byte that encoding clears or overwrites shows
    // up in the comparison.
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(0x40 + i % 50);
    // String fields hold what their length bytes say, zeros after.
    const struct { std::size_t at, capacity; } strings[] = {{2, 10}, {13, 8}, {22, 5}, {28, 25}, {54, 25}, {80, 25}};
    for (const auto& f : strings) {
        p[f.at] = 3;
        // With a length of 3, bytes at+1 to at+3 keep their filler as the text, and bytes at+4 to
        // at+capacity are zeroed.
        for (std::size_t i = f.at + 4; i <= f.at + f.capacity; ++i) p[i] = 0;
    }
    return p;
}

TEST(Records, MsgHdrRecKeepsReservedBytes) {
    auto p = busyHeader();
    TMsgHdrRec rec = decodeMsgHdrRec(p);
    std::array<std::uint8_t, kMsgHdrRecSize> out;
    encodeMsgHdrRec(rec, out);
    // Equal output shows that the decoded record carries the reserved bytes through to the next
    // encode.
    EXPECT_EQ(hex(out.data(), out.size()), hex(p.data(), p.size()));
}

TEST(Records, MsgHdrFieldEditsChangeOnlyTheirBytes) {
    const struct {
        const char* what;
        void (*edit)(RecordBytes<kMsgHdrRecSize>);
        std::vector<std::size_t> changed;
    } cases[] = {
        {"read", [](RecordBytes<kMsgHdrRecSize> p) { setMsgHdrIsRead(p); }, {110}},
        {"kept", [](RecordBytes<kMsgHdrRecSize> p) { setMsgHdrIsKept(p, true); }, {135}},
        {"area", [](RecordBytes<kMsgHdrRecSize> p) { setMsgHdrAreaNum(p, 4017); }, {106, 107}},
        {"blocks", [](RecordBytes<kMsgHdrRecSize> p) { setMsgHdrBlocks(p, 0x0102, 0x0304); },
         {111, 112, 113, 114, 115, 116, 117, 118}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto before = busyHeader();
        // The flag bytes start at zero, so setting a flag always changes its byte.
        before[110] = 0;
        before[135] = 0;
        auto after = before;
        c.edit(after);
        for (std::size_t i = 0; i < kMsgHdrRecSize; ++i) {
            bool listed = std::find(c.changed.begin(), c.changed.end(), i) != c.changed.end();
            // A byte must differ exactly when it is listed. For example, setting blocks 0x0102 and
            // 0x0304 also clears the nonzero filler in bytes 115 to 118, so all eight bytes
            // change.
            EXPECT_EQ(after[i] != before[i], listed) << i;
        }
    }
    auto p = busyHeader();
    p[110] = 0;
    // 7 rather than 1 checks that any nonzero byte reads as kept.
    p[135] = 7;
    EXPECT_FALSE(msgHdrIsRead(p));
    EXPECT_TRUE(msgHdrIsKept(p));
    setMsgHdrIsRead(p);
    setMsgHdrIsKept(p, false);
    setMsgHdrAreaNum(p, -1);
    setMsgHdrBlocks(p, 7, 9);
    EXPECT_TRUE(msgHdrIsRead(p));
    EXPECT_FALSE(msgHdrIsKept(p));
    EXPECT_EQ(msgHdrAreaNum(p), -1);
    TMsgHdrRec rec = decodeMsgHdrRec(p);
    EXPECT_EQ(msgHdrImportDate(p), rec.ImportDate);
    EXPECT_EQ(msgHdrToName(p), rec.ToName);
    EXPECT_EQ(rec.IsRead, 1);
    EXPECT_EQ(rec.IsKept, 0);
    EXPECT_EQ(rec.AreaNum, -1);
    EXPECT_EQ(rec.FirstBlock, 7);
    EXPECT_EQ(rec.LastBlock, 9);
}

TEST(Records, BlockNumbersPast16BitsKeepTheirHighHalvesInBytes115To118) {
    const struct {
        std::uint32_t first, last;
        // The bytes run as FirstBlock low, LastBlock low, FirstBlock high, LastBlock high.
        const char* bytes;  // 111..118
        long count;
    } cases[] = {
        {7, 9, "0700" "0900" "0000" "0000", 3},
        {0, 0xFFFFFFFF, "0000" "FFFF" "0000" "0000", 0},  // no text at block 0, as always written
        {5, 4, "0500" "0400" "0000" "0000", 0},
        {0xFFF0, 0x1000F, "F0FF" "0F00" "0000" "0100", 32},
        {0x12345, 0x23456, "4523" "5634" "0100" "0200", 0x11112},
        {0x10000, 0xFFFF, "0000" "FFFF" "0100" "0000", 0},  // no text at block 65,536
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        TMsgHdrRec rec;
        rec.FirstBlock = c.first;
        rec.LastBlock = c.last;
        std::array<std::uint8_t, kMsgHdrRecSize> p;
        encodeMsgHdrRec(rec, p);
        EXPECT_EQ(hex(p.data() + 111, 8), c.bytes);
        TMsgHdrRec back = decodeMsgHdrRec(p);
        EXPECT_EQ(back.FirstBlock, c.first);
        // A last block below the first, as in {5, 4}, counts as no text.
        EXPECT_EQ(textBlockCount(back), c.count);
    }
}

TEST(Records, PersonalAndSystemRecBytes) {
    TPersonalRec pers{7, 12, "Joe", "Re: x"};
    std::uint8_t p[kPersonalRecSize];
    encodePersonalRec(pers, p);
    // The two numbers come first as 16-bit values, low byte first, followed by the length byte of
    // "Joe".
    EXPECT_EQ(hex(p, 5), "07000C0003");
    EXPECT_EQ(p[30], 5);
    EXPECT_EQ(decodePersonalRec(p), pers);

    TSystemRec sys{"MYBBS", "The Board", "Town", "Sy Sop", "555", "JOE USER", 1, 2};
    std::uint8_t s[kSystemRecSize];
    encodeSystemRec(sys, s);
    EXPECT_EQ(s[0], 5);
    EXPECT_EQ(s[9], 9);
    EXPECT_EQ(s[50], 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 92), 6), "Sy Sop");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 133), 3), "555");
    EXPECT_EQ(s[173], 8);
    EXPECT_EQ(s[214], 1);
    // The bytes between the two trailing single-byte numbers stay zero.
    for (int i = 215; i < 235; ++i) EXPECT_EQ(s[i], 0);
    EXPECT_EQ(s[235], 2);
    EXPECT_EQ(decodeSystemRec(s), sys);
}

}  // namespace
}  // namespace korvan
