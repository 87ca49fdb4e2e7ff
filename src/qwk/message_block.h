#pragma once
/// The header block that starts each message in MESSAGES.DAT. The file is
/// a run of 128-byte blocks: block 0 is the door's own header, then each
/// message is one header block followed by its text blocks. A header block:
///   0 status ('+' or '*': private)   1 7 message number, blank padded
///   8 8 date MM-DD-YY               16 5 time HH:MM
///  21 25 to    46 25 from    71 25 subject     96 12 password (not read)
/// 108 8 reference number (not read; a reply written here carries the
///       number of the message it answers)   116 6 block count incl. the header
/// 122 active flag (not read)   123 16-bit conference number, low byte first
/// 125 2 logical number (not read)    127 network tag (not read)

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/disk.h"

namespace korvan {

constexpr std::size_t kQwkBlockSize = 128;
using QwkBlock = std::array<std::uint8_t, kQwkBlockSize>;

struct QwkHeader {
    bool isPrivate = false;
    std::int16_t number = 0;
    std::string date;
    std::string time;
    std::string to;
    std::string from;
    std::string subject;
    /// The block-count field minus 1; -1 when the field is not a number.
    long textBlocks = -1;
    /// The whole 16-bit conference number.
    std::uint16_t conference = 0;
};

QwkHeader parseQwkHeader(std::span<const std::uint8_t, kQwkBlockSize> block);

/// True for a header a door could have written: a block count of at least
/// 1, a date with its separators ("MM-DD-YY", or "/" for "-") and a time
/// with its colon. Random bytes or zeros are not.
bool isPlausibleHeader(const QwkHeader& h);

/// True when the MESSAGES.DAT at `path`, walked from header to header after
/// block 0, holds at least one plausible header, or nothing after block 0
/// (a packet without new mail). False for a file of blocks none of which
/// is a plausible header, and for one that cannot be read.
bool plausibleMessagesFile(const std::string& path, FileSystem& fs);

/// A header block's fields as the text a door writes into them. Kept as text
/// (not numbers) so that tests can also write what broken doors send.
struct QwkHeaderText {
    char status = ' ';
    std::string number;
    std::string date;
    std::string time;
    std::string to;
    std::string from;
    std::string subject;
    std::string blockCount;  ///< counts the header block too
    std::uint16_t conference = 0;
    std::string reference;   ///< blank for none
};

/// The text fields for `h`: status '*' when private, else ' '; the block
/// count is textBlocks + 1.
QwkHeaderText headerTextOf(const QwkHeader& h);

/// The header block: every text field cut or blank padded to its width, the
/// password field blank, the active flag 0xE1, the
/// conference number low byte first, the logical number zero and a blank
/// network tag.
QwkBlock encodeQwkHeader(const QwkHeaderText& fields);

}  // namespace korvan
