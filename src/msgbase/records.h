#pragma once
/// The fixed-size records of a board's message base and of the systems
/// list, with their byte layouts. Every record is decoded from and encoded
/// to bytes at explicit offsets; integers are little-endian, string[n] is a
/// length byte and n bytes (zeros past the length).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "qwk/message_block.h"

namespace korvan {

constexpr std::size_t kBlockSize = kQwkBlockSize;  ///< one QWK text block
constexpr std::size_t kAreaRecSize = 22;     ///< AREAS.INF
constexpr std::size_t kMsgHdrRecSize = 145;  ///< AREAn.HDR
constexpr std::size_t kPersonalRecSize = 56; ///< PERSONAL.DIR
constexpr std::size_t kSystemRecSize = 236;  ///< SYSTEMS.INF

constexpr int kScanArea = 999;  ///< the area that holds search results
/// The most messages an area can hold: message numbers are signed 16-bit.
constexpr long kMaxAreaMessages = 32767;
/// The most text blocks an area can hold: block numbers are 32-bit (the
/// high halves in bytes 115-118 of the header record).
constexpr long kMaxAreaBlocks = 0x7FFFFFFF;

/// The bytes of one record of `Size`, for the codecs below.
template <std::size_t Size>
using RecordBytes = std::span<std::uint8_t, Size>;
template <std::size_t Size>
using ConstRecordBytes = std::span<const std::uint8_t, Size>;

/// Record `index` of a file read whole; the caller keeps it within the data.
template <std::size_t Size>
ConstRecordBytes<Size> recordAt(std::string_view data, std::size_t index) {
    return ConstRecordBytes<Size>(reinterpret_cast<const std::uint8_t*>(data.data()) + index * Size, Size);
}
template <std::size_t Size>
RecordBytes<Size> mutableRecordAt(std::string& data, std::size_t index) {
    return RecordBytes<Size>(reinterpret_cast<std::uint8_t*>(data.data()) + index * Size, Size);
}

/// AREAS.INF, one per area, 22 bytes:
///   0 string[13] AreaName   14 int16 AreaNum (-1: being removed)
///  16 int16 LastRead        18 int16 FirstMsg (always 1)   20 int16 HighMsg
struct TAreaRec {
    std::string AreaName;
    std::int16_t AreaNum = 0;
    std::int16_t LastRead = 0;
    std::int16_t FirstMsg = 1;
    std::int16_t HighMsg = 0;

    bool operator==(const TAreaRec&) const = default;
};
void encodeAreaRec(const TAreaRec& rec, RecordBytes<kAreaRecSize> p);
TAreaRec decodeAreaRec(ConstRecordBytes<kAreaRecSize> p);

/// AREAn.HDR, one per message (record k is message k), 145 bytes:
///   0 int16 QwkNumber       2 string[10] ImportDate (dd.mm.yyyy)
///  13 string[8] MsgDate    22 string[5] MsgTime
///  28 string[25] ToName    54 string[25] FromName   80 string[25] Subject
/// 106 int16 AreaNum       108 IsPublic  109 reserved (1 when imported)
/// 110 IsRead              111 uint16 FirstBlock     113 uint16 LastBlock
/// 115 uint16 FirstBlock's high half   117 uint16 LastBlock's high half
/// 119 16 reserved zeros   135 IsKept                136 9 reserved zeros
/// The high halves are zero in an area of up to 65,536 blocks, so such an
/// area's files are what they always were. A message without text has
/// LastBlock = FirstBlock - 1; at block 0 that is kept as 0xFFFF with a
/// zero high half, as it always was (textBlockCount reads both forms).
/// The reserved bytes are carried through decode and encode as they were.
struct TMsgHdrRec {
    std::int16_t QwkNumber = 0;
    std::string ImportDate;
    std::string MsgDate;
    std::string MsgTime;
    std::string ToName;
    std::string FromName;
    std::string Subject;
    std::int16_t AreaNum = 0;
    std::uint8_t IsPublic = 1;
    std::uint8_t Reserved109 = 1;
    std::uint8_t IsRead = 0;
    std::uint32_t FirstBlock = 0;
    std::uint32_t LastBlock = 0;
    std::array<std::uint8_t, 16> Reserved119{};
    std::uint8_t IsKept = 0;
    std::array<std::uint8_t, 9> Reserved136{};

    bool operator==(const TMsgHdrRec&) const = default;
};
void encodeMsgHdrRec(const TMsgHdrRec& rec, RecordBytes<kMsgHdrRecSize> p);
TMsgHdrRec decodeMsgHdrRec(ConstRecordBytes<kMsgHdrRecSize> p);

/// Single fields of an encoded header, read or changed in place: every
/// other byte of the record stays exactly as it was, whatever it holds.
std::int16_t msgHdrAreaNum(ConstRecordBytes<kMsgHdrRecSize> p);
std::string msgHdrImportDate(ConstRecordBytes<kMsgHdrRecSize> p);
std::string msgHdrToName(ConstRecordBytes<kMsgHdrRecSize> p);
void setMsgHdrAreaNum(RecordBytes<kMsgHdrRecSize> p, std::int16_t area);
bool msgHdrIsRead(ConstRecordBytes<kMsgHdrRecSize> p);
void setMsgHdrIsRead(RecordBytes<kMsgHdrRecSize> p);
bool msgHdrIsKept(ConstRecordBytes<kMsgHdrRecSize> p);
void setMsgHdrIsKept(RecordBytes<kMsgHdrRecSize> p, bool kept);
void setMsgHdrBlocks(RecordBytes<kMsgHdrRecSize> p, std::uint32_t first, std::uint32_t last);

/// The text blocks of a message: LastBlock - FirstBlock + 1, where both
/// within the first 65,536 blocks count as 16-bit numbers (a message
/// without text at block 0 has LastBlock 0xFFFF).
long textBlockCount(const TMsgHdrRec& h);

/// PERSONAL.DIR, one per new message to the user, 56 bytes:
///   0 int16 AreaNum   2 int16 MsgNum   4 string[25] FromName   30 string[25] Subject
struct TPersonalRec {
    std::int16_t AreaNum = 0;
    std::int16_t MsgNum = 0;
    std::string FromName;
    std::string Subject;

    bool operator==(const TPersonalRec&) const = default;
};
void encodePersonalRec(const TPersonalRec& rec, RecordBytes<kPersonalRecSize> p);
TPersonalRec decodePersonalRec(ConstRecordBytes<kPersonalRecSize> p);

/// SYSTEMS.INF, one per board, 236 bytes:
///   0 string[8] BBSID    9 string[40] BoardName   50 string[40] City
///  91 string[40] Sysop 132 string[40] Phone      173 string[40] UserName
/// 214 CanRequest       215 20 reserved zeros     235 Archiver (0-3, 4 = none)
struct TSystemRec {
    std::string BBSID;
    std::string BoardName;
    std::string City;
    std::string Sysop;
    std::string Phone;
    std::string UserName;
    std::uint8_t CanRequest = 0;
    std::uint8_t Archiver = 4;

    bool operator==(const TSystemRec&) const = default;
};
void encodeSystemRec(const TSystemRec& rec, RecordBytes<kSystemRecSize> p);
TSystemRec decodeSystemRec(ConstRecordBytes<kSystemRecSize> p);

}  // namespace korvan
