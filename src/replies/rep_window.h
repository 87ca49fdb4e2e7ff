#pragma once
/// Building a board's REP packet from the windows: a small window says
/// "Creating REP file" while the packet is built.

#include <string>

namespace korvan {

class Clock;
class OpenBoard;
class Services;

/// Builds the board's REP packet with the window showing. Returns 0: the
/// builder says itself why a build failed (an archiver's failure with its
/// last lines of error output), so the caller has nothing to add.
int buildRepShowingProgress(Services& services, const Clock& clock, const OpenBoard& board);

}  // namespace korvan
