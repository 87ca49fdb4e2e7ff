#pragma once
/// A board's message base: the directory MsgBasePath + BBSID with its area
/// list AREAS.INF, one header file AREAn.HDR and one text file AREAn.MSG per
/// area (n in decimal), the extended headers of an area's messages in
/// AREAn.HXI/HXD where the board sent any (see header_extension.h), and the
/// personal index PERSONAL.DIR. Every
/// operation opens, works on and closes its files; nothing stays open.

#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/extended_header.h"
#include "msgbase/header_extension.h"
#include "msgbase/records.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/status.h"

namespace korvan {

struct TConfigRec;
struct ConferenceList;

constexpr const char* kAreasInf = "AREAS.INF";
constexpr const char* kPersonalDir = "PERSONAL.DIR";

/// "AREA" + n + "." + extension, n without leading zeros.
std::string areaFileName(long area, const std::string& extension);
/// The area number in an area file name such as AREA27.HDR (any case and
/// extension); -1 for other names.
long areaOfFileName(const std::string& name);

/// The import date of a day: "05.03.1994".
std::string importDateText(const DateTime& date);

class MessageBase {
public:
    /// Every file step goes through `fs`.
    MessageBase(const TConfigRec& config, std::string bbsId, FileSystem& fs);

    FileSystem& fs() const { return fs_; }

    const std::string& bbsId() const { return bbsId_; }
    /// MsgBasePath + BBSID (no trailing "/").
    std::string boardDir() const;
    /// The board directory + "/" + name.
    std::string path(const std::string& name) const;
    std::string headerPath(long area) const { return path(areaFileName(area, "HDR")); }
    std::string textPath(long area) const { return path(areaFileName(area, "MSG")); }

    /// The records of AREAS.INF; false when it cannot be read.
    bool readAreas(std::vector<TAreaRec>* areas) const;

    /// The conference name the board's CONTROL.DAT gives the area; the scan
    /// area's name for 999; empty when unknown.
    std::string areaName(long area) const;
    /// 0-based position of the area's record in AREAS.INF, 0 when missing.
    int areaIndex(long area) const;
    /// Records in AREAn.HDR; 0 when it cannot be opened.
    long messageCount(long area) const;
    bool messageExists(long area, long n) const;
    /// LastRead + 1 while below HighMsg (unsigned), else HighMsg; 0 when
    /// the area has no record.
    long firstToShow(long area) const;
    long firstMessageNumber(long /*area*/) const { return 1; }

    // The mutators below return a failure, with the file and the reason in
    // its text, when a file they had to change could not be written; a
    // file that is missing is no failure unless stated. They show nothing:
    // the caller that owns the screen does.

    /// Raises LastRead to n and sets the message's IsRead flag.
    Status markRead(long area, long n);
    /// Flips the message's IsKept mark. A missing header file is a failure
    /// ("Error opening file " + its path + the reason).
    Status toggleKeep(long area, long n);
    /// Sets FirstMsg 1 and HighMsg `count` in the area's record, or appends
    /// a record named after the conference. A failure says "Error updating
    /// AREAS.INF" (or "Error updating area " + the name) above its reason.
    Status setAreaCount(long area, long count);
    /// Sets LastRead in every record of the area.
    Status setLastRead(long area, long n);

    /// What an import found in an area: its messages and the last one read.
    struct AreaTally {
        long area = 0;
        long count = 0;
        long lastRead = 0;
    };
    /// setAreaCount then setLastRead for each tally, in order, with one
    /// read and one write of AREAS.INF and one of CONTROL.DAT however many
    /// areas there are. A failure says "Error updating AREAS.INF" above its
    /// reason.
    Status setAreaTallies(const std::vector<AreaTally>& tallies);

    /// Deletes the area's header and text files and drops its AREAS.INF
    /// record (the list is rewritten through AREAS.$$$). A failure when the
    /// list could not be rewritten.
    Status removeArea(long area);

    /// Brings AREAS.INF in line with a packet's conference list: an area
    /// whose conference got a new number is renumbered and its files
    /// renamed (through AREAn.HD$/MS$), one whose conference is gone (or
    /// cannot be stored) loses its files and record, and every header's
    /// AreaNum is set from its file's name. A list cut short drops nothing.
    /// The first failure ends it.
    Status followConferenceList(const ConferenceList& list);
    /// Raises every area's LastRead to its HighMsg and sets IsRead on each
    /// area's last message. A failure when a record could not be written.
    Status markAllRead();

    /// What joinArea did: new messages skipped for want of room, stored
    /// ones that went.
    struct JoinOutcome {
        long skipped = 0;
        long expired = 0;
    };
    /// Joins new messages collected in `scratchHdr`/`scratchMsg` to the
    /// area: stored messages beyond `limit` (counting the new ones) go,
    /// oldest first, unless imported `today`; the new ones are appended as
    /// far as the area's limits allow and the scratch files removed. An
    /// area without a header file gets the scratch files moved in.
    /// However high `limit`, the kept and the other messages together stay
    /// within the 32,767 an area can number.
    Result<JoinOutcome> joinArea(int area, const std::string& scratchHdr, const std::string& scratchMsg, long limit,
                                 const std::string& today);

    /// Every header of the area in one read; false when AREAn.HDR cannot be
    /// read (a partial record at the end is left out).
    bool readHeaders(long area, std::vector<TMsgHdrRec>* headers) const;

    /// Message n (1-based). False when it does not exist.
    bool readHeader(long area, long n, TMsgHdrRec* header) const;
    /// The text blocks FirstBlock..LastBlock; stops early at the file's end.
    std::string readText(long area, const TMsgHdrRec& header) const;
    /// What the board sent about message n beyond its QWK header; empty
    /// when it sent nothing more.
    ExtendedHeader extendedHeader(long area, long n) const;
    /// readHeaders with the names and subject a user sees: the full ones
    /// the board sent (in CP437) in place of the cut ones. For showing and
    /// searching only; such a record is never written back.
    bool readShownHeaders(long area, std::vector<TMsgHdrRec>* headers) const;
    std::string headerIndexPath(long area) const { return path(areaFileName(area, kHeaderIndexExt)); }
    std::string headerDataPath(long area) const { return path(areaFileName(area, kHeaderDataExt)); }

private:
    FileSystem& fs_;
    const TConfigRec& config_;
    std::string bbsId_;
};

}  // namespace korvan
