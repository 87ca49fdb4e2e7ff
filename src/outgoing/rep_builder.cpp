#include "outgoing/rep_builder.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

#include "msgbase/systems_list.h"
#include "outgoing/file_requests.h"
#include "outgoing/open_board.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/message_flags.h"
#include "platform/record_io.h"
#include "platform/text_file.h"
#include "platform/unique_fd.h"
#include "platform/user_port.h"
#include "qwk/archiver.h"
#include "qwk/control_file.h"
#include "qwk/door_id.h"
#include "qwk/text_lines.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "settings/version.h"

namespace korvan {
namespace {

constexpr std::uint8_t kLineEnd = 0xE3;
constexpr const char* kFooterFile = "FOOTER.TXT";
constexpr const char* kRequestSubject = "REQUEST";
constexpr const char* kHeadersDat = "HEADERS.DAT";
constexpr std::size_t kQwkField = 25;

// The fixed line lives in the program only scrambled, so it cannot be
// found or patched as text.
constexpr std::size_t kFixedLineSize = 28;
constexpr std::uint8_t kFixedLineKey = 0x5A;
consteval std::array<std::uint8_t, kFixedLineSize> scramble(const char (&text)[kFixedLineSize + 1]) {
    std::array<std::uint8_t, kFixedLineSize> out{};
    for (std::size_t i = 0; i < kFixedLineSize; ++i) out[i] = static_cast<std::uint8_t>(text[i]) ^ kFixedLineKey;
    return out;
}
constexpr auto kFixedLine = scramble("  * Read offline in KORVAN  ");

std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n % 100);
    return buf;
}

// The lines of a stored text (an entry's n.OUT, the request list) and of
// the user's own FOOTER.TXT; none when the file is missing. A file that is
// there but cannot be read fails (`err` says why): what is sent must not
// lose a part without a word.
bool linesOf(FileSystem& fs, const std::string& path, bool userText, std::vector<std::string>* lines,
             std::string* err) {
    lines->clear();
    struct stat st;
    if (!fs.stat(path, &st)) {
        if (errno == ENOENT) return true;
        *err = ioError("Error reading", path);
        return false;
    }
    bool read = userText ? readUserTextLines(path, lines, nullptr, fs) : readStoredTextLines(path, lines, fs);
    if (read || !S_ISREG(st.st_mode)) return true;
    *err = ioError("Error reading", path);
    return false;
}

struct Entry {
    long number = 0;
    TReplyHeader header;
    std::vector<std::string> text;
};

// The store's entries in number order (the directory's own order is not
// stable on Linux), with the request list as a REQUEST message at the
// next free number. Entries whose header is a link or too short are left
// out; a file that cannot be read fails the whole (`err`).
bool entriesToSend(const OpenBoard& board, std::vector<Entry>* entries, std::string* err) {
    const ReplyStore& store = board.replies();
    FileSystem& fs = board.fs();
    std::vector<long> numbers = store.entries(nullptr, err);
    if (!err->empty()) return false;
    for (long n : numbers) {
        bool draft = false, sent = false;
        if (!store.draftState(n, &draft, err) || !store.sentState(n, &sent, err)) return false;
        if (draft) continue;  // unsent until edited and sent
        if (sent) continue;   // went up already; a second copy would post it twice
        Entry e{n, {}, {}};
        if (!store.readHeader(n, &e.header, err)) {
            if (!err->empty()) return false;
            continue;
        }
        if (!linesOf(fs, store.textPath(n), false, &e.text, err)) return false;
        entries->push_back(std::move(e));
    }
    // Only a request list that can be read becomes a REQUEST message: an
    // empty one would ask the door for nothing.
    std::string requests = requestListPath(board);
    std::vector<std::string> requested;
    if (fileExists(fs, requests) && readStoredTextLines(requests, &requested, fs)) {
        Entry e{store.nextFreeNumber(), {}, std::move(requested)};
        e.header.To = controlName(board.doorId()).substr(0, 25);
        e.header.Subject = kRequestSubject;
        e.header.Private = true;
        e.header.From = board.settings().userName;
        entries->push_back(std::move(e));
    }
    std::sort(entries->begin(), entries->end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
    return true;
}

}  // namespace

std::string fixedLine() {
    std::string line;
    for (std::uint8_t b : kFixedLine) line += static_cast<char>(b ^ kFixedLineKey);
    return trimBlanks(line);
}

