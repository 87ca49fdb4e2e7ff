/*
 * Converts the board's fixed-size records between their structs and the byte layouts given in
 * records.h, each field at its own offset through the little-endian and Pascal-string helpers.
 * Every encoder zero-fills the record first, so string padding and any byte no field covers come
 * out zero. Encoded message headers also get accessors that read or change one field in place.
 * encodeMsgHdrRec and those accessors both write block numbers through setMsgHdrBlocks, and
 * textBlockCount reads either form that function leaves.
 */
#include "msgbase/records.h"

#include <algorithm>
#include <cstring>

#include "platform/record_io.h"

namespace korvan {

void encodeAreaRec(const TAreaRec& rec, RecordBytes<kAreaRecSize> bytes) {
    std::uint8_t* p = bytes.data();
    // Zeroing first makes the bytes past each string's length zero; string[13] at offset 0 spans
    // bytes 0-13, so AreaNum starts at 14.
    std::memset(p, 0, kAreaRecSize);
    writePascal(p + 0, 13, rec.AreaName);
    writeLe16(p + 14, static_cast<std::uint16_t>(rec.AreaNum));
    writeLe16(p + 16, static_cast<std::uint16_t>(rec.LastRead));
    writeLe16(p + 18, static_cast<std::uint16_t>(rec.FirstMsg));
    writeLe16(p + 20, static_cast<std::uint16_t>(rec.HighMsg));
}

TAreaRec decodeAreaRec(ConstRecordBytes<kAreaRecSize> bytes) {
    const std::uint8_t* p = bytes.data();
    TAreaRec rec;
    rec.AreaName = readPascal(p + 0, 13);
    // Integers are read signed, so a stored 0xFFFF comes back as -1, the AreaNum that marks an
    // area being removed.
    rec.AreaNum = readLeS16(p + 14);
    rec.LastRead = readLeS16(p + 16);
    rec.FirstMsg = readLeS16(p + 18);
    rec.HighMsg = readLeS16(p + 20);
    return rec;
}

void encodeMsgHdrRec(const TMsgHdrRec& rec, RecordBytes<kMsgHdrRecSize> bytes) {
    std::uint8_t* p = bytes.data();
    std::memset(p, 0, kMsgHdrRecSize);
    writeLe16(p + 0, static_cast<std::uint16_t>(rec.QwkNumber));
    writePascal(p + 2, 10, rec.ImportDate);
    writePascal(p + 13, 8, rec.MsgDate);
    writePascal(p + 22, 5, rec.MsgTime);
    writePascal(p + 28, 25, rec.ToName);
    writePascal(p + 54, 25, rec.FromName);
    writePascal(p + 80, 25, rec.Subject);
    writeLe16(p + 106, static_cast<std::uint16_t>(rec.AreaNum));
    p[108] = rec.IsPublic;
    p[109] = rec.Reserved109;
    p[110] = rec.IsRead;
    // Block numbers go through setMsgHdrBlocks, so FirstBlock 0 with LastBlock 0xFFFFFFFF is
    // stored as LastBlock 0xFFFF with a zero high half.
    setMsgHdrBlocks(bytes, rec.FirstBlock, rec.LastBlock);
    std::copy(rec.Reserved119.begin(), rec.Reserved119.end(), p + 119);
    p[135] = rec.IsKept;
    std::copy(rec.Reserved136.begin(), rec.Reserved136.end(), p + 136);
}

TMsgHdrRec decodeMsgHdrRec(ConstRecordBytes<kMsgHdrRecSize> bytes) {
    const std::uint8_t* p = bytes.data();
    TMsgHdrRec rec;
    rec.QwkNumber = readLeS16(p + 0);
    rec.ImportDate = readPascal(p + 2, 10);
    rec.MsgDate = readPascal(p + 13, 8);
    rec.MsgTime = readPascal(p + 22, 5);
    rec.ToName = readPascal(p + 28, 25);
    rec.FromName = readPascal(p + 54, 25);
    rec.Subject = readPascal(p + 80, 25);
    rec.AreaNum = readLeS16(p + 106);
    rec.IsPublic = p[108];
    rec.Reserved109 = p[109];
    rec.IsRead = p[110];
    // Each block number joins its low half with the high half four bytes later: 0x2345 at 111 and
    // 0x0001 at 115 give FirstBlock 0x12345. A stored no-text 0xFFFF with zero high half decodes
    // as 0xFFFF, not 0xFFFFFFFF.
    rec.FirstBlock = readLe16(p + 111) | static_cast<std::uint32_t>(readLe16(p + 115)) << 16;
    rec.LastBlock = readLe16(p + 113) | static_cast<std::uint32_t>(readLe16(p + 117)) << 16;
    std::copy(p + 119, p + 135, rec.Reserved119.begin());
    rec.IsKept = p[135];
    std::copy(p + 136, p + 145, rec.Reserved136.begin());
    return rec;
}

std::int16_t msgHdrAreaNum(ConstRecordBytes<kMsgHdrRecSize> p) { return readLeS16(p.data() + 106); }

std::string msgHdrImportDate(ConstRecordBytes<kMsgHdrRecSize> p) { return readPascal(p.data() + 2, 10); }

std::string msgHdrToName(ConstRecordBytes<kMsgHdrRecSize> p) { return readPascal(p.data() + 28, 25); }

void setMsgHdrAreaNum(RecordBytes<kMsgHdrRecSize> p, std::int16_t area) {
    writeLe16(p.data() + 106, static_cast<std::uint16_t>(area));
}

bool msgHdrIsRead(ConstRecordBytes<kMsgHdrRecSize> p) { return p[110] != 0; }

// Only sets the flag; nothing here clears it.
void setMsgHdrIsRead(RecordBytes<kMsgHdrRecSize> p) { p[110] = 1; }

bool msgHdrIsKept(ConstRecordBytes<kMsgHdrRecSize> p) { return p[135] != 0; }

void setMsgHdrIsKept(RecordBytes<kMsgHdrRecSize> p, bool kept) { p[135] = kept ? 1 : 0; }

void setMsgHdrBlocks(RecordBytes<kMsgHdrRecSize> p, std::uint32_t first, std::uint32_t last) {
    // No text at block 0: written as it always was.
    if (first == 0 && last == 0xFFFFFFFF) last = 0xFFFF;
    // The low halves go to 111 and 113 and the high halves to 115 and 117, so first 0x12345 writes
    // 0x2345 and 0x0001, and any pair below 0x10000 leaves both high halves zero.
    writeLe16(p.data() + 111, static_cast<std::uint16_t>(first));
    writeLe16(p.data() + 113, static_cast<std::uint16_t>(last));
    writeLe16(p.data() + 115, static_cast<std::uint16_t>(first >> 16));
    writeLe16(p.data() + 117, static_cast<std::uint16_t>(last >> 16));
}

long textBlockCount(const TMsgHdrRec& h) {
    // When both numbers fit in 16 bits the difference is cut to 16 bits: FirstBlock 0 with
    // LastBlock 0xFFFF gives 0x10000, cut to 0.
    if ((h.FirstBlock | h.LastBlock) <= 0xFFFF) return static_cast<std::uint16_t>(h.LastBlock - h.FirstBlock + 1);
    // Larger numbers count in 32-bit arithmetic, where LastBlock = FirstBlock - 1 also wraps to 0,
    // e.g. 0x10000 and 0xFFFF.
    return static_cast<long>(static_cast<std::uint32_t>(h.LastBlock - h.FirstBlock + 1));
}

void encodePersonalRec(const TPersonalRec& rec, RecordBytes<kPersonalRecSize> bytes) {
    std::uint8_t* p = bytes.data();
    std::memset(p, 0, kPersonalRecSize);
    writeLe16(p + 0, static_cast<std::uint16_t>(rec.AreaNum));
    writeLe16(p + 2, static_cast<std::uint16_t>(rec.MsgNum));
    writePascal(p + 4, 25, rec.FromName);
    writePascal(p + 30, 25, rec.Subject);
}

TPersonalRec decodePersonalRec(ConstRecordBytes<kPersonalRecSize> bytes) {
    const std::uint8_t* p = bytes.data();
    TPersonalRec rec;
    rec.AreaNum = readLeS16(p + 0);
    rec.MsgNum = readLeS16(p + 2);
    rec.FromName = readPascal(p + 4, 25);
    rec.Subject = readPascal(p + 30, 25);
    return rec;
}

void encodeSystemRec(const TSystemRec& rec, RecordBytes<kSystemRecSize> bytes) {
    std::uint8_t* p = bytes.data();
    std::memset(p, 0, kSystemRecSize);
    writePascal(p + 0, 8, rec.BBSID);
    writePascal(p + 9, 40, rec.BoardName);
    writePascal(p + 50, 40, rec.City);
    writePascal(p + 91, 40, rec.Sysop);
    writePascal(p + 132, 40, rec.Phone);
    writePascal(p + 173, 40, rec.UserName);
    // Bytes 215-234 stay zero from the memset. decodeSystemRec keeps no copy of them, so a decode
    // and encode round trip zeroes whatever they held.
    p[214] = rec.CanRequest;
    p[235] = rec.Archiver;
}

TSystemRec decodeSystemRec(ConstRecordBytes<kSystemRecSize> bytes) {
    const std::uint8_t* p = bytes.data();
    TSystemRec rec;
    rec.BBSID = readPascal(p + 0, 8);
    rec.BoardName = readPascal(p + 9, 40);
    rec.City = readPascal(p + 50, 40);
    rec.Sysop = readPascal(p + 91, 40);
    rec.Phone = readPascal(p + 132, 40);
    rec.UserName = readPascal(p + 173, 40);
    rec.CanRequest = p[214];
    rec.Archiver = p[235];
    return rec;
}

}  // namespace korvan
