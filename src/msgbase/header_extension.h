#pragma once
/// The extended headers of an area's messages (what a board sent in
/// HEADERS.DAT), stored beside the area's header file in two side files
/// that the base of earlier versions simply lacks:
///
/// AREAn.HXI, the index, 16 bytes a message, record k for message k of
/// AREAn.HDR (it may be shorter: a message past its end has none):
///    0 uint64 Offset of the entry in AREAn.HXD
///    8 uint32 Length of the entry (0: the message has none)
///   12 uint32 Check: FNV-1a (32 bits) of bytes 0-1 and 13-105 of the
///            message's AREAn.HDR record (number, date, time, names,
///            subject, which never change once stored); from that value
///            on, FNV-1a in 64 bits over the entry taken as little-endian
///            8-byte words (the last one padded with zeros), its two
///            halves xor-ed. A record whose check does not match its
///            message and entry (a base reordered by a version that knew
///            nothing of these files, a data file cut short) counts as none.
///
/// AREAn.HXD, the entries, back to back, only ever appended to or
/// rewritten whole under another name and renamed, like AREAn.MSG: an
/// entry is the message's HEADERS.DAT section as the board sent it (its
/// lines after "[hex]", at most kMaxSectionBytes), read with the same
/// care as the packet's file whenever it is shown.
///
/// An index or data file that is damaged or cut short yields no header for
/// the messages it no longer covers, never a wrong one past the check.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/records.h"
#include "platform/disk.h"
#include "platform/unique_fd.h"
#include "qwk/headers_dat.h"

namespace korvan {

constexpr std::size_t kHeaderIndexRecSize = 16;

/// "HXI" and "HXD": the extensions of an area's side files.
constexpr const char* kHeaderIndexExt = "HXI";
constexpr const char* kHeaderDataExt = "HXD";

/// The side files that go with a header file of another name (a scratch
/// AREAn.H$$ has AREAn.I$$ and AREAn.D$$): its stem with `ext`.
std::string sideFileOf(const std::string& headerPath, const char* ext);
constexpr const char* kScratchIndexExt = "I$$";
constexpr const char* kScratchDataExt = "D$$";

/// The check of a message's header record (see above), before the entry.
std::uint32_t headerRecordCheck(ConstRecordBytes<kMsgHdrRecSize> record);


/// An area's side files opened for reading: the index is read whole (16
/// bytes a message), an entry when it is asked for.
class HeaderExtensionReader {
public:
    HeaderExtensionReader(FileSystem& fs, std::string indexPath, std::string dataPath);
    /// False when the area has no side files (or they cannot be read).
    bool load();
    /// The raw entry of message `index` (0-based) whose header record is
    /// `record`; empty when it has none.
    std::string entry(std::size_t index, ConstRecordBytes<kMsgHdrRecSize> record) const;
    SectionFields fields(std::size_t index, ConstRecordBytes<kMsgHdrRecSize> record) const;

private:
    FileSystem& fs_;
    std::string indexPath_, dataPath_;
    std::string index_;
    UniqueFd data_;
    long long dataSize_ = 0;
};

/// Adds entries for messages appended to an area (or a scratch file of
/// one). The side files are made only when a first entry comes, so an area
/// whose messages bring none stays as earlier versions left it.
class HeaderExtensionWriter {
public:
    HeaderExtensionWriter(FileSystem& fs, std::string indexPath, std::string dataPath);
    /// Starts after `records` messages of the area's header file: an index
    /// that is longer (left by something that did not know it) is cut.
    bool begin(long records, std::string* err);
    /// The entry of the next message, whose header record has the check
    /// `recordCheck`; an empty one makes no record.
    void add(std::string_view entry, std::uint32_t recordCheck);
    /// Writes what was added; false with `err` naming the file.
    bool flush(std::string* err);
    /// Cuts both files back to where begin() found them.
    void undo();
    /// Bytes waiting for flush().
    std::size_t buffered() const { return index_.size() + data_.size(); }
    /// Whether the files exist now (were there or were made).
    bool present() const { return static_cast<bool>(indexFd_); }
    /// Forces both files to the disk.
    bool sync(std::string* err);

private:
    bool create(std::string* err);

    FileSystem& fs_;
    std::string indexPath_, dataPath_;
    UniqueFd indexFd_, dataFd_;
    long next_ = 0;               ///< the message the next add() is for
    long indexWritten_ = 0;       ///< records in the index file
    long long dataWritten_ = 0;   ///< bytes in the data file
    long long dataQueued_ = 0;    ///< bytes of it handed to the disk early
    long openedIndex_ = 0;
    long long openedData_ = 0;
    bool existed_ = false;
    std::string index_, data_;    ///< waiting to be written
};

/// Rewrites an area's side files to hold only the messages at `kept`
/// (0-based, ascending, of `records`, the header file as it was), in that
/// order, through "I$!"/"D$!" files renamed over them. No side files: true,
/// nothing done.
bool keepHeaderExtensions(FileSystem& fs, const std::string& indexPath, const std::string& dataPath,
                          std::string_view records, const std::vector<long>& kept, std::string* err);

}  // namespace korvan
