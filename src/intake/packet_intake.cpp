#include "intake/packet_intake.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "qwk/archiver.h"
#include "intake/importer.h"
#include "qwk/control_file.h"
#include "msgbase/message_base.h"
#include "msgbase/systems_list.h"
#include "qwk/text_lines.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/user_port.h"
#include "runtime/operation.h"

namespace korvan {
namespace {

void errorBox(UserPort& port, const std::string& text) { port.ask(text, mfError | mfOKButton); }

bool readScratchControl(const std::string& scratch, std::vector<std::string>* lines) {
    std::string path;
    return findFileNoCase(scratch, kControlDat, &path) && readTextLines(path, lines);
}

// The number in an area file name such as AREA27.HDR; -1 for other names.
long areaOfFileName(const std::string& name) {
    if (name.size() < 5 || upperAscii(name.substr(0, 4)) != "AREA") return -1;
    std::size_t dot = name.find('.');
    long n;
    if (dot == std::string::npos || !parseDecimal(name.substr(4, dot - 4), &n)) return -1;
    if (name[4] == ' ' || name[4] == '+' || name[4] == '-') return -1;
    return n;
}

bool sameDirectory(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Creates a file that must not exist yet. The scratch directory holds what
// the packet brought, links included, so nothing there is written through.
bool createNewFile(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// A packet holds plain files only. Archivers restore symbolic links, which
// would let a packet's names reach files outside the scratch directory;
// such entries (and devices or pipes) count as not in the packet.
void dropSpecialFiles(const std::string& dir) {
    std::string d = dir.empty() ? std::string(".") : dir;
    DIR* h = ::opendir(d.c_str());
    if (!h) return;
    std::vector<std::string> special;
    while (dirent* e = ::readdir(h)) {
        std::string name = e->d_name;
        struct stat st;
        if (name == "." || name == ".." || ::lstat((dir + name).c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) special.push_back(name);
    }
    ::closedir(h);
    for (const std::string& name : special) ::unlink((dir + name).c_str());
}

}  // namespace

PacketIntake::PacketIntake(UserPort& port, const TConfigRec& config, const Clock& clock,
                           std::string systemsPath)
    : port_(port), config_(config), clock_(clock), systemsPath_(std::move(systemsPath)) {}

std::string PacketIntake::boardDir(const std::string& bbsId) const { return config_.MsgBasePath + bbsId; }

IntakeResult PacketIntake::openNamedPacket(const std::string& name) {
    setOperation("TMyApp.open_named_packet");
    IntakeResult result;
    if (!fileExists(name)) {
        errorBox(port_, lang(txt::kFileNotFound) + name);
        return result;
    }
    result.imported = unpack(name);
    result.bbsId = bbsId_;
    result.user = user_;
    result.archiver = archiver_;
    if (!result.imported) return result;

    std::vector<std::string> lines;
    std::string control;
    if (findFileNoCase(boardDir(bbsId_) + "/", kControlDat, &control) && readTextLines(control, &lines)) {
        BoardInfo info = boardInfoOf(lines);
        TSystemRec rec;
        rec.BBSID = bbsId_;
        rec.BoardName = info.boardName;
        rec.City = info.city;
        rec.Sysop = info.sysop;
        rec.Phone = info.phone;
        rec.UserName = info.userName;
        rec.Archiver = kNoArchiver;
        SystemsList systems(port_, config_, systemsPath_);
        systems.addBoard(rec);
        systems.setRequestFlag(bbsId_);
        systems.setArchiver(bbsId_, systemsArchiverCode(archiver_));
        result.systemsListChanged = true;
    } else {
        errorBox(port_, std::string("File CONTROL.DAT ") + lang(txt::kNotFound) + "!");
    }
    checkOldRep(bbsId_);
    setOperation("TMyApp.open_named_packet");
    if (port_.ask(lang(txt::kEraseFile) + name + lang(txt::kQuestionEnd), mfConfirmation | mfYesButton | mfNoButton) == cmYes) {
        if (!removeFile(name, nullptr)) errorBox(port_, lang(txt::kErrorErasing) + name);
        result.packetListChanged = true;
    }
    result.openMessageWindow = true;
    return result;
}

void PacketIntake::checkOldRep(const std::string& bbsId) {
    setOperation("TMyApp.check_old_rep");
    std::string rep = config_.RepPath + bbsId + ".REP";
    if (fileExists(rep)) removeFile(rep, nullptr);
}

bool PacketIntake::unpack(const std::string& name) {
    setOperation("TMyApp.unpack");
    bbsId_.clear();
    std::string start = currentDirectory();
    scratch_ = start + kScratchDir + "/";
    // A scratch directory left by an interrupted run is emptied first.
    std::string dir = start + kScratchDir;
    if (!removeTree(dir, nullptr) || !makeDirectory(dir, nullptr)) {
        errorBox(port_, lang(txt::kErrorChangingDirectoryTo) + kScratchDir);
        return false;
    }
    ArchiverType type = archiverType(name);
    if (type == ArchiverType::Unknown) {
        port_.ask(lang(txt::kUnknownArchiver), mfInformation | mfOKButton);
        removeTree(dir, nullptr);
        return false;
    }
    bool imported = unpackAndImport(absolutePath(name), type);
    removeTree(dir, nullptr);
    return imported;
}

bool PacketIntake::unpackAndImport(const std::string& packet, ArchiverType type) {
    port_.progress(lang(txt::kDecompressing));
    int status = port_.runSuspended(archiverCommand(config_, type, false, {packet}, scratch_));
    archiver_ = type;
    dropSpecialFiles(scratch_);

    std::string found;
    bool already = findFileNoCase(scratch_, kFlagFile, &found);
    // Only a packet that really unpacked is flagged. Some archivers report
    // success on a broken archive; packing the flag into it would replace
    // the user's file with a new archive.
    if (!already && status == 0 && findFileNoCase(scratch_, "MESSAGES.DAT", &found)) {
        std::string flag = scratch_ + kFlagFile;
        if (createNewFile(flag, std::string(kFlagText) + "\r\n")) {
            port_.runSuspended(archiverCommand(config_, type, true, {packet, kFlagFile}, scratch_));
            if (fileExists(flag)) removeFile(flag, nullptr);
        }
    }
    if (status != 0) {
        errorBox(port_, lang(txt::kErrorUncompressingQwkFile) + " : " + std::to_string(status));
        return false;
    }
    if (already &&
        port_.ask(lang(txt::kQwkPacketAlreadyImported) + "\n" + lang(txt::kProceed), mfConfirmation | mfYesButton | mfNoButton) == cmNo)
        return false;
    std::string messages;
    if (!findFileNoCase(scratch_, "MESSAGES.DAT", &messages)) {
        errorBox(port_, lang(txt::kNoMessagesDat));
        return false;
    }
    std::vector<std::string> control;
    if (!readScratchControl(scratch_, &control)) {
        errorBox(port_, lang(txt::kFileNotFound) + kControlDat);
        return false;
    }
    std::string bbsId;
    // A board directory that is the scratch directory would be emptied
    // with it at the end.
    if (!bbsIdOf(control, &bbsId) || sameDirectory(boardDir(bbsId), scratch_)) {
        errorBox(port_, lang(txt::kNoBbsId));
        return false;
    }
    bbsId_ = bbsId;
    makeDirectory(boardDir(bbsId), nullptr);
    if (!directoryExists(boardDir(bbsId))) {
        errorBox(port_, lang(txt::kErrorCreatingFile) + boardDir(bbsId));
        return false;
    }

    areaListUpdate(bbsId);
    moveScreens(bbsId);
    for (const char* name : {"CONTROL.DAT", "NEWFILES.DAT", "DOOR.ID", "SESSION.TXT"})
        moveIntoBoard(name, name, bbsId);
    std::vector<DirEntry> bulletins;
    if (listDirectory(scratch_, "BLT*.*", &bulletins, nullptr))
        for (const DirEntry& e : bulletins)
            if (!e.isDirectory) moveIntoBoard(e.name, e.name, bbsId);
    if (!config_.MarkRead) markAllRead(bbsId);

    std::vector<std::string> lines;
    std::string boardControl;
    user_.clear();
    if (findFileNoCase(boardDir(bbsId) + "/", kControlDat, &boardControl) &&
        readTextLines(boardControl, &lines)) {
        user_ = upperAscii(lines.size() >= 7 ? lines[6] : std::string());
    } else {
        errorBox(port_, std::string("File CONTROL.DAT ") + lang(txt::kNotFound) + "!");
    }

    Importer importer(port_, config_, clock_, scratch_, user_);
    bool imported = importer.importFrom(bbsId, messages);
    setOperation("TMyApp.unpack");

    std::vector<DirEntry> includes;
    if (listDirectory(scratch_, "INCLUDE.*", &includes, nullptr))
        for (const DirEntry& e : includes)
            if (!e.isDirectory) unpackInclude(scratch_ + e.name, bbsId);
    return imported;
}

void PacketIntake::areaListUpdate(const std::string& bbsId) {
    std::vector<std::string> lines;
    if (!readScratchControl(scratch_, &lines)) return;
    ConferenceList list = conferenceListOf(lines);
    // Without a readable conference list nothing is known to be gone.
    if (!list.valid) return;

    MessageBase base(port_, config_, bbsId);
    RecordFile areas(kAreaRecSize);
    if (!areas.open(base.path(kAreasInf), RecordFile::Mode::ReadWrite, nullptr)) return;
    std::vector<TAreaRec> before;
    base.readAreas(&before);
    bool dropped = false;
    std::uint8_t buf[kAreaRecSize];
    for (long i = 0; i < areas.count(); ++i) {
        if (!areas.read(i, buf, nullptr)) break;
        TAreaRec rec = decodeAreaRec(buf);
        long n = rec.AreaNum;
        // Numbers of other areas stored under the same (cut) name.
        std::vector<long> taken;
        for (std::size_t j = 0; j < before.size(); ++j)
            if (static_cast<long>(j) != i && before[j].AreaName == rec.AreaName)
                taken.push_back(before[j].AreaNum);
        long m = conferenceNumberOf(list, rec.AreaName, n, taken);
        // A list cut short cannot tell that a conference is gone.
        if (m < 0 && !list.complete) continue;
        if (m < 0 || m > 32767 || m == kScanArea) {
            removeFile(base.headerPath(n), nullptr);
            removeFile(base.textPath(n), nullptr);
            rec.AreaNum = -1;
            rec.LastRead = rec.FirstMsg = rec.HighMsg = 0;
            dropped = true;
        } else if (m != n) {
            if (fileExists(base.headerPath(n))) {
                if (!renameFile(base.headerPath(n), base.path(areaFileName(m, "HD$")), nullptr))
                    errorBox(port_, "Error with HDR-File, Area " + std::to_string(n));
                if (!renameFile(base.textPath(n), base.path(areaFileName(m, "MS$")), nullptr))
                    errorBox(port_, "Error with MSG-File, Area " + std::to_string(n));
            }
            rec.AreaNum = static_cast<std::int16_t>(m);
        } else {
            continue;
        }
        encodeAreaRec(rec, buf);
        areas.write(i, buf, nullptr);
    }
    areas.close();

    if (dropped) {
        std::vector<TAreaRec> all;
        std::string kept;
        if (base.readAreas(&all)) {
            for (TAreaRec rec : all) {
                if (rec.AreaNum == -1) continue;
                if (rec.LastRead > rec.HighMsg) rec.LastRead = rec.HighMsg;
                encodeAreaRec(rec, buf);
                kept.append(reinterpret_cast<const char*>(buf), kAreaRecSize);
            }
            std::string temp = base.path("AREAS.$$$");
            std::string old = base.path("AREAS.$$!");
            std::string err;
            if (!writeFileAtomically(temp, kept, &err) || !renameFile(base.path(kAreasInf), old, &err) ||
                !renameFile(temp, base.path(kAreasInf), &err)) {
                errorBox(port_, "Error updating area list!");
                return;
            }
            removeFile(old, nullptr);
        }
    }

    std::vector<DirEntry> moved;
    if (listDirectory(base.boardDir() + "/", "*.HD$", &moved, nullptr)) {
        for (const DirEntry& e : moved) {
            std::string stem = e.name.substr(0, e.name.size() - 4);
            std::string hdr = base.path(stem + ".HDR");
            std::string msg = base.path(stem + ".MSG");
            if (fileExists(hdr)) removeFile(hdr, nullptr);
            if (!renameFile(base.path(e.name), hdr, nullptr)) errorBox(port_, "Error renaming to new HDR file");
            if (fileExists(msg)) removeFile(msg, nullptr);
            if (!renameFile(base.path(stem + ".MS$"), msg, nullptr))
                errorBox(port_, "Error renaming to new MSG file");
        }
    }

    std::vector<DirEntry> headers;
    if (!listDirectory(base.boardDir() + "/", "*.HDR", &headers, nullptr)) return;
    for (const DirEntry& e : headers) {
        long area = areaOfFileName(e.name);
        if (area < 0 || area > 32767 || area == kScanArea) continue;
        RecordFile file(kMsgHdrRecSize);
        if (!file.open(base.path(e.name), RecordFile::Mode::ReadWrite, nullptr)) continue;
        std::uint8_t rec[kMsgHdrRecSize];
        for (long i = 0; i < file.count(); ++i) {
            if (!file.read(i, rec, nullptr)) break;
            if (msgHdrAreaNum(rec) == area) continue;
            setMsgHdrAreaNum(rec, static_cast<std::int16_t>(area));
            file.write(i, rec, nullptr);
        }
    }
}

void PacketIntake::moveScreens(const std::string& bbsId) {
    std::vector<std::string> lines;
    if (!readScratchControl(scratch_, &lines)) {
        errorBox(port_, lang(txt::kErrorOpeningFile) + kScratchDir + "/" + kControlDat);
        return;
    }
    std::string welcome, goodbye;
    if (!welcomeGoodbyeNames(lines, &welcome, &goodbye)) return;
    for (const auto& [name, target] : {std::pair{welcome, "WELCOME"}, std::pair{goodbye, "GOODBYE"}}) {
        // A name from the packet must name a file right inside the scratch directory.
        if (isPlainFileName(name)) moveIntoBoard(name, target, bbsId);
    }
}

void PacketIntake::moveIntoBoard(const std::string& name, const std::string& target,
                                 const std::string& bbsId) {
    std::string source;
    if (!findFileNoCase(scratch_, name, &source) || !fileExists(source)) return;
    std::string to = boardDir(bbsId) + "/" + target;
    if (fileExists(to) && !removeFile(to, nullptr)) {
        errorBox(port_, lang(txt::kErrorErasing) + to);
        return;
    }
    if (!moveFile(source, to, nullptr)) errorBox(port_, lang(txt::kErrorMovingFile) + name);
}

void PacketIntake::markAllRead(const std::string& bbsId) {
    MessageBase base(port_, config_, bbsId);
    RecordFile areas(kAreaRecSize);
    if (!areas.open(base.path(kAreasInf), RecordFile::Mode::ReadWrite, nullptr)) return;
    std::uint8_t buf[kAreaRecSize];
    for (long i = 0; i < areas.count(); ++i) {
        if (!areas.read(i, buf, nullptr)) break;
        TAreaRec rec = decodeAreaRec(buf);
        if (rec.HighMsg > rec.LastRead) {
            rec.LastRead = rec.HighMsg;
            encodeAreaRec(rec, buf);
            areas.write(i, buf, nullptr);
        }
        RecordFile headers(kMsgHdrRecSize);
        if (!headers.open(base.headerPath(rec.AreaNum), RecordFile::Mode::ReadWrite, nullptr)) continue;
        long last = headers.count() - 1;
        std::uint8_t rec2[kMsgHdrRecSize];
        if (last >= 0 && headers.read(last, rec2, nullptr)) {
            setMsgHdrIsRead(rec2);
            headers.write(last, rec2, nullptr);
        }
    }
}

void PacketIntake::unpackInclude(const std::string& path, const std::string& bbsId) {
    ArchiverType type = archiverType(path);
    if (type == ArchiverType::Unknown) {
        errorBox(port_, "Can`t handle :" + path);
        return;
    }
    std::string board = boardDir(bbsId);
    if (!directoryExists(board)) {
        errorBox(port_, "Error with CD to " + board);
        return;
    }
    std::string include = board + "/INCLUDE";
    makeDirectory(include, nullptr);
    if (!directoryExists(include)) {
        errorBox(port_, "Error with CD to " + include);
        return;
    }
    port_.runSuspended(archiverCommand(config_, type, false, {absolutePath(path)}, include + "/"));
}

}  // namespace korvan
