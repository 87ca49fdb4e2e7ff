#pragma once
/// TProgram is the root group: it owns the screen buffer and the back end,
/// reads input, runs the event loop with its idle step, and holds the menu
/// bar, desktop and status line. TApplication is the class programs derive
/// from.

#include <deque>
#include <string>
#include <functional>
#include <memory>
#include <vector>

#include "platform/screen_backend.h"
#include "tv/tgroup.h"

namespace korvan {

class TDeskTop;
class TMenuBar;
class TStatusLine;
class TMenuView;

/// How a program makes its three main views (nullptr: the standard ones).
struct TProgInit {
    std::function<TStatusLine*(TRect)> createStatusLine;
    std::function<TMenuBar*(TRect)> createMenuBar;
    std::function<TDeskTop*(TRect)> createDeskTop;
};

class TProgram : public TGroup {
public:
    TProgram(ScreenBackend& backend, const TProgInit& init = {});
    ~TProgram() override;

    static TProgram* application;
    static TDeskTop* deskTop;
    static TMenuBar* menuBar;
    static TStatusLine* statusLine;

    static TStatusLine* initStatusLine(TRect r);
    static TMenuBar* initMenuBar(TRect r);
    static TDeskTop* initDeskTop(TRect r);

    /// Runs the event loop until a command ends the program (cmQuit).
    virtual void run();
    /// Reads and handles one event; for the headless tests' own loop.
    void step();
    bool ended() const { return endState != 0; }
    bool hasPendingEvents() const { return !pending_.empty(); }

    void getEvent(TEvent& event) override;
    void putEvent(const TEvent& event) override;
    /// A hangup or termination came (the back end's endSignal()): the
    /// program keeps what must not be lost, then ends. The default
    /// restores the terminal and lets the signal end the program.
    [[noreturn]] virtual void endProgram(int sig);
    void handleEvent(TEvent& event) override;
    virtual void idle();
    const TPalette* getPalette() const override;
    /// Replaces the application palette (tests install an identity one).
    void setPalette(const TPalette& palette);
    std::uint16_t getHelpCtx() override;
    void eventError(TEvent& event) override;

    /// Inserts a window into the desktop; returns it (nullptr when refused).
    TView* insertWindow(TView* window);
    std::uint16_t executeDialog(TView* dialog);

    /// Rebuilds and shows the whole screen now.
    void redraw();
    void invalidate() { dirty_ = true; }
    /// Takes the new size of the terminal and lays the views out again.
    void setScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    /// Hands the terminal to `run` (an external program, the shell) and
    /// takes it back, redrawing everything; returns what `run` returned.
    int runSuspended(const std::function<int()>& run);
    ScreenBackend& backend() { return backend_; }

    // Used by the views while drawing.
    void putCell(int x, int y, ScreenCell cell);
    ScreenCell cellAt(int x, int y) const;
    void setCursorSpot(int x, int y, bool big) { cursorX_ = x; cursorY_ = y; cursorBig_ = big; cursorShown_ = true; }
    void scheduleDelete(TView* view) { graveyard_.push_back(view); }
    /// Frees the views closed since the last wait for input.
    void flushGraveyard();
    /// The menu that is open now, if any (its item's help context counts).
    TMenuView* activeMenu = nullptr;

protected:
    void initScreen(const TProgInit& init);

private:
    bool translate(const InputEvent& in, TEvent& event);
    void placeCursor();

    ScreenBackend& backend_;
    TPalette palette_;
    std::vector<ScreenCell> screen_;
    int width_ = 0;
    int height_ = 0;
    bool dirty_ = true;
    std::deque<TEvent> pending_;
    std::vector<TView*> graveyard_;
    int cursorX_ = 0, cursorY_ = 0;
    bool cursorBig_ = false, cursorShown_ = false;
    // Mouse state for double clicks and auto-repeat.
    std::uint8_t buttons_ = 0;
    TPoint mouseWhere_;
    TPoint lastDownWhere_;
    std::uint64_t lastDownTime_ = 0;
    std::string pasteText_;  ///< the paste a cmPasteText event points to
    std::uint8_t lastDownButtons_ = 0;
    std::uint64_t lastAutoTime_ = 0;
};

class TApplication : public TProgram {
public:
    TApplication(ScreenBackend& backend, const TProgInit& init = {});
    void handleEvent(TEvent& event) override;
    /// Suspends the screen for an external program; see runSuspended.
    void suspend();
    void resume();
};

}  // namespace korvan
