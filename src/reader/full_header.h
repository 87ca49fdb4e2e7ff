#pragma once
/// The full-header view of a message: every header line the board sent in
/// HEADERS.DAT, as sent (the value decoded to CP437 per the message's
/// Utf8), or the QWK header's fields for a message that came without one.

#include <string>
#include <vector>

#include "msgbase/extended_header.h"
#include "msgbase/records.h"

namespace korvan {

class TWindow;
struct TRect;

/// The rows of the view at `width` columns: "Key: value", a value too long
/// for a row going on in rows indented by two blanks.
std::vector<std::string> fullHeaderLines(const ExtendedHeader& x, const TMsgHdrRec& h, int width);

/// A window over `bounds` listing fullHeaderLines; Esc closes it.
TWindow* makeFullHeaderWindow(const TRect& bounds, const ExtendedHeader& x, const TMsgHdrRec& h);

/// WhenWritten's time of day and time zone ("03:05 -0800" for
/// "20260116030515-0800  fe20"); empty when it does not read so.
std::string whenWrittenTime(const std::string& whenWritten);

}  // namespace korvan
