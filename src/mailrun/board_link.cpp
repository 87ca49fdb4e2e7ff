#include "mailrun/board_link.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"

namespace korvan {
namespace {

std::string lower(std::string s) {
    // Goes through unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7F give where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Gives 0-15 for a hex digit in either case and -1 for anything else; percentDecode uses the -1 to
// leave a malformed escape as it is.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string percentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A '%' is decoded only when two hex digits follow it: "%41" gives "A", while "%zz", or a
        // "%4" at the end, is copied through unchanged.
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            // With the loop's ++i this steps past the '%' and both digits.
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Every byte outside letters, digits and - . _ ~ becomes '%' plus two upper-case hex digits: a
// blank gives "%20" and a '/' gives "%2F", so a path has to be encoded one segment at a time.
std::string percentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Strips blanks, tabs and carriage returns; the '\r' covers CRLF lines, which getline leaves in.
// An all-blank line gives "".
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A value must stay on its line and keep the file readable.
bool cleanValue(const std::string& v) {
    // Newline, tab and every other byte below 0x20 fail, as does DEL; bytes from 0x80 up pass.
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The first word goes to `rep` and each further word must be a whole positive decimal: "ABC 3 17"
// gives "ABC" and {3, 17}, while "ABC 3x" or "ABC 0" returns false.
bool parseEntries(const std::string& text, std::string* rep, std::vector<long>* entries) {
    std::istringstream in(text);
    in >> *rep;
    std::string word;
    entries->clear();
    while (in >> word) {
        char* end = nullptr;
        long n = std::strtol(word.c_str(), &end, 10);
        if (end == word.c_str() || *end != '\0' || n <= 0) return false;
        entries->push_back(n);
    }
    return true;
}

}  // namespace

// The checks run in order (no blank or control byte, a "://", a known scheme, no query or
// fragment, no password, a host, a numeric port); on failure `parts` keeps whatever was split
// before the failing check.
bool splitUrl(const std::string& url, UrlParts* parts, std::string* err) {
    *parts = {};
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) {
            *err = "the URL holds a blank or a control character: " + url;
            return false;
        }
    }
    std::size_t sep = url.find("://");
    if (sep == std::string::npos) {
        *err = "not a URL (scheme://host/...): " + url;
        return false;
    }
    parts->scheme = lower(url.substr(0, sep));
    if (parts->scheme != "ftp" && parts->scheme != "ftps" && parts->scheme != "ftpes" && parts->scheme != "http" &&
        parts->scheme != "https") {
        *err = "KORVAN fetches packets over ftp://, ftps://, ftpes://, http:// and https:// only, not " +
               parts->scheme + "://";
        return false;
    }
    std::string rest = url.substr(sep + 3);
    std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    // Without a '/' after the authority the path is "/", so `path` is never empty, which lets
    // linkFromUrl read its last character.
    parts->path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (parts->path.find_first_of("?#") != std::string::npos) {
        *err = "the URL holds a query or a fragment: " + url;
        return false;
    }
    // The last '@' splits off the user, so "a@b@host" gives the user "a@b" and the host "host".
    std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        std::string userInfo = authority.substr(0, at);
        if (userInfo.find(':') != std::string::npos) {
            *err = "a password does not belong in the URL, where it would be stored and shown; put it in ~/.netrc";
            return false;
        }
        parts->user = percentDecode(userInfo);
        authority = authority.substr(at + 1);
    }
    if (authority.empty() || authority[0] == ':') {
        *err = "the URL names no host: " + url;
        return false;
    }
    // A ':' is a port separator only when no ']' follows it: "[::1]" has no port, and "[::1]:21"
    // has the port "21". The port must be one to five digits.
    std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
            *err = "the URL's port is not a number: " + url;
            return false;
        }
    }
    parts->host = lower(authority);
    return true;
}

bool isCleartext(const BoardLink& link) {
    return (link.url.rfind("ftp://", 0) == 0 && !link.explicitTls) || link.url.rfind("http://", 0) == 0;
}

// Fills only empty fields, so running it again on a complete link changes nothing.
void applyDefaults(BoardLink* link) {
    if (link->packet.empty()) link->packet = link->bbsId + ".QWK";
    if (link->rep.empty()) link->rep = link->bbsId + ".REP";
    if (!link->url.empty() && link->url.back() != '/') link->url += '/';
}

