#pragma once
/// SYSTEMS.INF: one TSystemRec per board whose packet was opened, in the
/// order first opened, kept in the working directory. BBSIDs are compared
/// exactly (case matters). Records are written in place; a removal
/// rewrites the file through SYSTEMS.$$$.

#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/records.h"
#include "qwk/archiver.h"
#include "platform/disk.h"
#include "platform/status.h"

namespace korvan {

struct TConfigRec;

constexpr const char* kSystemsInf = "SYSTEMS.INF";
constexpr std::uint8_t kNoArchiver = 4;

/// The Archiver byte of SYSTEMS.INF for a type: 0 zip, 1 arj, 2 lha, 3 pak;
/// kNoArchiver when unknown.
std::uint8_t systemsArchiverCode(ArchiverType type);

/// The board's list of the fingerprints of packets imported into it.
constexpr const char* kImportedPackets = "IMPORTED.PKT";

/// A file KORVAN keeps in a board directory: the area list and the areas'
/// files (with what an interrupted join leaves), PERSONAL.DIR, IMPORTED.PKT, and the
/// files a packet brings (CONTROL.DAT, DOOR.ID, NEWFILES.DAT, SESSION.TXT,
/// WELCOME, GOODBYE, bulletins BLT*). Any case.
bool isBoardFile(const std::string& name);

class SystemsList {
public:
    /// `path` is the systems list file, SYSTEMS.INF in the working directory.
    /// Every file step goes through `fs`.
    SystemsList(const TConfigRec& config, std::string path, FileSystem& fs);

    /// All records; false when the file cannot be read (`err`, when given,
    /// says why).
    bool readAll(std::vector<TSystemRec>* systems, std::string* err = nullptr) const;

    /// Appends the board unless a record has its BBSID (then the file keeps
    /// the first packet's description). A failure when nothing could be
    /// written ("Error creating file SYSTEMS.INF" above the reason when the
    /// list could not be made).
    Status addBoard(const TSystemRec& rec);
    /// Sets CanRequest from the board's DOOR.ID ("CONTROLTYPE" with "REQUEST").
    /// A failure when the record is missing or could not be written.
    Status setRequestFlag(const std::string& bbsId);
    /// Sets the archiver type (0-3) of the board's first record; a failure
    /// as setRequestFlag.
    Status setArchiver(const std::string& bbsId, std::uint8_t type);
    /// True when a record has the BBSID.
    bool hasBoard(const std::string& bbsId) const { return findFirst(bbsId) >= 0; }
    /// Archiver of the first record; 4 when unknown.
    std::uint8_t archiverOf(const std::string& bbsId) const;
    /// CanRequest of the last record; 0 when unknown.
    std::uint8_t canRequest(const std::string& bbsId) const;
    /// UserName of the last record; empty when unknown.
    std::string userNameOf(const std::string& bbsId) const;

    /// Deletes the board's own files from its directory (isBoardFile),
    /// removes WORK and the board directory when they are then empty, and
    /// takes the board's records out of the list (deleting the list when
    /// none remain). Goes on past a file it cannot delete; the failure
    /// then names every such file ("Error erasing " + path + the reason),
    /// and the list's own failure.
    Status removeBoard(const std::string& bbsId);

private:
    /// Index of the first record with the BBSID, or -1.
    long findFirst(const std::string& bbsId) const;
    Status updateFirst(const std::string& bbsId, void (*change)(TSystemRec*, std::uint8_t), std::uint8_t value);

    FileSystem& fs_;
    const TConfigRec& config_;
    std::string path_;
};

}  // namespace korvan
