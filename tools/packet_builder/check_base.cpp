// check_base: reads the bytes KORVAN wrote for a board and checks them
// against the plain files of the packet they came from, for end-to-end
// tests. It decodes everything itself from the documented offsets.
//
//   check_base PACKET_DIR BOARD_DIR SYSTEMS_INF ARCHIVER_INDEX
//   check_base --consistent BOARD_DIR
// PACKET_DIR holds the packet's CONTROL.DAT, MESSAGES.DAT and DOOR.ID as
// the builder wrote them (--archiver none). Exits 0 when everything
// matches, else prints each difference and exits 1. --consistent checks
// only that the base holds together (baseProblems), whatever it holds.

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "base_consistency.h"
#include "platform/record_io.h"

using namespace korvan;

namespace {

// Counts every failed check. main's exit status depends only on whether this is zero.
int failures = 0;

void fail(const std::string& what) {
    std::fprintf(stderr, "check_base: %s\n", what.c_str());
    ++failures;
}

void expect(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

// On a read failure this records a failure and returns an empty string, so later comparisons fail
// as well instead of aborting.
std::string file(const std::string& path) {
    std::string data;
    if (!readWholeFile(realFileSystem(), path, &data, nullptr)) fail("cannot read " + path);
    return data;
}

// Splits text into lines and drops a trailing CR. A final newline produces no empty last line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
        pos = end + 1;
    }
    return out;
}

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Upper-cases ASCII letters only; any other byte is left as it is.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// A string[n] field: length byte, text, zeros up to n.
std::string pascal(const std::string& rec, std::size_t at, std::size_t n, const std::string& label) {
    auto len = static_cast<unsigned char>(rec[at]);
    if (len > n) fail(label + ": length byte beyond capacity");
    for (std::size_t i = at + 1 + len; i <= at + n; ++i)
        if (rec[i] != 0) {
            fail(label + ": bytes past the length are not zero");
            break;
        }
    return rec.substr(at + 1, len);
}

int s16(const std::string& rec, std::size_t at) {
    return readLeS16(reinterpret_cast<const std::uint8_t*>(rec.data() + at));
}
unsigned u16(const std::string& rec, std::size_t at) {
    return readLe16(reinterpret_cast<const std::uint8_t*>(rec.data() + at));
}

}  // namespace

