/*
 * Works out from header and area records alone what an import does to an area, without opening any
 * file. planAreaTrim picks the stored messages that go and lists the text moves that close the
 * gaps. planAppend renumbers the blocks of scratch messages to follow the area's text.
 * planConferenceFollow and areaListWithoutDropped settle how AREAS.INF follows a conference list.
 * Header records are counted as the whole records a buffer holds, so a partial record at its end
 * is left out.
 */
#include "msgbase/join_plan.h"

#include <algorithm>

#include "msgbase/records.h"
#include "qwk/control_file.h"

namespace korvan {
namespace {

long recordCount(std::string_view records) { return static_cast<long>(records.size() / kMsgHdrRecSize); }

TMsgHdrRec headerAt(std::string_view records, long index) {
    return decodeMsgHdrRec(recordAt<kMsgHdrRecSize>(records, static_cast<std::size_t>(index)));
}

}  // namespace

AreaTrimPlan planAreaTrim(std::string_view storedRecords, long textBlocks, long newCount, long limit,
                          const std::string& today) {
    AreaTrimPlan plan;
    long storedCount = recordCount(storedRecords);
    long keptCount = 0;
    for (long index = 0; index < storedCount; ++index)
        keptCount += msgHdrIsKept(recordAt<kMsgHdrRecSize>(storedRecords, static_cast<std::size_t>(index))) ? 1 : 0;
    // Kept messages are outside the limit but not outside the area's capacity: with 3 kept, at
    // most kMaxAreaMessages - 3 others may stay or arrive.
    limit = std::min(limit, kMaxAreaMessages - keptCount);
    // The newest message that goes; -1 when none does.
    long lastDropped = storedCount - 1;
    // Walks back from the newest, counting only messages not kept. Example: five stored, none kept
    // or from today, newCount 2, limit 4. Index 4 makes 3 and index 3 makes 4, then index 2 makes
    // 5 > 4 and stops the walk, so indices 0 to 2 go. A message imported today is counted but
    // never stops the walk. A walk that never stops ends at -1.
    for (long counted = 0; lastDropped >= 0; --lastDropped) {
        TMsgHdrRec header = headerAt(storedRecords, lastDropped);
        if (header.IsKept) continue;
        if (++counted + newCount > limit && header.ImportDate != today) break;
    }
    // True exactly when the walk stopped, since it stops only on a message not kept; at -1 the
    // loop does not run.
    for (long index = 0; index <= lastDropped && !plan.dropsSome; ++index)
        plan.dropsSome = !headerAt(storedRecords, index).IsKept;
    if (!plan.dropsSome) return plan;

    // Only block numbers change in a record that stays.
    long nextBlock = 0;
    auto keep = [&](long index, long shift) {
        TMsgHdrRec header = headerAt(storedRecords, index);
        std::string raw(storedRecords.substr(static_cast<std::size_t>(index) * kMsgHdrRecSize, kMsgHdrRecSize));
        setMsgHdrBlocks(mutableRecordAt<kMsgHdrRecSize>(raw, 0),
                        static_cast<std::uint32_t>(header.FirstBlock - shift),
                        static_cast<std::uint32_t>(header.FirstBlock - shift + textBlockCount(header) - 1));
        plan.keptRecords += raw;
        plan.keptIndices.push_back(index);
    };
    for (long index = 0; index <= lastDropped; ++index) {
        TMsgHdrRec header = headerAt(storedRecords, index);
        if (!header.IsKept) continue;
        long from = header.FirstBlock;
        // A record naming blocks past the text file's end has its copy clipped, down to 0 blocks.
        // nextBlock still advances by the full count.
        long blocks = std::min(textBlockCount(header), std::max(0L, textBlocks - from));
        plan.textMoves.push_back({from, blocks, nextBlock});
        keep(index, from - nextBlock);
        nextBlock += textBlockCount(header);
    }
    // Everything from the first message after the cut to the file's end moves as one run. Example:
    // a kept message at blocks 3-4, the next message after the cut at block 7, and 12 blocks in
    // all give the moves {3,2,0} and {7,5,2}. The later records then shift down by 5.
    long cutBlock = lastDropped + 1 < storedCount ? headerAt(storedRecords, lastDropped + 1).FirstBlock : textBlocks;
    plan.textMoves.push_back({cutBlock, std::max(0L, textBlocks - cutBlock), nextBlock});
    for (long index = lastDropped + 1; index < storedCount; ++index) keep(index, cutBlock - nextBlock);
    return plan;
}

// Example: 10 blocks stored, scratch messages at blocks 0 (2 blocks) and 2 (3 blocks). This gives
// one run {0,5,10} and headers set to 10-11 and 12-14.
AppendPlan planAppend(std::string_view scratchRecords, long storedCount, long textBlocks) {
    AppendPlan plan;
    long nextBlock = textBlocks;  // where the next message's text goes
    // Text is copied in runs of consecutive messages that fit.
    BlockMove run{0, 0, textBlocks};
    auto endRun = [&] {
        if (run.blockCount > 0) plan.textMoves.push_back(run);
        run.blockCount = 0;
        run.toBlock = nextBlock;
    };
    for (long index = 0; index < recordCount(scratchRecords); ++index) {
        TMsgHdrRec header = headerAt(scratchRecords, index);
        long blocks = textBlockCount(header);
        long records = storedCount + recordCount(plan.records);
        // Counts stored messages plus those already appended. A message that does not fit is
        // skipped and its text is not copied, yet later, smaller ones may still fit.
        if (records + 1 > kMaxAreaMessages || nextBlock + blocks > kMaxAreaBlocks) {
            ++plan.skipped;
            endRun();
            continue;
        }
        // A gap in the scratch text, such as records out of block order, starts a new run.
        if (run.blockCount > 0 && run.fromBlock + run.blockCount != static_cast<long>(header.FirstBlock)) endRun();
        if (run.blockCount == 0) {
            run.fromBlock = header.FirstBlock;
            run.toBlock = nextBlock;
        }
        run.blockCount += blocks;
        header.FirstBlock = static_cast<std::uint32_t>(nextBlock);
        header.LastBlock = static_cast<std::uint32_t>(nextBlock + blocks - 1);
        nextBlock += blocks;
        std::uint8_t raw[kMsgHdrRecSize];
        encodeMsgHdrRec(header, raw);
        plan.records.append(reinterpret_cast<const char*>(raw), kMsgHdrRecSize);
        plan.appendedIndices.push_back(index);
    }
    endRun();
    return plan;
}

// Each area gathers the numbers of every other record with its name, so conferenceNumberOf can
// tell same-named areas apart.
std::vector<AreaFollow> planConferenceFollow(const std::vector<TAreaRec>& areas, const ConferenceList& list) {
    std::vector<AreaFollow> plan;
    plan.reserve(areas.size());
    for (std::size_t index = 0; index < areas.size(); ++index) {
        long current = areas[index].AreaNum;
        // Numbers of other areas stored under the same (cut) name.
        std::vector<long> taken;
        for (std::size_t other = 0; other < areas.size(); ++other)
            if (other != index && areas[other].AreaName == areas[index].AreaName)
                taken.push_back(areas[other].AreaNum);
        long number = conferenceNumberOf(list, areas[index].AreaName, current, taken);
        AreaFollow follow;
        // A list cut short cannot tell that a conference is gone.
        if (number < 0 && !list.complete)
            follow.kind = AreaFollow::Kind::Stays;
        else if (number < 0 || number > 32767 || number == kScanArea)
            follow.kind = AreaFollow::Kind::Dropped;
        else if (number != current)
            follow = {AreaFollow::Kind::Renumbered, number};
        // A number equal to the current one leaves the default Stays.
        plan.push_back(follow);
    }
    return plan;
}

std::string areaListWithoutDropped(const std::vector<TAreaRec>& areas) {
    std::string kept;
    std::uint8_t raw[kAreaRecSize];
    // rec is a copy, so the LastRead clamp changes only the encoded output.
    for (TAreaRec rec : areas) {
        if (rec.AreaNum == -1) continue;
        if (rec.LastRead > rec.HighMsg) rec.LastRead = rec.HighMsg;
        encodeAreaRec(rec, raw);
        kept.append(reinterpret_cast<const char*>(raw), kAreaRecSize);
    }
    return kept;
}

std::vector<std::size_t> headersNamingAnotherArea(std::string_view records, long area) {
    std::vector<std::size_t> positions;
    for (std::size_t index = 0; index < records.size() / kMsgHdrRecSize; ++index)
        if (msgHdrAreaNum(recordAt<kMsgHdrRecSize>(records, index)) != area) positions.push_back(index);
    return positions;
}

}  // namespace korvan
