#include "reader/text_render.h"

#include <algorithm>

#include "settings/language.h"
#include "settings/text_ids.h"
#include "platform/charset.h"
#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan {
namespace {

constexpr char kLineEnd = '\xE3';
constexpr char kEsc = 27;

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20) return false;
    return true;
}

// Splits a file's text into lines at LF, dropping CRs and a final ^Z.
template <typename F>
void forEachFileLine(const std::string& data, F&& f) {
    std::string_view rest(data);
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        std::string clean;
        clean.reserve(line.size());
        for (char c : line)
            if (c != '\r' && c != '\x1A') clean.push_back(c);
        f(clean);
    }
}

}  // namespace

std::string findIncludeFile(FileSystem& fs, const RenderOptions& options, std::string_view name) {
    if (!isPlainName(name)) return {};
    std::string path;
    for (const std::string& root : {options.boardDir, options.msgBasePath}) {
        std::string dir;
        // A link unpacked from a packet must not show one of the user's files.
        if (findFileNoCase(fs, root, "INCLUDE", &dir) && findFileNoCase(fs, withTrailingSlash(dir), name, &path) &&
            plainFileExists(fs, path))
            return path;
    }
    return {};
}

void LineWriter::writeLine(std::string_view line) {
    std::string text = colourPrefix(state_);
    text += line;
    if (!text.empty() && text.back() == '_') {
        text.back() = ' ';
        channel_.write(text);
    } else {
        text.push_back('\n');
        channel_.write(text);
        text.pop_back();
    }
    advanceState(text, &state_, options_.useColours);
}

bool LineWriter::readInclude(std::string_view line, std::vector<std::string>* lines) const {
    std::string name(line.substr(2));
    if (name.find('.') == std::string::npos) name += ".TXT";
    std::string path = findIncludeFile(fs_, options_, name);
    std::string data;
    if (path.empty() || !readWholeFile(fs_, path, &data, nullptr)) {
        // The name comes from the message: its control bytes (an ESC, a
        // line feed) would act in the view instead of showing.
        std::string shown = name;
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        lines->assign(1, "\\#WH(KORVAN : " + shown + lang(txt::kNotFound) + ")");
        return false;
    }
    forEachFileLine(data, [&](const std::string& raw) {
        std::string expanded;
        for (char c : raw) {
            if (c == '\t') expanded.append(8, ' ');
            else expanded.push_back(c);
        }
        lines->push_back(std::move(expanded));
    });
    return true;
}

void LineWriter::include(std::string_view line) {
    if (!options_.showIncludes) return;
    std::vector<std::string> lines;
    if (!readInclude(line, &lines)) {
        channel_.write(lines.front() + "\n");
        return;
    }
    for (const std::string& l : lines) {
        if (l.find(kEsc) == std::string::npos) {
            writeLine(l);
        } else {
            writeLine(ansi_.convert(l, state_));
            ansi_.endLine();
        }
    }
}

void LineWriter::render(std::string_view text) {
    if (text.find(kEsc) != std::string_view::npos && ansiPaintsScreen(text)) {
        renderScreen(text);
        return;
    }
    // Only text with an ESC in it changes here: what holds none is written
    // as it stands.
    auto convert = [&](std::string& line, bool ended) {
        if (line.find(kEsc) != std::string::npos || ansi_.pending()) line = ansi_.convert(line, state_);
        if (ended) ansi_.endLine();
    };
    // A line is written whole, however long: the view wraps it at its own
    // width, so a word never breaks where the stored pieces would have met.
    // A line too long for an include name is never one.
    std::string line;
    line.reserve(kMaxRenderedLine + 1);
    const bool unicode = options_.unicode;
    std::size_t start = 0;
    for (std::size_t end = text.find(kLineEnd); end != std::string_view::npos; end = text.find(kLineEnd, end + 1)) {
        if (unicode && !isTextLineEnd(text, end)) continue;
        line.assign(text.substr(start, end - start));
        start = end + 1;
        if (line.size() > 2 && line.size() <= kMaxRenderedLine && line.compare(0, 2, "%%") == 0) {
            ansi_.endLine();
            include(line);
        } else {
            convert(line, true);
            writeLine(line);
        }
    }
    // The rest of the last block goes out as it stands, blanks and all.
    line.assign(text.substr(std::min(start, text.size())));
    if (!line.empty()) {
        convert(line, true);
        channel_.write(line + "\n");
    }
    channel_.flush();
}

void LineWriter::renderScreen(std::string_view text) {
    AnsiCanvas screen(state_, options_.useColours);
    for (;;) {
        auto end = text.find(kLineEnd);
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.size() > 2 && line.substr(0, 2) == "%%") {
            if (options_.showIncludes) {
                std::vector<std::string> lines;
                readInclude(line, &lines);
                for (const std::string& l : lines) {
                    screen.feed(l);
                    screen.feed("\n");
                }
            }
        } else {
            screen.feed(text.substr(0, end == std::string_view::npos ? end : end + 1));
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    screen.rows([&](std::string_view row) { channel_.write(std::string(row) + "\n"); });
    state_ = screen.pen().colour;
    channel_.flush();
}

void typeText(std::string_view text, const RenderOptions& options, FileSystem& fs,
              const std::function<void(std::string_view)>& out, const std::function<void()>& more) {
    // Where the lines would take the console's cursor, to count its rows.
    AnsiCanvas screen(ColourState{}, false);
    long shown = 0;
    auto page = [&](const std::string& line) {
        long before = screen.depth();
        screen.feed(line);
        screen.feed("\n");
        long rows = screen.depth() - before;
        shown += rows;
        if (shown > 23) {
            more();
            shown = std::max(0L, rows - 1);  // the first row goes where the prompt was
        }
    };
    auto emit = [&](const std::string& line) {
        if (line.size() >= 2 && line.compare(0, 2, "%%") == 0) {
            if (!options.showIncludes) return;
            std::string path = findIncludeFile(fs, options, line.substr(2) + ".ANS");
            std::string data;
            if (path.empty() || !readWholeFile(fs, path, &data, nullptr)) return;
            forEachFileLine(data, [&](const std::string& l) { out(codesToAnsi(l)); });
        } else {
            out(codesToAnsi(line));
        }
    };
    std::string line;
    for (char b : text) {
        if (b == '`') b = kEsc;
        if (b == kLineEnd) {
            page(line);
            emit(line);
            line.clear();
            continue;
        }
        line.push_back(b);
        if (line.size() > 250) {
            page(line);
            emit(line);
            line.clear();
        }
    }
    if (!line.empty()) emit(line);
    out("\x1B[0m");
}

}  // namespace korvan
