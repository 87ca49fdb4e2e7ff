#pragma once
/// The REP packet of a board: every entry of its reply store as QWK
/// message blocks in BBSID.MSG (block 0 the BBSID, then per message a
/// header block and its text with 0xE3 for each line end), packed by the
/// board's archiver into RepPath + BBSID + ".REP".
/// Beside it, only when something needs them:
/// - HEADERS.DAT, for messages whose addressee or subject is longer than
///   the header's 25 characters or that answer a message with a
///   Message-ID: per message a section "[hex]" (the offset of its header
///   block in BBSID.MSG, lower-case hex) with "To: ", "Subject: " and
///   "In-Reply-To: " lines, CP437, CR LF. A door that speaks QWKE about a
///   message the board sent no extended header for gets "To: " and
///   "Subject: " kludge lines at the top of the text instead, where a
///   field is longer than 25 characters.
/// - TODOOR.EXT, the area changes for a door that speaks QWKE.

#include <string>
#include <vector>

#include "qwk/message_block.h"
#include "outgoing/reply_store.h"

namespace korvan {

class Clock;
class OpenBoard;
class UserPort;
struct DateTime;
struct TConfigRec;

/// The line every sent message carries after its footer, kept scrambled in
/// the program and unscrambled here.
std::string fixedLine();

/// The text of an entry as it is sent: its own lines, an empty line, then
/// (unless it is a REQUEST) FOOTER.TXT's lines, the fixed line and, with
/// `generateTagline`, the tear line and the tagline line. A line longer
/// than 255 characters goes on in as many lines as it needs; NUL bytes
/// become blanks.
std::vector<std::string> sentLines(const TReplyHeader& header, const std::vector<std::string>& text,
                                   const std::vector<std::string>& footer, bool generateTagline);

/// The kludge lines a door that speaks QWKE takes long fields from, for a
/// message to `to`: none when every field fits the header, else "To: "
/// and "Subject: " lines for those that do not, and an empty line.
std::vector<std::string> qwkeKludgeLines(const TReplyHeader& header, const std::string& to);

/// The HEADERS.DAT section of a message to `to` whose header block starts
/// at `offset` in BBSID.MSG; empty when the header holds all of it.
std::string repHeaderSection(std::size_t offset, const TReplyHeader& header, const std::string& to);

/// Appends one message to `out`: its header block (addressee `to`, date
/// and time `when`, the number of the message answered) and the text
/// blocks of `lines`.
void appendRepMessage(std::string* out, const TReplyHeader& header, const std::string& to, const DateTime& when,
                      const std::vector<std::string>& lines);

/// Builds the board's REP packet under a temporary name and renames it over
/// the old one, which stays when packing fails. 0 when nothing was packed
/// or the archiver succeeded, else the archiver's status. Every error is
/// shown through `port`, an archiver's with its last lines of error
/// output; the reply store is never changed.
/// Each message is dated by `clock` at the time it is packed. The user
/// name, archiver and control name are the board's as it was opened.
/// Every file step goes through the board's file system.
int buildRep(UserPort& port, const TConfigRec& config, const Clock& clock, const OpenBoard& board);

}  // namespace korvan
