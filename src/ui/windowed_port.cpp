#include "ui/windowed_port.h"

#include <algorithm>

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
    // The standard box holds four lines of 35 columns. A longer text (a
    // failure with its file and reason) gets a box that shows all of it:
    // wider first, then taller, centred on the desktop.
    constexpr int kWidth = 40, kHeight = 9, kTextRows = 4, kMargin = 5;
    auto rows = [&](int width) { return static_cast<int>(TStaticText::layout(shown, width - kMargin).size()); };
    if (rows(kWidth) <= kTextRows || !app_.deskTop || (flags & mfInsideApplication)) return messageBox(shown, flags);
    TPoint room = app_.deskTop->size;
    int width = kWidth;
    while (width + 2 <= room.x && rows(width) > kTextRows) width += 2;
    int height = std::min(std::max(kHeight, rows(width) + kHeight - kTextRows), room.y);
    TRect r(0, 0, width, height);
    r.move((room.x - width) / 2, (room.y - height) / 2);
    return messageBoxRect(r, shown, flags);
}

void WindowedPort::beginProgress(std::string_view title) {
    closeProgress();
    // Without a title it is the small window of one line ("Creating REP
    // file"), the line on its first row.
    const bool titled = !title.empty();
    progressWindow_ = new TWindow(TRect(15, 5, 55, titled ? 10 : 8), std::string(title), wnNoNumber);
    progressWindow_->flags = 0;
    progressLine_ = new TStaticText(titled ? TRect(2, 2, 38, 3) : TRect(2, 1, 38, 2), "");
    progressWindow_->insert(progressLine_);
    app_.deskTop->insert(progressWindow_);
    app_.redraw();
}

void WindowedPort::stepProgress(std::string_view line) {
    if (!progressWindow_) return;
    progressLine_->text = std::string(line);
    progressLine_->drawView();
    app_.redraw();
}

void WindowedPort::endProgress() {
    if (!progressWindow_) return;
    closeProgress();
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
    return app_.runSuspended([&] {
        consoleClear();
        if (!job.banner.empty()) consoleWriteCp437(job.banner + "\r\n");
        int status = runProcess(job, ProcessOptions{});
        if (status != 0) consoleWaitKey();
        return status;
    });
}

}  // namespace korvan
