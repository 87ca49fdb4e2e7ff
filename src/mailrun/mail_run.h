#pragma once
/// The mail run of one board: send the REP packet that waits for it, fetch
/// the new packet into the QWK directory and import it.
///
/// The packet is downloaded to BBSID.PART in the QWK directory and takes
/// its real name only when it is complete and opens as a packet (an archive
/// holding CONTROL.DAT); a name already there is never overwritten: the
/// new packet becomes .QW0, .QW1, ... as boards name their packets. A part
/// left by a failed run is continued when the server allows it.
///
/// A REP that went up is marked sent in KORVAN.NET with the reply entries it
/// held; the next imported packet clears those entries (and the import
/// deletes the REP), and the same REP is not sent twice meanwhile. A failed
/// upload keeps the REP and the replies and fetches nothing, since the
/// import would delete the REP.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "intake/packet_intake.h"
#include "mailrun/board_link.h"
#include "mailrun/transfer.h"

namespace korvan {

struct TConfigRec;
class Clock;
class UserPort;

struct MailRunHooks {
    /// Asks for the password of `user` at `host` (no echo); false with
    /// `err` set when there is no one to ask.
    std::function<bool(const std::string& user, const std::string& host, std::string* password, std::string* err)>
        askPassword;
    /// Polled while bytes move; true cancels the transfer.
    std::function<bool()> cancelled;
    /// Asks whether to trust a board's certificate; unset: through the port.
    std::function<bool(const std::string& question)> confirm;
};

struct BoardOutcome {
    std::string board;   ///< as named: a BBSID or a URL
    std::string bbsId;   ///< the board's BBSID when known
    bool ok = false;
    bool cancelled = false;
    std::string step;    ///< "settings", "login", "upload", "download", "import"
    std::string reason;  ///< why it failed; empty when ok
    bool uploaded = false;
    std::string packet;  ///< where the fetched packet was put
    long long resumedAt = 0;  ///< the download continued an earlier part of this many bytes
    IntakeResult intake;
    /// "BBSID: STEP failed: REASON" (the board as named while its BBSID is
    /// unknown), the line a script or the user sees.
    std::string message() const;
};

class MailRun {
public:
    /// Every file step goes through `fs`.
    MailRun(UserPort& port, const TConfigRec& config, const Clock& clock, MailRunHooks hooks,
            std::string linksPath, std::string systemsPath,
            FileSystem& fs);
    ~MailRun();

    /// The BBSIDs with connection settings, in the file's order.
    std::vector<std::string> knownBoards(std::string* err) const;

    /// Runs the board named by its BBSID, or by the URL of its packet (which
    /// it then remembers).
    BoardOutcome runBoard(const std::string& name);

    /// Timeouts for every transfer of this run.
    void setTimeouts(long connectSeconds, long stallSeconds);

private:
    bool resolve(const std::string& name, std::vector<BoardLink>* links, BoardLink* link, BoardOutcome* out);
    bool connection(const BoardLink& link, Connection* conn, BoardOutcome* out);
    /// Runs a transfer; a certificate no authority signed is shown to the
    /// user, and when trusted pinned and the transfer run again.
    TransferResult transfer(BoardLink* link, Connection* conn, const std::function<TransferResult()>& run);
    bool save(const BoardLink& link, const std::string& oldId, BoardOutcome* out);
    bool sendRep(BoardLink* link, Connection* conn, BoardOutcome* out);
    bool fetchPacket(BoardLink* link, Connection* conn, BoardOutcome* out);
    bool plausiblePacket(const std::string& path) const;
    ProgressFn progressFor(const std::string& what);
    void clearSentReplies(BoardLink* link);

    FileSystem& fs_;
    UserPort& port_;
    const TConfigRec& config_;
    const Clock& clock_;
    MailRunHooks hooks_;
    std::string linksPath_;
    std::string systemsPath_;
    long connectSeconds_ = 30;
    long stallSeconds_ = 60;
    std::map<std::string, std::string> passwords_;  ///< user@host: asked once per run
};

/// A file's fingerprint: its size and a hash of its bytes; empty when it
/// cannot be read.
std::string fileFingerprint(const std::string& path, FileSystem& fs);

/// "12.3 of 50.0 MB, 4.1 MB/s, 0:12 left" (parts the numbers cannot give are left out).
std::string progressLine(const TransferProgress& p);

}  // namespace korvan
