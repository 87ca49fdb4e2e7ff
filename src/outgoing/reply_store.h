#pragma once
/// What the user writes for a board waits in the board's WORK directory
/// until the REP packet is built: an entry n is the header n.HDR (one
/// 402-byte record) and its text n.OUT (CR LF lines; may be missing).
/// An entry with a marker n.DRF is a draft: kept, listed, never sent until
/// it is edited and sent. A marker holding "N" has not been announced yet.
/// An entry with a marker n.SNT went up to the board in a REP: it stays
/// listed until the next packet is imported and is never put into a REP
/// again; saving the entry anew (an edit) takes the mark away.
/// Nothing in WORK is reached through a symbolic link: a WORK that is a
/// link is refused, and entries whose files are links are skipped.
/// The header record, little-endian, strings length-prefixed in CP437:
///     0 26 From        26 26 To          52 26 Subject     78 61 Tagline
///   139  2 Area (signed 16-bit)          141 10x26 Copies (private copies)
///   401  1 Private
/// What the record cannot hold follows it in n.HDR, only when there is
/// any: CP437 lines "Key: value" ended by CR LF, unknown keys ignored.
///   Subject, To   the whole field when longer than its 25 characters;
///                 taken only while it starts with the record's cut form
///   In-Reply-To   the Message-ID of the message answered
///   Reference     the number of the message answered on the board
///   Door-Command  a line for the door's TODOOR.EXT: the entry is an area
///                 command to a door that takes them so, not a message
/// The whole file is written under a temporary name and renamed, so the
/// record and its lines are always of one save. Earlier versions read the
/// record alone, and what they wrote opens here unchanged.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace korvan {

struct TConfigRec;
class OpenBoard;
class UserPort;

constexpr std::size_t kReplyHeaderSize = 402;
constexpr std::size_t kReplyCopies = 10;
/// The longest addressee and subject a message keeps: the board's own
/// editor takes titles of up to 70 characters, and a QWKE kludge line of
/// that length still fits a line of the packet.
constexpr std::size_t kLongFieldLength = 70;
using ReplyHeaderRecord = std::array<std::uint8_t, kReplyHeaderSize>;

struct TReplyHeader {
    std::string From;
    std::string To;       ///< whole; the record keeps 25 characters
    std::string Subject;  ///< whole; the record keeps 25 characters
    std::string Tagline;
    std::int16_t Area = 0;
    std::array<std::string, kReplyCopies> Copies;
    bool Private = false;
    std::string InReplyTo;    ///< Message-ID of the message answered; empty for none
    std::uint32_t Reference = 0;  ///< number of the message answered; 0 for none
    std::string DoorCommand;  ///< a TODOOR.EXT line; empty for a message
};

/// The record: every string cut to its field, bytes past a length zero.
ReplyHeaderRecord encodeReplyHeader(const TReplyHeader& header);
/// The fields of a record; a length byte larger than its field is clamped.
TReplyHeader decodeReplyHeader(const ReplyHeaderRecord& record);
/// n.HDR's bytes: the record, then the lines of what it cannot hold.
std::string encodeReplyHeaderFile(const TReplyHeader& header);
/// n.HDR's fields; false when `bytes` is shorter than a record. Lines that
/// do not decode are passed over.
bool decodeReplyHeaderFile(std::string_view bytes, TReplyHeader* header);

/// One board's reply store. The directory is made by whoever opens the
/// board; writing an entry makes it when it is missing.
class ReplyStore {
public:
    /// `workDir`: the board directory's WORK, with or without a final "/".
    /// Every file step goes through `fs`.
    explicit ReplyStore(const std::string& workDir, FileSystem& fs);

    const std::string& dir() const { return dir_; }
    std::string headerPath(long n) const;
    std::string textPath(long n) const;
    std::string draftPath(long n) const;
    std::string sentPath(long n) const;

    /// Why the store cannot be used (WORK is a symbolic link); empty when
    /// it can. Every write refuses such a store, and it lists no entries.
    std::string problem() const;

