#pragma once
/// TWindow is a framed group that can be moved, resized, zoomed and closed
/// with the keyboard and the mouse, as far as its flags allow; a number 1-9
/// shows on its frame and Alt with that digit selects it. TFrame draws the
/// border, title, number and icons and turns mouse clicks on them into
/// commands.

#include <string>

#include "tv/tgroup.h"

namespace korvan {

// Window flags.
constexpr std::uint8_t wfMove = 0x01;
constexpr std::uint8_t wfGrow = 0x02;
constexpr std::uint8_t wfClose = 0x04;
constexpr std::uint8_t wfZoom = 0x08;

// Window palettes.
constexpr int wpBlueWindow = 0;
constexpr int wpCyanWindow = 1;
constexpr int wpGrayWindow = 2;

constexpr int wnNoNumber = 0;

/// The smallest size a window can be made with the mouse or keyboard.
constexpr TPoint kMinWinSize{16, 6};

class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    const TPalette* getPalette() const override;
};

class TWindow : public TGroup {
public:
    TWindow(const TRect& bounds, std::string title, int number);

    virtual void close();
    /// The title to show, at most `maxSize` characters.
    virtual std::string getTitle(int maxSize);
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    void sizeLimits(TPoint& min, TPoint& max) override;
    const TPalette* getPalette() const override;
    virtual void zoom();
    bool isZoomed() const;

    std::uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
    TRect zoomRect;
    int number;
    int palette = wpBlueWindow;
    TFrame* frame = nullptr;
    std::string title;

protected:
    /// Enables or disables the window commands this window's flags allow.
    void updateCommands(bool enable);
};

}  // namespace korvan
