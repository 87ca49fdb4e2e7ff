#pragma once
/// A stored message as a command takes it from the message window: what
/// reply, forward, print and export need, read once, so that they work on
/// a message rather than on the window that shows it.

#include <optional>
#include <string>

#include "msgbase/extended_header.h"
#include "msgbase/records.h"

namespace korvan {

class OpenBoard;

struct ShownMessage {
    int area = 0;          ///< the area it is read in (the scan result too)
    long number = 0;       ///< its number there, 1-based
    std::string areaName;  ///< the area's conference name
    std::optional<TMsgHdrRec> header;  ///< none when the message cannot be read
    std::optional<std::string> text;   ///< none when the area's text file is missing
    ExtendedHeader extended;           ///< what the board sent beyond the QWK header
    std::string headerPath;            ///< the area's files, named when they fail
    std::string textPath;

    /// `header` with the full names and subject the board sent, in CP437:
    /// what the user sees and what is built from it (the quote header, the
    /// "Re: " subject, print and export). Never written back to the base.
    std::optional<TMsgHdrRec> fullHeader() const;
};

/// Message `n` of `area` on the board.
ShownMessage readShownMessage(const OpenBoard& board, int area, long n);

}  // namespace korvan
