/*
 * Checks the pure planning functions behind joining new mail into an area, which work on encoded
 * header records held in strings rather than on files. recordsOf turns a list of Msg into encoded
 * TMsgHdrRec bytes, and placedOf reads a plan's records back as Placed triples, so each table case
 * can be written as blocks in and blocks out. The trim and append planners return the records to
 * keep or write, plus the BlockMove copies for the text file. planConferenceFollow returns one
 * AreaFollow per area, and the last two tests cover rebuilding the area list and finding headers
 * whose area number differs.
 */
#include "msgbase/join_plan.h"

#include <gtest/gtest.h>

#include "msgbase/records.h"
#include "qwk/control_file.h"

namespace korvan {
namespace {

// A stored or new message as the plans see it.
struct Msg {
    // firstBlock and blocks become the header's FirstBlock and LastBlock, so blocks 0 gives a
    // LastBlock one below FirstBlock: {1, 0} is stored as 1..0 and counts as no text.
    long firstBlock;
    long blocks;
    bool kept = false;
    // This differs from the "05.03.1994" that the trim test passes as today, so messages left at
    // the default are ones the trim may drop.
    std::string importDate = "01.01.1994";
};

std::string recordsOf(const std::vector<Msg>& msgs) {
    std::string data;
    for (std::size_t i = 0; i < msgs.size(); ++i) {
        TMsgHdrRec h;
        // The index goes in as QwkNumber so that placedOf can tell which input message each output
        // record came from, even after records are dropped or moved.
        h.QwkNumber = static_cast<std::int16_t>(i);
        h.FirstBlock = static_cast<std::uint32_t>(msgs[i].firstBlock);
        h.LastBlock = static_cast<std::uint32_t>(msgs[i].firstBlock + msgs[i].blocks - 1);
        h.IsKept = msgs[i].kept;
        h.ImportDate = msgs[i].importDate;
        std::uint8_t p[kMsgHdrRecSize];
        encodeMsgHdrRec(h, p);
        data.append(reinterpret_cast<char*>(p), kMsgHdrRecSize);
    }
    return data;
}

// Which message a record came from and the blocks it now names.
struct Placed {
    int from;
    long firstBlock;
    long blocks;
    bool operator==(const Placed&) const = default;
};

// Only whole records are read, because of the division. blocks comes from textBlockCount rather
// than from LastBlock, so a record with no text reads back as 0 blocks.
std::vector<Placed> placedOf(const std::string& records) {
    std::vector<Placed> out;
    for (std::size_t i = 0; i < records.size() / kMsgHdrRecSize; ++i) {
        TMsgHdrRec h = decodeMsgHdrRec(recordAt<kMsgHdrRecSize>(records, i));
        out.push_back({h.QwkNumber, static_cast<long>(h.FirstBlock), textBlockCount(h)});
    }
    return out;
}

// gtest looks up PrintTo by argument type, so a failing EXPECT_EQ shows placements readably
// instead of as raw bytes.
void PrintTo(const Placed& p, std::ostream* os) {
    *os << "{msg " << p.from << " at " << p.firstBlock << " x" << p.blocks << "}";
}

}  // namespace

// This is defined in namespace korvan beside BlockMove, so argument-dependent lookup finds it. A
// move prints as from block, block count, then destination block.
void PrintTo(const BlockMove& m, std::ostream* os) {
    *os << "{" << m.fromBlock << " x" << m.blockCount << " -> " << m.toBlock << "}";
}

namespace {

TEST(JoinPlan, TrimKeepsWhatTheLimitAllows) {
    const std::string today = "05.03.1994";
    struct Case {
        const char* what;
        std::vector<Msg> stored;
        // textBlocks is the stored text file's length in blocks, newCount is the number of
        // messages about to be appended, and limit caps the non-kept messages together with the
        // new ones.
        long textBlocks, newCount, limit;
        bool dropsSome;
        std::vector<Placed> kept;
        std::vector<BlockMove> moves;
    };
    // In the second case, three stored messages plus one new make four against a limit of two, so
    // the two oldest go and message 2's one block moves from block 3 to block 0. In the last case,
    // three non-kept messages against a limit of one drop messages 0 and 1. The kept message 2
    // stays ahead of message 3, and their two blocks move together from block 2 to block 0.
    const std::vector<Case> cases = {
        {"under the limit nothing goes", {{0, 1}, {1, 1}, {2, 1}}, 3, 1, 10, false, {}, {}},
        {"the oldest go, the rest move to the front",
         {{0, 1}, {1, 2}, {3, 1}}, 4, 1, 2, true, {{2, 0, 1}}, {{3, 1, 0}}},
        {"the new ones count against the limit",
         {{0, 1}, {1, 1}, {2, 1}}, 3, 2, 3, true, {{2, 0, 1}}, {{2, 1, 0}}},
        {"messages imported today never go",
         {{0, 1, false, today}, {1, 1, false, today}, {2, 1, false, today}}, 3, 5, 1, false, {}, {}},
        {"a kept message before the cut moves first",
         {{0, 2, true}, {2, 1}, {3, 1}}, 4, 1, 1, true, {{0, 0, 2}}, {{0, 2, 0}, {4, 0, 2}}},
        {"kept messages do not count against the limit",
         {{0, 1, true}, {1, 1}}, 2, 1, 2, false, {}, {}},
        {"kept text cut short by the file copies what is there",
         {{0, 2, true}, {2, 1}, {3, 1}}, 1, 1, 1, true, {{0, 0, 2}}, {{0, 1, 0}, {1, 0, 2}}},
        {"a kept message among the survivors keeps its place",
         {{0, 1}, {1, 1}, {2, 1, true}, {3, 1}}, 4, 0, 1, true, {{2, 0, 1}, {3, 1, 1}}, {{2, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AreaTrimPlan plan = planAreaTrim(recordsOf(c.stored), c.textBlocks, c.newCount, c.limit, today);
        EXPECT_EQ(plan.dropsSome, c.dropsSome);
        EXPECT_EQ(placedOf(plan.keptRecords), c.kept);
        EXPECT_EQ(plan.textMoves, c.moves);
    }
}

TEST(JoinPlan, AppendPlacesNewTextAfterTheStoredText) {
    struct Case {
        const char* what;
        std::vector<Msg> incoming;
        long storedCount, textBlocks;
        std::vector<Placed> appended;
        std::vector<BlockMove> moves;
        long skipped;
    };
    // In the last case the stored text ends at kMaxAreaBlocks - 2. Message 1 needs two blocks and
    // would pass the last block, so it is skipped. Message 2 still fits, but it gets a move of its
    // own because the skip broke the run.
    const std::vector<Case> cases = {
        {"consecutive text is one run", {{0, 1}, {1, 2}}, 5, 10, {{0, 10, 1}, {1, 11, 2}}, {{0, 3, 10}}, 0},
        {"a gap in the scratch text starts a new run",
         {{0, 1}, {3, 1}}, 5, 10, {{0, 10, 1}, {1, 11, 1}}, {{0, 1, 10}, {3, 1, 11}}, 0},
        {"a message without text copies nothing", {{1, 0}}, 0, 10, {{0, 10, 0}}, {}, 0},
        {"an area that cannot number more skips the rest",
         {{0, 1}, {1, 1}}, kMaxAreaMessages - 1, 10, {{0, 10, 1}}, {{0, 1, 10}}, 1},
        {"a message past the last block is skipped and ends the run",
         {{0, 1}, {1, 2}, {3, 1}}, 0, kMaxAreaBlocks - 2,
         {{0, kMaxAreaBlocks - 2, 1}, {2, kMaxAreaBlocks - 1, 1}},
         {{0, 1, kMaxAreaBlocks - 2}, {3, 1, kMaxAreaBlocks - 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppendPlan plan = planAppend(recordsOf(c.incoming), c.storedCount, c.textBlocks);
        EXPECT_EQ(placedOf(plan.records), c.appended);
        EXPECT_EQ(plan.textMoves, c.moves);
        EXPECT_EQ(plan.skipped, c.skipped);
    }
}

TEST(JoinPlan, AreasFollowTheirConferences) {
    using Kind = AreaFollow::Kind;
    struct Case {
        const char* what;
        std::vector<TAreaRec> areas;
        std::vector<std::pair<std::string, std::string>> conferences;
        bool complete;
        std::vector<AreaFollow> plan;
    };
    // Matching goes by name. A conference missing from the list drops its area only when complete
    // says the list was read to its end. In the last case, two areas carrying the same cut name
    // are not paired with one conference: area 10 keeps its number and area 11 takes 12.
    const std::vector<Case> cases = {
        {"same number stays", {{"General", 1}}, {{"1", "General"}}, true, {{Kind::Stays, 0}}},
        {"new number renumbers", {{"General", 1}}, {{"5", "General"}}, true, {{Kind::Renumbered, 5}}},
        {"gone from a whole list drops", {{"General", 1}, {"Local", 2}}, {{"2", "Local"}}, true,
         {{Kind::Dropped, 0}, {Kind::Stays, 0}}},
        {"gone from a list cut short stays", {{"General", 1}}, {{"2", "Local"}}, false, {{Kind::Stays, 0}}},
        {"a number no area can have drops", {{"Big", 1}, {"Scan", 2}}, {{"40000", "Big"}, {"999", "Scan"}},
         true, {{Kind::Dropped, 0}, {Kind::Dropped, 0}}},
        {"a number line that is no number drops", {{"General", 1}}, {{"one", "General"}}, true,
         {{Kind::Dropped, 0}}},
        {"same cut names keep their numbers apart",
         {{"comp.os.linux", 10}, {"comp.os.linux", 11}},
         {{"10", "comp.os.linux.advocacy"}, {"12", "comp.os.linux.misc"}}, true,
         {{Kind::Stays, 0}, {Kind::Renumbered, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConferenceList list;
        list.valid = true;
        list.complete = c.complete;
        list.pairs = c.conferences;
        EXPECT_EQ(planConferenceFollow(c.areas, list), c.plan);
    }
}

TEST(JoinPlan, AreaListLosesDroppedAreasAndKeepsLastReadWithinHighMsg) {
    // A record's fields are name, number, LastRead, a flag and HighMsg. A number of -1 marks an
    // area as dropped.
    std::vector<TAreaRec> areas = {{"General", 1, 5, 1, 3}, {"Gone", -1, 0, 0, 0}, {"Local", 2, 1, 1, 4}};
    std::string kept = areaListWithoutDropped(areas);
    ASSERT_EQ(kept.size(), 2 * kAreaRecSize);
    // General's LastRead of 5 is cut down to its HighMsg of 3, while Local's 1 lies within its 4
    // and stays.
    EXPECT_EQ(decodeAreaRec(recordAt<kAreaRecSize>(kept, 0)), (TAreaRec{"General", 1, 3, 1, 3}));
    EXPECT_EQ(decodeAreaRec(recordAt<kAreaRecSize>(kept, 1)), (TAreaRec{"Local", 2, 1, 1, 4}));
    EXPECT_EQ(areaListWithoutDropped({{"Gone", -1, 0, 0, 0}}), "");
}

TEST(JoinPlan, HeadersStillNamingTheOldAreaAreFound) {
    struct Case {
        std::vector<std::int16_t> areaNums;
        long area;
        std::vector<std::size_t> positions;
    };
    // The expected positions are the indices of records whose AreaNum differs from the area asked
    // about. For {3, 4, 3, 7} and area 3 these are 1 and 3, and an empty file gives none.
    for (const Case& c : std::vector<Case>{{{3, 4, 3, 7}, 3, {1, 3}}, {{3, 3}, 3, {}}, {{}, 3, {}}, {{5, 5}, 3, {0, 1}}}) {
        std::string records;
        for (std::int16_t areaNum : c.areaNums) {
            TMsgHdrRec h;
            h.AreaNum = areaNum;
            std::uint8_t p[kMsgHdrRecSize];
            encodeMsgHdrRec(h, p);
            records.append(reinterpret_cast<char*>(p), kMsgHdrRecSize);
        }
        EXPECT_EQ(headersNamingAnotherArea(records, c.area), c.positions) << c.area << " of " << c.areaNums.size();
    }
}

}  // namespace
}  // namespace korvan
