#pragma once
/// How file and record code reaches the user inside the windowed program:
/// questions become message boxes, the import's progress a small window,
/// and external programs run with the screen handed over to them. The one
/// UserPort of the windowed program, shared by every window through the
/// services.

#include "platform/user_port.h"

namespace korvan {

class TProgram;
class TWindow;
class TStaticText;

class WindowedPort : public UserPort {
public:
    explicit WindowedPort(TProgram& app) : app_(app) {}
    ~WindowedPort() override;

    /// A message box; a line feed in the text starts a new line.
    std::uint16_t ask(std::string_view text, std::uint16_t flags) override;
    /// The progress window: a small window with the title, whose one line
    /// each step replaces; ending closes it. Without a title the window is
    /// three rows high, the line on its first row.
    void beginProgress(std::string_view title) override;
    void stepProgress(std::string_view line) override;
    void endProgress() override;
    /// Clears the screen, shows the program's banner, runs the program
    /// and, when its status is not 0, waits for a key before the windows
    /// come back.
    int runSuspended(const ProcessSpec& job) override;

private:
    void closeProgress();

    TProgram& app_;
    TWindow* progressWindow_ = nullptr;
    TStaticText* progressLine_ = nullptr;
};

}  // namespace korvan
