/*
 * Finds help files on disk and shows a help file's topics in a scrolling window. THelpWindow
 * creates two scroll bars and a THelpViewer that fills the window's interior. The viewer keeps a
 * reference to the HelpFile and a copy of the current HelpTopic, so the file must outlive the
 * window. Following a link goes through switchToTopic, which pushes the topic being left onto
 * back_, sets the scroll limits for the new text and selects its first link. Backspace pops back_.
 */
#include "tv/thelpwindow.h"

#include <algorithm>

#include <unistd.h>

#include "platform/file_system.h"
#include "tv/tscrollbar.h"

namespace korvan {

// readlink does not end its result with a NUL, so only the first n bytes are used. A failed or
// empty read gives an empty string.
std::string programDirectory() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return dirName(std::string_view(buf, static_cast<std::size_t>(n)));
}

// The second candidate is built by appending to dir. For a dir of "/opt/k/bin/" the candidates are
// name joined to "/opt/k/bin/" and then to "/opt/k/bin/../share/korvan/".
std::string findHelpFile(FileSystem& fs, std::string_view name, std::string_view exeDir) {
    std::string dir = exeDir.empty() ? programDirectory() : withTrailingSlash(exeDir);
    if (dir.empty()) return std::string();
    for (const std::string& d : {dir, dir + "../share/korvan/"}) {
        std::string path = joinPath(d, name);
        if (fileExists(fs, path)) return path;
    }
    return std::string();
}

// switchToTopic always pushes the topic being shown onto back_. So topic_ is loaded first to give
// that push a valid entry, and back_ is cleared afterwards so the start topic is not a Backspace
// target.
THelpViewer::THelpViewer(const TRect& bounds, TScrollBar* h, TScrollBar* v, const HelpFile& file,
                         std::uint16_t context)
    : TScroller(bounds, h, v), file_(file) {
    growMode = gfGrowHiX | gfGrowHiY;
    topic_ = file_.topic(context);
    switchToTopic(context);
    back_.clear();
}

const TPalette* THelpViewer::getPalette() const {
    // text, cross-reference, selected cross-reference
    static const TPalette p("\x06\x07\x08", 3);
    return &p;
}

void THelpViewer::switchToTopic(std::uint16_t context) {
    back_.push_back(topic_.context);
    topic_ = file_.topic(context);
    // The horizontal limit is the length of the longest line and the vertical limit is the line
    // count. Every new topic starts at the top-left.
    int width = 0;
    for (const auto& l : topic_.lines) width = std::max(width, static_cast<int>(l.size()));
    delta = {0, 0};
    setLimit(width, static_cast<int>(topic_.lines.size()));
    selected_ = -1;
    // The first link is preselected so that Enter works at once. With no links, selected_ stays
    // -1.
    selectLink(topic_.links.empty() ? -1 : 0);
    if (auto* w = dynamic_cast<TWindow*>(owner)) {
        w->title = topic_.title;
        w->drawView();
    }
    drawView();
}

void THelpViewer::selectLink(int index) {
    selected_ = index;
    if (index < 0 || index >= static_cast<int>(topic_.links.size())) return;
    const HelpLink& l = topic_.links[static_cast<std::size_t>(index)];
    // Scroll the link into view.
    int y = delta.y, x = delta.x;
    if (l.line < y) y = l.line;
    if (l.line >= y + size.y) y = l.line - size.y + 1;
    if (l.column < x) x = l.column;
    if (l.column + l.length > x + size.x) x = l.column + l.length - size.x;
    scrollTo(x, y);
    setCursor(l.column - delta.x, l.line - delta.y);
    drawView();
}

