#pragma once
/// TView is the base of everything on the screen: a rectangle inside its
/// owner group, with state and option flags, a cursor, a palette and event
/// handling. Views draw by filling draw buffers and writing them; the
/// writes are clipped to the view and every owner around it.

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/commands.h"
#include "tv/drawbuf.h"
#include "tv/objects.h"
#include "tv/palettes.h"
#include "tv/tevent.h"

namespace korvan {

class TGroup;

class TView {
public:
    explicit TView(const TRect& bounds);
    virtual ~TView();
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    // Geometry, in the owner's coordinates.
    TRect getBounds() const;
    TRect getExtent() const;
    void setBounds(const TRect& bounds);
    virtual void changeBounds(const TRect& bounds);
    /// The new bounds after the owner's size changed by `delta`. A size
    /// clamped on a small owner is not lost: the view keeps its unclamped
    /// bounds, and when the owner is back at the size it had when the view
    /// was placed, the view is back at its place.
    virtual void calcBounds(TRect& bounds, TPoint delta);
    void locate(TRect bounds);
    void moveTo(int x, int y);
    void growTo(int x, int y);
    virtual void sizeLimits(TPoint& min, TPoint& max);
    TPoint makeGlobal(TPoint p) const;
    TPoint makeLocal(TPoint p) const;
    bool mouseInView(TPoint screenPoint) const;

    // Drawing.
    virtual void draw();
    /// Asks for the view to be shown again; the screen is rebuilt before the
    /// next input is read.
    void drawView();
    bool exposed() const;
    virtual const TPalette* getPalette() const;
    std::uint8_t mapColor(std::uint8_t index) const;
    /// Two colour indexes (low and high byte) mapped to two attributes.
    std::uint16_t getColor(std::uint16_t indexes) const;
    void writeBuf(int x, int y, int w, int h, const TDrawBuffer& b);
    void writeLine(int x, int y, int w, int h, const TDrawBuffer& b);
    void writeChar(int x, int y, std::uint8_t c, std::uint8_t colorIndex, int count);
    void writeStr(int x, int y, std::string_view text, std::uint8_t colorIndex);

    // Cursor.
    void setCursor(int x, int y);
    void showCursor();
    void hideCursor();
    void normalCursor();
    void blockCursor();

    // State.
    virtual void setState(std::uint16_t flag, bool enable);
    bool getState(std::uint16_t flag) const { return (state & flag) == flag; }
    void show();
    void hide();
    void select();
    void focus();
    void makeFirst();
    void putInFrontOf(TView* target);
    virtual bool valid(std::uint16_t command);
    virtual std::uint16_t getHelpCtx();

    // Events.
    virtual void handleEvent(TEvent& event);
    virtual void getEvent(TEvent& event);
    virtual void putEvent(const TEvent& event);
    void clearEvent(TEvent& event);
    /// Reads events until one of `mask` (true) or a mouse-up (false) comes.
    bool mouseEvent(TEvent& event, std::uint16_t mask);
    virtual void endModal(std::uint16_t command);
    virtual std::uint16_t execute();
    /// Moves or resizes the view with the mouse (from a mouse-down) or the
    /// keyboard (arrows move, Shift+arrows resize, Enter keeps, Esc undoes).
    void dragView(TEvent& event, std::uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize);

    // The application-wide command set.
    static bool commandEnabled(std::uint16_t command);
    static void enableCommand(std::uint16_t command);
    static void disableCommand(std::uint16_t command);
    static void enableCommands(const TCommandSet& commands);
    static void disableCommands(const TCommandSet& commands);
    static void getCommands(TCommandSet& commands);
    static void setCommands(const TCommandSet& commands);
    static void resetCommands();

    /// Removes `view` from its owner and frees it once the current event
    /// has been handled (so a view may close itself in its own handler).
    static void destroy(TView* view);

    TView* nextView() const;
    TView* prevView() const;
    /// The modal view this view runs under (the application at the top).
    TView* topView();

    TGroup* owner = nullptr;
    TPoint origin;
    TPoint size;
    TPoint cursor;
    std::uint8_t growMode = 0;
    std::uint8_t dragMode = dmDragMove;
    std::uint16_t helpCtx = hcNoContext;
    std::uint16_t state = sfVisible;
    std::uint16_t options = 0;
    std::uint16_t eventMask = evMouseDown | evKeyDown | evCommand;

protected:
    /// The view's rectangle and clip rectangle in screen coordinates; false
    /// when nothing of it can be seen (hidden, or not on an application).
    bool screenArea(TPoint* origin, TRect* clip) const;

private:
    // calcBounds' memory, started afresh when anything else moved or sized
    // the view (or its owner without it) since calcBounds last ran.
    struct GrowMemory {
        TRect placed;                ///< where the view was placed...
        TPoint placedOwnerSize;      ///< ...and its owner's size then
        TRect unclamped;             ///< the bounds before the size limits
        TRect calculated;            ///< what calcBounds gave last...
        TPoint calculatedOwnerSize;  ///< ...and its owner's size then
        bool valid = false;
    } grow_;

    static TCommandSet curCommandSet_;
    static bool commandSetChanged_;
    friend class TProgram;
};

/// Sends an event to `receiver`; returns the info pointer it left when it
/// handled the event, nullptr when nobody did.
void* message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr);

}  // namespace korvan
