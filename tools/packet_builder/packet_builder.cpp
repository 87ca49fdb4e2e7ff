/*
 * Turns a Packet into the bytes of CONTROL.DAT, MESSAGES.DAT and HEADERS.DAT, writes them with the
 * packet's other files into a directory, and packs that directory with an external archiver;
 * randomPacket fills a Packet from a seed. messagesDat and headersDat must agree on the block
 * layout, since headersDat recomputes each header's offset from the same textBlocks sizes.
 * buildPacket calls writePacketFiles, then packFiles once for INCLUDE.ZIP and once for the packet
 * itself, all inside a scratch directory. randomPacket draws every value from one seeded generator
 * in a fixed order, so the same options always give the same packet.
 */
#include "packet_builder.h"

#include <cstdio>
#include <random>

#include "qwk/message_block.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/record_io.h"

namespace korvan::builder {
namespace {

// Every file part built here (block 0, headers, text) is a whole number of these blocks.
constexpr std::size_t kBlock = kQwkBlockSize;

// Cuts to `width` and fills with blanks, so "abc" at width 5 gives "abc  " and a longer string
// loses its tail.
std::string padded(const std::string& s, std::size_t width) {
    std::string out = s.substr(0, width);
    out.resize(width, ' ');
    return out;
}

}  // namespace

// Fixed line order with a fixed date; each line ends in p.lineEnd, so tests can switch to LF-only
// files.
std::string controlDat(const Packet& p) {
    const std::string& e = p.lineEnd;
    std::string out;
    for (const std::string& line : {p.boardName, p.city, p.phone, p.sysop, p.bbsIdLine,
                                    std::string("12-16-2026,12:00:00"), p.userName,
                                    std::string(""), std::string("0"), std::string("0")})
        out += line + e;
    // The cast comes before the subtraction so an empty conference list writes "-1" instead of a
    // wrapped size_t; 5 conferences write "4".
    out += (p.countLine.empty() ? std::to_string(static_cast<long>(p.conferences.size()) - 1)
                                : p.countLine) + e;
    for (const Conference& c : p.conferences) out += c.number + e + c.name + e;
    if (p.screenNames) out += p.welcome + e + p.news + e + p.goodbye + e;
    return out;
}

std::string headerBlock(const Message& m, long blocks) {
    QwkHeaderText f;
    f.status = m.status;
    f.number = m.number;
    f.date = m.date;
    f.time = m.time;
    f.to = m.to;
    f.from = m.from;
    f.subject = m.subject;
    // A non-empty blockCountField lets tests write a wrong or non-numeric count on purpose.
    f.blockCount = m.blockCountField.empty() ? std::to_string(blocks) : m.blockCountField;
    f.conference = m.conference;
    QwkBlock b = encodeQwkHeader(f);
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Each LF becomes 0xE3, and a last line without LF still gets one. Example: "ab\ncd" gives
// "ab\xE3cd\xE3", 6 bytes, padded with blanks to one block; empty text stays empty, zero blocks.
std::string textBlocks(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? '\xE3' : c;
    if (!text.empty() && text.back() != '\n') out += '\xE3';
    out.resize((out.size() + kBlock - 1) / kBlock * kBlock, ' ');
    return out;
}

// Block 0 is the banner cut or padded to a block. Each header counts itself plus its text blocks:
// 300 bytes of text round up to 384, so the count is 3 + 1 = 4.
std::string messagesDat(const std::vector<Message>& messages) {
    std::string out = padded("Produced by the KORVAN packet builder", kBlock);
    for (const Message& m : messages) {
        std::string text = textBlocks(m.text);
        out += headerBlock(m, static_cast<long>(text.size() / kBlock) + 1);
        out += text;
    }
    return out;
}

// The offset starts past block 0 and advances for every message, including those without header
// lines, so it matches where messagesDat put each header. With a first message of two text blocks,
// sections read "[80]" then "[200]" (128 + 128 + 256 = 512). No header lines anywhere gives an
// empty string.
std::string headersDat(const std::vector<Message>& messages) {
    std::string out;
    std::size_t offset = kBlock;
    for (const Message& m : messages) {
        if (!m.headerLines.empty()) {
            char section[32];
            std::snprintf(section, sizeof section, "[%zx]\r\n", offset);
            out += section;
            for (const std::string& line : m.headerLines) out += line + "\r\n";
        }
        // Recomputes the text size here rather than reading MESSAGES.DAT, so the two functions
        // must keep the same layout.
        offset += kBlock + textBlocks(m.text).size();
    }
    return out;
}

bool writePacketFiles(const Packet& packet, const std::string& dir, std::vector<std::string>* names,
                      std::string* err) {
    names->clear();
    std::map<std::string, std::string> files = packet.files;
    // emplace does not replace an existing key, so a CONTROL.DAT or MESSAGES.DAT already in
    // packet.files wins over the generated one.
    files.emplace("CONTROL.DAT", controlDat(packet));
    files.emplace("MESSAGES.DAT", messagesDat(packet.messages));
    std::string headers = headersDat(packet.messages);
    if (!headers.empty()) files.emplace("HEADERS.DAT", headers);
    // Files are written in the map's sorted name order. On a failed write the function stops and
    // `names` keeps only the files written before it.
    for (const auto& [name, data] : files) {
        if (!writeFileAtomically(realFileSystem(), dir + name, data, err)) return false;
        names->push_back(name);
    }
    return true;
}

bool packFiles(const std::string& archiver, const std::string& dir,
               const std::vector<std::string>& names, const std::string& archive, std::string* err) {
    // The archiver runs inside `dir` with bare names, so the archive holds no directory parts. The
    // target is made absolute because the working directory changes.
    ProcessSpec job;
    job.workDir = dir;
    std::string target = absolutePath(archive);
    if (archiver == "zip") {
        job.program = "zip";
        job.args = {"-q", "-X", "-j", target};
    } else if (archiver == "arj") {
        job.program = "arj";
        job.args = {"a", "-y", target};
    } else if (archiver == "lha") {
        job.program = "jlha";
        job.args = {"a", target};
    } else {
        if (err) *err = "unknown archiver " + archiver;
        return false;
    }
    job.args.insert(job.args.end(), names.begin(), names.end());
    ProcessOptions options;
    options.stdinFromNull = true;
    options.stdoutToStderr = true;
    // arj adds a suffix to names without one and keeps the file as .arj
    int status = runProcess(job, options);
    // Any non-zero status, whatever its cause, is reported with the archiver's name.
    if (status != 0) {
        if (err) *err = archiver + " failed with status " + std::to_string(status);
        return false;
    }
    // The rename happens only when the plain target is missing and the suffixed file is there.
    if (archiver == "arj" && !fileExists(realFileSystem(), target) && fileExists(realFileSystem(), target + ".arj"))
        return renameFile(realFileSystem(), target + ".arj", target, err);
    return true;
}

bool buildPacket(const Packet& packet, const std::string& archiver, const std::string& archive,
                 std::string* err) {
    // mkdtemp replaces the X's in place, so `templ` then holds the created directory's path.
    std::string templ = "/tmp/korvan-builder-XXXXXX";
    if (!::mkdtemp(templ.data())) {
        if (err) *err = "cannot create a scratch directory";
        return false;
    }
    std::string dir = templ + "/";
    std::vector<std::string> names;
    // Removes an old archive first, because the "a" commands of zip, arj and jlha add to an
    // archive that already exists.
    removeIfPresent(realFileSystem(), absolutePath(archive));
    bool ok = writePacketFiles(packet, dir, &names, err);
    if (ok && !packet.includes.empty()) {
        // Include files go in a subdirectory so that zip packs only them. INCLUDE.ZIP then lands
        // beside the other packet files and joins `names`.
        std::string incDir = dir + "inc/";
        std::vector<std::string> incNames;
        ok = makeDirectory(realFileSystem(), templ + "/inc", err);
        for (const auto& [name, data] : packet.includes) {
            // Stops at the first failure, leaving its message in `err`.
            if (!ok) break;
            ok = writeFileAtomically(realFileSystem(), incDir + name, data, err);
            incNames.push_back(name);
        }
        ok = ok && packFiles("zip", incDir, incNames, dir + "INCLUDE.ZIP", err);
        names.push_back("INCLUDE.ZIP");
    }
    ok = ok && packFiles(archiver, dir, names, archive, err);
    // A scratch directory left in /tmp does not spoil the packet.
    (void)removeTree(realFileSystem(), templ, nullptr);
    return ok;
}

namespace {

// Header lines like a board's for every message but each tenth (which keeps
// its QWK header alone), from a generator of their own so that the rest of
// a packet stays what the seed always gave.
void addHeaderLines(Packet* p, const RandomOptions& o) {
    std::mt19937 rng(o.seed ^ 0x5eedU);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
    static const char* kTopics[] = {"Can't get anymore return mail from the hub",
                                    "Looking for a good offline reader for my new laptop",
                                    "Echomail statistics for the last week of the month",
                                    "Short one", "New door game on the board: try it",
                                    "Question about the zone 1 nodelist and its segments"};
    for (std::size_t i = 0; i < p->messages.size(); ++i) {
        Message& m = p->messages[i];
        // Indexes 9, 19, 29 and so on get no section, so headersDat must skip them while still
        // counting their blocks.
        if (i % 10 == 9) continue;
        std::string id = "<" + m.number + "." + std::to_string(m.conference) + "@" + o.bbsId + ">";
        // The first message never gets "Re: "; the others get it on about one draw in three.
        m.subject = std::string(i > 0 && pick(3) == 0 ? "Re: " : "") + kTopics[pick(6)];
        char when[64];
        std::snprintf(when, sizeof when, "WhenWritten:  2026%02d%02d%02d%02d%02d-0800  fe20", 1 + pick(12),
                      1 + pick(28), pick(24), pick(60), pick(60));
        std::vector<std::string>& l = m.headerLines;
        l.push_back("Utf8 = false");
        l.push_back("Format = " + std::string(pick(10) == 0 ? "fixed" : "flowed"));
        l.push_back("Columns = 79");
        l.push_back("Message-ID: " + id);
        if (i > 0 && pick(2) == 0) {
            // pick(i) gives 0 to i-1, so the parent is always an earlier message.
            const Message& parent = p->messages[static_cast<std::size_t>(pick(static_cast<int>(i)))];
            l.push_back("In-Reply-To: <" + parent.number + "." + std::to_string(parent.conference) + "@" + o.bbsId + ">");
        }
        l.push_back(when);
        l.push_back("WhenImported:  20260117010203-0800  fe20");
        l.push_back("WhenExported:  20260117020304-0800  fe20");
        l.push_back("ExportedFrom:  " + o.bbsId + " " + std::to_string(m.conference) + " " + m.number);
        l.push_back("Sender:  " + m.from);
        l.push_back("SenderNetAddr:  1:2320/105");
        l.push_back("Organization:  The KORVAN test board, where packets come from for tests");
        l.push_back("To:  " + m.to);
        l.push_back("Subject:  " + m.subject);
        l.push_back("Conference:  " + std::to_string(m.conference));
        l.push_back("X-FTN-PID:  KORVAN packet builder 1.0");
        l.push_back("X-FTN-CHRS:  CP437 2");
        // The value grows with the index: i = 3 gives 1509949443.
        l.push_back("X-FTN-MSGID:  1:2320/105 " + std::to_string(0x5a000000U + static_cast<unsigned>(i)));
        l.push_back("Editor:  Builder Edit 2.5");
        l.push_back("Path:  bbs.example.org!hub.example.net!not-for-mail");
        l.push_back("X-Spam-Status: No, score=-1.0 required=5.0 tests=ALL_TRUSTED,BAYES_00");
        l.push_back("DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=example.org; s=mail;");
        l.push_back("\th=From:To:Subject:Date:Message-ID; bh=47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=;");
    }
}

}  // namespace

Packet randomPacket(const RandomOptions& o) {
    // Every draw comes from this generator in a fixed order. Adding or moving a draw shifts every
    // later message for the same seed.
    std::mt19937 rng(o.seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
    static const char* kWords[] = {"modem", "board", "sysop", "packet", "reply", "door", "baud",
                                   "file", "upload", "message", "echo", "net", "node", "zone",
                                   "ansi", "colour", "reader", "offline", "mail", "conference"};
    static const char* kNames[] = {"Alice Smith", "Bob Jones", "Carol White", "Dave Brown",
                                   "Eve Black", "Frank Green"};
    auto words = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i) s += ' ';
            s += kWords[pick(20)];
        }
        return s;
    };

