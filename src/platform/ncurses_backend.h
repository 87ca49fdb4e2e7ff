#pragma once
/// The real terminal through ncursesw: CP437 cells are drawn as their Unicode
/// characters (in a locale that is not UTF-8: frames from the terminal's
/// line-drawing set, letters as look-alikes; console.h), attribute bytes as colours (bright foregrounds as bold on
/// 8-colour terminals), input is read as raw bytes and decoded by KeyDecoder,
/// the mouse through xterm's SGR reporting. The terminal is restored on exit,
/// on a crash (through restoreTerminal()), around suspend and on SIGTSTP.
/// SIGTERM, SIGHUP, SIGINT and SIGQUIT are only recorded (endSignal()):
/// the program saves what it holds and restores the terminal itself.

#include <memory>

#include "platform/screen_backend.h"

namespace korvan {

class NcursesBackend : public ScreenBackend {
public:
    /// Takes over the terminal on standard input and output. When that is
    /// not possible (no terminal, unknown TERM) returns nullptr and says why
    /// in *err.
    static std::unique_ptr<NcursesBackend> open(std::string* err);
    ~NcursesBackend() override;

    int width() const override;
    int height() const override;
    void show(const std::vector<ScreenCell>& cells, int cursorX, int cursorY, bool cursorVisible,
              bool cursorBig) override;
    bool poll(InputEvent* out, int timeoutMs) override;
    std::uint64_t ticks() const override;
    void suspend() override;
    void resume() override;
    void requestSize(int cols, int rows) override;
    void bell() override;
    bool closed() const override;
    int endSignal() const override;

    struct State;

private:
    NcursesBackend();
    std::unique_ptr<State> s_;
};

}  // namespace korvan
