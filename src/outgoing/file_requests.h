#pragma once
/// Asking a board's door for files. How depends on the door: one that
/// lists REQUEST in DOOR.ID (marked in the systems list) collects the names
/// in WORK's BBSID.REQ, which leaves as one REQUEST message with the next
/// REP packet (a BGQWK door gets "DL:" control messages instead); one that
/// lists FREQ gets a control message per file to its CONTROLNAME with the
/// subject "FREQ " + the file name, in area 0.

#include <cstddef>
#include <string>

namespace korvan {

class OpenBoard;

enum class RequestForm { None, List, Freq };
constexpr const char* kFreqFeature = "FREQ";
/// A reply header's subject holds this many characters.
constexpr std::size_t kSubjectLength = 25;

/// How the board's door takes file requests.
RequestForm requestForm(const OpenBoard& board);

/// What requesting one file comes to.
struct RequestPlan {
    enum class Kind {
        NoControlName,   ///< DOOR.ID names nobody to send to
        ControlMessage,  ///< a control message `to`, `subject`, area 0
        NameTooLong,     ///< "FREQ " + the name does not fit a subject
        ListLine,        ///< a line of the request list
    };
    Kind kind = Kind::NoControlName;
    std::string to;
    std::string subject;
};
RequestPlan planRequest(const OpenBoard& board, const std::string& fileName, RequestForm form);

/// WORK's BBSID.REQ.
std::string requestListPath(const OpenBoard& board);

/// Appends `fileName` as a line (CR LF) to the request list, made when
/// missing and never written through a link. False, with the reason in
/// `err`, when it cannot be written.
bool appendRequestLine(const OpenBoard& board, const std::string& fileName, std::string* err);

}  // namespace korvan
