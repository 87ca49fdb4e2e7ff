#pragma once
/// Building a board's REP packet from the windows: a small window says
/// "Creating REP file" while the packet is built.

#include <string>

namespace korvan {

class Services;

/// Builds the REP packet of `bbsId` with the window showing; returns the
/// builder's result (0, or the archiver's status).
int buildRepShowingProgress(Services& services, const std::string& bbsId);

}  // namespace korvan