bool linkFromUrl(const std::string& url, const std::string& bbsId, BoardLink* link, std::string* err) {
    UrlParts parts;
    if (!splitUrl(url, &parts, err)) return false;
    *link = {};
    // A path that does not end in '/' names a file: "/qwk/MYBBS.QWK" gives the directory "/qwk/"
    // and the file "MYBBS.QWK". The file name is percent-decoded; the directory is kept as
    // written.
    std::string dir = parts.path;
    std::string file;
    if (dir.back() != '/') {
        std::size_t cut = dir.rfind('/');
        file = percentDecode(dir.substr(cut + 1));
        dir = dir.substr(0, cut + 1);
    }
    link->bbsId = bbsId;
    if (!file.empty()) {
        link->packet = file;
        if (link->bbsId.empty()) {
            // The stem runs up to the first '.', is cut to 8 characters and upper-cased:
            // "longboardname.qwk" gives "LONGBOAR". A `bbsId` passed in takes precedence over the
            // stem.
            std::string stem = file.substr(0, file.find('.'));
            link->bbsId = upper(stem.substr(0, 8));
        }
    }
    if (link->bbsId.empty()) {
        *err = "the URL names no packet, so it does not tell the board's BBSID: " + url;
        return false;
    }
    for (unsigned char c : link->bbsId) {
        if (!std::isalnum(c) && c != '_' && c != '-') {
            *err = "not a usable BBSID: " + link->bbsId;
            return false;
        }
    }
    // ftpes:// is the usual name for FTP that switches to TLS before the login.
    link->explicitTls = parts.scheme == "ftpes";
    // The stored URL holds neither the user nor the file name; the user gets its own field, and a
    // missing packet becomes BBSID.QWK in applyDefaults.
    link->url = (link->explicitTls ? std::string("ftp") : parts.scheme) + "://" + parts.host + dir;
    link->user = parts.user;
    applyDefaults(link);
    return true;
}

std::string fileUrl(const BoardLink& link, const std::string& relPath) {
    std::string url = link.url;
    if (url.empty() || url.back() != '/') url += '/';
    std::size_t start = relPath[0] == '/' ? 1 : 0;
    bool first = true;
    // The <= lets a path that ends in '/' produce a final empty segment, so the URL keeps its
    // trailing '/'.
    while (start <= relPath.size()) {
        std::size_t end = relPath.find('/', start);
        if (end == std::string::npos) end = relPath.size();
        if (!first) url += '/';
        url += percentEncode(relPath.substr(start, end - start));
        first = false;
        start = end + 1;
    }
    return url;
}

