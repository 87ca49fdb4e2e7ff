// fuzz_seeds DIR TARGET [SOURCE_DIR]: writes the starting corpus of one fuzz
// target into DIR, from packets made by the packet builder (SOURCE_DIR, the
// project's top, gives the help sources).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz_support.h"
#include "msgbase/records.h"
#include "packet_builder.h"
#include "settings/config.h"

using namespace korvan;

namespace {

// The output directory, set once from argv[1] in main before any seed is written.
std::string dir;
// The number of seeds written so far. It is incremented before use, so names run seed1, seed2, …
// across the whole run.
int written = 0;

// Names each seed DIR/seedN, with N unique within one run.
void seed(std::string_view data) {
    fuzz::writeFile(dir + "/seed" + std::to_string(++written), data);
}

// Builds four packets from seeds 1 to 4. Packet s has 6*s messages and s conferences; even s asks
// for a door id and odd s for screens. For example, s = 3 gives 18 messages, 3 conferences and
// screens.
std::vector<builder::Packet> packets() {
    std::vector<builder::Packet> out;
    for (std::uint32_t s = 1; s <= 4; ++s) {
        builder::RandomOptions o;
        o.seed = s;
        o.messages = 6 * s;
        o.conferences = static_cast<int>(s);
        o.doorId = s % 2 == 0;
        o.screens = s % 2 == 1;
        out.push_back(builder::randomPacket(o));
    }
    return out;
}

// Puts fuzz::kPartSeparator between parts, never before the first or after the last. An empty part
// still keeps its place, so {"a", "", "b"} gives a, separator, separator, b.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    bool first = true;
    for (std::string_view p : parts) {
        if (!first) out += fuzz::kPartSeparator;
        out += p;
        first = false;
    }
    return out;
}

// A file that cannot be opened yields an empty seed rather than an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small stored base: AREAS.INF, CONTROL.DAT, AREA1.HDR, AREA1.MSG, AREA2.HDR.
std::string baseSeed(const builder::Packet& p, bool keptAndRead) {
    // Two zero-filled area records, each encoded in place at offset i*kAreaRecSize.
    std::string areas(2 * kAreaRecSize, '\0');
    for (int i = 0; i < 2; ++i) {
        TAreaRec a;
        a.AreaName = "AREA " + std::to_string(i + 1);
        a.AreaNum = static_cast<std::int16_t>(i + 1);
        // Only area 1 holds messages: its HighMsg is the message count, while area 2 stays empty.
        a.HighMsg = static_cast<std::int16_t>(i == 0 ? p.messages.size() : 0);
        // keptAndRead also marks every header read and kept, so the two base seeds differ in read
        // state.
        a.LastRead = keptAndRead ? 1 : 0;
        encodeAreaRec(a, RecordBytes<kAreaRecSize>(
                             reinterpret_cast<std::uint8_t*>(areas.data() + i * kAreaRecSize), kAreaRecSize));
    }
    std::string headers, text;
    for (const builder::Message& m : p.messages) {
        std::string blocks = builder::textBlocks(m.text);
        TMsgHdrRec h;
        h.QwkNumber = 1;
        h.ImportDate = "16.12.2026";
        h.MsgDate = m.date;
        h.MsgTime = m.time;
        h.ToName = m.to;
        h.FromName = m.from;
        h.Subject = m.subject;
        h.AreaNum = 1;
        h.IsRead = keptAndRead;
        h.IsKept = keptAndRead;
        // Block numbers count 128-byte blocks of `text`. For example, with 256 bytes already
        // stored and a 384-byte message, FirstBlock is 2 and LastBlock is (256+384)/128-1 = 4.
        h.FirstBlock = static_cast<std::uint32_t>(text.size() / 128);
        h.LastBlock = static_cast<std::uint32_t>((text.size() + blocks.size()) / 128 - 1);
        text += blocks;
        std::string rec(kMsgHdrRecSize, '\0');
        encodeMsgHdrRec(h, RecordBytes<kMsgHdrRecSize>(reinterpret_cast<std::uint8_t*>(rec.data()),
                                                       kMsgHdrRecSize));
        headers += rec;
    }
    // The parts follow the file list above, followed by an empty fifth part.
    return joined({areas, builder::controlDat(p), headers, text, ""});
}

}  // namespace

