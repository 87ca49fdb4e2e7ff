#include "packet_builder.h"

#include <cstdio>
#include <random>

#include "qwk/message_block.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/record_io.h"

namespace korvan::builder {
namespace {

constexpr std::size_t kBlock = kQwkBlockSize;

std::string padded(const std::string& s, std::size_t width) {
    std::string out = s.substr(0, width);
    out.resize(width, ' ');
    return out;
}

}  // namespace

std::string controlDat(const Packet& p) {
    const std::string& e = p.lineEnd;
    std::string out;
    for (const std::string& line : {p.boardName, p.city, p.phone, p.sysop, p.bbsIdLine,
                                    std::string("12-16-2026,12:00:00"), p.userName,
                                    std::string(""), std::string("0"), std::string("0")})
        out += line + e;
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
    f.blockCount = m.blockCountField.empty() ? std::to_string(blocks) : m.blockCountField;
    f.conference = m.conference;
    QwkBlock b = encodeQwkHeader(f);
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::string textBlocks(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? '\xE3' : c;
    if (!text.empty() && text.back() != '\n') out += '\xE3';
    out.resize((out.size() + kBlock - 1) / kBlock * kBlock, ' ');
    return out;
}

std::string messagesDat(const std::vector<Message>& messages) {
    std::string out = padded("Produced by the KORVAN packet builder", kBlock);
    for (const Message& m : messages) {
        std::string text = textBlocks(m.text);
        out += headerBlock(m, static_cast<long>(text.size() / kBlock) + 1);
        out += text;
    }
    return out;
}

bool writePacketFiles(const Packet& packet, const std::string& dir, std::vector<std::string>* names,
                      std::string* err) {
    names->clear();
    std::map<std::string, std::string> files = packet.files;
    files.emplace("CONTROL.DAT", controlDat(packet));
    files.emplace("MESSAGES.DAT", messagesDat(packet.messages));
    for (const auto& [name, data] : files) {
        if (!writeFileAtomically(dir + name, data, err)) return false;
        names->push_back(name);
    }
    return true;
}

bool packFiles(const std::string& archiver, const std::string& dir,
               const std::vector<std::string>& names, const std::string& archive, std::string* err) {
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
    if (status != 0) {
        if (err) *err = archiver + " failed with status " + std::to_string(status);
        return false;
    }
    if (archiver == "arj" && !fileExists(target) && fileExists(target + ".arj"))
        return renameFile(target + ".arj", target, err);
    return true;
}

bool buildPacket(const Packet& packet, const std::string& archiver, const std::string& archive,
                 std::string* err) {
    std::string templ = "/tmp/korvan-builder-XXXXXX";
    if (!::mkdtemp(templ.data())) {
        if (err) *err = "cannot create a scratch directory";
        return false;
    }
    std::string dir = templ + "/";
    std::vector<std::string> names;
    removeIfPresent(absolutePath(archive));
    bool ok = writePacketFiles(packet, dir, &names, err);
    if (ok && !packet.includes.empty()) {
        std::string incDir = dir + "inc/";
        std::vector<std::string> incNames;
        ok = makeDirectory(templ + "/inc", err);
        for (const auto& [name, data] : packet.includes) {
            if (!ok) break;
            ok = writeFileAtomically(incDir + name, data, err);
            incNames.push_back(name);
        }
        ok = ok && packFiles("zip", incDir, incNames, dir + "INCLUDE.ZIP", err);
        names.push_back("INCLUDE.ZIP");
    }
    ok = ok && packFiles(archiver, dir, names, archive, err);
    // A scratch directory left in /tmp does not spoil the packet.
    (void)removeTree(templ, nullptr);
    return ok;
}

Packet randomPacket(const RandomOptions& o) {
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
        m.conference = static_cast<std::uint16_t>(std::stol(p.conferences[static_cast<std::size_t>(pick(o.conferences))].number));
        int kind = pick(10);
        m.status = kind == 0 ? '+' : (kind == 1 ? '*' : ' ');
        m.to = kind == 2 ? o.userName : (kind == 3 ? "joe user" : "ALL");
        m.from = kNames[pick(6)];
        m.subject = words(1 + pick(4));
        char date[32];
        std::snprintf(date, sizeof date, "%02d-%02d-26", 1 + pick(12), 1 + pick(28));
        m.date = date;
        char time[32];
        std::snprintf(time, sizeof time, "%02d:%02d", pick(24), pick(60));
        m.time = time;
        int lines = 2 + pick(30);
        for (int l = 0; l < lines; ++l) {
            int style = pick(12);
            if (style == 0) m.text += "\\RD" + words(5) + "\\GN" + words(3);
            else if (style == 1) m.text += "\x1b[1;33m" + words(4) + "\x1b[0m";
            else if (style == 2) m.text += std::string(300, 'x');
            else if (style == 3) m.text += "> " + words(6);
            else m.text += words(3 + pick(10));
            m.text += '\n';
        }
        p.messages.push_back(m);
    }
    if (o.doorId)
        p.files["DOOR.ID"] = "DOOR = BUILDER\r\nVERSION = 1.0\r\nSYSTEM = KORVAN TEST\r\n"
                             "CONTROLNAME = BUILDER\r\nCONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\n"
                             "CONTROLTYPE = REQUEST\r\n";
    if (o.newFiles) p.files["NEWFILES.DAT"] = "NEWFILE.ZIP  A new file\r\n";
    if (o.session) p.files["SESSION.TXT"] = "Session log\r\n";
    for (int b = 1; b <= o.bulletins; ++b)
        p.files["BLT-0." + std::to_string(b)] = "Bulletin " + std::to_string(b) + "\r\n";
    if (o.include) p.includes["LOGO.ANS"] = "\x1b[1;31mKORVAN include\x1b[0m\r\n";
    if (o.screens) {
        p.files[p.welcome] = "\x1b[2J\x1b[1;36mWelcome to the test board\x1b[0m\r\n";
        p.files[p.news] = "News\r\n";
        p.files[p.goodbye] = "Goodbye!\r\n";
    }
    return p;
}

}  // namespace korvan::builder