void THelpViewer::draw() {
    // Each row is first filled with the text colour. Then the visible part of its line is written
    // from delta.x, and the attributes under each link on that line are recoloured, clipped to the
    // view's width.
    std::uint8_t cNormal = mapColor(1), cLink = mapColor(2), cSel = mapColor(3);
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        b.moveChar(0, ' ', cNormal, size.x);
        int line = delta.y + y;
        if (line < static_cast<int>(topic_.lines.size())) {
            const std::string& s = topic_.lines[static_cast<std::size_t>(line)];
            if (delta.x < static_cast<int>(s.size()))
                b.moveStr(0, std::string_view(s).substr(static_cast<std::size_t>(delta.x)), cNormal, size.x);
            for (std::size_t i = 0; i < topic_.links.size(); ++i) {
                const HelpLink& l = topic_.links[i];
                if (l.line != line) continue;
                std::uint8_t c = static_cast<int>(i) == selected_ ? cSel : cLink;
                for (int k = 0; k < l.length; ++k) {
                    int x = l.column + k - delta.x;
                    if (x >= 0 && x < size.x) b.putAttribute(x, c);
                }
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
}

// p is view-local. Adding delta turns it into a line and column of the topic text.
int THelpViewer::linkAt(TPoint p) const {
    int line = p.y + delta.y, col = p.x + delta.x;
    for (std::size_t i = 0; i < topic_.links.size(); ++i) {
        const HelpLink& l = topic_.links[i];
        if (l.line == line && col >= l.column && col < l.column + l.length) return static_cast<int>(i);
    }
    return -1;
}

void THelpViewer::handleEvent(TEvent& event) {
    // The scroller handles the event first. After that a mouse press is always consumed, even when
    // it misses every link. A single click selects a link, and a double click also follows it.
    TScroller::handleEvent(event);
    int n = static_cast<int>(topic_.links.size());
    if (event.what == evMouseDown) {
        int i = linkAt(makeLocal(event.mouse.where));
        if (i >= 0) {
            selectLink(i);
            if (event.mouse.doubleClick) switchToTopic(topic_.links[static_cast<std::size_t>(i)].target);
        }
        clearEvent(event);
    } else if (event.what == evKeyDown) {
        switch (event.keyDown.keyCode) {
            // selected_ is -1 only when the topic has no links, and then n is 0, so the modulo is
            // never taken by zero.
            case kbTab:
                if (n > 0) selectLink((selected_ + 1) % n);
                break;
            case kbShiftTab:
                if (n > 0) selectLink((selected_ - 1 + n) % n);
                break;
            case kbEnter:
                if (selected_ >= 0 && selected_ < n)
                    switchToTopic(topic_.links[static_cast<std::size_t>(selected_)].target);
                break;
            // Example: back_ is [A, B] while C is shown. B is popped, switchToTopic pushes C to
            // give [A, C], and the second pop leaves [A].
            case kbBack:
                if (!back_.empty()) {
                    std::uint16_t c = back_.back();
                    back_.pop_back();
                    switchToTopic(c);
                    back_.pop_back();  // going back is not a step forward
                }
                break;
            case kbUp: scrollTo(delta.x, delta.y - 1); break;
            case kbDown: scrollTo(delta.x, delta.y + 1); break;
            case kbLeft: scrollTo(delta.x - 1, delta.y); break;
            case kbRight: scrollTo(delta.x + 1, delta.y); break;
            case kbPgUp: scrollTo(delta.x, delta.y - std::max(1, size.y - 1)); break;
            case kbPgDn: scrollTo(delta.x, delta.y + std::max(1, size.y - 1)); break;
            case kbHome: case kbCtrlPgUp: scrollTo(0, 0); break;
            case kbEnd: case kbCtrlPgDn: scrollTo(0, limit.y); break;
            default: return;
        }
        clearEvent(event);
    }
}

THelpWindow::THelpWindow(const TRect& bounds, const HelpFile& file, std::uint16_t context)
    : TWindow(bounds, "Help", wnNoNumber) {
    palette = wpCyanWindow;
    options |= ofCentered;
    TScrollBar* h = standardScrollBar(this, sbHorizontal);
    TScrollBar* v = standardScrollBar(this, sbVertical);
    TRect r = getExtent();
    r.grow(-1, -1);
    viewer = new THelpViewer(r, h, v, file, context);
    insert(viewer);
    title = viewer->topic().title;
}

void THelpWindow::handleEvent(TEvent& event) {
    // When the window runs modally, Close and Cancel end the run with cmClose before TWindow sees
    // them. Esc is checked only after TWindow has had the event.
    bool modal = (state & sfModal) != 0;
    if (modal && event.what == evCommand &&
        (event.message.command == cmClose || event.message.command == cmCancel)) {
        endModal(cmClose);
        clearEvent(event);
        return;
    }
    TWindow::handleEvent(event);
    if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc) {
        clearEvent(event);
        if (modal)
            endModal(cmClose);
        else
            close();
    }
}

}  // namespace korvan
