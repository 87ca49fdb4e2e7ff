#pragma once
/// How KORVAN reaches a board for the mail run: where its packet is
/// fetched and where its REP packet goes. Kept in KORVAN.NET beside
/// SYSTEMS.INF, a text file of our own (README, Mail run):
///
///     # comment
///     [MYBBS]
///     url=ftps://bbs.example.org:990/qwk/
///     user=john
///     tls=explicit
///     packet=MYBBS.QWK
///     rep=MYBBS.REP
///     pin=sha256//<base64 of the SHA-256 of the server's public key>
///     timeout=60
///     warned=cleartext
///     sent=<REP fingerprint> <entry> <entry> ...
///
/// One section a board, named by its BBSID. `url` is the account's
/// directory (scheme ftp, ftps, http or https; a final "/"); `tls=explicit`
/// makes a ftp:// board switch to TLS before logging in (refused when the
/// server cannot); a URL given as ftpes:// is stored that way. `packet` and `rep` are paths below that directory.
/// `timeout` is how many seconds a transfer may go without a byte before
/// it fails (1-3600; default 60). `pin` trusts a certificate no authority signed; `sent` marks the REP
/// that went up, and the reply entries it held, until the next packet is
/// imported. Passwords are never stored here.

#include <string>
#include <vector>

#include "platform/disk.h"

namespace korvan {

constexpr const char* kBoardLinksFile = "KORVAN.NET";

struct BoardLink {
    std::string bbsId;
    std::string url;         ///< scheme://host[:port]/dir/
    std::string user;        ///< empty: the login of ~/.netrc
    bool explicitTls = false;
    std::string packet;      ///< default BBSID.QWK
    std::string rep;         ///< default BBSID.REP
    std::string pin;         ///< "sha256//..." or empty
    long timeout = 0;        ///< seconds without a byte; 0: the default
    bool cleartextWarned = false;
    std::string sentRep;     ///< fingerprint of the REP that went up; empty: none
    std::vector<long> sentEntries;  ///< reply entries sent since the last import
};

/// The parts of a board URL.
struct UrlParts {
    std::string scheme;  ///< lower case: ftp, ftps, http, https
    std::string user;    ///< from user@ (percent escapes decoded)
    std::string host;    ///< host[:port]
    std::string path;    ///< from the "/" after the host; "/" when none
};

/// Splits a URL; false with `err` set when it is not one KORVAN can use
/// (another scheme, no host, blanks or control characters, or a password
/// in it: passwords belong in ~/.netrc).
bool splitUrl(const std::string& url, UrlParts* parts, std::string* err);

/// The link a packet URL names ("ftp://john@bbs.example.org/MYBBS.QWK"):
/// the directory, the user, the packet's name; the BBSID is the packet
/// name's stem in upper case (at most 8 characters) and the REP is BBSID.REP.
/// A URL that ends in "/" names the directory only; it then needs
/// `bbsId`. False with `err` set when the URL cannot be used.
bool linkFromUrl(const std::string& url, const std::string& bbsId, BoardLink* link, std::string* err);

/// A link with the boards' defaults filled in: the account's root,
/// BBSID.QWK, BBSID.REP.
void applyDefaults(BoardLink* link);

/// Whether the link's password would cross the network in the clear.
bool isCleartext(const BoardLink& link);

/// The full URL of a file below the link's directory, each path segment
/// percent-encoded.
std::string fileUrl(const BoardLink& link, const std::string& relPath);

/// Reads KORVAN.NET; a missing file is an empty list. False with `err`
/// set when the file cannot be read or a line cannot be understood (the
/// line is named), so that a broken file is never overwritten by a save.
bool loadBoardLinks(const std::string& path, std::vector<BoardLink>* links, std::string* err,
                    FileSystem& fs);

/// Writes the whole list through a temporary file that takes the name
/// when it is complete (mode 0600).
bool saveBoardLinks(const std::string& path, const std::vector<BoardLink>& links, std::string* err,
                    FileSystem& fs);

/// The link of the BBSID in `links` (exact case), or nullptr.
BoardLink* findLink(std::vector<BoardLink>* links, const std::string& bbsId);

}  // namespace korvan
