/*
 * Reads one board message once into a ShownMessage; fullHeader then lays the extended from, to and
 * subject over a copy of the stored header.
 */
#include "outgoing/shown_message.h"

#include "outgoing/open_board.h"
#include "platform/file_system.h"

namespace korvan {

std::optional<TMsgHdrRec> ShownMessage::fullHeader() const {
    if (!header) return std::nullopt;
    TMsgHdrRec h = *header;
    h.FromName = shownField(extended, extended.from, h.FromName);
    h.ToName = shownField(extended, extended.to, h.ToName);
    h.Subject = shownField(extended, extended.subject, h.Subject);
    return h;
}

ShownMessage readShownMessage(const OpenBoard& board, int area, long n) {
    const MessageBase& base = board.base();
    ShownMessage m;
    m.area = area;
    m.number = n;
    m.areaName = board.areaName(area);
    m.headerPath = base.headerPath(area);
    m.textPath = base.textPath(area);
    TMsgHdrRec h;
    // Number 0 is never read, so header and extended stay empty.
    if (n != 0 && base.readHeader(area, n, &h)) {
        m.header = h;
        m.extended = base.extendedHeader(area, n);
    }
    // A text file that exists with an unreadable header gives empty text, not none.
    if (fileExists(base.fs(), m.textPath)) m.text = m.header ? base.readText(area, *m.header) : std::string();
    return m;
}

}  // namespace korvan