    Packet p;
    p.bbsIdLine = "0," + o.bbsId;
    p.userName = o.userName;
    p.screenNames = o.screens;
    for (int c = 0; c < o.conferences; ++c) {
        // 0, then numbers above 255 such as boards use today
        long number = c == 0 ? 0 : 2000 + c * 7;
        p.conferences.push_back({std::to_string(number), "Conf " + std::to_string(number) + " " + words(1)});
    }
    for (long i = 0; i < o.messages; ++i) {
        Message m;
        m.number = std::to_string(i + 1);
        // Picks a listed conference at random and parses its number string back into the header's
        // numeric field.
        m.conference = static_cast<std::uint16_t>(std::stol(p.conferences[static_cast<std::size_t>(pick(o.conferences))].number));
        // One draw sets both fields: 0 gives '+', 1 gives '*', 2 addresses the user, 3 "joe user",
        // and 4 to 9 go to ALL as public messages.
        int kind = pick(10);
        m.status = kind == 0 ? '+' : (kind == 1 ? '*' : ' ');
        m.to = kind == 2 ? o.userName : (kind == 3 ? "joe user" : "ALL");
        m.from = kNames[pick(6)];
        m.subject = words(1 + pick(4));
        char date[32];
        // Days stop at 28, so each date exists in any month.
        std::snprintf(date, sizeof date, "%02d-%02d-26", 1 + pick(12), 1 + pick(28));
        m.date = date;
        char time[32];
        std::snprintf(time, sizeof time, "%02d:%02d", pick(24), pick(60));
        m.time = time;
        // Two to 31 lines. Style 0 writes colour codes, 1 an ANSI sequence, 2 a 300-character line
        // longer than a block, 3 a quote, and 4 to 11 plain words.
        int lines = 2 + pick(30);
        for (int l = 0; l < lines; ++l) {
            int style = pick(12);
            if (style == 0) m.text += "\\RD" + words(5) + "\\GN" + words(3);
            else if (style == 1) m.text += "\x1b[1;33m" + words(4) + "\x1b[0m";
            else if (style == 2) m.text += std::string(300, 'x');
            else if (style == 3) m.text += "> " + words(6);
            else m.text += words(3 + pick(10));
            // Each line ends in LF, so textBlocks never has to add a final 0xE3.
            m.text += '\n';
        }
        p.messages.push_back(m);
    }
    // Runs after all messages are drawn and uses its own generator, so turning --headers on leaves
    // the rest of the packet unchanged.
    if (o.headers) addHeaderLines(&p, o);
    if (o.doorId)
        p.files["DOOR.ID"] = "DOOR = BUILDER\r\nVERSION = 1.0\r\nSYSTEM = KORVAN TEST\r\n"
                             "CONTROLNAME = BUILDER\r\nCONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\n"
                             "CONTROLTYPE = REQUEST\r\n";
    if (o.newFiles) p.files["NEWFILES.DAT"] = "NEWFILE.ZIP  A new file\r\n";
    if (o.session) p.files["SESSION.TXT"] = "Session log\r\n";
    // Names run BLT-0.1 to BLT-0.N; a count of zero or less writes none.
    for (int b = 1; b <= o.bulletins; ++b)
        p.files["BLT-0." + std::to_string(b)] = "Bulletin " + std::to_string(b) + "\r\n";
    if (o.include) p.includes["LOGO.ANS"] = "\x1b[1;31mKORVAN include\x1b[0m\r\n";
    // The screen files are keyed by the same welcome, news and goodbye names that controlDat lists
    // when screenNames is set.
    if (o.screens) {
        p.files[p.welcome] = "\x1b[2J\x1b[1;36mWelcome to the test board\x1b[0m\r\n";
        p.files[p.news] = "News\r\n";
        p.files[p.goodbye] = "Goodbye!\r\n";
    }
    return p;
}

}  // namespace korvan::builder