std::vector<std::string> sentLines(const TReplyHeader& header, const std::vector<std::string>& text,
                                   const std::vector<std::string>& footer, bool generateTagline) {
    std::vector<std::string> lines = text;
    lines.emplace_back();
    if (header.Subject != kRequestSubject) {
        lines.insert(lines.end(), footer.begin(), footer.end());
        lines.push_back(fixedLine());
        if (generateTagline) {
            lines.emplace_back("---");
            lines.push_back("\xFE" + std::string(kProgramName) + ", V " + kProgramVersion + "\xFE " + header.Tagline);
        }
    }
    // A line too long for a QWK line (one long word the editor could not
    // wrap) goes on in the next line: nothing written is dropped.
    std::vector<std::string> sent;
    sent.reserve(lines.size());
    for (std::string& line : lines) {
        // A NUL would end the line early for many doors.
        std::replace(line.begin(), line.end(), '\0', ' ');
        std::size_t at = 0;
        do {
            sent.push_back(line.substr(at, kMaxLineLength));
            at += kMaxLineLength;
        } while (at < line.size());
    }
    return sent;
}

std::vector<std::string> qwkeKludgeLines(const TReplyHeader& header, const std::string& to) {
    std::vector<std::string> lines;
    if (to.size() > kQwkField) lines.push_back("To: " + to);
    if (header.Subject.size() > kQwkField) lines.push_back("Subject: " + header.Subject);
    if (!lines.empty()) lines.emplace_back();
    return lines;
}

std::string repHeaderSection(std::size_t offset, const TReplyHeader& header, const std::string& to) {
    if (to.size() <= kQwkField && header.Subject.size() <= kQwkField && header.InReplyTo.empty()) return {};
    char key[32];
    std::snprintf(key, sizeof key, "[%zx]\r\n", offset);
    // The text is CP437, so no Utf8 key: a board takes CP437 without one.
    std::string section = key;
    section += "To: " + to + "\r\n";
    section += "Subject: " + header.Subject + "\r\n";
    if (!header.InReplyTo.empty()) section += "In-Reply-To: " + header.InReplyTo + "\r\n";
    return section + "\r\n";
}

void appendRepMessage(std::string* out, const TReplyHeader& header, const std::string& to, const DateTime& when,
                      const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += static_cast<char>(kLineEnd);
    }
    std::size_t blocks = (text.size() + kQwkBlockSize - 1) / kQwkBlockSize;
    text.resize(blocks * kQwkBlockSize, ' ');

    QwkHeaderText fields;
    fields.status = header.Private ? '*' : ' ';
    // The whole 16-bit number, as the import stores conference numbers.
    auto area = static_cast<std::uint16_t>(header.Area);
    fields.number = std::to_string(area);
    fields.date = twoDigits(when.month) + "-" + twoDigits(when.day) + "-" + twoDigits(when.year);
    fields.time = twoDigits(when.hour) + ":" + twoDigits(when.minute);
    fields.to = to.substr(0, 25);
    fields.from = header.From;
    fields.subject = header.Subject;
    fields.blockCount = std::to_string(blocks + 1);
    fields.conference = area;
    // The number of the message answered goes where the base format has
    // blanks: boards thread replies on it, and one that does not know it
    // passes over it.
    if (header.Reference != 0) fields.reference = std::to_string(header.Reference);
    QwkBlock block = encodeQwkHeader(fields);
    // A reply carries no logical number: the last three bytes are blanks.
    std::fill(block.begin() + 125, block.end(), ' ');
    out->append(reinterpret_cast<const char*>(block.data()), block.size());
    out->append(text);
}

