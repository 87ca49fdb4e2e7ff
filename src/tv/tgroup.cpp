/*
 * Holds child views in a list ordered back to front, with one current child that carries the
 * selection and focus. insert, remove and reorder keep each child's owner and the current child in
 * step. draw paints children in list order and adds shadows. Keys and commands pass through
 * pre-process, focused and post-process phases from front to back. Mouse events go to the
 * front-most visible child under the mouse, and broadcasts go to every child. execView runs a view
 * modally through execute.
 */
#include "tv/tgroup.h"

#include <algorithm>

#include "tv/tprogram.h"

namespace korvan {

namespace {
constexpr std::uint8_t kShadowAttr = 0x08;
}

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
    options |= ofSelectable;
    eventMask = 0xFFFF;
}

TGroup::~TGroup() {
    std::vector<TView*> kids;
    // The list is emptied and current cleared before any child is deleted, and each child is
    // detached first.
    kids.swap(children_);
    current = nullptr;
    for (TView* v : kids) {
        v->owner = nullptr;
        delete v;
    }
}

void TGroup::insert(TView* view) { insertBefore(view, nullptr); }

void TGroup::insertBefore(TView* view, TView* target) {
    if (!view) return;
    // A view owned by another group is moved here, not shared.
    if (view->owner) view->owner->remove(view);
    // Centring uses this group's size: width 80 and a view 52 wide give x 14.
    if (view->options & ofCenterX) view->origin.x = (size.x - view->size.x) / 2;
    if (view->options & ofCenterY) view->origin.y = (size.y - view->size.y) / 2;
    // With no target, or one not in this group, the view goes to the end, which is the front.
    int at = target ? indexOf(target) : -1;
    if (at < 0)
        children_.push_back(view);
    else
        children_.insert(children_.begin() + at, view);
    view->owner = this;
    // A view made while the command set changed learns the current state.
    message(view, evBroadcast, cmCommandSetChanged, nullptr);
    // Each visible selectable view becomes current when inserted, so the last such view inserted
    // holds the focus.
    if ((view->state & sfVisible) && (view->options & ofSelectable)) setCurrent(view);
    if (state & sfActive) view->setState(sfActive, true);
    drawView();
}

void TGroup::remove(TView* view) {
    int i = indexOf(view);
    if (i < 0) return;
    bool wasCurrent = current == view;
    // Current is cleared while the view is still owned, so it drops its selected and focused
    // state; resetCurrent then picks the front-most eligible child.
    if (wasCurrent) setCurrent(nullptr);
    children_.erase(children_.begin() + i);
    view->owner = nullptr;
    if (wasCurrent) resetCurrent();
    drawView();
}

int TGroup::indexOf(const TView* view) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i] == view) return static_cast<int>(i);
    return -1;
}

void TGroup::reorder(TView* view, int index) {
    int i = indexOf(view);
    if (i < 0) return;
    children_.erase(children_.begin() + i);
    // The index counts positions after the view was taken out. With 3 children, asking for 5
    // clamps to 2, the front.
    index = std::clamp(index, 0, static_cast<int>(children_.size()));
    children_.insert(children_.begin() + index, view);
    drawView();
}

void TGroup::setCurrent(TView* view) {
    if (current == view) return;
    TView* old = current;
    current = view;
    if (old) {
        // The old view loses the focus before the new one gains it.
        if (old->state & sfFocused) old->setState(sfFocused, false);
        old->setState(sfSelected, false);
    }
    if (view) {
        view->setState(sfSelected, true);
        // A view gets the focus only when this group has it.
        if (state & sfFocused) view->setState(sfFocused, true);
    }
}

void TGroup::resetCurrent() {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        TView* v = *it;
        if ((v->state & sfVisible) && (v->options & ofSelectable) && !(v->state & sfDisabled)) {
            setCurrent(v);
            return;
        }
    }
    setCurrent(nullptr);
}

void TGroup::focusNext(bool backwards) {
    int n = static_cast<int>(children_.size());
    if (n == 0) return;
    // With no current view, the first step lands on index 0 going forward, or on n-1 going
    // backward.
    int start = current ? indexOf(current) : (backwards ? 0 : n - 1);
    for (int step = 1; step <= n; ++step) {
        // The double modulo handles negatives: n 4, start 0, backwards gives (-1 % 4 + 4) % 4 = 3.
        // The current view is reached last, so nothing changes when it is the only eligible one.
        int i = ((start + (backwards ? -step : step)) % n + n) % n;
        TView* v = children_[static_cast<std::size_t>(i)];
        if ((v->state & sfVisible) && (v->options & ofSelectable) && !(v->state & sfDisabled)) {
            if (v != current) setCurrent(v);
            return;
        }
    }
}

