#pragma once
/// What joining new messages to an area does, decided from the header
/// records alone: which stored messages stay and where their text moves,
/// and which new messages are appended and from where their text comes.
/// MessageBase::joinArea carries the plan out on the files.

#include <string>
#include <string_view>
#include <vector>

namespace korvan {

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
};

/// Appends the messages of `scratchRecords` to an area of `storedCount`
/// messages whose text file holds `textBlocks` blocks, as far as the
/// area's limits allow.
AppendPlan planAppend(std::string_view scratchRecords, long storedCount, long textBlocks);

}  // namespace korvan
