#include "outgoing/open_board.h"

#include "msgbase/records.h"
#include "settings/config.h"
#include "platform/file_system.h"
#include "qwk/text_lines.h"
#include "qwk/control_file.h"
#include "qwk/door_id.h"

namespace korvan {

OpenBoard::OpenBoard(UserPort& port, const TConfigRec& config, const std::string& bbsId,
                     const std::string& systemsPath, FileSystem& fs)
    : config_(config),
      base_(port, config_, bbsId, fs),
      dir_(base_.boardDir()),
      replies_(base_.path(kWorkDir), fs),
      doorId_(readDoorId(dir_, fs)) {
    std::string control;
    std::vector<std::string> lines;
    if (findFileNoCase(fs, dir_ + "/", kControlDat, &control) && readTextLines(control, &lines, fs)) {
        hasControl_ = true;
        conferences_ = conferenceNames(lines);
        conferenceList_ = conferenceListOf(lines);
    }
    SystemsList systems(port, config, systemsPath, fs);
    settings_.userName = systems.userNameOf(bbsId);
    settings_.archiver = systems.archiverOf(bbsId);
    settings_.canRequest = systems.canRequest(bbsId) != 0;
}

std::string boardWorkDir(const TConfigRec& config, const std::string& bbsId) {
    return config.MsgBasePath + bbsId + "/" + kWorkDir;
}

std::string OpenBoard::areaName(long area) const {
    if (area == kScanArea) return base_.areaName(area);
    auto found = conferences_.find(area);
    return found == conferences_.end() ? std::string() : found->second;
}

}  // namespace korvan
