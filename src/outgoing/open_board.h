#pragma once
/// A board while its message window is open: its directory, message base
/// and reply store, and what the packet said about it that does not change
/// while it is open (nothing imports into an open board): the door's
/// DOOR.ID and TOREADER.EXT, the conference names of CONTROL.DAT, and the systems list's
/// settings for building its REP packet. Each is read once, when the
/// board is opened.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "msgbase/message_base.h"
#include "msgbase/systems_list.h"
#include "outgoing/reply_store.h"
#include "qwk/control_file.h"
#include "qwk/to_reader.h"
#include "settings/config.h"

namespace korvan {

constexpr const char* kWorkDir = "WORK";

/// What the systems list keeps for a board's REP packet and its control
/// messages.
struct RepSettings {
    std::string userName;                  ///< the board's user: From of control messages
    std::uint8_t archiver = kNoArchiver;   ///< the archiver byte (0-3, kNoArchiver unknown)
    bool canRequest = false;               ///< the door lists REQUEST
};

/// A board's WORK directory, where its reply store lives, without opening
/// the board.
std::string boardWorkDir(const TConfigRec& config, const std::string& bbsId);

class OpenBoard {
public:
    /// Opens `bbsId`'s board under `config`'s message base; `systemsPath`
    /// is the systems list. Nothing is made or changed on the disk. Every
    /// file step of the board, its message base and reply store goes
    /// through `fs`.
    OpenBoard(const TConfigRec& config, const std::string& bbsId, const std::string& systemsPath, FileSystem& fs);
    OpenBoard(const OpenBoard&) = delete;
    OpenBoard& operator=(const OpenBoard&) = delete;

    const std::string& bbsId() const { return base_.bbsId(); }
    /// The board directory, without a final "/".
    const std::string& dir() const { return dir_; }
    /// The board directory + "/" + name.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    /// The reply store's directory, WORK.
    std::string workDir() const { return path(kWorkDir); }

    MessageBase& base() { return base_; }
    const MessageBase& base() const { return base_; }
    ReplyStore& replies() { return replies_; }
    const ReplyStore& replies() const { return replies_; }
    FileSystem& fs() const { return base_.fs(); }

    /// The lines of DOOR.ID; none when the packet brought none.
    const std::vector<std::string>& doorId() const { return doorId_; }
    /// What the door's TOREADER.EXT says; not `present` without one.
    const ToReaderInfo& toReader() const { return toReader_; }
    /// The door speaks QWKE: it sent TOREADER.EXT, or DOOR.ID names QWKE
    /// among its control types. It then takes long fields as kludge lines
    /// at the top of a message, and area changes in TODOOR.EXT.
    bool speaksQwke() const;
    /// The conference name CONTROL.DAT gives the area; the scan area's name
    /// for the scan result; empty when unknown.
    std::string areaName(long area) const;
    /// The conference list of CONTROL.DAT; none when the board has no
    /// CONTROL.DAT that can be read.
    const ConferenceList* conferenceList() const { return hasControl_ ? &conferenceList_ : nullptr; }
    const RepSettings& settings() const { return settings_; }
    /// Why the systems list could not be read when the board was opened
    /// ("Error reading SYSTEMS.INF: ..."); empty when it was read or is
    /// not there. The settings are then unknown, and a REP built from them
    /// would be wrong.
    const std::string& systemsProblem() const { return systemsProblem_; }
    /// Why DOOR.ID or CONTROL.DAT, there in the board directory, could not
    /// be read ("Error reading .../DOOR.ID: ..."), one line each; empty
    /// when both were read or are not there. Told when the board is opened.
    const std::string& readProblem() const { return readProblem_; }

private:
    // The configuration as the board was opened: a message base path
    // changed in the set-up meanwhile applies to the next board opened, and
    // this one's messages and replies stay together where they are.
    const TConfigRec config_;
    MessageBase base_;
    std::string dir_;
    ReplyStore replies_;
    std::vector<std::string> doorId_;
    ToReaderInfo toReader_;
    std::map<long, std::string> conferences_;
    bool hasControl_ = false;
    ConferenceList conferenceList_;
    RepSettings settings_;
    std::string systemsProblem_;
    std::string readProblem_;
};

}  // namespace korvan