    /// The entries' numbers (n.HDR files that are not directories), in
    /// the directory's order. An entry whose header or text is a symbolic
    /// link is left out, and its header's name goes to `skipped`.
    /// `err`, when given, gets why the directory could not be listed (a
    /// missing one is no failure).
    std::vector<long> entries(std::vector<std::string>* skipped = nullptr, std::string* err = nullptr) const;
    /// The entries a REP built now holds: neither drafts nor sent, in the
    /// directory's order. `err` as for entries, and why a marker could not
    /// be looked at (the list is then empty).
    std::vector<long> readyEntries(std::string* err = nullptr) const;
    /// The entries marked sent.
    std::vector<long> sentEntries() const;
    /// sentState tells a failing disk (false, `err` set) from an answer.
    bool sentState(long n, bool* sent, std::string* err) const;
    /// Marks the entries sent (on the disk before it returns).
    [[nodiscard]] bool markSent(const std::vector<long>& numbers, std::string* err);
    /// Removes entry n: its text first, then its header, then its sent
    /// mark, so a kill midway leaves no text that would come back as a
    /// draft, nor a mark that a new entry n would inherit.
    [[nodiscard]] bool removeEntry(long n, std::string* err);
    /// The smallest n >= 1 with neither n.HDR, nor a leftover text n.OUT,
    /// nor a draft or sent marker: a new entry starts empty and never takes over
    /// what an earlier one left.
    long nextFreeNumber() const;
    /// n.HDR's record and the lines after it; false when it cannot be
    /// opened, is a link or is shorter than a record.
    /// `err`, when given, gets the reason when the disk failed (not for a
    /// missing, linked or short header).
    bool readHeader(long n, TReplyHeader* header, std::string* err = nullptr) const;
    bool isDraft(long n) const;
    /// isDraft that tells a failing disk (false, `err` set) from an answer.
    bool draftState(long n, bool* draft, std::string* err) const;

    enum class EntryState { Ready, Draft };
    /// Saves the text and the header of entry n as one step: both are
    /// written to temporary files first and then take their names, so a
    /// failure (a full disk) leaves the entry, its text and its draft
    /// state as they were. Ready removes a draft marker, Draft sets one.
    [[nodiscard]] bool saveEntry(long n, const TReplyHeader& header, std::string_view text, EntryState state,
                                 std::string* err);
    /// Texts without a header (left by a program that was killed) become
    /// drafts with `header`, so nothing left is lost or silently taken
    /// into a new message. Returns their numbers.
    std::vector<long> adoptLeftovers(const TReplyHeader& header);
    /// The drafts not announced yet; they count as announced afterwards.
    std::vector<long> takeNewDrafts();
    /// Writes n.HDR through a temporary file and a rename, so a failure (a
    /// full disk) leaves the entry as it was and a link is replaced, not
    /// followed.
    [[nodiscard]] bool writeHeader(long n, const TReplyHeader& header, std::string* err);
    /// Writes n.OUT the same way.
    [[nodiscard]] bool writeText(long n, const std::string& text, std::string* err);

private:
    bool writable(std::string* err) const;

    FileSystem& fs_;
    std::string dir_;
};

/// A control message (ADD, DROP, a file request) to the door: an entry
/// with only a header, from the board's user name, private, under the next
/// free number. Shows "Error generating control message." when it cannot
/// be written. Returns the entry's number, 0 on failure.
/// `doorCommand`, when given, makes it an area command that leaves in
/// TODOOR.EXT instead of as a message.
long writeControlMsg(UserPort& port, OpenBoard& board, const std::string& to, const std::string& subject,
                     std::int16_t area, const std::string& doorCommand = {});

/// At start: in every board's WORK under `config`'s message base, texts
/// left without a header become drafts (from the board's user, to ALL),
/// and the boards holding drafts not announced yet are returned, each
/// once.
std::vector<std::string> boardsWithNewDrafts(const TConfigRec& config, const std::string& systemsPath,
                                             FileSystem& fs);

/// The reply list's line of an entry: the number (two digits at least),
/// a blank, the addressee of a private entry or else `areaName`, cut or
/// padded to 29 characters, a blank and the subject.
std::string replyListLine(long n, const TReplyHeader& header, const std::string& areaName, bool draft = false);

/// The mark of a draft in the reply list, in the current language.
std::string draftMark();

}  // namespace korvan
