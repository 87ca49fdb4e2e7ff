#include "reader/text_render.h"

#include "settings/language.h"
#include "settings/text_ids.h"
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

std::string findIncludeFile(const RenderOptions& options, std::string_view name) {
    if (!isPlainName(name)) return {};
    std::string path;
    for (const std::string& root : {options.boardDir, options.msgBasePath}) {
        std::string dir;
        // A link unpacked from a packet must not show one of the user's files.
        if (findFileNoCase(root, "INCLUDE", &dir) && findFileNoCase(withTrailingSlash(dir), name, &path) &&
            plainFileExists(path))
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

void LineWriter::include(std::string_view line) {
    if (!options_.showIncludes) return;
    std::string name(line.substr(2));
    if (name.find('.') == std::string::npos) name += ".TXT";
    std::string path = findIncludeFile(options_, name);
    std::string data;
    if (path.empty() || !readWholeFile(path, &data, nullptr)) {
        channel_.write("\\#WH(KORVAN : " + name + lang(txt::kNotFound) + ")\n");
        return;
    }
    forEachFileLine(data, [&](const std::string& raw) {
        std::string expanded;
        for (char c : raw) {
            if (c == '\t') expanded.append(8, ' ');
            else expanded.push_back(c);
        }
        if (expanded.find(kEsc) != std::string::npos) expanded = convertAnsi(expanded);
        writeLine(expanded);
    });
}

void LineWriter::render(std::string_view text) {
    std::string line;
    line.reserve(kMaxRenderedLine + 1);
    for (char b : text) {
        if (b == kLineEnd) {
            if (line.size() > 2 && line.compare(0, 2, "%%") == 0) {
                include(line);
            } else {
                if (line.find(kEsc) != std::string::npos) line = convertAnsi(line);
                writeLine(line);
            }
            line.clear();
        } else {
            line.push_back(b);
        }
        if (line.size() > kMaxRenderedLine) {
            writeLine(line);
            line.clear();
        }
    }
    // The rest of the last block goes out as it stands, blanks and all.
    if (!line.empty()) channel_.write(line + "\n");
    channel_.flush();
}

void typeText(std::string_view text, const RenderOptions& options,
              const std::function<void(std::string_view)>& out, const std::function<void()>& more) {
    int shown = 0;
    auto emit = [&](const std::string& line) {
        if (line.size() >= 2 && line.compare(0, 2, "%%") == 0) {
            if (!options.showIncludes) return;
            std::string path = findIncludeFile(options, line.substr(2) + ".ANS");
            std::string data;
            if (path.empty() || !readWholeFile(path, &data, nullptr)) return;
            forEachFileLine(data, [&](const std::string& l) { out(codesToAnsi(l)); });
        } else {
            out(codesToAnsi(line));
        }
    };
    std::string line;
    for (char b : text) {
        if (b == '`') b = kEsc;
        if (b == kLineEnd) {
            if (++shown > 23) {
                more();
                shown = 0;
            }
            emit(line);
            line.clear();
            continue;
        }
        line.push_back(b);
        if (line.size() > 250) {
            emit(line);
            line.clear();
        }
    }
    if (!line.empty()) emit(line);
    out("\x1B[0m");
}

}  // namespace korvan
