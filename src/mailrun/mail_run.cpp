/*
 * Carries out the mail run for one board. runBoard first resolves the board's settings from a
 * BBSID or a packet URL. It then builds the login from netrc, the per-run password cache or the
 * password hook. Next it uploads a waiting REP unless its fingerprint shows it already went up,
 * downloads the packet to BBSID.PART, renames it to a free name and hands it to PacketIntake. Each
 * step writes its name into BoardOutcome::step and ends the run on failure, so a failed upload
 * never reaches the fetch. Every settings change goes through save, which rewrites the whole links
 * file, and transfer wraps each upload or download so an unsigned certificate can be pinned and
 * the transfer repeated once.
 */
#include "mailrun/mail_run.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mailrun/netrc.h"
#include "outgoing/open_board.h"
#include "outgoing/reply_store.h"
#include "platform/file_system.h"
#include "platform/message_flags.h"
#include "platform/unique_fd.h"
#include "platform/user_port.h"
#include "qwk/archiver.h"
#include "settings/config.h"

namespace korvan {
namespace {

// Reduces a URL to its bare host, used for netrc lookups, password keys and prompts. A bracketed
// address loses its brackets and any port, so "[::1]:21" gives "::1", and "host:990" gives "host".
// An unparsable URL gives an empty string.
std::string hostOnly(const std::string& url) {
    UrlParts parts;
    std::string err;
    if (!splitUrl(url, &parts, &err)) return "";
    std::string host = parts.host;
    if (!host.empty() && host[0] == '[') return host.substr(1, host.find(']') - 1);
    return host.substr(0, host.find(':'));
}

// Decimal megabytes to one place: 12345678 bytes gives "12.3".
std::string megabytes(long long bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(bytes) / 1e6);
    return buf;
}

// The extension's case follows the packet's name: MYBBS.QWK gives MYBBS.QW0.
std::string alternateName(const std::string& name, int n) {
    // With no dot the whole name is the stem and the upper-case extension is used, so "MYBBS" with
    // n=2 gives "MYBBS.QW2". Only the first letter of the extension decides the case.
    std::size_t dot = name.rfind('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    bool lower = !ext.empty() && std::islower(static_cast<unsigned char>(ext[0]));
    return stem + (lower ? ".qw" : ".QW") + std::to_string(n);
}

}  // namespace

std::string BoardOutcome::message() const {
    // Until the BBSID is known the board is named as the user gave it, which may be a URL carrying
    // credentials.
    std::string who = bbsId.empty() ? board : bbsId;
    // A password someone put in the URL is not repeated.
    std::size_t scheme = who.find("://");
    if (scheme != std::string::npos) {
        std::size_t end = who.find('/', scheme + 3);
        std::size_t at = who.rfind('@', end);
        std::size_t colon = who.find(':', scheme + 3);
        if (at != std::string::npos && at > scheme && colon < at) who.replace(colon + 1, at - colon - 1, "***");
    }
    if (ok) return who + ": done";
    return who + ": " + step + " failed: " + reason;
}

// Hashes the file through hashFile and formats "size:hash", with the hash as 16 hex digits, such
// as "1024:0123456789abcdef". sendRep compares this string with the one stored after the last
// upload.
std::string fileFingerprint(const std::string& path, FileSystem& fs) {
    long long size = 0;
    std::uint64_t hash = 0;
    if (!hashFile(fs, path, &size, &hash)) return {};
    char line[64];
    std::snprintf(line, sizeof line, "%lld:%016llx", size, static_cast<unsigned long long>(hash));
    return line;
}

std::string progressLine(const TransferProgress& p) {
    // The sizes come from done and total. The speed uses only fresh, the bytes of this transfer,
    // so a resumed part does not inflate the rate.
    std::string line = megabytes(p.done);
    if (p.total > 0) line += " of " + megabytes(p.total);
    line += " MB";
    // Under half a second the rate is left out, and without fresh bytes there is no rate to give.
    if (p.seconds > 0.5 && p.fresh > 0) {
        double rate = static_cast<double>(p.fresh) / p.seconds;
        char buf[64];
        std::snprintf(buf, sizeof buf, ", %.1f MB/s", rate / 1e6);
        line += buf;
        if (p.total > p.done && rate > 0) {
            // The remaining time is rounded to whole seconds: 37,700,000 bytes left at 4,000,000
            // B/s is 9.4 s, shown as "0:09 left". An hour or more adds an hours field.
            long left = static_cast<long>(static_cast<double>(p.total - p.done) / rate + 0.5);
            if (left >= 3600)
                std::snprintf(buf, sizeof buf, ", %ld:%02ld:%02ld left", left / 3600, left / 60 % 60, left % 60);
            else
                std::snprintf(buf, sizeof buf, ", %ld:%02ld left", left / 60, left % 60);
            line += buf;
        }
    }
    if (p.total > 0) {
        // A 20-cell bar goes in front of the text, one character for done cells and another for
        // the rest. 12.3 of 50 MB fills 4 cells (4.92 truncated). The clamp keeps a done count
        // above total from widening the bar.
        int filled = static_cast<int>(20.0 * static_cast<double>(p.done) / static_cast<double>(p.total));
        if (filled > 20) filled = 20;
        line = std::string(static_cast<std::size_t>(filled), '\xDB') + std::string(static_cast<std::size_t>(20 - filled), '\xB0') +
               " " + line;
    }
    return line;
}

// Only references are kept to the port, config, clock and file system, so these must outlive the
// MailRun.
MailRun::MailRun(UserPort& port, const TConfigRec& config, const Clock& clock, MailRunHooks hooks,
                 std::string linksPath, std::string systemsPath, FileSystem& fs)
    : fs_(fs),
      port_(port),
      config_(config),
      clock_(clock),
      hooks_(std::move(hooks)),
      linksPath_(std::move(linksPath)),
      systemsPath_(std::move(systemsPath)) {}

MailRun::~MailRun() {
    // Passwords leave no copy in freed memory that outlives the run.
    for (auto& [key, secret] : passwords_) std::fill(secret.begin(), secret.end(), '\0');
}

void MailRun::setTimeouts(long connectSeconds, long stallSeconds) {
    connectSeconds_ = connectSeconds;
    stallSeconds_ = stallSeconds;
}

// Reads the links file afresh on each call. If it cannot be loaded, the list is empty and err says
// why.
std::vector<std::string> MailRun::knownBoards(std::string* err) const {
    std::vector<BoardLink> links;
    std::vector<std::string> ids;
    if (!loadBoardLinks(linksPath_, &links, err, fs_)) return ids;
    for (const BoardLink& l : links) ids.push_back(l.bbsId);
    return ids;
}

// Rewrites the links file with link in place of the entry under oldId, or appends link when there
// is no such entry. A failed load or store sets step "settings" and the reason in out.
bool MailRun::save(const BoardLink& link, const std::string& oldId, BoardOutcome* out) {
    std::vector<BoardLink> links;
    std::string err;
    if (!loadBoardLinks(linksPath_, &links, &err, fs_)) {
        out->step = "settings";
        out->reason = err;
        return false;
    }
    BoardLink* old = findLink(&links, oldId);
    // When oldId equals link.bbsId this is a plain replace. Otherwise a board stored as "X" whose
    // packet reports "Y" first drops any other "Y" entry, then takes the place of "X".
    if (oldId != link.bbsId) {
        // The board learnt its real BBSID: its older settings under that name give way.
        std::erase_if(links, [&](const BoardLink& l) { return l.bbsId == link.bbsId; });
        // erase_if moves the remaining elements, so the pointer found before it may no longer
        // point at the old entry and must be looked up again.
        old = findLink(&links, oldId);
    }
    if (old)
        *old = link;
    else
        links.push_back(link);
    if (!saveBoardLinks(linksPath_, links, &err, fs_)) {
        out->step = "settings";
        out->reason = err;
        return false;
    }
    return true;
}

// Fills link with the board's settings and links with the whole file. A bare name must already be
// in the file and is used as stored, with nothing saved. A URL becomes a link, is merged with any
// stored entry of the same BBSID, and is saved at once.
bool MailRun::resolve(const std::string& name, std::vector<BoardLink>* links, BoardLink* link, BoardOutcome* out) {
    std::string err;
    out->step = "settings";
    if (!loadBoardLinks(linksPath_, links, &err, fs_)) {
        out->reason = err;
        return false;
    }
    if (name.find("://") == std::string::npos) {
        BoardLink* known = findLink(links, name);
        if (!known) {
            out->reason = "no connection settings for " + name +
                          "; name its packet's URL once (korvan --mail-run ftp://USER@HOST/" + name +
                          ".QWK) or set them in the board list";
            return false;
        }
        *link = *known;
        return true;
    }
    BoardLink fresh;
    if (!linkFromUrl(name, "", &fresh, &err)) {
        out->reason = err;
        return false;
    }
    if (BoardLink* known = findLink(links, fresh.bbsId)) {
        // Named by URL again: the URL wins, what was learnt (pin, sent REP) stays.
        BoardLink merged = *known;
        // The cleartext warning holds only for the URL it was shown for, so a changed URL warns
        // again.
        merged.cleartextWarned = known->cleartextWarned && known->url == fresh.url;
        merged.url = fresh.url;
        if (!fresh.user.empty()) merged.user = fresh.user;
        merged.packet = fresh.packet;
        fresh = merged;
    }
    // The warning is shown once per link, and the flag is saved with it, so later runs stay
    // silent.
    if (isCleartext(fresh) && !fresh.cleartextWarned) {
        port_.ask("The connection to " + hostOnly(fresh.url) +
                      " is not encrypted: the password crosses the network in the clear. Use ftps://, or "
                      "ftp:// with explicit TLS, when the board offers it.",
                  mfWarning | mfOKButton);
        fresh.cleartextWarned = true;
    }
    *link = fresh;
    // Saved under its own BBSID: a known board is replaced in place and a new one appended.
    return save(*link, link->bbsId, out);
}

// Builds the transfer settings for link. A netrc password wins over everything else, and netrc's
// login fills the user only when the link has none. Otherwise a user name is required, and the
// password comes from the cache for user@host or, once per run, from the askPassword hook.
bool MailRun::connection(const BoardLink& link, Connection* conn, BoardOutcome* out) {
    *conn = {};
    conn->user = link.user;
    conn->requireTls = link.explicitTls;
    conn->pin = link.pin;
    conn->netrcFile = netrcPath();
    conn->connectSeconds = connectSeconds_;
    // A board's own timeout, when positive, replaces the run's stall timeout; the connect timeout
    // is always the run's.
    conn->stallSeconds = link.timeout > 0 ? link.timeout : stallSeconds_;
    std::string host = hostOnly(link.url);
    std::string login;
    if (netrcHasPassword(conn->netrcFile, host, link.user, &login, &conn->password, fs_)) {
        if (conn->user.empty()) conn->user = login;
        return true;
    }
    out->step = "login";
    if (link.user.empty()) {
        out->reason = "no user name for " + host + " in the board's settings or in " + conn->netrcFile;
        return false;
    }
    std::string key = link.user + "@" + host;
    auto it = passwords_.find(key);
    if (it == passwords_.end()) {
        std::string password, err;
        if (!hooks_.askPassword || !hooks_.askPassword(link.user, host, &password, &err)) {
            out->reason = "no password for " + key + " in " + conn->netrcFile +
                          (err.empty() ? std::string() : " and " + err);
            return false;
        }
        // Cached for the rest of this MailRun, so boards sharing the same user@host ask only once;
        // the destructor wipes the cache.
        it = passwords_.emplace(key, std::move(password)).first;
    }
    conn->password = it->second;
    return true;
}

// Opens the port's progress display and returns the callback handed to the transfer. The shared
// last time survives every copy of the callback and limits updates to one per quarter second, for
// example at 0.1, 0.4 and 0.7 s. The final update, when done reaches total, is shown even inside
// that window unless one was already shown at that time. When the cancelled hook says so, the
// callback returns false and the transfer stops as cancelled.
ProgressFn MailRun::progressFor(const std::string& what) {
    auto last = std::make_shared<double>(-1);
    port_.beginProgress(what);
    return [this, last](const TransferProgress& p) {
        if (hooks_.cancelled && hooks_.cancelled()) return false;
        if (p.seconds - *last >= 0.25 || (p.total > 0 && p.done == p.total && *last < p.seconds)) {
            *last = p.seconds;
            port_.stepProgress(progressLine(p));
        }
        return true;
    };
}

// Runs the transfer once, and goes further only on a certificate fault for a board without a pin.
// The certificate is then fetched separately; if that fails, the first result stands. The progress
// display is ended before the question is asked through the same port.
TransferResult MailRun::transfer(BoardLink* link, Connection* conn, const std::function<TransferResult()>& run) {
    TransferResult r = run();
    if (r.fault != TransferFault::Certificate || !link->pin.empty()) return r;
    PeerCertificate cert;
    std::string err;
    std::string host = hostOnly(link->url);
    if (!fetchPeerCertificate(link->url, link->explicitTls, connectSeconds_, &cert, &err)) return r;
    port_.endProgress();
    std::string question = "The certificate of " + host +
                           " is not signed by an authority this system knows (a board's own certificate?).\n"
                           "Subject: " + cert.subject + "\nIssuer: " + cert.issuer +
                           "\nSHA-256: " + cert.sha256 +
                           "\nCompare the fingerprint with what the board publishes. Trust this certificate "
                           "for this board from now on?";
    bool trusted = hooks_.confirm ? hooks_.confirm(question)
                                  : port_.ask(question, mfConfirmation | mfYesButton | mfNoButton) == cmYes;
    if (!trusted) {
        r.reason = "the server's certificate is not signed by a known authority and was not trusted";
        return r;
    }
    // The pin also goes into conn, because run reads *conn at call time. The pin is stored before
    // the retry, and nothing is retried if storing fails. The retry happens once, and its result,
    // even another certificate fault, is returned as is.
    link->pin = cert.pin;
    conn->pin = cert.pin;
    BoardOutcome ignored;
    if (!save(*link, link->bbsId, &ignored)) {
        r.reason = "the trusted certificate could not be stored: " + ignored.reason;
        return r;
    }
    return run();
}

// Uploads BBSID.REP from the REP directory when there is one; no REP is success with nothing done.
// After a successful upload the fingerprint and the entries the REP held are stored in the link,
// and then the entries are marked in the reply store.
bool MailRun::sendRep(BoardLink* link, Connection* conn, BoardOutcome* out) {
    std::string rep = config_.RepPath + link->bbsId + ".REP";
    if (!fileExists(fs_, rep)) return true;
    std::string fingerprint = fileFingerprint(rep, fs_);
    out->step = "upload";
    if (fingerprint.empty()) {
        out->reason = "cannot read " + rep;
        return false;
    }
    if (fingerprint == link->sentRep) return true;  // went up on an earlier run
    ReplyStore store(boardWorkDir(config_, link->bbsId), fs_);
    std::string err;
    std::vector<long> entries = store.readyEntries(&err);
    if (!err.empty()) {
        out->reason = err;
        return false;
    }
    // An entry saved after the REP was packed (the program killed before
    // it packed again) is not in it: it is not marked, and goes up later.
    struct stat repStat;
    if (!fs_.stat(rep, &repStat)) {
        out->reason = "cannot read " + rep;
        return false;
    }
    // Compares full modification times, seconds and then nanoseconds, with the REP's. An entry
    // whose header or text file is newer than the REP is dropped from the set to be marked.
    auto newer = [&](const std::string& path) {
        struct stat st;
        if (!fs_.stat(path, &st, false)) return false;
        return st.st_mtim.tv_sec > repStat.st_mtim.tv_sec ||
               (st.st_mtim.tv_sec == repStat.st_mtim.tv_sec && st.st_mtim.tv_nsec > repStat.st_mtim.tv_nsec);
    };
    std::erase_if(entries, [&](long n) { return newer(store.headerPath(n)) || newer(store.textPath(n)); });
    std::string url = fileUrl(*link, link->rep);
    ProgressFn progress = progressFor("Sending " + link->bbsId + ".REP");
    TransferResult r = transfer(link, conn, [&] { return uploadFile(url, *conn, rep, progress, fs_); });
    port_.endProgress();
    if (!r.ok()) {
        // A cancel is flagged apart from other failures. The REP, its fingerprint and its replies
        // stay untouched for the next run.
        out->cancelled = r.fault == TransferFault::Cancelled;
        out->reason = r.reason;
        return false;
    }
    out->uploaded = true;
    link->sentRep = fingerprint;
    // sentEntries gains each entry only once, so an entry already listed from an earlier upload is
    // not duplicated.
    for (long n : entries)
        if (std::find(link->sentEntries.begin(), link->sentEntries.end(), n) == link->sentEntries.end())
            link->sentEntries.push_back(n);
    // The fingerprint first: it keeps this REP from going up again should
    // the marks fail. The marks keep the entries out of any REP built
    // later from WORK (the board opened and closed before the next packet).
    if (!save(*link, link->bbsId, out)) return false;
    if (!store.markSent(entries, &err)) {
        out->reason = "the REP went up, but its replies could not be marked sent: " + err;
        return false;
    }
    return true;
}

// Passes when the first bytes name a known archiver and, if the configured archiver can list the
// file, the listing exits with 0 and holds CONTROL.DAT.
bool MailRun::plausiblePacket(const std::string& path) const {
    ArchiverType type = archiverType(path, fs_);
    if (type == ArchiverType::Unknown) return false;
    ProcessSpec list = archiverListCommand(config_, type, path, "");
    if (list.program.empty()) return true;  // an unpacker we cannot ask: the first bytes must do
    std::string listing;
    list.output = &listing;
    // Through the port, as every archiver runs: the windows hand it the screen.
    return port_.runSuspended(list) == 0 && listingNames(listing, "CONTROL.DAT");
}

// Downloads the board's packet to BBSID.PART, resuming any part left by an earlier run. It then
// checks that the file opens as a packet and renames it to a free name in the QWK directory;
// out->packet gets that name.
bool MailRun::fetchPacket(BoardLink* link, Connection* conn, BoardOutcome* out) {
    out->step = "download";
    std::string part = config_.QwkPath + link->bbsId + ".PART";
    std::string url = fileUrl(*link, link->packet);
    // The local name is the server's, without its directories; never "." or "..".
    std::string name = baseName(link->packet);
    if (name.empty() || name == "." || name == "..") name = link->bbsId + ".QWK";
    // At most two tries: a resumed part that fails the check is deleted and the whole packet
    // fetched again, while a fresh download that fails the check ends the run.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ProgressFn progress = progressFor("Fetching " + name + " from " + link->bbsId);
        TransferResult r = transfer(link, conn, [&] { return downloadFile(url, *conn, part, true, progress, fs_); });
        port_.endProgress();
        if (!r.ok()) {
            out->cancelled = r.fault == TransferFault::Cancelled;
            out->reason = r.reason;
            // Nothing to fetch usually means no new mail. The part is dropped so that the next run
            // does not try to continue it.
            if (r.fault == TransferFault::NotFound) {
                out->reason = "no " + link->packet + " on the server (no new mail, or the packet's path is wrong)";
                removeIfPresent(fs_, part);
            }
            // A full disk gets its space back; an empty part is no part to continue.
            if (r.fault == TransferFault::Disk || fileSize(fs_, part) == 0) removeIfPresent(fs_, part);
            return false;
        }
        // These are the bytes that were already there: a 4,000,000-byte part completed with
        // 6,000,000 fresh bytes gives resumedAt 4,000,000. The value is reset if that part turns
        // out not to be a packet.
        if (r.resumed) out->resumedAt = r.bytes - r.fresh;
        if (plausiblePacket(part)) break;
        out->resumedAt = 0;
        removeIfPresent(fs_, part);
        // A part continued from an earlier run may belong to an older packet: once more, whole.
        if (!r.resumed) {
            out->reason = "what the server sent as " + link->packet + " is not a QWK packet";
            return false;
        }
    }
    if (fileSize(fs_, part) < 0) {
        out->reason = "what the server sent as " + link->packet + " is not a QWK packet";
        return false;
    }
    std::string target = config_.QwkPath + name;
    // n = -1 tries the server's own name, then .QW0 to .QW99 in the name's letter case. A name
    // already present in any letter case is skipped. renameNoReplace still refuses a name that
    // appeared after the check; that shows as EEXIST and moves on to the next number.
    for (int n = -1; n < 100; ++n) {
        std::string candidate = n < 0 ? target : config_.QwkPath + alternateName(name, n);
        std::string existing;
        if (findFileNoCase(fs_, config_.QwkPath, baseName(candidate), &existing)) continue;
        if (fs_.renameNoReplace(part, candidate)) {
            out->packet = candidate;
            return true;
        }
        if (errno != EEXIST) {
            out->reason = "cannot rename " + part + " to " + candidate + ": " + std::strerror(errno);
            return false;
        }
    }
    out->reason = "no free name for the packet beside " + target + " (up to .QW99)";
    return false;
}

