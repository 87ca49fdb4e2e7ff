#include "qwk/control_file.h"

#include <algorithm>

#include "qwk/text_lines.h"

namespace korvan {
namespace {

constexpr std::size_t kBoardFieldLength = 40;
constexpr std::size_t kFirstPairLine = 11;  // 0-based index of line 12

std::string lineOf(const std::vector<std::string>& lines, std::size_t number) {
    return number >= 1 && number <= lines.size() ? lines[number - 1] : std::string();
}

}  // namespace

BoardInfo boardInfoOf(const std::vector<std::string>& lines) {
    BoardInfo info;
    info.boardName = lineOf(lines, 1).substr(0, kBoardFieldLength);
    info.city = lineOf(lines, 2).substr(0, kBoardFieldLength);
    info.phone = lineOf(lines, 3).substr(0, kBoardFieldLength);
    info.sysop = lineOf(lines, 4).substr(0, kBoardFieldLength);
    info.userName = lineOf(lines, 7).substr(0, kBoardFieldLength);
    // The result is ignored: on failure bbsId keeps its empty default.
    bbsIdOf(lines, &info.bbsId);
    return info;
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    return true;
}

bool bbsIdOf(const std::vector<std::string>& lines, std::string* bbsId) {
    std::string line = lineOf(lines, 5);
    std::size_t comma = line.find(',');
    if (comma == std::string::npos) return false;
    std::string id = trimBlanks(line.substr(comma + 1));
    // Trimmed again after the cut: "MY  BBS  X" cuts to "MY  BBS " and ends as "MY  BBS".
    id = trimRight(id.substr(0, kBbsIdLength));
    if (!isPlainFileName(id)) return false;
    *bbsId = id;
    return true;
}

std::string conferenceNameOf(const std::vector<std::string>& lines, long number) {
    // Steps by two from index 11, so a name line is never taken for a number.
    for (std::size_t i = kFirstPairLine; i < lines.size(); i += 2) {
        long n;
        if (parseDecimal(lines[i], &n) && n == number)
            return i + 1 < lines.size() ? lines[i + 1] : std::string();
    }
    return {};
}

std::map<long, std::string> conferenceNames(const std::vector<std::string>& lines) {
    std::map<long, std::string> names;
    for (std::size_t i = kFirstPairLine; i < lines.size(); i += 2) {
        long n;
        if (parseDecimal(lines[i], &n)) names.emplace(n, i + 1 < lines.size() ? lines[i + 1] : std::string());
    }
    return names;
}

ConferenceList conferenceListOf(const std::vector<std::string>& lines) {
    ConferenceList list;
    long n;
    if (lines.size() < kFirstPairLine || !parseDecimal(lines[kFirstPairLine - 1], &n) || n < 0)
        return list;
    list.valid = true;
    list.complete = true;
    for (long k = 0; k <= n; ++k) {
        std::size_t i = kFirstPairLine + 2 * static_cast<std::size_t>(k);
        if (i + 1 >= lines.size()) list.complete = false;
        if (i >= lines.size()) break;
        list.pairs.emplace_back(lines[i], i + 1 < lines.size() ? lines[i + 1] : std::string());
    }
    return list;
}

long conferenceNumberOf(const ConferenceList& list, const std::string& storedName, long current,
                        const std::vector<long>& taken) {
    long first = -1;
    for (const auto& [numberLine, name] : list.pairs) {
        long n;
        if (name.substr(0, kConferenceNameLength) != storedName || !parseDecimal(numberLine, &n))
            continue;
        if (n == current) return n;
        // Pairs 5 "comp.os.linux.misc" and 9 "comp.os.linux.setup" against "comp.os.linux" give 9
        // when current is 9 or taken holds 5, else 5.
        if (first < 0 && std::find(taken.begin(), taken.end(), n) == taken.end()) first = n;
    }
    return first;
}

bool welcomeGoodbyeNames(const std::vector<std::string>& lines, std::string* welcome,
                         std::string* goodbye) {
    long n;
    if (lines.size() < kFirstPairLine || !parseDecimal(lines[kFirstPairLine - 1], &n) || n < 0)
        return false;
    // The line after the n + 1 pairs: for n of 1 the pairs fill indexes 11-14, welcome is 15, news
    // 16 and goodbye 17, so 18 lines are needed.
    std::size_t first = kFirstPairLine + 2 * static_cast<std::size_t>(n + 1);
    if (n > static_cast<long>(lines.size()) || first + 3 > lines.size()) return false;
    *welcome = lines[first];
    *goodbye = lines[first + 2];
    return true;
}

}  // namespace korvan