// Returns 2 on a short command line or an unknown target, otherwise 0; each branch writes the
// seeds of one target.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR TARGET [SOURCE_DIR]\n");
        return 2;
    }
    dir = argv[1];
    std::string target = argv[2];
    // SOURCE_DIR is read only by the help_file branch and defaults to the current directory.
    std::string source = argc > 3 ? argv[3] : ".";
    // This overload throws std::filesystem::filesystem_error when the directory cannot be made.
    std::filesystem::create_directories(dir);
    // The packets are built before the target is checked, even for branches that never use them.
    auto all = packets();

    if (target == "control_file") {
        for (const auto& p : all) seed(builder::controlDat(p));
    } else if (target == "door_id") {
        // Only packets whose builder added a DOOR.ID contribute a seed here.
        for (const auto& p : all)
            if (p.files.count("DOOR.ID")) seed(p.files.at("DOOR.ID"));
        seed("DOOR = X\r\nCONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\nMIXEDCASE = YES\r\n");
    } else if (target == "headers_dat") {
        // The seed option is left at its default; only the message count and headers are set.
        builder::RandomOptions o;
        o.messages = 12;
        o.headers = true;
        seed(builder::headersDat(builder::randomPacket(o).messages));
        seed("[80]\nSubject: \x1b[2Jx\n\tfolded\n[poll:<1@b>]\nUtf8 = true\n[80]\nTo = again\n[1");
    } else if (target == "to_reader") {
        seed("ALIAS Rawhide\r\nAREA 1001 aOwFRLH\r\nAREA 1002 pPLA\r\nAREA 1003 OwRLH\r\n");
        seed("alias Bob\nAREA 23 awOU\nBULL BLT-1.4 System Stats\nAREA 65535 gF\n");
    } else if (target == "message_block") {
        for (const auto& p : all)
            for (const auto& m : p.messages) seed(builder::headerBlock(m, 3));
    } else if (target == "board_links") {
        seed(joined({"# mail run\n\n[MYBBS]\nurl=ftp://bbs.example.org:2121/qwk/\nuser=john\ntls=explicit\n"
                     "packet=MYBBS.QWK\nrep=up/MYBBS.REP\npin=sha256//AAAA=\nwarned=cleartext\n"
                     "sent=3000:0123456789abcdef 1 2 7\n\n[WEB]\r\nurl = https://w.example.org/\r\n",
                     "machine bbs.example.org login john password secret\nmacdef init\nx\n\n"
                     "default login guest password guests\n"}));
        seed(joined({"[A]\nurl=ftpes://h/\n", "ftp://john@bbs.example.org/MY%20BBS.QWK"}));
    } else if (target == "config") {
        // The whole encoded default configuration goes in the first seed.
        Bytes cfg = encodeConfig(defaultConfig("/home/user/"));
        seed({reinterpret_cast<const char*>(cfg.data()), cfg.size()});
        // The second seed is the first 100 bytes, which relies on the encoded configuration being
        // at least that long.
        seed({reinterpret_cast<const char*>(cfg.data()), 100});
    } else if (target == "colour_file") {
        // Length 101, the palette, then the dialog position: group 0 of 3.
        std::string palette(101, '\x1e');
        // The position's count byte of 3 does not match the five groups of korvanColourGroups, so
        // fittingPosition would reject it.
        seed(std::string(1, '\x65') + palette + std::string("\x05\x00\x03\x01\x02\x00", 6));
        // A position size byte of 0 gives a file with a complete palette and no position record.
        seed(std::string(1, '\x65') + palette + std::string(1, '\0'));
    } else if (target == "help_file") {
        // The shipped help sources are read relative to SOURCE_DIR.
        for (const char* name : {"help/korvan_e.txt", "help/korvan_d.txt"}) seed(fileText(source + "/" + name));
        seed("KORVAN HELP 1\r\n.topic 1 One\r\nsee {two:2}\r\n.topic 2 Two\r\n..dot\r\n");
    } else if (target == "colour_codes") {
        for (const auto& p : all)
            for (const auto& m : p.messages) seed(m.text);
        seed("\\RE red \\bl\\BL blue \x1b[1;37mwhite\x1b[0m #9x \\\\NO");
        // A picture as the art areas send them: cleared, runs forward,
        // backgrounds, up and overwrite, save and restore, huge counts.
        seed("\x1b[2J\x1b[1;1H\x1b[0;1;33;44m TOP \x1b[0m\x1b[28C###\xe3\x1b[A\x1b[2C\x1b[31mO\x1b[s\xe3"
             "\x1b[7m\x1b[K\x1b[u\x1b" "7\x1b[99999C\x1b[99999B\x1b" "8\x1b[?25l\x1b[38;5;9m\\\x1b[5mRD\xe3");
    } else if (target == "message_charset") {
        // UTF-8 with a CHRS kludge, a CJK line whose characters start with
        // the QWK line end byte, flowed quotes, Latin-1 and broken UTF-8.
        seed(std::string("\x13") + "\x01" "CHRS: UTF-8 4\xe3Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x94 \xe2\x82\xac \xe3"
             "\xe3\x81\x82\xe3\x81\x84 \xf0\x9f\x98\x80\xe3> > quoted soft \xe3> > end\xe3-- \xe3sig");
        seed(std::string("\x2e") + ">> a flowed \xe3>> paragraph\xe3 stuffed \xe3line\xe3   ");
        seed(std::string("\x42") + "caf\xe9 \x80 \x9d na\xefve\xe3");
        seed(std::string("\xf7") + "\xc3\x28 \xe3\x81 \xed\xa0\x80 \xf4\x90\x80\x80 \xc2\x9b[31m");
    } else if (target == "key_decoder") {
        for (const char* keys : {"\x1b[A\x1b[1;5C\x1bOP\x1b[15~", "\x1b[<0;10;5M\x1b[<0;10;5m",
                                 "\x1b[M !!", "\x1bx\xc3\xa4\x7f\x08", "\x1b[27;5;9~\x1b[9;5u"})
            seed(std::string("\0", 1) + keys);
    } else if (target == "import") {
        // The first part is a single byte that steps 0, 3, 6, 9 over the four packets.
        char settings = 0;
        for (const auto& p : all) {
            // A packet without DOOR.ID gets an empty last part.
            std::string door = p.files.count("DOOR.ID") ? p.files.at("DOOR.ID") : "";
            seed(joined({std::string(1, settings), builder::controlDat(p), builder::messagesDat(p.messages), door}));
            settings = static_cast<char>(settings + 3);
        }
    } else if (target == "message_base") {
        // all[1] and all[2] come from seeds 2 and 3, so area 1 gets HighMsg 12 and 18 messages.
        seed(baseSeed(all[1], false));
        seed(baseSeed(all[2], true));
    } else if (target == "systems_list") {
        std::string systems, personal;
        for (const auto& p : all) {
            TSystemRec s;
            // The BBSID is what follows the first comma. With no comma, npos+1 wraps to 0 and the
            // whole line is used.
            s.BBSID = p.bbsIdLine.substr(p.bbsIdLine.find(',') + 1);
            s.BoardName = p.boardName;
            s.City = p.city;
            s.Sysop = p.sysop;
            s.Phone = p.phone;
            s.UserName = p.userName;
            s.Archiver = 0;
            std::string rec(kSystemRecSize, '\0');
            encodeSystemRec(s, RecordBytes<kSystemRecSize>(reinterpret_cast<std::uint8_t*>(rec.data()), kSystemRecSize));
            systems += rec;
            for (const auto& m : p.messages) {
                TPersonalRec r;
                r.AreaNum = static_cast<std::int16_t>(m.conference);
                // MsgNum counts the personal records already appended, giving 1, 2, 3, … across
                // all packets.
                r.MsgNum = static_cast<std::int16_t>(personal.size() / kPersonalRecSize + 1);
                r.FromName = m.from;
                r.Subject = m.subject;
                std::string pr(kPersonalRecSize, '\0');
                encodePersonalRec(r, RecordBytes<kPersonalRecSize>(reinterpret_cast<std::uint8_t*>(pr.data()),
                                                                   kPersonalRecSize));
                personal += pr;
            }
        }
        // Three parts: the systems records, the DOOR.ID text and the personal records.
        seed(joined({systems, "CONTROLTYPE = ADD\r\nCONTROLTYPE = REQUEST\r\n", personal}));
        // One whole system record plus 17 bytes, an empty DOOR.ID, and three personal records plus
        // 5 bytes: each list ends in a cut record.
        seed(joined({systems.substr(0, kSystemRecSize + 17), "", personal.substr(0, 3 * kPersonalRecSize + 5)}));
    } else if (target == "terminal_text") {
        for (const auto& p : all)
            for (const auto& m : p.messages) seed(m.text);
        seed("\x1b[2J\x1b[1;33;44mHi\x1b]0;title\x07\x1b[?1049h\x1bP+q\x1b\\\x1b[6n\x1b" "7\x1b[K\x1b" "8\x1b[");
        seed("Gr\xc3\xbc\xc3\x9f\xc3\xa9 \xe2\x80\x93 \xe2\x82\xac\r\nline two\rthree\n\xf0\x9f\x98\x80\xc3");
        seed("Gr\x81\xe1" "e\r\n\xc3\xbc\x00\xff\r");
    } else if (target == "user_files") {
        // A header encoded from only a few fields; the rest keep TMsgHdrRec's defaults.
        std::string header(kMsgHdrRecSize, '\0');
        TMsgHdrRec h;
        h.FromName = "JOHN DOE";
        h.ToName = "ALL";
        h.Subject = "Hello";
        h.MsgDate = "12-16-26";
        h.MsgTime = "12:00";
        encodeMsgHdrRec(h, RecordBytes<kMsgHdrRecSize>(reinterpret_cast<std::uint8_t*>(header.data()), kMsgHdrRecSize));
        std::string copies = std::string(1, '\x04') + "JOHN" + std::string(21, '\0') + std::string(1, '\0') +
                             std::string(1, '\x1f') + std::string(25, 'x');
        std::string printer = std::string("\x01\x02\x1b\x45") + std::string(40, '\0');
        // Four parts in the target's order: quote template, message header, copy list, printer
        // setup.
        seed(joined({"On @D @T, @F wrote to @O (@I):\r\n@S\r\n@@ @X", header, copies, printer}));
        // An empty copy list and printer file, with a tagline file that mixes line ends and holds
        // a 300-character line.
        seed(joined({"Tagline one\nTagline \xc3\xbc two\rthree\r\n\r\n" + std::string(300, 'w'), header, "", ""}));
    } else if (target == "reply_store") {
        // A zeroed 402-byte record with three fields at offsets 0, 26 and 52. Each field is a
        // count byte followed by its text, so "JOE USER" puts 8 at offset 0.
        std::string hdr(402, '\0');
        const char* fields[] = {"JOE USER", "ALL", "Hello"};
        for (int i = 0; i < 3; ++i) {
            hdr[26 * i] = static_cast<char>(std::strlen(fields[i]));
            std::memcpy(&hdr[26 * i + 1], fields[i], std::strlen(fields[i]));
        }
        hdr[139] = 1;
        // The second record differs from the first only in its last byte.
        std::string control = hdr;
        control[401] = 1;
        // The parts are 1.HDR, 1.OUT, 2.HDR, BOARD.REQ and FOOTER.TXT; with no sixth part, no
        // TOREADER.EXT is written.
        seed(joined({hdr, "Line one\r\n" + std::string(400, 'x') + "\r\n\x00 end", control, "FILE.ZIP\r\nOTHER.ARJ", "-- footer"}));
        // 1.HDR cut to 200 bytes, with an empty 1.OUT and footer.
        seed(joined({hdr.substr(0, 200), "", hdr, "", ""}));
        // Header lines follow the fixed record, including a subject longer than the record's
        // field.
        std::string tail = hdr + "Subject: Hello, and a subject longer than its field\r\nIn-Reply-To: <1@x>\r\n"
                                 "Reference: 4711\r\n";
        std::string command = control + "Door-Command: AREA 1 D\r\n";
        // Six parts, so this seed also writes TOREADER.EXT.
        seed(joined({tail, "Text\r\n", command, "", "", "ALIAS Rawhide\r\nAREA 1 aF\r\n"}));
    } else if (target == "import_journal") {
        // AREA1.MSG as set aside: "=" and the name in hex.
        seed(joined({"KORVAN IMPORT\nOPEN 0 @SYSTEMS@ 1 =\nL 4 =41524541312E4D5347\nC 0 =41524541532E494E46\n",
                     "old text", "old text and new"}));
        // A committed journal with an empty first part, where the seed above is still open.
        seed(joined({"KORVAN IMPORT\nCOMMITTED 1 @SYSTEMS@ 0 =\nL 0 =41524541312E4D5347\n", "", "new"}));
        seed(joined({"KORVAN IMPORT\nOPEN 0 @SYSTEMS@ 1 =\nC 0 =2E2E2F4F555453494445\n", "x", "y"}));
    } else if (target == "include_file") {
        seed(joined({"Before\xe3%%INC.TXT\xe3\\RE red\xe3%%MISSING.TXT\xe3" "After", "Included \x1b[1;31mline\r\nTwo\tTabs\r\n",
                     "INC.TXT"}));
        seed(joined({"%%../SECRET\xe3%%INC.ANS", std::string(300, 'x') + "\r\n", "../SECRET"}));
    } else {
        // Nothing has been written when an unknown target is named.
        std::fprintf(stderr, "fuzz_seeds: no such target: %s\n", target.c_str());
        return 2;
    }
    return 0;
}
