#include "outgoing/open_board.h"

#include <cerrno>

#include "msgbase/records.h"
#include "settings/config.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "qwk/text_lines.h"
#include "qwk/control_file.h"
#include "qwk/door_id.h"

namespace korvan {

OpenBoard::OpenBoard(const TConfigRec& config, const std::string& bbsId, const std::string& systemsPath,
                     FileSystem& fs)
    : config_(config),
      base_(config_, bbsId, fs),
      dir_(base_.boardDir()),
      replies_(base_.path(kWorkDir), fs),
      toReader_(readToReader(dir_, fs)) {
    // A file the packet did not bring is absent; one that is there but
    // cannot be read is no board without it: that is said.
    auto problem = [this](const std::string& err) {
        if (!readProblem_.empty()) readProblem_ += '\n';
        readProblem_ += err;
    };
    std::string err;
    if (readTextFileIn(fs, dir_, kDoorId, &doorId_, &err) == FileRead::Failed) problem(err);
    std::vector<std::string> lines;
    switch (readTextFileIn(fs, dir_, kControlDat, &lines, &err)) {
        case FileRead::Read:
            hasControl_ = true;
            conferences_ = conferenceNames(lines);
            conferenceList_ = conferenceListOf(lines);
            break;
        case FileRead::Failed: problem(err); break;
        case FileRead::Absent: break;
    }
    // Read once: a list that is there but cannot be read is told when the
    // REP is built, not taken for a board without settings.
    std::vector<TSystemRec> known;
    if (SystemsList(config, systemsPath, fs).readAll(&known)) {
        bool listed = false;
        for (const TSystemRec& s : known) {
            if (s.BBSID != bbsId.substr(0, kBbsIdLength)) continue;
            // The last record's name and request flag, the first one's archiver.
            settings_.userName = s.UserName;
            settings_.canRequest = s.CanRequest != 0;
            if (!listed) settings_.archiver = s.Archiver;
            listed = true;
        }
    } else if (errno != ENOENT) {
        systemsProblem_ = ioError("Error reading", systemsPath);
    }
}

bool OpenBoard::speaksQwke() const { return toReader_.present || doorIdHasFeature(doorId_, "QWKE"); }

std::string boardWorkDir(const TConfigRec& config, const std::string& bbsId) {
    return config.MsgBasePath + bbsId + "/" + kWorkDir;
}

std::string OpenBoard::areaName(long area) const {
    if (area == kScanArea) return base_.areaName(area);
    auto found = conferences_.find(area);
    return found == conferences_.end() ? std::string() : found->second;
}

}  // namespace korvan
