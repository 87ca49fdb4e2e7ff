// rep_check [--msg] FILE
//
// Reads a REP packet as a board would and prints each message's header
// fields and text, so that tests can check what KORVAN sent. FILE is the
// packet (zip, arj or lzh: unpacked into a temporary directory with
// unzip, arj or lha, and it must hold one file BBSID.MSG at its root,
// and beside it at most HEADERS.DAT and TODOOR.EXT), or with --msg the
// MSG file itself.
//
// HEADERS.DAT is read as a board reads it: sections "[hex offset of the
// header block in BBSID.MSG]" of "Key: value" or "Key = value" lines. A
// message's section prints as its "headers.to", "headers.subject" and
// "headers.in-reply-to" lines; a section that names no header block, a
// whole field that does not start with the header's cut one, and a Utf8
// key that is not "true" are errors. TODOOR.EXT prints line by line. The
// reference field (the number of the message answered) prints when it is
// not blank.
//
// Written from the QWK format alone, on purpose: it shares no code with
// the program it checks. Every deviation from the format is printed as a
// line starting with "error:" and makes the exit status 1.

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 128;
int errors = 0;

void error(const std::string& what) {
    std::cout << "error: " << what << "\n";
    ++errors;
}

std::string field(const std::string& block, std::size_t at, std::size_t size) {
    std::string s = block.substr(at, size);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool digits(const std::string& s, std::size_t at, std::size_t n) {
    for (std::size_t i = at; i < at + n; ++i)
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    return true;
}

int run(const std::vector<std::string>& argv, const std::string& dir) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::freopen("/dev/null", "w", stdout);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Unpacks the packet and returns the path of its one MSG file.
std::string unpack(const std::string& packet, std::string* tempDir) {
    std::ifstream in(packet, std::ios::binary);
    char magic[5] = {};
    in.read(magic, 5);
    char templ[] = "/tmp/rep_check.XXXXXX";
    if (!mkdtemp(templ)) return {};
    *tempDir = templ;
    std::string abs = packet[0] == '/' ? packet : std::string(getcwd(nullptr, 0)) + "/" + packet;
    std::vector<std::string> cmd;
    if (magic[0] == 'P' && magic[1] == 'K') cmd = {"unzip", "-qq", abs};
    else if (static_cast<unsigned char>(magic[0]) == 0x60 && static_cast<unsigned char>(magic[1]) == 0xEA) cmd = {"arj", "x", "-y", abs};
    else if (magic[2] == '-' && magic[3] == 'l' && magic[4] == 'h') cmd = {"lha", "xq", abs};
    else {
        error("not a zip, arj or lzh archive: " + packet);
        return {};
    }
    if (run(cmd, *tempDir) != 0) error(cmd[0] + " failed on " + packet);
    std::vector<std::string> names;
    if (DIR* d = opendir(tempDir->c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::string name;
    for (const std::string& n : names) {
        std::string upper = n;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "HEADERS.DAT" || upper == "TODOOR.EXT") {
            std::rename((*tempDir + "/" + n).c_str(), (*tempDir + "/" + upper).c_str());
            std::cout << "file: " << upper << "\n";
        } else if (name.empty()) {
            name = n;
        } else {
            error("the packet holds more than one MSG file: " + name + ", " + n);
            return {};
        }
    }
    if (name.empty()) {
        error("the packet holds no MSG file");
        return {};
    }
    // lha writes the names of DOS archives in lower case; the archive itself
    // holds the name as it was packed.
    if (cmd[0] == "lha") {
        std::ifstream raw(abs, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (bytes.find(upper) != std::string::npos) {
            std::rename((*tempDir + "/" + name).c_str(), (*tempDir + "/" + upper).c_str());
            name = upper;
        }
    }
    if (name.size() < 5 || name.substr(name.size() - 4) != ".MSG") error("the packet's file is not BBSID.MSG: " + name);
    std::cout << "file: " << name << "\n";
    return *tempDir + "/" + name;
}

using Section = std::map<std::string, std::string>;  // lower-case key -> value

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// HEADERS.DAT's sections by offset.
std::map<std::size_t, Section> readHeaders(const std::string& path) {
    std::map<std::size_t, Section> sections;
    std::ifstream in(path, std::ios::binary);
    if (!in) return sections;
    std::string line;
    Section* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '[') {
            std::size_t end = line.find(']');
            std::string hex = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
            if (end == std::string::npos || hex.empty() || hex.find_first_not_of("0123456789abcdef") != std::string::npos) {
                error("section name '" + line + "' is not a lower-case hex offset");
                current = nullptr;
                continue;
            }
            std::size_t at = std::stoull(hex, nullptr, 16);
            if (sections.count(at)) error("section [" + hex + "] twice");
            current = &sections[at];
            continue;
        }
        std::size_t colon = line.find(':'), equals = line.find('=');
        std::size_t cut = std::min(colon, equals);
        if (!current || cut == std::string::npos) {
            error("HEADERS.DAT line outside a section or without a key: '" + line + "'");
            continue;
        }
        (*current)[lower(trim(line.substr(0, cut)))] = trim(line.substr(cut + 1));
    }
    return sections;
}

std::map<std::size_t, Section> headers;

void check(const std::string& data) {
    if (data.size() % kBlock != 0) error("size " + std::to_string(data.size()) + " is not a multiple of 128");
    if (data.size() < kBlock) {
        error("no block 0");
        return;
    }
    std::cout << "bbsid: " << field(data, 0, kBlock) << "\n";
    std::size_t blocks = data.size() / kBlock, at = 1;
    int message = 0;
    while (at < blocks) {
        std::string h = data.substr(at * kBlock, kBlock);
        ++message;
        std::cout << "message " << message << "\n";
        std::string count = field(h, 116, 6);
        long n = std::atol(count.c_str());
        if (!digits(count, 0, count.size()) || count.empty() || n < 1) {
            error("block count '" + count + "'");
            return;
        }
        if (h[0] != ' ' && h[0] != '*') error(std::string("status byte '") + h[0] + "'");
        std::string area = field(h, 1, 7);
        unsigned conf = static_cast<unsigned char>(h[123]) | static_cast<unsigned char>(h[124]) << 8;
        if (area != std::to_string(conf)) error("conference '" + area + "' against " + std::to_string(conf) + " at 123");
        std::string date = h.substr(8, 8), time = h.substr(16, 5);
        if (!digits(date, 0, 2) || date[2] != '-' || !digits(date, 3, 2) || date[5] != '-' || !digits(date, 6, 2))
            error("date '" + date + "'");
        if (!digits(time, 0, 2) || time[2] != ':' || !digits(time, 3, 2)) error("time '" + time + "'");
        if (static_cast<unsigned char>(h[122]) != 0xE1) error("active byte is not 0xE1");
        if (field(h, 96, 12) != "" || field(h, 125, 3) != "") error("password or the last three bytes are not blank");
        // The number of the message answered, or blanks.
        std::string reference = field(h, 108, 8);
        std::string refDigits = trim(reference);
        if (!reference.empty() && (refDigits.empty() || !digits(refDigits, 0, refDigits.size())))
            error("reference '" + reference + "' is not a number");
        std::cout << "  private: " << (h[0] == '*' ? "yes" : "no") << "\n"
                  << "  conference: " << conf << "\n"
                  << "  date: " << date << " " << time << "\n"
                  << "  to: " << field(h, 21, 25) << "\n"
                  << "  from: " << field(h, 46, 25) << "\n"
                  << "  subject: " << field(h, 71, 25) << "\n"
                  << (refDigits.empty() ? "" : "  reference: " + refDigits + "\n")
                  << "  blocks: " << n << "\n";
        auto section = headers.find(at * kBlock);
        if (section != headers.end()) {
            Section& keys = section->second;
            auto show = [&](const char* key, std::size_t at25) {
                auto found = keys.find(key);
                if (found == keys.end()) return;
                std::cout << "  headers." << key << ": " << found->second << "\n";
                if (at25 && found->second.substr(0, 25) != field(h, at25, 25))
                    error(std::string("headers.") + key + " does not start with the header's field");
            };
            show("to", 21);
            show("subject", 71);
            show("in-reply-to", 0);
            auto utf8 = keys.find("utf8");
            if (utf8 != keys.end() && lower(utf8->second) != "true") error("Utf8 = " + utf8->second + " written");
            headers.erase(section);
        }
        if (at + static_cast<std::size_t>(n) > blocks) {
            error("message runs past the end of the file");
            return;
        }
        std::string text = data.substr((at + 1) * kBlock, (static_cast<std::size_t>(n) - 1) * kBlock);
        std::size_t end = text.find_last_of('\xE3');
        std::string pad = end == std::string::npos ? text : text.substr(end + 1);
        if (pad.find_first_not_of(' ') != std::string::npos) error("text after the last line end is not blank padding");
        if (end != std::string::npos && text.size() - end - 1 >= kBlock) error("a whole block of padding");
        std::cout << "  text:\n";
        std::istringstream lines(end == std::string::npos ? std::string() : text.substr(0, end + 1));
        std::string line;
        while (std::getline(lines, line, '\xE3')) std::cout << "  |" << line << "\n";
        at += static_cast<std::size_t>(n);
    }
    std::cout << "messages: " << message << "\n";
    for (const auto& [offset, keys] : headers) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%zx", offset);
        error(std::string("HEADERS.DAT section [") + hex + "] names no header block");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool msg = argc == 3 && std::string(argv[1]) == "--msg";
    if (argc != 2 && !msg) {
        std::cerr << "usage: rep_check [--msg] FILE\n";
        return 2;
    }
    std::string file = argv[argc - 1], temp;
    if (!msg) file = unpack(file, &temp);
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (!in) error("cannot read " + file);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string dir = file.substr(0, file.find_last_of('/') + 1);
        if (!msg) {
            headers = readHeaders(dir + "HEADERS.DAT");
            std::ifstream toDoor(dir + "TODOOR.EXT", std::ios::binary);
            std::string line;
            while (std::getline(toDoor, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                std::cout << "todoor: " << line << "\n";
            }
        }
        check(data);
    }
    if (!temp.empty()) std::system(("rm -rf '" + temp + "'").c_str());
    return errors ? 1 : 0;
}
