#pragma once
/// TGroup owns subviews in z-order. Keys and commands go to the focused
/// subview, with subviews that asked for it getting them before
/// (ofPreProcess) or after (ofPostProcess); mouse events go to the
/// front-most subview under the mouse; broadcasts go to all. A group can run
/// modally until a subview ends it with a command.

#include <vector>

#include "tv/tview.h"

namespace korvan {

enum class Phase { focused, preProcess, postProcess };

class TGroup : public TView {
public:
    explicit TGroup(const TRect& bounds);
    ~TGroup() override;

    /// Inserts `view` in front of all others; the group owns it from now on.
    void insert(TView* view);
    /// Inserts `view` just behind `target` (in front of all when null).
    void insertBefore(TView* view, TView* target);
    /// Takes `view` out of the group; the caller owns it again.
    void remove(TView* view);

    /// The subviews from back to front.
    const std::vector<TView*>& subviews() const { return children_; }
    /// The front-most subview.
    TView* first() const { return children_.empty() ? nullptr : children_.back(); }
    TView* current = nullptr;
    Phase phase = Phase::focused;
    std::uint16_t endState = 0;

    void setCurrent(TView* view);
    /// Makes the front-most visible selectable subview current.
    void resetCurrent();
    /// Moves the focus to the next (or previous) selectable subview in
    /// insertion order, wrapping around.
    void focusNext(bool backwards);
    /// The subview index in z-order; -1 when it is not a subview.
    int indexOf(const TView* view) const;
    /// Moves `view` to z-order position `index` (0 = the back, clamped).
    void reorder(TView* view, int index);

    void draw() override;
    void changeBounds(const TRect& bounds) override;
    void setState(std::uint16_t flag, bool enable) override;
    void handleEvent(TEvent& event) override;
    bool valid(std::uint16_t command) override;
    std::uint16_t getHelpCtx() override;
    void endModal(std::uint16_t command) override;
    std::uint16_t execute() override;
    /// Runs `view` modally inside this group (inserting it for the time if
    /// it has no owner) and returns the command that ended it.
    std::uint16_t execView(TView* view);
    virtual void eventError(TEvent& event);

protected:
    std::vector<TView*> children_;

private:
    void dispatch(TView* view, TEvent& event);
};

}  // namespace korvan
