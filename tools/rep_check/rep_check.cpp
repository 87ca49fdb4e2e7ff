// rep_check [--msg] FILE
//
// Reads a REP packet as a board would and prints each message's header
// fields and text, so that tests can check what KORVAN sent. FILE is the
// packet (zip, arj or lzh: unpacked into a temporary directory with
// unzip, arj or lha, and it must hold exactly one file, BBSID.MSG, at its
// root), or with --msg the MSG file itself.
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
    if (names.size() != 1) {
        error("the packet holds " + std::to_string(names.size()) + " entries, not one MSG file");
        return {};
    }
    std::string name = names[0];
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
        if (field(h, 96, 12) != "" || field(h, 108, 8) != "" || field(h, 125, 3) != "")
            error("password, reference or the last three bytes are not blank");
        std::cout << "  private: " << (h[0] == '*' ? "yes" : "no") << "\n"
                  << "  conference: " << conf << "\n"
                  << "  date: " << date << " " << time << "\n"
                  << "  to: " << field(h, 21, 25) << "\n"
                  << "  from: " << field(h, 46, 25) << "\n"
                  << "  subject: " << field(h, 71, 25) << "\n"
                  << "  blocks: " << n << "\n";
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
        check(data);
    }
    if (!temp.empty()) std::system(("rm -rf '" + temp + "'").c_str());
    return errors ? 1 : 0;
}
