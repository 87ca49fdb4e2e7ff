#include "ui/windowed_port.h"

#include <algorithm>

#include "settings/language.h"
#include "settings/text_ids.h"
#include "platform/console.h"
#include "platform/process.h"
#include "tv/msgbox.h"
#include "tv/tdesktop.h"
#include "tv/tprogram.h"
#include "tv/tstatictext.h"
#include "tv/twindow.h"

namespace korvan {

WindowedPort::~WindowedPort() { closeProgress(); }

std::uint16_t WindowedPort::ask(std::string_view text, std::uint16_t flags) {
    std::string shown(text);
    std::replace(shown.begin(), shown.end(), '\n', '\r');
    return messageBox(shown, flags);
}

void WindowedPort::progress(std::string_view line) {
    if (!progressWindow_) {
        std::string title = lang(txt::kImportingFrom);
        if (line.substr(0, title.size()) != title) {
            consoleLine_ = std::string(line);
            return;
        }
        progressWindow_ = new TWindow(TRect(15, 5, 55, 10), std::string(line), wnNoNumber);
        progressWindow_->flags = 0;
        progressLine_ = new TStaticText(TRect(2, 2, 38, 3), "");
        progressWindow_->insert(progressLine_);
        app_.deskTop->insert(progressWindow_);
    } else if (line.empty()) {
        closeProgress();
    } else {
        progressLine_->text = std::string(line);
        progressLine_->drawView();
    }
    app_.redraw();
}

void WindowedPort::closeProgress() {
    if (!progressWindow_) return;
    if (progressWindow_->owner) progressWindow_->owner->remove(progressWindow_);
    delete progressWindow_;
    progressWindow_ = nullptr;
    progressLine_ = nullptr;
}

int WindowedPort::runSuspended(const ProcessSpec& job) {
    std::string line = std::move(consoleLine_);
    consoleLine_.clear();
    return app_.runSuspended([&] {
        consoleClear();
        if (!line.empty()) consoleWriteCp437(line + "\r\n");
        int status = runProcess(job, ProcessOptions{});
        if (status != 0) consoleWaitKey();
        return status;
    });
}

}  // namespace korvan
