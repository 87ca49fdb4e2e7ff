#pragma once
/// What taking in a packet does, decided from what the packet and the board
/// hold, apart from the reading, writing and moving: which message goes to
/// which area and files, what is passed over and why, what the user is
/// told, which scratch files move into the board and in which order.
/// Importer and PacketIntake carry the plans out.

#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "qwk/control_file.h"

namespace korvan {

// ---- one message of MESSAGES.DAT ----

/// What becomes of a message, from its header block alone.
struct MessagePlan {
    enum class Fate {
        Store,     ///< into area `area`
        NotAnArea, ///< the conference number cannot be an area: passed over
    };
    Fate fate = Fate::Store;
    int area = 0;
    /// The text blocks to copy or pass over: the header's count, cut to
    /// what the file still holds.
    long textBlocks = 0;
    /// The file ends inside the message's text.
    bool cutShort = false;

    bool operator==(const MessagePlan&) const = default;
};

/// The plan for a message of conference `conference` announcing
/// `textBlocks` blocks of text, with `blocksLeft` whole blocks left in the
/// file after its header.
MessagePlan planMessage(long conference, long textBlocks, long blocksLeft);

/// The files an area's new messages go to.
struct AreaFilesPlan {
    /// The scratch files (AREAn.H$$ / AREAn.M$$), joined to the area at the
    /// end, not the area's own.
    bool scratch = false;
    /// Scratch files this import has not made yet: whatever lies under
    /// their names goes first and they are made new.
    bool fresh = false;
    std::string hdrPath;
    std::string msgPath;

    bool operator==(const AreaFilesPlan&) const = default;
};

/// Where area `area`'s messages go: to scratch files in `scratchDir` (ending
/// in "/") when every area has a limit (`limitPerArea`) or this area already
/// goes through scratch files, else to `boardHdr` / `boardMsg`. `scratchMade`
/// says whether this import already made the area's scratch files.
AreaFilesPlan planAreaFiles(int area, bool limitPerArea, bool throughScratch, bool scratchMade,
                            const std::string& scratchDir, const std::string& boardHdr,
                            const std::string& boardMsg);

// ---- the end of an import ----

/// A box the user is shown.
struct Notice {
    std::string text;
    bool error = false;  ///< an error box, else an information box

    bool operator==(const Notice&) const = default;
};

/// The boxes that tell what an import could not store, in the order shown:
/// areas whose old messages expired to make room (`expired`, area ->
/// count), conferences that cannot be areas (`notAnArea`, conference ->
/// messages) and areas that were full (`full`, area -> messages).
std::vector<Notice> skipNotices(const std::map<int, long>& expired, const std::map<long, long>& notAnArea,
                                const std::map<int, long>& full);

/// An area's counters and its share of PERSONAL.DIR after an import.
struct AreaPointers {
    long count = 0;     ///< messages in the area
    long lastRead = 0;  ///< the number of the last message read, 0 for none
    /// PERSONAL.DIR records of the unread messages imported `today` to the
    /// user, in order.
    std::string personal;

    bool operator==(const AreaPointers&) const = default;
};

/// From area `area`'s header file read whole. Without a user name (CONTROL.DAT
/// lacks it) no message is the user's. A message to `alias` (upper-cased;
/// the alias a QWKE door gives the user) is the user's too.
AreaPointers pointersOf(const std::string& records, int area, const std::string& today,
                        const std::string& userName, const std::string& alias = {});

// ---- the packet ----

/// The unpacker's path to `packet`: archivers such as arj read "NAME.arj"
/// when given a name without an extension, so such a packet goes through a
/// link in the scratch directory `scratch` (ending in "/") that has one.
/// Empty when the packet's own name does.
std::string extensionLinkFor(const std::string& packet, const std::string& scratch,
                             const std::string& extension);

/// The box for an unpacker that ended with `status` (not 0): `program` as
/// it was run (empty when none is set), `searchedPath` when no archiver
/// directory is set, `tail` the end of what it wrote on its error output,
/// `diskFull` when the disk it unpacked to has no room left.
std::string unpackFailureText(int status, const std::string& program, bool searchedPath,
                              const std::string& tail, bool diskFull);

/// Whether a packet that carries no flag file was imported before: its
/// fingerprint is among the board's `remembered` ones. A packet that could
/// not be read has no fingerprint and is never known by it.
bool knownPacket(const std::string& fingerprint, const std::vector<std::string>& remembered);

/// The board's list of imported packets once `fingerprint` joins
/// `remembered`: the oldest go beyond `keep`.
std::vector<std::string> rememberedWith(std::vector<std::string> remembered, const std::string& fingerprint,
                                        std::size_t keep);

/// A scratch file moved into the board directory.
struct BoardMove {
    std::string name;    ///< as asked for (any case), and as boxes name it
    std::string target;  ///< its name in the board directory

    bool operator==(const BoardMove&) const = default;
};

/// What an import does to the board before its messages go in, in order.
struct BoardFillPlan {
    /// The packet's conference list can be read: the stored areas follow it.
    bool followConferences = false;
    ConferenceList conferences;
    /// The welcome and goodbye screens, CONTROL.DAT, NEWFILES.DAT, DOOR.ID, TOREADER.EXT,
    /// SESSION.TXT, then the bulletins. A file an earlier move took, or one
    /// not in the packet, is passed over when its turn comes.
    std::vector<BoardMove> moves;
    /// Every stored message is marked read first (MarkRead is off).
    bool markStoredRead = false;
};

/// The plan from the packet's CONTROL.DAT (`control`), the entries of the
/// scratch directory that match BLT*.* (`bulletins`) and the MarkRead
/// setting. Screen names that do not name a file right inside the scratch
/// directory, and directories among the bulletins, are left out.
BoardFillPlan planBoardFill(const std::vector<std::string>& control, const std::vector<DirEntry>& bulletins,
                            bool markRead);

}  // namespace korvan