int main(int argc, char** argv) {
    // This mode checks structure only and does not need the packet.
    if (argc == 3 && std::string(argv[1]) == "--consistent") {
        for (const std::string& problem : builder::baseProblems(argv[2])) fail(problem);
        if (failures == 0) std::puts("check_base: OK");
        return failures == 0 ? 0 : 1;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: check_base PACKET_DIR BOARD_DIR SYSTEMS_INF ARCHIVER_INDEX\n"
                             "       check_base --consistent BOARD_DIR\n");
        return 2;
    }
    std::string packet = std::string(argv[1]) + "/";
    std::string board = std::string(argv[2]) + "/";
    std::vector<std::string> control = lines(file(packet + "CONTROL.DAT"));
    std::string messages = file(packet + "MESSAGES.DAT");
    // Returning here keeps the code below, which indexes control[10] and beyond, from running on a
    // short file.
    if (control.size() < 11) fail("CONTROL.DAT too short");
    if (failures) return 1;
    // The user name, upper-cased, is compared with each message's To field to find personal
    // messages.
    std::string user = upper(control[6]);
    std::map<long, std::string> names;
    long pairs = std::stol(control[10]) + 1;
    for (std::size_t i = 11; i + 1 < control.size() && pairs-- > 0; i += 2)
        names[std::stol(control[i])] = control[i + 1];

    std::time_t now = std::time(nullptr);
    std::tm tm = *std::localtime(&now);
    char today[48];
    // ImportDate is expected to be the day this program runs, written as dd.mm.yyyy.
    std::snprintf(today, sizeof today, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);

    std::map<long, std::string> hdrs, msgs;
    std::map<long, long> count, blocks;
    std::vector<long> order;
    std::string personal;
    // The first 128-byte block is skipped. After it, each message is a 128-byte header followed by
    // its text blocks.
    for (std::size_t pos = 128; pos + 128 <= messages.size();) {
        std::string h = messages.substr(pos, 128);
        // The field at 116 counts the header block as well. For example, "3" means 2 text blocks.
        long nblocks = std::stol(rtrim(h.substr(116, 6))) - 1;
        long conf = u16(h, 123);
        std::string text = messages.substr(pos + 128, static_cast<std::size_t>(nblocks) * 128);
        pos += 128 + static_cast<std::size_t>(nblocks) * 128;
        // When an area is met for the first time, its order is recorded and its two files are
        // loaded once.
        if (!hdrs.count(conf)) {
            order.push_back(conf);
            hdrs[conf] = file(board + "AREA" + std::to_string(conf) + ".HDR");
            msgs[conf] = file(board + "AREA" + std::to_string(conf) + ".MSG");
        }
        // k is the message's 0-based position in its area and picks the k-th 145-byte header
        // record.
        long k = count[conf]++;
        std::string label = "area " + std::to_string(conf) + " message " + std::to_string(k + 1);
        std::string& hf = hdrs[conf];
        if (hf.size() < static_cast<std::size_t>(k + 1) * 145) {
            fail(label + ": missing");
            continue;
        }
        std::string r = hf.substr(static_cast<std::size_t>(k) * 145, 145);
        expect(s16(r, 0) == std::stol(rtrim(h.substr(1, 7))), label + ": QwkNumber");
        expect(pascal(r, 2, 10, label) == today, label + ": ImportDate");
        expect(pascal(r, 13, 8, label) == h.substr(8, 8), label + ": MsgDate");
        expect(pascal(r, 22, 5, label) == h.substr(16, 5), label + ": MsgTime");
        expect(pascal(r, 28, 25, label) == rtrim(h.substr(21, 25)), label + ": ToName");
        expect(pascal(r, 54, 25, label) == rtrim(h.substr(46, 25)), label + ": FromName");
        expect(pascal(r, 80, 25, label) == rtrim(h.substr(71, 25)), label + ": Subject");
        expect(s16(r, 106) == conf, label + ": AreaNum");
        // A status byte of '+' or '*' marks the message private, so IsPublic must be 0.
        bool priv = h[0] == '+' || h[0] == '*';
        expect(r[108] == (priv ? 0 : 1), label + ": IsPublic");
        expect(r[109] == 1 && r[110] == 0 && r[135] == 0, label + ": flags");
        for (std::size_t i : {119u, 120u, 134u, 136u, 144u}) expect(r[i] == 0, label + ": reserved bytes");
        // Block numbers: low halves at 111 and 113, high halves at 115 and
        // 117; no text at block 0 is LastBlock 0xFFFF with a zero high half.
        unsigned long first = u16(r, 111) | static_cast<unsigned long>(u16(r, 115)) << 16;
        unsigned long last = u16(r, 113) | static_cast<unsigned long>(u16(r, 117)) << 16;
        // Example: a first message with no text has blocks 0 and nblocks 0, so wantLast is 0xFFFF.
        // With 4 earlier blocks and nblocks 2, it is 5.
        unsigned long wantLast = blocks[conf] + nblocks == 0 ? 0xFFFFul : static_cast<unsigned long>(blocks[conf] + nblocks - 1);
        expect(first == static_cast<unsigned long>(blocks[conf]), label + ": FirstBlock");
        expect(last == wantLast, label + ": LastBlock");
        // The message's text must sit in the .MSG file starting at the area's running block count.
        expect(msgs[conf].substr(static_cast<std::size_t>(blocks[conf]) * 128, text.size()) == text, label + ": text");
        blocks[conf] += nblocks;
        // Each message addressed to the user adds an expected 56-byte record: area, 1-based
        // number, and the From and Subject fields as string[25].
        if (upper(rtrim(h.substr(21, 25))) == user) {
            std::string p(56, '\0');
            writeLe16(reinterpret_cast<std::uint8_t*>(p.data()), static_cast<std::uint16_t>(conf));
            writeLe16(reinterpret_cast<std::uint8_t*>(p.data() + 2), static_cast<std::uint16_t>(k + 1));
            writePascal(reinterpret_cast<std::uint8_t*>(p.data() + 4), 25, rtrim(h.substr(46, 25)));
            writePascal(reinterpret_cast<std::uint8_t*>(p.data() + 30), 25, rtrim(h.substr(71, 25)));
            personal += p;
        }
    }
    for (long conf : order) {
        expect(hdrs[conf].size() == static_cast<std::size_t>(count[conf]) * 145,
               "area " + std::to_string(conf) + ": header file size");
        expect(msgs[conf].size() == static_cast<std::size_t>(blocks[conf]) * 128,
               "area " + std::to_string(conf) + ": text file size");
    }

    std::string areas = file(board + "AREAS.INF");
    // One 22-byte record is expected per area, in the order the areas were first met in
    // MESSAGES.DAT.
    expect(areas.size() == order.size() * 22, "AREAS.INF size");
    for (std::size_t i = 0; i < order.size() && (i + 1) * 22 <= areas.size(); ++i) {
        std::string r = areas.substr(i * 22, 22);
        std::string label = "AREAS.INF record " + std::to_string(i);
        // The area name is cut to the field's 13 characters.
        expect(pascal(r, 0, 13, label) == names[order[i]].substr(0, 13), label + ": AreaName");
        expect(s16(r, 14) == order[i], label + ": AreaNum");
        expect(s16(r, 16) == 0 && s16(r, 18) == 1, label + ": LastRead/FirstMsg");
        expect(s16(r, 20) == count[order[i]], label + ": HighMsg");
    }

    // PERSONAL.DIR lists areas in the order first met, then file order.
    std::string expected;
    // Regroups the expected personal records by area order, keeping the message order within each
    // area.
    for (long conf : order)
        for (std::size_t i = 0; i < personal.size(); i += 56)
            if (u16(personal, i) == static_cast<unsigned>(conf)) expected += personal.substr(i, 56);
    expect(file(board + "PERSONAL.DIR") == expected, "PERSONAL.DIR");

    std::string systems = file(argv[3]);
    // The BBS id is whatever follows the first comma on CONTROL.DAT's fifth line.
    std::string bbsid = control[4].substr(control[4].find(',') + 1);
    bool found = false;
    for (std::size_t i = 0; i + 236 <= systems.size(); i += 236) {
        std::string r = systems.substr(i, 236);
        if (pascal(r, 0, 8, "SYSTEMS.INF") != bbsid) continue;
        found = true;
        expect(pascal(r, 9, 40, "BoardName") == control[0], "SYSTEMS.INF BoardName");
        expect(pascal(r, 50, 40, "City") == control[1], "SYSTEMS.INF City");
        expect(pascal(r, 91, 40, "Sysop") == control[3], "SYSTEMS.INF Sysop");
        expect(pascal(r, 132, 40, "Phone") == control[2], "SYSTEMS.INF Phone");
        expect(pascal(r, 173, 40, "UserName") == control[6], "SYSTEMS.INF UserName");
        std::string door;
        if (!readWholeFile(realFileSystem(), packet + "DOOR.ID", &door, nullptr)) door.clear();  // DOOR.ID is optional
        // CanRequest is 1 only when DOOR.ID has CONTROLTYPE = REQUEST, in any case.
        bool request = upper(door).find("CONTROLTYPE = REQUEST") != std::string::npos;
        expect(r[214] == (request ? 1 : 0), "SYSTEMS.INF CanRequest");
        expect(r[235] == std::stoi(argv[4]), "SYSTEMS.INF Archiver");
    }
    expect(found, "SYSTEMS.INF has no record for " + bbsid);
    if (failures == 0) std::puts("check_base: OK");
    return failures == 0 ? 0 : 1;
}
