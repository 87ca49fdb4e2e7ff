#pragma once
/// Writes a board's message base files directly, so reading code can be
/// tested on a known board: AREAS.INF records, and per area the header
/// records with their texts in QWK blocks.

#include <string>
#include <vector>

#include "msgbase/records.h"

namespace korvan::testing {

struct FixtureMessage {
    TMsgHdrRec header;   ///< FirstBlock/LastBlock are filled in
    std::string text;    ///< lines ended by 0xE3
};

/// Writes `dir`/AREAS.INF (dir ends in "/").
void writeAreaList(const std::string& dir, const std::vector<TAreaRec>& areas);
/// Writes `dir`/AREAn.HDR and AREAn.MSG with the messages in order.
void writeAreaMessages(const std::string& dir, int area, std::vector<FixtureMessage> messages);
/// Writes `path` (a SYSTEMS.INF) with the records in order.
void writeSystemsList(const std::string& path, const std::vector<TSystemRec>& systems);
/// A header with the usual fields set.
TMsgHdrRec fixtureHeader(int area, std::string from, std::string to, std::string subject);

}  // namespace korvan::testing
