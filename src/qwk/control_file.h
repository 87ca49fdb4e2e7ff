#pragma once
/// CONTROL.DAT, the control file a board's door puts into every packet:
///   line 1 board name, 2 city, 3 phone, 4 sysop, 5 "number,BBSID",
///   6 date, 7 user name, 8-10 not used, 11 conference count minus 1,
///   12.. pairs of lines (conference number, conference name),
///   then the welcome, news and goodbye file names.
/// Three readers walk the conference list, each by its own rule; they work
/// on the lines as read by readTextLines.

#include <map>
#include <string>
#include <vector>

namespace korvan {

constexpr const char* kControlDat = "CONTROL.DAT";
constexpr std::size_t kConferenceNameLength = 13;
constexpr std::size_t kBbsIdLength = 8;

/// Lines 1, 2, 3, 4 and 7 of CONTROL.DAT, each cut to 40 characters, and
/// the BBSID of line 5 as bbsIdOf gives it (empty when there is none).
struct BoardInfo {
    std::string bbsId;
    std::string boardName;
    std::string city;
    std::string phone;
    std::string sysop;
    std::string userName;
};
BoardInfo boardInfoOf(const std::vector<std::string>& lines);

/// The BBSID of line 5: everything after the first comma, blanks trimmed,
/// cut to 8 characters (the length a board directory name and the systems
/// list keep). False when there is none, or when it could not name a
/// directory of its own: empty, ".", "..", or holding "/" or a control
/// character.
bool bbsIdOf(const std::vector<std::string>& lines, std::string* bbsId);

/// The name of conference `number`: skips 11 lines, then reads pairs until
/// the number matches; a number line that is not a number never matches.
/// Empty when the conference is not listed.
std::string conferenceNameOf(const std::vector<std::string>& lines, long number);

/// Every conference number of the pairs after line 11 with its name, as
/// conferenceNameOf finds them (the first pair of a number wins), for
/// looking up many conferences at once.
std::map<long, std::string> conferenceNames(const std::vector<std::string>& lines);

/// The conference list as line 11 announces it: its count n + 1 pairs, or
/// as many as the file holds. `valid` is false when line 11 is missing or
/// not a number, or n is negative: then nothing can be said about which
/// conferences exist. `complete` is false when the file ends before the
/// n + 1 pairs: then a conference missing from it may still exist.
struct ConferenceList {
    bool valid = false;
    bool complete = false;
    std::vector<std::pair<std::string, std::string>> pairs;  ///< number line, name line
};
ConferenceList conferenceListOf(const std::vector<std::string>& lines);

/// The number of the conference called `storedName` (an area name as the
/// message base keeps it, cut to 13 characters), compared exactly with each
/// name cut the same way; -1 when none has that name or its number line is
/// not a number. Cut names can agree ("comp.os.linux" for two groups):
/// then `current`, the area's number now, wins when it is among them, and
/// numbers in `taken` (those of other stored areas of the same name) are
/// passed over, so no area takes over another's number.
long conferenceNumberOf(const ConferenceList& list, const std::string& storedName,
                        long current = -1, const std::vector<long>& taken = {});

/// The welcome and goodbye file names after the conference list. False when
/// line 11 is not a number, n is negative or the file ends before the three
/// lines; a missing name is then not an error, only nothing to move.
bool welcomeGoodbyeNames(const std::vector<std::string>& lines, std::string* welcome,
                         std::string* goodbye);

/// True when a name that came from a packet names a file directly inside a
/// directory: not empty, not "." or "..", no "/" and no control character.
bool isPlainFileName(const std::string& name);

}  // namespace korvan
