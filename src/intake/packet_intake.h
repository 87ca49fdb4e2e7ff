#pragma once
/// Takes a QWK packet from its archive to a filled message base: picks the
/// archiver by the first bytes, unpacks into the scratch directory $$$TMP
/// (below the working directory), flags the archive with KORVAN.FLG against
/// a second import, brings the board's area list in line with the packet's
/// conference list, moves the side files into the board directory, imports
/// MESSAGES.DAT, records the board in the systems list and unpacks include
/// archives. All changes to the board, the systems list and the packet's
/// flag are one transaction (ImportTransaction): a failed or interrupted
/// import leaves the board as it was. Opening a named packet then offers to
/// erase the packet.
///
/// Nothing here draws: the user is reached through the UserPort, and the
/// caller (the application) opens the message window and tells the windows
/// what the result says has changed.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "qwk/archiver.h"

namespace korvan {

struct BoardFillPlan;
struct TConfigRec;
class Clock;
class ImportTransaction;
class UserPort;

constexpr const char* kScratchDir = "$$$TMP";
constexpr const char* kFlagFile = "KORVAN.FLG";
constexpr const char* kFlagText = "This file serves as a flag for KORVAN to prevent multiple import of packet";


struct IntakeResult {
    bool imported = false;           ///< the messages were imported
    bool openMessageWindow = false;  ///< everything is ready for the board's window
    std::string bbsId;               ///< CurrentBbsId
    std::string user;                ///< CurrentUser (upper-cased)
    ArchiverType archiver = ArchiverType::Unknown;  ///< the packet's archiver
    bool systemsListChanged = false; ///< SYSTEMS.INF was written
    bool packetListChanged = false;  ///< the packet was erased from QwkPath
    /// Every message of the packet was stored. Only then is the packet
    /// flagged as imported and its erasing offered.
    bool complete = false;
};

class PacketIntake {
public:
    /// `systemsPath` is the systems list file (SYSTEMS.INF in the working directory).
    /// Every file step goes through `fs`.
    PacketIntake(UserPort& port, const TConfigRec& config, const Clock& clock,
                 std::string systemsPath, FileSystem& fs);

    /// Unpacks and imports the packet `name`, records its board, deletes an
    /// old REP packet and asks whether to erase the packet.
    IntakeResult openNamedPacket(const std::string& name);

    /// Unpacks and imports; true when the messages were imported.
    bool unpack(const std::string& name);
    /// Deletes RepPath + BBSID + ".REP" when it exists.
    void checkOldRep(const std::string& bbsId);

    // The steps below return false after reporting a failure; the import
    // is then undone.

    /// Renumbers, renames and drops stored areas to follow the scratch
    /// CONTROL.DAT's conference list.
    bool areaListUpdate(const std::string& bbsId);
    /// Moves the scratch file `name` (any case) into the board directory as
    /// `target`; nothing when it is not there.
    bool moveIntoBoard(const std::string& name, const std::string& target, const std::string& bbsId);
    /// Marks everything stored as read (used when MarkRead is off).
    bool markAllRead(const std::string& bbsId);
    /// Unpacks an include archive into the board's INCLUDE directory.
    void unpackInclude(const std::string& path, const std::string& bbsId);

    const std::string& currentBbsId() const { return bbsId_; }
    const std::string& currentUser() const { return user_; }
    ArchiverType currentArchiver() const { return archiver_; }

private:
    std::string boardDir(const std::string& bbsId) const;
    bool boardDirUsable(const std::string& bbsId) const;
    bool flagPacket(const std::string& packet, ArchiverType type, ImportTransaction* transaction,
                    std::string* why);
    bool rememberPacket(const std::string& bbsId, const std::string& fingerprint);
    bool recordBoard(const std::string& bbsId);
    bool unpackAndImport(const std::string& packet, ArchiverType type);
    /// Runs the unpacker into the scratch directory; `*flagged` when the
    /// packet holds the flag file. False after saying why it failed.
    bool unpackInto(const std::string& packet, ArchiverType type, bool* flagged);
    /// Finds MESSAGES.DAT, CONTROL.DAT and the board; false after saying
    /// what is missing.
    bool checkUnpacked(std::string* messages, std::vector<std::string>* control, std::string* bbsId);
    /// Carries out the steps of `plan`; false after the first failure.
    bool fillBoard(const BoardFillPlan& plan, const std::string& bbsId);
    /// The upper-cased user name of the board's CONTROL.DAT; empty, after
    /// saying so, when it cannot be read.
    std::string boardUser(const std::string& bbsId);
    /// Flags the packet when `remember`, commits, and says when the flag
    /// did not reach the packet; false when the commit failed.
    bool commitFlagged(const std::string& packet, ArchiverType type, bool remember,
                       ImportTransaction* transaction);

    FileSystem& fs_;
    UserPort& port_;
    const TConfigRec& config_;
    const Clock& clock_;
    std::string systemsPath_;
    std::string scratch_;  ///< absolute, ending in "/"
    std::string bbsId_;
    std::string user_;
    ArchiverType archiver_ = ArchiverType::Unknown;
    bool complete_ = false;
    bool systemsChanged_ = false;
};

}  // namespace korvan
