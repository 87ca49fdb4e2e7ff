/*
 * Runs a TProgram on a virtual HeadlessBackend for tests. keys, type, click, drag and then only
 * queue input on the backend; nothing happens until runUntilIdle, or play, steps the application
 * through it. The screen is read back from the backend's cells by cellsText. backend_ is declared
 * before app_, so it is built first and outlives the application.
 */
#include "support/tv/headless_app.h"

#include <stdexcept>

#include "platform/cp437.h"
#include "tv/tdesktop.h"

namespace korvan::testing {

HeadlessApp::HeadlessApp(TPoint size, const TProgInit& init)
    : backend_(size.x, size.y), app_(std::make_unique<TApplication>(backend_, init)) {
    // Draws once so the screen holds the initial picture before any input is run.
    app_->redraw();
}

HeadlessApp::HeadlessApp(TPoint size, const std::function<TProgram*(ScreenBackend&)>& make)
    : backend_(size.x, size.y), app_(make(backend_)) {
    app_->redraw();
}

HeadlessApp::~HeadlessApp() = default;

void HeadlessApp::useIdentityPalette() { app_->setPalette(identityPalette()); }

void HeadlessApp::desktopInsert(TView* view) {
    // Goes through the static desktop, so the application built here must have created one.
    TProgram::deskTop->insert(view);
    app_->redraw();
}

void HeadlessApp::keys(std::string_view names) {
    std::size_t p = 0;
    // Runs of blanks are skipped, so "F10  Down" queues two keys; an unknown name throws after
    // earlier names were already queued.
    while (p < names.size()) {
        while (p < names.size() && names[p] == ' ') ++p;
        std::size_t e = names.find(' ', p);
        if (e == std::string_view::npos) e = names.size();
        if (e > p) {
            std::string_view name = names.substr(p, e - p);
            std::uint16_t code = 0;
            std::uint8_t shift = 0;
            if (!keyFromName(name, &code, &shift))
                throw std::invalid_argument("unknown key name: " + std::string(name));
            backend_.pushKey(code, shift);
        }
        p = e;
    }
}

void HeadlessApp::type(std::string_view text) {
    // Text is first converted to CP437, and each byte becomes one character key.
    for (char c : utf8ToCp437(text)) backend_.pushKey(charKey(static_cast<std::uint8_t>(c)));
}

void HeadlessApp::click(TPoint at, bool twice) {
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        backend_.pushMouse(InputKind::MouseDown, at.x, at.y);
        backend_.pushMouse(InputKind::MouseUp, at.x, at.y);
    }
    // A single click is followed by a pause so a following click is not taken as a double click; a
    // double click queues its two pairs without a pause.
    if (!twice) backend_.pushDelay(1000);  // so the next click is a new one
}

void HeadlessApp::drag(TPoint from, TPoint to) {
    backend_.pushMouse(InputKind::MouseDown, from.x, from.y);
    backend_.pushMouse(InputKind::MouseMove, to.x, to.y);
    backend_.pushMouse(InputKind::MouseUp, to.x, to.y);
    // The pause keeps a following click from joining the drag's release into a double click.
    backend_.pushDelay(1000);
}

void HeadlessApp::then(std::function<void()> step) { backend_.pushAction(std::move(step)); }

void HeadlessApp::play(std::string_view names) {
    keys(names);
    runUntilIdle();
}

// The loop stops once the backend has no input and the application has no pending events, or once
// the application has ended.
void HeadlessApp::runUntilIdle() {
    while ((backend_.hasInput() || app_->hasPendingEvents()) && !app_->ended()) app_->step();
    // As the wait for input does: windows closed meanwhile are freed, then
    // the idle step runs.
    app_->flushGraveyard();
    app_->idle();
    app_->redraw();
}

std::string cellsText(const HeadlessBackend& backend, int from, int to) {
    std::string out;
    std::vector<std::string> rows;
    for (int y = from; y <= to && y < backend.height(); ++y) {
        // CP437 cells as their glyphs, Unicode cells as themselves; the
        // right half of a double-width character adds nothing.
        int end = backend.width();
        // Only CP437 blanks and zero cells are trimmed from the right; a Unicode cell always ends
        // the trimming.
        while (end > 0 && !backend.cell(end - 1, y).isUnicode() &&
               (backend.cell(end - 1, y).ch == ' ' || backend.cell(end - 1, y).ch == 0))
            --end;
        std::string row;
        for (int x = 0; x < end; ++x) {
            ScreenCell c = backend.cell(x, y);
            // A wide character's glyph comes from its head cell, so the tail cell is skipped.
            if (c.isWideTail()) continue;
            if (c.isUnicode()) appendUtf8(&row, c.unicodeChar());
            else row += cp437ToUtf8(std::string(1, static_cast<char>(c.ch)));
        }
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) out += '\n';
        out += rows[i];
    }
    return out;
}

std::string HeadlessApp::screenText() { return cellsText(backend_, 0, backend_.height() - 1); }

std::string HeadlessApp::screenRows(int from, int to) { return cellsText(backend_, from, to); }

std::uint8_t HeadlessApp::attrAt(TPoint p) { return backend_.cell(p.x, p.y).attr; }
// The raw byte of a cell, without the Unicode decoding that screenText applies.
std::uint8_t HeadlessApp::charAt(TPoint p) { return backend_.cell(p.x, p.y).ch; }

}  // namespace korvan::testing
