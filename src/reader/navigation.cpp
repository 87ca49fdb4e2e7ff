/*
 * Finds the next unread message across the board's areas. nextUnread reads the area list, tries
 * the current area first, then walks the other areas in list order and wraps to the start,
 * skipping the scan-result area. firstUnreadIn gives one area's first message after LastRead.
 * Message numbers are compared as 16-bit unsigned values.
 */
#include "reader/navigation.h"

#include <cstdint>
#include <vector>

#include "msgbase/message_base.h"

namespace korvan {
namespace {

// Keeps only the low 16 bits, so 65537 compares as 1.
std::uint16_t u16(long v) { return static_cast<std::uint16_t>(v); }

// The first message after LastRead that exists, when there is one.
std::optional<long> firstUnreadIn(const MessageBase& base, const TAreaRec& r) {
    long count = base.messageCount(r.AreaNum);
    long j = u16(r.LastRead) + 1;
    long high = u16(r.HighMsg);
    // Example: LastRead 10, HighMsg 20, count 8 gives j = 11 > 8, so j becomes 21 and nothing is
    // returned.
    if (j > count && j <= high) j = high + 1;  // past the header file: none of them exist
    if (j <= high) return j;
    return std::nullopt;
}

}  // namespace

std::optional<MessagePlace> nextUnread(const MessageBase& base, MessagePlace from) {
    std::vector<TAreaRec> areas;
    if (!base.readAreas(&areas) || areas.empty()) return std::nullopt;
    std::size_t start = static_cast<std::size_t>(base.areaIndex(from.area));
    // An area index outside the list starts the walk at the first area; a negative index becomes
    // huge when cast, so it falls back the same way.
    if (start >= areas.size()) start = 0;
    const TAreaRec& here = areas[start];
    if (u16(from.msg) <= u16(here.HighMsg)) {
        if (auto j = firstUnreadIn(base, here)) return MessagePlace{here.AreaNum, *j};
    }
    std::size_t i = start;
    do {
        i = (i + 1) % areas.size();
        const TAreaRec& r = areas[i];
        // The loop ends on the starting area, so that area is looked at again under this test.
        if (u16(r.LastRead) < u16(r.HighMsg) && r.AreaNum != kScanArea) {
            if (auto j = firstUnreadIn(base, r)) return MessagePlace{r.AreaNum, *j};
        }
    } while (i != start);
    return std::nullopt;
}

}  // namespace korvan
