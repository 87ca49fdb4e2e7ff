/*
 * Builds the fixed-column lines of the area list, the message list and the message header, and
 * reads an area or message number back out of a chosen list line. The builders pad with padRight
 * and fitText so the columns line up, and the readers take the leading number up to the first
 * blank, which is where the builders put it.
 */
#include "reader/list_lines.h"

#include <algorithm>

#include "tv/string_collection.h"

namespace korvan {
namespace {

// Strips blanks only: tabs and other whitespace stay.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Never cuts: a string already at or past width comes back unchanged.
std::string padRight(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

// Cuts first, then pads, so the result is always exactly width long: ("abc", 2) gives "ab" and
// ("ab", 4) gives "ab" and two blanks.
std::string fitText(std::string_view s, std::size_t width) {
    return padRight(std::string(s.substr(0, width)), width);
}

std::string areaListLine(int areaNum, std::string_view name, std::int16_t highMsg, std::int16_t lastRead) {
    // The subtraction is on 16-bit unsigned values: highMsg 10 and lastRead 7 give 3, and a
    // lastRead above highMsg wraps, so 5 - 7 gives 65534.
    auto fresh = static_cast<std::uint16_t>(static_cast<std::uint16_t>(highMsg) - static_cast<std::uint16_t>(lastRead));
    std::string number = std::to_string(areaNum);
    if (fresh > 0) number += '*';
    // Numbers up to 32767 no longer fit four columns: they stay whole.
    std::string line = padRight(number, 4);
    line += ' ';
    line += name;
    line += " (";
    line += std::to_string(fresh);
    line += ')';
    return line;
}

int compareAreaLines(std::string_view a, std::string_view b) {
    a = trim(a);
    b = trim(b);
    // The number column is skipped only when both lines have a blank, so "7*   General (3)" and
    // "12 Echo (0)" compare "General (3)" with "Echo (0)".
    auto ba = a.find(' '), bb = b.find(' ');
    if (ba != std::string_view::npos && bb != std::string_view::npos) {
        a = trim(a.substr(ba + 1));
        b = trim(b.substr(bb + 1));
    }
    return compareBytes(a, b);
}

std::optional<int> areaOfLine(std::string_view line) {
    std::string_view number = line.substr(0, line.find(' '));
    if (!number.empty() && number.back() == '*') number.remove_suffix(1);
    // More than six characters is rejected before any digit is summed, which keeps value in range.
    // A line with no blank is taken whole as its number.
    if (number.empty() || number.size() > 6) return std::nullopt;
    long value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 32767) return std::nullopt;
    return static_cast<int>(value);
}

std::string messageListLine(long number, bool isRead, bool toUser, std::string_view from,
                            std::string_view subject) {
    std::string line = padRight(std::to_string(number), 3);
    line += ' ';
    line += isRead ? '*' : ' ';
    line += toUser ? "\xFB " : "  ";
    line += fitText(from, 25);
    line += ' ';
    // A full subject runs on to the end of the list's row.
    line += fitText(subject, std::max<std::size_t>(30, subject.size()));
    return line;
}

long readDecimal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // At most nine characters, so 999999999 is the largest value. A lone "-" and ten digits both
    // read as 0.
    if (text.empty() || text.size() > 9) return 0;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::optional<long> messageOfLine(std::string_view line) {
    line = trim(line);
    std::string_view number = line.substr(0, line.find(' '));
    long value = readDecimal(number);
    // 0, negative numbers and anything readDecimal rejects give no message.
    if (value <= 0) return std::nullopt;
    return value;
}

HeaderTexts headerTexts(const HeaderFields& h, long number, long count) {
    // 78 columns: "From : ", the names, "Date : ", the date and " (KEPT)".
    constexpr std::size_t kWidestNames = 78 - 7 - 7 - 8 - 7;
    constexpr std::size_t kSubjectRoom = 29;  // before the number at column 37
    // The name column is one wider than the longer name, kept between 30 and 49. A 40-character
    // sender makes it 41, so Date and Time start 41 columns after their labels.
    std::size_t names = std::clamp<std::size_t>(std::max(h.fromName.size(), h.toName.size()) + 1, 30, kWidestNames);
    HeaderTexts t;
    t.from = "From : " + fitText(h.fromName, names) + "Date : " + std::string(h.msgDate);
    if (h.isKept) t.from += " (KEPT)";
    t.to = "  To : " + fitText(h.toName, names) + "Time : " + std::string(h.msgTime);
    if (!h.zone.empty()) t.to += " " + std::string(h.zone);
    // A subject over 29 characters is kept up to 71 so that it fills the row, and the number moves
    // to the separator. A shorter subject is padded to 30.
    t.numberOnSeparator = h.subject.size() > kSubjectRoom;
    t.subject = "Subj : " + (t.numberOnSeparator ? std::string(h.subject.substr(0, 78 - 7)) : fitText(h.subject, 30));
    t.number = " Msg # " + std::to_string(number) + "/" + std::to_string(count);
    if (h.isRead) t.number += " (read)";
    t.separator.assign(78, '\xC4');
    return t;
}

}  // namespace korvan