bool loadBoardLinks(const std::string& path, std::vector<BoardLink>* links, std::string* err, FileSystem& fs) {
    links->clear();
    struct stat st;
    if (!fs.stat(path, &st)) {
        // Only a missing file counts as an empty list; any other failure is an error, so a list
        // that cannot be read is not taken for an empty one.
        if (errno == ENOENT) return true;
        *err = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *err = "cannot read " + path + ": not a regular file";
        return false;
    }
    std::string data;
    if (!readWholeFile(fs, path, &data, nullptr)) {
        *err = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::istringstream in(data);
    std::string line;
    int number = 0;
    BoardLink* cur = nullptr;
    // `cur` points into `links` and is reset after each push_back, because growing the vector can
    // move its elements.
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        auto bad = [&](const std::string& why) {
            *err = path + " line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (t.empty() || t[0] == '#') continue;
        if (t[0] == '[') {
            // The name needs at least one character between the brackets and is kept as written; a
            // repeated BBSID gives a second entry.
            if (t.back() != ']' || t.size() < 3) return bad("a board's section is [BBSID]");
            links->push_back({});
            cur = &links->back();
            cur->bbsId = t.substr(1, t.size() - 2);
            continue;
        }
        std::size_t eq = t.find('=');
        if (eq == std::string::npos) return bad("expected key=value");
        if (!cur) return bad("a setting before the first [BBSID]");
        // Keys are matched in lower case; values are trimmed but keep their case.
        std::string key = lower(trim(t.substr(0, eq)));
        std::string value = trim(t.substr(eq + 1));
        if (key == "url") {
            UrlParts parts;
            std::string why;
            if (!splitUrl(value, &parts, &why)) return bad(why);
            if (!parts.user.empty()) return bad("the user goes in user=, not in the URL");
            cur->url = parts.scheme + "://" + parts.host + parts.path;
            if (parts.scheme == "ftpes") {
                cur->url = "ftp://" + parts.host + parts.path;
                cur->explicitTls = true;
            }
        } else if (key == "user") {
            cur->user = value;
        } else if (key == "tls") {
            if (value != "explicit" && !value.empty()) return bad("tls is \"explicit\" or empty");
            cur->explicitTls = cur->explicitTls || value == "explicit";
        } else if (key == "packet") {
            cur->packet = value;
        } else if (key == "rep") {
            cur->rep = value;
        } else if (key == "pin") {
            if (!value.empty() && value.rfind("sha256//", 0) != 0) return bad("pin is sha256//...");
            cur->pin = value;
        } else if (key == "timeout") {
            char* end = nullptr;
            long seconds = std::strtol(value.c_str(), &end, 10);
            // Refuses empty text, trailing characters and anything outside 1-3600, so "60s" and
            // "0" both fail.
            if (value.empty() || *end != '\0' || seconds < 1 || seconds > 3600)
                return bad("timeout is a number of seconds from 1 to 3600");
            cur->timeout = seconds;
        } else if (key == "warned") {
            cur->cleartextWarned = value == "cleartext";
        } else if (key == "sent") {
            if (!parseEntries(value, &cur->sentRep, &cur->sentEntries)) return bad("sent is a fingerprint and entry numbers");
        } else if (key == "password") {
            return bad("passwords are not kept in " + path + "; put them in ~/.netrc");
        } else {
            return bad("unknown setting " + key);
        }
    }
    // Checked only once the whole file is read, because url= may come anywhere in its section.
    for (BoardLink& l : *links) {
        // A board without a URL cannot be reached; saying so beats a run that fails later.
        if (l.url.empty()) {
            *err = path + ": the board " + l.bbsId + " has no url=";
            return false;
        }
        applyDefaults(&l);
    }
    return true;
}

bool saveBoardLinks(const std::string& path, const std::vector<BoardLink>& links, std::string* err,
                    FileSystem& fs) {
    // The text is built in full before anything is written, so a bad value in a later board leaves
    // the file untouched.
    std::string text = "# KORVAN mail run: how each board is reached (README, Mail run).\n";
    for (const BoardLink& l : links) {
        // A newline in a value would start a line that loadBoardLinks reads as another setting or
        // section.
        for (const std::string* v : {&l.bbsId, &l.url, &l.user, &l.packet, &l.rep, &l.pin, &l.sentRep}) {
            if (!cleanValue(*v)) {
                *err = "a setting of " + l.bbsId + " holds a control character";
                return false;
            }
        }
        text += "\n[" + l.bbsId + "]\n";
        text += "url=" + l.url + "\n";
        // Empty and default fields are left out; loadBoardLinks starts each field at its default,
        // so a missing key reads back as empty, false or 0.
        if (!l.user.empty()) text += "user=" + l.user + "\n";
        if (l.explicitTls) text += "tls=explicit\n";
        text += "packet=" + l.packet + "\n";
        text += "rep=" + l.rep + "\n";
        if (!l.pin.empty()) text += "pin=" + l.pin + "\n";
        if (l.timeout > 0) text += "timeout=" + std::to_string(l.timeout) + "\n";
        if (l.cleartextWarned) text += "warned=cleartext\n";
        if (!l.sentRep.empty()) {
            // The fingerprint and then the entry numbers, separated by blanks: the form
            // parseEntries reads.
            text += "sent=" + l.sentRep;
            for (long n : l.sentEntries) text += " " + std::to_string(n);
            text += "\n";
        }
    }
    // Readable by its owner alone: it names each board's user.
    NewFileMode how;
    how.mode = 0600;
    return writeFileVia(fs, path, path + ".$$$", text, err, how);
}

// Compares exactly, so "mybbs" does not find [MYBBS], and with a repeated BBSID the first wins.
// The pointer is valid until `links` changes size.
BoardLink* findLink(std::vector<BoardLink>* links, const std::string& bbsId) {
    for (BoardLink& l : *links)
        if (l.bbsId == bbsId) return &l;
    return nullptr;
}

}  // namespace korvan