int buildRep(UserPort& port, const TConfigRec& config, const Clock& clock, const OpenBoard& board) {
    const std::string& bbsId = board.bbsId();
    const ReplyStore& store = board.replies();
    FileSystem& fs = board.fs();
    std::string rep = absolutePath(config.RepPath + bbsId + ".REP");

    std::string msgName = bbsId + ".MSG";
    std::string msg = store.dir() + msgName;
    const std::string headersPath = store.dir() + kHeadersDat, toDoorPath = store.dir() + kToDoorExt;
    removeIfPresent(fs, msg);
    removeIfPresent(fs, headersPath);
    removeIfPresent(fs, toDoorPath);
    if (!board.systemsProblem().empty()) {
        port.ask(board.systemsProblem(), mfError | mfOKButton);
        return 0;
    }
    std::string err;
    std::string packet(kQwkBlockSize, ' ');
    packet.replace(0, std::min(bbsId.size(), kQwkBlockSize), bbsId.substr(0, kQwkBlockSize));
    std::vector<std::string> footer;
    std::vector<Entry> entries;
    if (!linesOf(fs, kFooterFile, true, &footer, &err) || !entriesToSend(board, &entries, &err)) {
        port.ask(err, mfError | mfOKButton);
        return 0;
    }
    const bool qwke = board.speaksQwke();
    bool messages = false;
    std::string headers, toDoor;
    for (const Entry& e : entries) {
        messages = true;
        // An area change goes in TODOOR.EXT to a door that takes it so;
        // to one that no longer does, as the control message it stands for.
        if (!e.header.DoorCommand.empty() && qwke) {
            toDoor += e.header.DoorCommand + "\r\n";
            continue;
        }
        // The board sent no extended header for the message answered (or
        // there is none): a QWKE door reads long fields from the text.
        const bool kludges = qwke && e.header.InReplyTo.empty();
        auto append = [&](const std::string& to) {
            std::vector<std::string> text = kludges ? qwkeKludgeLines(e.header, to) : std::vector<std::string>();
            text.insert(text.end(), e.text.begin(), e.text.end());
            std::vector<std::string> lines = sentLines(e.header, text, footer, config.GenerateTagline != 0);
            if (!kludges) headers += repHeaderSection(packet.size(), e.header, to);
            appendRepMessage(&packet, e.header, to, clock.local(), lines);
        };
        append(e.header.To);
        // A private message goes once more to each of its copy addressees.
        if (e.header.Private)
            for (const std::string& copy : e.header.Copies)
                if (!copy.empty()) append(copy);
    }

    if (messages) {
        if (!directoryExists(fs, store.dir()) && !makeDirectories(fs, store.dir(), &err)) {
            port.ask(lang(txt::kErrorCreatingFile) + msg, mfError | mfOKButton);
            return 0;
        }
        // Scratch files: they are packed and removed at once, so they need
        // no flush to the disk; never written through a link.
        auto writeScratch = [&](const std::string& path, const std::string& bytes) {
            UniqueFd fd = fs.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (!fd) {
                port.ask(lang(txt::kErrorCreatingFile) + path + "\n" + ioError("Error creating", path),
                         mfError | mfOKButton);
                return false;
            }
            if (!writeAllAt(fs, fd.get(), bytes.data(), bytes.size(), 0) || !fd.close()) {
                port.ask(ioError("Error writing", path), mfError | mfOKButton);
                return false;
            }
            return true;
        };
        if (!writeScratch(msg, packet) || (!headers.empty() && !writeScratch(headersPath, headers)) ||
            (!toDoor.empty() && !writeScratch(toDoorPath, toDoor))) {
            removeIfPresent(fs, msg);
            removeIfPresent(fs, headersPath);
            removeIfPresent(fs, toDoorPath);
            return 0;
        }
    }

    // Nothing to send: an old packet would send the replies again.
    if (!messages) removeIfPresent(fs, rep);

    std::uint8_t code = board.settings().archiver;
    ArchiverType type = code < kNoArchiver ? archiverOfIndex(code + 1) : ArchiverType::Unknown;
    if (type == ArchiverType::Unknown) {
        // BBSID.MSG stays, for packing by hand.
        port.ask(lang(txt::kNoPackProgramFor) + bbsId, mfError | mfOKButton);
        return 0;
    }
    if (!messages) return 0;
    // The MSG file is named relative to the archiver's directory so that it
    // lands at the packet's root; "./" keeps a BBSID starting with "-"
    // from reading as an option.
    std::string msgWord = msgName[0] == '-' ? "./" + msgName : msgName;
    // Packed in a directory of its own beside the REP, then renamed over
    // the old one: a failure or a kill keeps the old packet, and zip's
    // temporary file (written beside the archive) goes with the directory.
    std::string scratch = dirName(rep) + "$" + bbsId + "$.TMP";
    std::string fresh = scratch + "/" + bbsId + ".REP";
    if (!removeTree(fs, scratch, &err) || !makeDirectory(fs, scratch, &err)) {
        port.ask(err.empty() ? lang(txt::kErrorCreatingFile) + scratch : err, mfError | mfOKButton);
        removeIfPresent(fs, msg);
        removeIfPresent(fs, headersPath);
        removeIfPresent(fs, toDoorPath);
        return 0;
    }
    std::string tail;
    std::vector<std::string> packed = {fresh, msgWord};
    if (!headers.empty()) packed.emplace_back(kHeadersDat);
    if (!toDoor.empty()) packed.emplace_back(kToDoorExt);
    ProcessSpec packer = archiverCommand(config, type, true, packed, store.dir());
    packer.errorTail = &tail;
    int status = port.runSuspended(packer);
    removeIfPresent(fs, msg);
    removeIfPresent(fs, headersPath);
    removeIfPresent(fs, toDoorPath);
    // arj and lha add their extension to a name without one; ".REP" is kept.
    struct stat st;
    bool made = status == 0 && fs.stat(fresh, &st);
    if (status == 0 && !made && errno != ENOENT) {
        port.ask(ioError("Error reading", fresh), mfError | mfOKButton);
        (void)removeTree(fs, scratch, nullptr);
        return 0;
    }
    if (status == 0 && !(made && S_ISREG(st.st_mode))) {
        status = 1;
        tail = "The archiver wrote no " + fresh;
    }
    if (status == 0 && !moveFile(fs, fresh, rep, &err)) {
        port.ask(err, mfError | mfOKButton);
        (void)removeTree(fs, scratch, nullptr);
        return 0;
    }
    (void)removeTree(fs, scratch, nullptr);
    if (status != 0)
        port.ask(lang(txt::kErrorCompressingRepFile) + std::to_string(status) + (tail.empty() ? "" : "\n" + tail),
                 mfError | mfOKButton);
    return status;
}

}  // namespace korvan
