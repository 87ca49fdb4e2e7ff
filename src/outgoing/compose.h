#pragma once
/// What writing a message starts from: the subject and initials of a
/// reply, its area, the quote header template QWKQUOTE.TXT, and adding
/// lines to the user's text files.

#include <string>
#include <vector>

#include "msgbase/extended_header.h"
#include "msgbase/records.h"
#include "platform/disk.h"

namespace korvan {

class MessageBase;
class UserPort;

constexpr const char* kQuoteTemplate = "QWKQUOTE.TXT";

/// "Re: " + the subject (blanks around it removed, cut to `width`), unless
/// it already starts with "Re". A full subject the board sent is cut to
/// what a reply keeps (kLongFieldLength); the QWK header's one to its 25
/// columns.
std::string replySubject(const std::string& subject, std::size_t width = 25);

/// The conference a reply to `quoted`, read in `currentArea`, goes to:
/// the area itself, or in the scan result the area the message was found
/// in (its header keeps it). -1 when there is none to reply to (a scan
/// result whose header names the scan result again).
int replyArea(int currentArea, const TMsgHdrRec& quoted);

/// The number of the message `quoted` on the board, for a reply's
/// reference: the base keeps its low 16 bits, and a board that sent
/// "ExportedFrom: <id> <area> <number>" for it gives the whole number when
/// its low bits agree. 0 when there is none.
std::uint32_t answeredNumber(const TMsgHdrRec& quoted, const ExtendedHeader& extended);

/// The first letter of every word of `name`: "John Q. Public" gives "JQP".
std::string quoteInitials(const std::string& name);

/// The template lines with %D, %F, %T and %S (either case) replaced by the
/// quoted message's date, sender, addressee and subject; a line that a
/// field would take past 80 characters is ended before the field.
std::vector<std::string> expandQuoteHeader(const std::vector<std::string>& templ, const TMsgHdrRec& quoted);

/// Appends `lines` with CR LF to `path` (made when missing; never through
/// a link). False, with the reason in `err`, when it cannot be written.
bool appendLines(FileSystem& fs, const std::string& path, const std::vector<std::string>& lines, std::string* err);

/// Appends CP437 `lines` to the user's text file `path` (QWKTAGL.TXT) in
/// the encoding and line ends the file already has (CP437 with CR LF when
/// it is new), so that a UTF-8 file stays UTF-8; a last line without its
/// line end gets one first. False, with the reason in `err`, when it
/// cannot be written.
bool appendUserLines(FileSystem& fs, const std::string& path, const std::vector<std::string>& lines,
                     std::string* err);

}  // namespace korvan
