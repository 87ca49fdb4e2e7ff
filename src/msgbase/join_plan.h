#pragma once
/// What taking in a packet does to a message base, decided from records
/// alone: which stored messages stay and where their text moves, which new
/// messages are appended and from where their text comes, and which areas
/// follow their conference to a new number or go. MessageBase carries the
/// plans out on the files.

#include <string>
#include <string_view>
#include <vector>

namespace korvan {

struct ConferenceList;
struct TAreaRec;

/// A run of text blocks copied from one text file to another.
struct BlockMove {
    long fromBlock = 0;
    long blockCount = 0;
    long toBlock = 0;

    bool operator==(const BlockMove&) const = default;
};

/// The stored messages of an area cut back to make room for new ones.
struct AreaTrimPlan {
    /// False when every stored message stays: the files stay untouched.
    bool dropsSome = false;
    /// The header records that stay, in order, their block numbers set to
    /// where their text lands in the rewritten text file.
    std::string keptRecords;
    /// The text of the rewritten file: the kept messages from before the
    /// cut first, then everything from the first message after the cut on.
    std::vector<BlockMove> textMoves;
    /// The 0-based positions of the records that stay, in order.
    std::vector<long> keptIndices;
};

/// From the newest back, the first message over `limit` (counting the
/// `newCount` new ones) that was not imported `today` goes, and every older
/// one with it, except those the user keeps: they never expire and do not
/// count against the limit. `storedRecords` is the area's header file read
/// whole, `textBlocks` the blocks in its text file.
AreaTrimPlan planAreaTrim(std::string_view storedRecords, long textBlocks, long newCount, long limit,
                          const std::string& today);

/// New messages appended to an area after its stored ones.
struct AppendPlan {
    /// The header records to append, their block numbers set to where their
    /// text lands in the area's text file.
    std::string records;
    /// Runs of scratch text to copy, in order; a message that does not fit
    /// ends a run.
    std::vector<BlockMove> textMoves;
    /// New messages left out because the area could not number or hold them.
    long skipped = 0;
    /// The 0-based positions in the scratch records of those appended.
    std::vector<long> appendedIndices;
};

/// Appends the messages of `scratchRecords` to an area of `storedCount`
/// messages whose text file holds `textBlocks` blocks, as far as the
/// area's limits allow.
AppendPlan planAppend(std::string_view scratchRecords, long storedCount, long textBlocks);

/// What becomes of one area when the base follows a conference list.
struct AreaFollow {
    enum class Kind { Stays, Renumbered, Dropped };
    Kind kind = Kind::Stays;
    long newNumber = 0;  ///< for Renumbered

    bool operator==(const AreaFollow&) const = default;
};

/// One decision per record of `areas` (AREAS.INF in order): an area whose
/// conference has another number in `list` is renumbered; one whose
/// conference is gone, or whose number an area cannot have, is dropped;
/// a list cut short drops nothing. Areas stored under the same cut name
/// keep their numbers apart.
std::vector<AreaFollow> planConferenceFollow(const std::vector<TAreaRec>& areas, const ConferenceList& list);

/// AREAS.INF once dropped areas (AreaNum -1) are gone: the other records
/// encoded in order, a LastRead past HighMsg brought down to it.
std::string areaListWithoutDropped(const std::vector<TAreaRec>& areas);

/// The positions of the header records (a header file read whole) whose
/// AreaNum is not `area`: after a renumbering they still name the old one.
std::vector<std::size_t> headersNamingAnotherArea(std::string_view records, long area);

}  // namespace korvan
