#pragma once
/// The real application on a virtual screen: tests insert views, queue keys
/// and mouse clicks, let the event loop run until the input is used up, and
/// read the screen back as text or attributes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/headless_backend.h"
#include "tv/tprogram.h"

namespace korvan::testing {

class HeadlessApp {
public:
    /// Builds a TApplication (or what `make` builds) on a screen of `size`.
    explicit HeadlessApp(TPoint size = {80, 25}, const TProgInit& init = {});
    HeadlessApp(TPoint size, const std::function<TProgram*(ScreenBackend&)>& make);
    ~HeadlessApp();

    TProgram& app() { return *app_; }
    HeadlessBackend& backend() { return backend_; }

    /// Installs an identity application palette: each cell's attribute is
    /// then the application palette entry it was drawn with.
    void useIdentityPalette();
    void desktopInsert(TView* view);

    /// Queues keys by name, separated by blanks: "F10 Down Enter Alt-X".
    void keys(std::string_view names);
    /// Queues typed text, one key per character (UTF-8 in, CP437 codes out).
    void type(std::string_view text);
    void click(TPoint at, bool twice = false);
    void drag(TPoint from, TPoint to);
    /// Queues a step to run when the input queued before it has been read.
    void then(std::function<void()> step);
    /// Queues `names` and runs until they are used up.
    void play(std::string_view names);
    /// Handles every queued event, frees closed windows, then runs the idle
    /// step and redraws.
    void runUntilIdle();
    /// Whether the application was ended (Alt-X).
    bool ended() const { return app_->ended(); }

    /// The screen as text, CP437 and Unicode cells as UTF-8 (a wide
    /// character once), trailing blanks trimmed, rows
    /// joined by newlines, trailing empty rows dropped.
    std::string screenText();
    /// Rows `from` to `to` (inclusive) of the screen, as screenText does.
    std::string screenRows(int from, int to);
    std::uint8_t attrAt(TPoint p);
    std::uint8_t charAt(TPoint p);
    /// The palette entry a cell was drawn with (needs the identity palette).
    int paletteIndexAt(TPoint p) { return attrAt(p); }

private:
    HeadlessBackend backend_;
    std::unique_ptr<TProgram> app_;
};

/// The text of screen cells, as screenText gives it.
std::string cellsText(const HeadlessBackend& backend, int from, int to);

}  // namespace korvan::testing
