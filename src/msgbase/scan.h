#pragma once
/// Scanning a board for a text: every matching message is copied into the
/// scan-result area 999 (AREA999.HDR/.MSG), which gets its own record in
/// AREAS.INF only when the whole result was written.

#include <string>
#include <vector>

#include "msgbase/message_base.h"

namespace korvan {

struct ScanQuery {
    std::string text;
    bool subjects = true;
    bool bodies = true;
    bool caseSensitive = false;
};

struct ScanOutcome {
    enum class Status {
        Found,        ///< area 999 holds `found` messages and is listed
        NotFound,     ///< nothing matched; no area 999 is left
        NoAreaList,   ///< all areas asked for, AREAS.INF unreadable
        WriteFailed,  ///< `failedPath` could not be written; no area 999 is left
    };
    Status status = Status::NotFound;
    long found = 0;
    std::string failedPath;
};

/// Whether one line of text (at most 255 characters are looked at) or a
/// subject holds `needle`; without `caseSensitive` the letters a-z of the
/// haystack count as upper case and `needle` must already be upper-cased.
bool scanLineMatches(std::string_view line, std::string_view needle, bool caseSensitive);

/// Removes the previous result, scans `area` (or every area of AREAS.INF in
/// file order with `allAreas`; area 999 itself never) and lists the result.
/// An empty text scans nothing and reports NotFound.
ScanOutcome scanBoard(MessageBase& base, const ScanQuery& query, bool allAreas, int area);

}  // namespace korvan
