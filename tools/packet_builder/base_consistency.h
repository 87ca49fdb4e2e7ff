#pragma once
/// Checks that a board's message base holds together, whatever packet it
/// came from: decoded here from the record offsets, independently of
/// KORVAN's own record code. For tests that stop an import anywhere.

#include <string>
#include <vector>

namespace korvan::builder {

/// What is wrong with the base in `boardDir` (no trailing "/"); empty when
/// nothing is. Checked: every AREAn.HDR has its AREAS.INF record whose
/// HighMsg is its number of records, with LastRead not past it; AREAS.INF
/// names each area once; each header's area number is its file's; the
/// headers' text blocks lie inside AREAn.MSG and cover it exactly, in order
/// (no orphan blocks counted against the area); PERSONAL.DIR points at
/// stored messages; no scratch file of an unfinished join or rename is left;
/// each extended header (AREAn.HXI/HXD) lies in its file and belongs to its
/// own message.
std::vector<std::string> baseProblems(const std::string& boardDir);

}  // namespace korvan::builder
