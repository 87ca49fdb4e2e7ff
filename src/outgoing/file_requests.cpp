#include "outgoing/file_requests.h"

#include <fcntl.h>
#include <unistd.h>

#include "outgoing/open_board.h"
#include "platform/disk.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"
#include "qwk/door_id.h"

namespace korvan {

RequestForm requestForm(const OpenBoard& board) {
    if (board.settings().canRequest) return RequestForm::List;
    return doorIdHasFeature(board.doorId(), kFreqFeature) ? RequestForm::Freq : RequestForm::None;
}

RequestPlan planRequest(const OpenBoard& board, const std::string& fileName, RequestForm form) {
    RequestPlan plan;
    std::string name = controlName(board.doorId());
    if (name.empty()) return plan;
    if (name == "BGQWK") {
        plan.kind = RequestPlan::Kind::ControlMessage;
        plan.to = name;
        plan.subject = "DL:" + fileName;
        return plan;
    }
    if (form == RequestForm::Freq) {
        // One control message per file, its subject the command: the whole
        // name must fit the subject, or another file would be asked for.
        plan.subject = std::string(kFreqFeature) + " " + fileName;
        plan.kind = plan.subject.size() > kSubjectLength ? RequestPlan::Kind::NameTooLong
                                                         : RequestPlan::Kind::ControlMessage;
        plan.to = name;
        return plan;
    }
    plan.kind = RequestPlan::Kind::ListLine;
    return plan;
}

std::string requestListPath(const OpenBoard& board) { return board.workDir() + "/" + board.bbsId() + ".REQ"; }

bool appendRequestLine(const OpenBoard& board, const std::string& fileName, std::string* err) {
    std::string path = requestListPath(board);
    // Appended to, or made; never written through a link.
    FileSystem& fs = board.fs();
    UniqueFd fd = fs.open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A stored list: DOS line ends, as the REQUEST message's reader expects.
    std::string line = fileName + "\r\n";
    if (!fd || !fs.write(fd.get(), line.data(), line.size(), -1)) {
        if (err) *err = ioError("Error writing", path);
        return false;
    }
    return true;
}

}  // namespace korvan