// Deletes every reply entry carrying the store's sent mark, ignoring single failures. It also
// clears the REP fingerprint and the entry list in the link, which the caller then saves.
void MailRun::clearSentReplies(BoardLink* link) {
    // What went up carries the store's mark; an entry saved anew since (an
    // edit, a draft again) lost it and stays.
    ReplyStore store(boardWorkDir(config_, link->bbsId), fs_);
    for (long n : store.sentEntries()) {
        std::string err;
        (void)store.removeEntry(n, &err);
    }
    link->sentRep.clear();
    link->sentEntries.clear();
}

// Runs settings, login, upload, download and import in that order, each returning at its first
// failure with out describing it. A failed import leaves the packet where it is. A successful
// import may report the board's real BBSID, and the link is then saved under it, replacing the
// entry under the old one.
BoardOutcome MailRun::runBoard(const std::string& name) {
    BoardOutcome out;
    out.board = name;
    std::vector<BoardLink> links;
    BoardLink link;
    if (!resolve(name, &links, &link, &out)) return out;
    out.bbsId = link.bbsId;
    Connection conn;
    if (!connection(link, &conn, &out)) return out;
    if (!sendRep(&link, &conn, &out)) return out;
    if (!fetchPacket(&link, &conn, &out)) return out;

    out.step = "import";
    PacketIntake intake(port_, config_, clock_, systemsPath_, fs_);
    out.intake = intake.openNamedPacket(out.packet);
    if (!out.intake.imported) {
        out.reason = "the packet was not imported; it stays as " + out.packet;
        return out;
    }
    std::string oldId = link.bbsId;
    if (!out.intake.bbsId.empty()) link.bbsId = out.intake.bbsId;
    out.bbsId = link.bbsId;
    // Sent replies are cleared only once a packet was imported, so a failed fetch or import keeps
    // the sent marks and the REP fingerprint.
    if (!link.sentRep.empty()) clearSentReplies(&link);
    // Saved before the completeness check, so the new BBSID and the cleared marks persist even
    // when some messages could not be stored.
    if (!save(link, oldId, &out)) return out;
    if (!out.intake.complete) {
        out.step = "import";
        out.reason = "some messages of " + out.packet + " could not be stored; the packet is kept";
        return out;
    }
    out.ok = true;
    out.step.clear();
    return out;
}

}  // namespace korvan
