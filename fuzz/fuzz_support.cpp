/*
 * Helpers shared by the fuzz targets: a port that answers every box at once, one scratch directory
 * per process that is removed at exit, and file writing and input splitting that abort on failure
 * so a target never runs on missing data. WorkingIn switches the working directory and restores
 * the one recorded first.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/message_flags.h"

namespace korvan::fuzz {

std::uint16_t QuietPort::ask(std::string_view, std::uint16_t flags) {
    return (flags & mfNoButton) ? cmNo : cmOK;
}

const std::string& scratchDir() {
    static const std::string dir = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/korvan-fuzz.XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        // std::atexit takes a plain function, so the handler cannot capture; the path is kept in a
        // static it can reach.
        static std::string made = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return pattern + "/";
    }();
    return dir;
}

namespace {

const std::string& startedIn() {
    static const std::string started = [] {
        char buf[4096];
        return std::string(::getcwd(buf, sizeof buf) ? buf : "/");
    }();
    return started;
}

}  // namespace

WorkingIn::WorkingIn(const std::string& dir) {
    (void)startedIn();
    if (::chdir(dir.c_str()) != 0) std::abort();
}

WorkingIn::~WorkingIn() {
    if (::chdir(startedIn().c_str()) != 0) std::abort();
}

void resetDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    if (ec) std::abort();
}

void writeFile(const std::string& path, std::string_view data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (std::fclose(f) != 0 || !ok) std::abort();
}

std::vector<std::string_view> splitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        std::size_t at = rest.find(kPartSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kPartSeparator.size());
    }
    parts.push_back(rest);
    // Pads missing parts with empty views, and the last part keeps any later separators: with
    // count 2, an input of three pieces yields the first piece and the other two joined.
    parts.resize(count);
    return parts;
}

}  // namespace korvan::fuzz
