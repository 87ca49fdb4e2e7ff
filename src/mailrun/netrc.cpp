/*
 * Finds a login and password for a host in a netrc file. The file is split into blank-separated
 * tokens across all lines, skipping macro definitions. The tokens are grouped into machine and
 * default entries, which are searched in two passes: machine entries for the exact host first,
 * then default entries.
 */
#include "mailrun/netrc.h"

#include "platform/record_io.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace korvan {

std::string netrcPath() {
    // An empty NETRC counts as unset; with HOME unset too, the path is "/.netrc".
    if (const char* p = std::getenv("NETRC"); p && *p) return p;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.netrc";
}

bool netrcHasPassword(const std::string& path, const std::string& host, const std::string& user,
                      std::string* login, std::string* password, FileSystem& fs) {
    std::string data;
    // A missing or unreadable file just means no password.
    if (!readWholeFile(fs, path, &data, nullptr)) return false;
    std::istringstream in(data);
    std::vector<std::string> tokens;
    std::string word;
    std::string line;
    bool inMacro = false;
    while (std::getline(in, line)) {
        // A macro definition runs to the next empty line.
        if (inMacro) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) inMacro = false;
            continue;
        }
        std::istringstream words(line);
        while (words >> word) {
            if (word == "macdef") {
                inMacro = true;
                // The rest of the macdef line is dropped as well, along with the lines up to the
                // next blank one.
                break;
            }
            tokens.push_back(word);
        }
    }
    struct Entry {
        bool isDefault = false;
        std::string machine, login, password;
        bool hasPassword = false;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        // A keyword with nothing after it is ignored. login, password and account count only after
        // a machine or default, and an account's value is read past but not kept.
        if (t == "machine" && i + 1 < tokens.size()) {
            entries.push_back({false, tokens[++i], "", "", false});
        } else if (t == "default") {
            entries.push_back({true, "", "", "", false});
        } else if (!entries.empty() && (t == "login" || t == "password" || t == "account") && i + 1 < tokens.size()) {
            const std::string& v = tokens[++i];
            if (t == "login") entries.back().login = v;
            if (t == "password") {
                entries.back().hasPassword = true;
                entries.back().password = v;
            }
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (const Entry& e : entries) {
            if (pass == 0 ? (e.isDefault || e.machine != host) : !e.isDefault) continue;
            // An entry with no login fits any user, and an empty user fits any login. A fitting
            // entry without a password does not end the search, so "machine h login a" followed by
            // "default password p" gives p for user "a".
            if (!user.empty() && !e.login.empty() && e.login != user) continue;
            if (!e.hasPassword) continue;
            if (login) *login = e.login;
            if (password) *password = e.password;
            return true;
        }
    }
    return false;
}

}  // namespace korvan