void TGroup::draw() {
    TPoint org;
    TRect clip;
    if (!screenArea(&org, &clip)) return;
    // A copy is drawn, so changes to the list during drawing do not break the loop; later children
    // paint over earlier ones.
    std::vector<TView*> kids = children_;
    for (TView* v : kids) {
        if (!(v->state & sfVisible)) continue;
        v->draw();
        if (!(v->state & sfShadow)) continue;
        // The shadow: two columns to the right, one row below, darkened.
        TRect b = v->getBounds();
        // Bounds are relative to this group; org moves them to screen coordinates.
        b.move(org.x, org.y);
        auto darken = [&](int x, int y) {
            if (!clip.contains({x, y})) return;
            ScreenCell c = TProgram::application->cellAt(x, y);
            c.attr = kShadowAttr;
            TProgram::application->putCell(x, y, c);
        };
        // For a view spanning x 10..20 and y 5..8, columns 20 and 21 are darkened on rows 6 to 8,
        // and row 8 on columns 12 to 19. The character stays and only the attribute changes; cells
        // outside the clip are skipped.
        for (int y = b.a.y + 1; y <= b.b.y; ++y)
            for (int x = b.b.x; x < b.b.x + 2; ++x) darken(x, y);
        for (int x = b.a.x + 2; x < b.b.x; ++x) darken(x, b.b.y);
    }
}

void TGroup::changeBounds(const TRect& bounds) {
    // A new size of 100x30 replacing 80x25 gives delta (20,5). A move without a size change only
    // redraws.
    TPoint delta = (bounds.b - bounds.a) - size;
    setBounds(bounds);
    if (delta.x != 0 || delta.y != 0) {
        std::vector<TView*> kids = children_;
        for (TView* v : kids) {
            TRect r;
            v->calcBounds(r, delta);
            v->changeBounds(r);
        }
    }
    drawView();
}

void TGroup::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    // Active and dragging reach every child; focus reaches only the current one.
    if (flag == sfActive || flag == sfDragging) {
        std::vector<TView*> kids = children_;
        for (TView* v : kids) v->setState(flag, enable);
    }
    if (flag == sfFocused && current) current->setState(sfFocused, enable);
}

void TGroup::dispatch(TView* view, TEvent& event) {
    if (!view || view->owner != this) return;
    // A disabled view still gets broadcasts.
    if ((view->state & sfDisabled) && (event.what & (evMouse | evKeyDown | evCommand))) return;
    if (!(view->eventMask & event.what)) return;
    view->handleEvent(event);
}

void TGroup::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what & (evKeyDown | evCommand)) {
        // The copy is reversed, so the front-most view is asked first.
        std::vector<TView*> kids(children_.rbegin(), children_.rend());
        phase = Phase::preProcess;
        for (TView* v : kids) {
            // A view that handles the event clears it, which stops further passing.
            if (event.what == evNothing) break;
            if (v->options & ofPreProcess) dispatch(v, event);
        }
        phase = Phase::focused;
        if (event.what != evNothing) dispatch(current, event);
        phase = Phase::postProcess;
        for (TView* v : kids) {
            if (event.what == evNothing) break;
            if (v->options & ofPostProcess) dispatch(v, event);
        }
        phase = Phase::focused;
    } else if (event.what & evMouse) {
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            TView* v = *it;
            if ((v->state & sfVisible) && v->mouseInView(event.mouse.where)) {
                dispatch(v, event);
                break;
            }
        }
    } else if (event.what & evBroadcast) {
        std::vector<TView*> kids(children_.rbegin(), children_.rend());
        for (TView* v : kids) {
            if (event.what == evNothing) break;
            dispatch(v, event);
        }
    }
}

bool TGroup::valid(std::uint16_t command) {
    // Only a view that asks to be asked may hold the focus: an editor's
    // save question is for closing, not for turning to another window.
    if (command == cmReleasedFocus) return !current || !(current->options & ofValidate) || current->valid(command);
    std::vector<TView*> kids = children_;
    for (TView* v : kids)
        if (!v->valid(command)) return false;
    return true;
}

std::uint16_t TGroup::getHelpCtx() {
    std::uint16_t h = current ? current->getHelpCtx() : hcNoContext;
    return h != hcNoContext ? h : TView::getHelpCtx();
}

void TGroup::endModal(std::uint16_t command) {
    if (state & sfModal)
        endState = command;
    else
        TView::endModal(command);
}

std::uint16_t TGroup::execute() {
    // When valid refuses the ending command, endState is reset and events are read again.
    do {
        endState = 0;
        do {
            TEvent e;
            getEvent(e);
            handleEvent(e);
            // Events nobody handled go to eventError, which passes them up the owners.
            if (e.what != evNothing) eventError(e);
        } while (endState == 0);
    } while (!valid(endState));
    return endState;
}

std::uint16_t TGroup::execView(TView* view) {
    if (!view) return cmCancel;
    // The owner, the current view, the options and the command set are saved so they can be put
    // back afterwards.
    TGroup* savedOwner = view->owner;
    TView* savedCurrent = current;
    std::uint16_t savedOptions = view->options;
    TCommandSet savedCommands;
    getCommands(savedCommands);
    view->setState(sfModal, true);
    // A view with no owner is inserted only for its run; a view already owned runs in place.
    if (!savedOwner) insert(view);
    // Making the view selectable lets setCurrent give it the focus; its own options are restored
    // afterwards.
    view->options |= ofSelectable;
    setCurrent(view);
    std::uint16_t result = view->execute();
    view->options = savedOptions;
    if (!savedOwner) remove(view);
    // The previous current view is restored only if it is still a child.
    if (savedCurrent && savedCurrent->owner == this) setCurrent(savedCurrent);
    view->setState(sfModal, false);
    setCommands(savedCommands);
    return result;
}

void TGroup::eventError(TEvent& event) {
    if (owner) owner->eventError(event);
}

}  // namespace korvan
