#include "intake/packet_intake.h"

#include <dirent.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "qwk/archiver.h"
#include "intake/importer.h"
#include "intake/intake_plan.h"
#include "qwk/control_file.h"
#include "qwk/message_block.h"
#include "msgbase/import_journal.h"
#include "msgbase/message_base.h"
#include "msgbase/systems_list.h"
#include "qwk/text_lines.h"
#include "qwk/to_reader.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"
#include "platform/user_port.h"
#include "runtime/operation.h"

namespace korvan {
namespace {

void errorBox(UserPort& port, const std::string& text) { port.ask(text, mfError | mfOKButton); }


// The scratch directory goes at the end; one left behind is emptied at the
// start of the next unpack, so a failure here is not reported.
void removeScratch(FileSystem& fs, const std::string& dir) { (void)removeTree(fs, dir, nullptr); }

bool sameDirectory(FileSystem& fs, const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return fs.stat(a, &sa) && fs.stat(b, &sb) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Creates a file that must not exist yet. The scratch directory holds what
// the packet brought, links included, so nothing there is written through.
bool createNewFile(FileSystem& fs, const std::string& path, const std::string& data) {
    UniqueFd fd = fs.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (!fd) return false;
    bool ok = writeAllAt(fs, fd.get(), data.data(), data.size(), 0);
    ok = fd.close() && ok;
    if (!ok) removeIfPresent(fs, path);
    return ok;
}

// A packet holds plain files only. Archivers restore symbolic links, which
// would let a packet's names reach files outside the scratch directory;
// such entries (and devices or pipes) count as not in the packet.
void dropSpecialFiles(FileSystem& fs, const std::string& dir) {
    std::vector<std::string> special;
    {
        DirHandle h = fs.openDir(dir);
        std::string name;
        while (h.next(&name)) {
            struct stat st;
            if (!fs.stat(dir + name, &st, false)) continue;
            if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) special.push_back(name);
        }
    }
    for (const std::string& name : special) (void)fs.remove(dir + name);
}

// Whether the file system of `dir` is (nearly) full: an archiver that
// failed there most likely ran out of space.
bool noSpaceLeft(const std::string& dir) {
    struct statvfs fs;
    if (::statvfs(dir.c_str(), &fs) != 0) return false;
    return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < 64 * 1024 || (fs.f_files != 0 && fs.f_favail == 0);
}

// A packet's fingerprint: its size and a 64-bit FNV-1a hash of its bytes,
// as one line of the board's IMPORTED list. Empty when it cannot be read.
std::string fingerprintOf(FileSystem& fs, const std::string& path) {
    long long size = 0;
    std::uint64_t hash = 0;
    if (!hashFile(fs, path, &size, &hash)) return {};
    char line[64];
    std::snprintf(line, sizeof line, "%lld %016llx", size, static_cast<unsigned long long>(hash));
    return line;
}

// The fingerprints of packets imported into the board, one a line.
std::vector<std::string> rememberedPackets(FileSystem& fs, const std::string& boardDir) {
    std::vector<std::string> lines;
    if (!readTextLines(boardDir + "/" + kImportedPackets, &lines, fs)) lines.clear();
    return lines;
}

// Enough for every packet a user keeps around; the oldest go.
constexpr std::size_t kRememberedPackets = 100;

}  // namespace

PacketIntake::PacketIntake(UserPort& port, const TConfigRec& config, const Clock& clock,
                           std::string systemsPath, FileSystem& fs)
    : fs_(fs), port_(port), config_(config), clock_(clock), systemsPath_(std::move(systemsPath)) {}

std::string PacketIntake::boardDir(const std::string& bbsId) const { return config_.MsgBasePath + bbsId; }

IntakeResult PacketIntake::openNamedPacket(const std::string& name) {
    setOperation("TMyApp.open_named_packet");
    IntakeResult result;
    // A packet that is not there is not found; one that cannot be looked
    // at says why.
    struct stat st;
    if (!fs_.stat(name, &st)) {
        bool missing = errno == ENOENT || errno == ENOTDIR;
        errorBox(port_, missing ? lang(txt::kFileNotFound) + name : ioError("Error reading", name));
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        errorBox(port_, lang(txt::kFileNotFound) + name);
        return result;
    }
    complete_ = false;
    systemsChanged_ = false;
    result.imported = unpack(name);
    result.complete = complete_;
    result.bbsId = bbsId_;
    result.user = user_;
    result.archiver = archiver_;
    result.systemsListChanged = systemsChanged_;
    if (!result.imported) return result;

    checkOldRep(bbsId_);
    setOperation("TMyApp.open_named_packet");
    if (complete_ &&
        port_.ask(lang(txt::kEraseFile) + name + lang(txt::kQuestionEnd), mfConfirmation | mfYesButton | mfNoButton) == cmYes) {
        if (!removeFile(fs_, name, nullptr)) errorBox(port_, withReason(lang(txt::kErrorErasing) + name));
        result.packetListChanged = true;
    }
    result.openMessageWindow = true;
    return result;
}

void PacketIntake::checkOldRep(const std::string& bbsId) {
    setOperation("TMyApp.check_old_rep");
    std::string rep = config_.RepPath + bbsId + ".REP";
    // Unreported as before: a REP that stays is sent again, which the board takes.
    if (fileExists(fs_, rep)) removeIfPresent(fs_, rep);
}

bool PacketIntake::unpack(const std::string& name) {
    setOperation("TMyApp.unpack");
    bbsId_.clear();
    std::string start = currentDirectory();
    scratch_ = start + kScratchDir + "/";
    // A scratch directory left by an interrupted run is emptied first.
    std::string dir = start + kScratchDir;
    std::string err;
    if (!removeTree(fs_, dir, &err) || !makeDirectory(fs_, dir, &err)) {
        errorBox(port_, lang(txt::kErrorChangingDirectoryTo) + kScratchDir + "\n" + err);
        return false;
    }
    ArchiverType type = archiverType(name, fs_, &err);
    if (type == ArchiverType::Unknown && !err.empty()) {
        errorBox(port_, err);
        removeScratch(fs_, dir);
        return false;
    }
    if (type == ArchiverType::Unknown) {
        port_.ask(lang(txt::kUnknownArchiver), mfInformation | mfOKButton);
        removeScratch(fs_, dir);
        return false;
    }
    bool imported = unpackAndImport(absolutePath(name), type);
    removeScratch(fs_, dir);
    return imported;
}

bool PacketIntake::unpackAndImport(const std::string& packet, ArchiverType type) {
    bool already = false;
    if (!unpackInto(packet, type, &already)) return false;
    std::string messages;
    std::vector<std::string> control;
    std::string bbsId;
    if (!checkUnpacked(&messages, &control, &bbsId)) return false;
    bbsId_ = bbsId;
    // What an import cut short left is finished before the board is touched.
    if (Recovery r = recoverImport(boardDir(bbsId), systemsPath_, fs_); !r.status) errorBox(port_, r.status.text());
    // A packet that could not be flagged is known by its fingerprint.
    std::string fingerprint = fingerprintOf(fs_, packet);
    if (!already && !fingerprint.empty()) already = knownPacket(fingerprint, rememberedPackets(fs_, boardDir(bbsId)));
    if (already &&
        port_.ask(lang(txt::kQwkPacketAlreadyImported) + "\n" + lang(txt::kProceed), mfConfirmation | mfYesButton | mfNoButton) == cmNo)
        return false;
    bool newBoard = !directoryExists(fs_, boardDir(bbsId));
    std::string madeWhy;
    if (!makeDirectory(fs_, boardDir(bbsId), &madeWhy) || !directoryExists(fs_, boardDir(bbsId))) {
        if (madeWhy.empty()) madeWhy = ioError("Error reading", boardDir(bbsId));
        errorBox(port_, lang(txt::kErrorCreatingFile) + boardDir(bbsId) + "\n" + madeWhy);
        return false;
    }
    // From here on the board changes all together or not at all.
    ImportTransaction transaction(boardDir(bbsId), systemsPath_, fs_);
    std::string err;
    if (!transaction.begin(newBoard, &err)) {
        errorBox(port_, err);
        if (newBoard) (void)fs_.removeDir(boardDir(bbsId));
        return false;
    }

    std::vector<DirEntry> bulletins;
    if (!listDirectory(fs_, scratch_, "BLT*.*", &bulletins, nullptr)) bulletins.clear();
    if (!fillBoard(planBoardFill(control, bulletins, config_.MarkRead), bbsId)) {
        transaction.rollback();
        return false;
    }
    user_ = boardUser(bbsId);

    Importer importer(port_, config_, clock_, scratch_, user_, fs_);
    // A QWKE door that names the user's alias addresses messages to it too;
    // the header's field holds 25 characters of it.
    importer.setAlias(upperAscii(readToReader(boardDir(bbsId), fs_).alias).substr(0, 25));
    if (!importer.importFrom(bbsId, messages)) {
        // The importer has said why; the board is put back as it was.
        transaction.rollback();
        return false;
    }
    setOperation("TMyApp.unpack");
    // Read to the end: gone before the commit, so that making the board
    // durable does not write it out too.
    removeIfPresent(fs_, messages);
    // Flagged only once every message is stored: a packet that lost some
    // to a full area can be imported again.
    complete_ = importer.messagesNotStored() == 0;
    bool remember = complete_ && !already;
    if (!recordBoard(bbsId) || (remember && !rememberPacket(bbsId, fingerprint))) {
        transaction.rollback();
        complete_ = false;
        systemsChanged_ = false;
        return false;
    }
    if (!commitFlagged(packet, type, remember, &transaction)) {
        complete_ = false;
        systemsChanged_ = false;
        return false;
    }

    std::vector<DirEntry> includes;
    if (listDirectory(fs_, scratch_, "INCLUDE.*", &includes, nullptr))
        for (const DirEntry& e : includes)
            if (!e.isDirectory) unpackInclude(scratch_ + e.name, bbsId);
    return true;
}

bool PacketIntake::unpackInto(const std::string& packet, ArchiverType type, bool* flagged) {
    std::string source = packet;
    std::string link = extensionLinkFor(packet, scratch_, archiveExtension(type));
    if (!link.empty() && makeDirectory(fs_, scratch_ + "$PKT$", nullptr) && ::symlink(packet.c_str(), link.c_str()) == 0)
        source = link;
    ProcessSpec unpacker = archiverCommand(config_, type, false, {source}, scratch_);
    unpacker.banner = lang(txt::kDecompressing);
    std::string tail;
    unpacker.errorTail = &tail;
    int status = port_.runSuspended(unpacker);
    bool diskFull = status != 0 && noSpaceLeft(scratch_);
    removeScratch(fs_, scratch_ + "$PKT$");
    archiver_ = type;
    dropSpecialFiles(fs_, scratch_);

    std::string found;
    *flagged = findFileNoCase(fs_, scratch_, kFlagFile, &found);
    // Only a packet that really unpacked is flagged. Some archivers report
    // success on a broken archive; packing the flag into it would replace
    // the user's file with a new archive.
    if (status == 0) return true;
    errorBox(port_, unpackFailureText(status, unpacker.program, config_.PackerDir.empty(), tail, diskFull));
    return false;
}

bool PacketIntake::checkUnpacked(std::string* messages, std::vector<std::string>* control, std::string* bbsId) {
    if (!findFileNoCase(fs_, scratch_, "MESSAGES.DAT", messages)) {
        errorBox(port_, lang(txt::kNoMessagesDat));
        return false;
    }
    // Zeros or random bytes would otherwise become thousands of empty
    // messages in area 0.
    if (!plausibleMessagesFile(*messages, fs_)) {
        errorBox(port_, "MESSAGES.DAT holds no message!");
        return false;
    }
    std::string err;
    switch (readTextFileIn(fs_, scratch_, kControlDat, control, &err)) {
        case FileRead::Read: break;
        case FileRead::Absent: errorBox(port_, lang(txt::kFileNotFound) + kControlDat); return false;
        case FileRead::Failed: errorBox(port_, err); return false;
    }
    // A board directory that is the scratch directory would be emptied
    // with it at the end.
    if (!bbsIdOf(*control, bbsId) || !boardDirUsable(*bbsId)) {
        errorBox(port_, lang(txt::kNoBbsId));
        return false;
    }
    return true;
}

// Each step reports its own failure; the first one undoes the import.
bool PacketIntake::fillBoard(const BoardFillPlan& plan, const std::string& bbsId) {
    if (plan.followConferences) {
        if (Status followed = MessageBase(config_, bbsId, fs_).followConferenceList(plan.conferences); !followed) {
            errorBox(port_, followed.text());
            return false;
        }
    }
    for (const BoardMove& move : plan.moves)
        if (!moveIntoBoard(move.name, move.target, bbsId)) return false;
    return !plan.markStoredRead || markAllRead(bbsId);
}

std::string PacketIntake::boardUser(const std::string& bbsId) {
    std::vector<std::string> lines;
    std::string err;
    switch (readTextFileIn(fs_, boardDir(bbsId), kControlDat, &lines, &err)) {
        case FileRead::Read: return upperAscii(lines.size() >= 7 ? lines[6] : std::string());
        case FileRead::Absent: errorBox(port_, std::string("File CONTROL.DAT ") + lang(txt::kNotFound) + "!"); break;
        case FileRead::Failed: errorBox(port_, err); break;
    }
    return {};
}

// A flag that cannot be added loses nothing: the fingerprint keeps the
// packet from being taken for a new one.
bool PacketIntake::commitFlagged(const std::string& packet, ArchiverType type, bool remember,
                                 ImportTransaction* transaction) {
    std::string why;
    bool flagged = remember && flagPacket(packet, type, transaction, &why);
    // The flagged copy keeps its inode when it takes the packet's name.
    struct stat copy{};
    if (flagged && !fs_.stat(transaction->holdingPath(), &copy)) {
        flagged = false;
        why = "The flagged copy is gone.";
    }
    std::string err;
    if (!transaction->commit(&err)) {
        errorBox(port_, err);
        return false;
    }
    // The flagged copy replaces the packet after the commit; a packet still
    // as it came did not take it.
    struct stat now{};
    if (flagged && (!fs_.stat(packet, &now) || now.st_ino != copy.st_ino || now.st_dev != copy.st_dev)) {
        flagged = false;
        why = "The flagged copy could not replace it.";
    }
    if (remember && !flagged)
        port_.ask("Could not mark " + packet + " as imported.\n" + why +
                      "\nOpening it again will ask whether to import it again.",
                  mfWarning | mfOKButton);
    return true;
}

// The systems list changes in the import's commit: a new board is listed
// when, and only when, its messages are there.
bool PacketIntake::recordBoard(const std::string& bbsId) {
    std::vector<std::string> lines;
    std::string err;
    if (FileRead read = readTextFileIn(fs_, boardDir(bbsId), kControlDat, &lines, &err); read != FileRead::Read) {
        errorBox(port_, read == FileRead::Failed ? err : std::string("File CONTROL.DAT ") + lang(txt::kNotFound) + "!");
        return true;
    }
    BoardInfo info = boardInfoOf(lines);
    TSystemRec rec;
    rec.BBSID = bbsId;
    rec.BoardName = info.boardName;
    rec.City = info.city;
    rec.Sysop = info.sysop;
    rec.Phone = info.phone;
    rec.UserName = info.userName;
    rec.Archiver = kNoArchiver;
    SystemsList systems(config_, systemsPath_, fs_);
    Status listed = systems.addBoard(rec);
    if (listed) listed = systems.setRequestFlag(bbsId);
    if (listed) listed = systems.setArchiver(bbsId, systemsArchiverCode(archiver_));
    if (!listed) {
        errorBox(port_, listed.text());
        return false;
    }
    systemsChanged_ = true;
    return true;
}

// The BBSID a packet brings names its board directory below MsgBasePath:
// a new one, or one KORVAN made (it holds AREAS.INF or the board is in the
// systems list). A directory of the user's, or the scratch, packet, reply
// or working directory, would be filled with the board's files and emptied
// when the board is removed. An empty directory holds nothing to lose.
bool PacketIntake::boardDirUsable(const std::string& bbsId) const {
    std::string dir = boardDir(bbsId);
    std::string here = currentDirectory();
    for (const std::string& other : {scratch_, config_.QwkPath, config_.RepPath, here})
        if (sameDirectory(fs_, dir, other.empty() ? here : other)) return false;
    struct stat st;
    if (!fs_.stat(dir, &st, false)) return errno == ENOENT;
    if (!directoryExists(fs_, dir)) return false;
    std::string found;
    if (findFileNoCase(fs_, dir + "/", kAreasInf, &found)) return true;
    if (SystemsList(config_, systemsPath_, fs_).hasBoard(bbsId)) return true;
    std::vector<DirEntry> entries;
    return listDirectory(fs_, dir + "/", "*", &entries, nullptr) && entries.empty();
}

// The fingerprint of the packet as it came joins the board's list in the
// import's transaction. It keeps a packet that could not be flagged (or
// whose flagged copy did not reach it) from being imported twice unasked.
bool PacketIntake::rememberPacket(const std::string& bbsId, const std::string& fingerprint) {
    if (fingerprint.empty()) return true;
    std::vector<std::string> lines = rememberedWith(rememberedPackets(fs_, boardDir(bbsId)), fingerprint, kRememberedPackets);
    std::string data;
    for (const std::string& line : lines) data += line + "\r\n";
    std::string path = boardDir(bbsId) + "/" + kImportedPackets;
    std::string err;
    if (writeFileAtomically(fs_, path, data, &err)) return true;
    errorBox(port_, err.empty() ? ioError("Error writing", path) : err);
    return false;
}

// The flag goes into a copy of the packet in the scratch directory, which
// then replaces the packet in one rename: given a name without its
// extension, zip and arj would write a new archive beside the packet, and
// jlha leaves a backup beside the archive it changes; neither may touch a
// file of the user's. The flagged copy waits in the board directory and
// replaces the packet once the import is committed; the commit makes it
// durable, so the copy is not synced on its own (the archiver mostly
// writes a new file for it anyway).
//
// The archiver is judged by its status and by the flag in its listing of
// the copy, not by the copy's size: zip rewrites an archive another writer
// made (data descriptors, extra fields), and the result can be smaller.
// False with `why` when the packet stays as it is.
bool PacketIntake::flagPacket(const std::string& packet, ArchiverType type, ImportTransaction* transaction,
                              std::string* why) {
    // A packet or directory the user made read-only stays as it is, though
    // a rename (or root) could replace it.
    struct stat st;
    std::string folder = dirName(packet).empty() ? std::string(".") : dirName(packet);
    if (fs_.stat(packet, &st) && (st.st_mode & 0222) == 0) {
        *why = "The packet is read-only.";
        return false;
    }
    if (fs_.stat(folder, &st) && ((st.st_mode & 0222) == 0 || ::access(folder.c_str(), W_OK) != 0)) {
        *why = "Its directory is read-only.";
        return false;
    }
    std::string dir = scratch_ + "$FLAG$/";
    std::string copy = dir + "PACKET" + archiveExtension(type);
    std::string err;
    bool ok = makeDirectory(fs_, dir, &err) && copyFile(fs_, packet, copy, &err, CopyFlush::ByCaller);
    if (ok && !createNewFile(fs_, dir + kFlagFile, std::string(kFlagText) + "\r\n")) {
        err = ioError("Error writing", dir + kFlagFile);
        ok = false;
    }
    if (ok) {
        std::string tail;
        ProcessSpec adder = archiverCommand(config_, type, true, {copy, kFlagFile}, dir);
        adder.errorTail = &tail;
        int status = port_.runSuspended(adder);
        if (status != 0) {
            err = "The archiver could not add " + std::string(kFlagFile) + ": " + std::to_string(status);
            if (!tail.empty()) err += "\n" + tail;
            ok = false;
        }
    }
    if (ok) {
        // An archiver that reports success without adding has failed too.
        std::string listing;
        ProcessSpec lister = archiverListCommand(config_, type, copy, dir);
        lister.output = &listing;
        bool listed = false;
        if (!lister.program.empty()) {
            listed = port_.runSuspended(lister) == 0 && listingNames(listing, kFlagFile);
        } else {
            // An unpacker we cannot ask for a listing unpacks the copy.
            std::string check = dir + "$CHECK$/";
            std::string found;
            listed = makeDirectory(fs_, check, nullptr) &&
                     port_.runSuspended(archiverCommand(config_, type, false, {copy}, check)) == 0 &&
                     findFileNoCase(fs_, check, kFlagFile, &found);
        }
        if (!listed) {
            err = "The archiver did not add " + std::string(kFlagFile) + ".";
            ok = false;
        }
    }
    ok = ok && moveFile(fs_, copy, transaction->holdingPath(), &err);
    removeScratch(fs_, dir);
    if (!ok) *why = err;
    else transaction->replaceAfterCommit(packet);
    return ok;
}

bool PacketIntake::areaListUpdate(const std::string& bbsId) {
    std::vector<std::string> lines;
    std::string err;
    switch (readTextFileIn(fs_, scratch_, kControlDat, &lines, &err)) {
        case FileRead::Read: break;
        case FileRead::Absent: return true;
        case FileRead::Failed: errorBox(port_, err); return false;
    }
    BoardFillPlan plan = planBoardFill(lines, {}, true);
    plan.moves.clear();
    return fillBoard(plan, bbsId);
}

bool PacketIntake::moveIntoBoard(const std::string& name, const std::string& target,
                                 const std::string& bbsId) {
    std::string source;
    if (!findFileNoCase(fs_, scratch_, name, &source) || !fileExists(fs_, source)) return true;
    std::string to = boardDir(bbsId) + "/" + target;
    std::string why;
    if (fileExists(fs_, to) && !removeFile(fs_, to, &why)) {
        errorBox(port_, lang(txt::kErrorErasing) + to + "\n" + why);
        return false;
    }
    std::string err;
    if (moveFile(fs_, source, to, &err)) return true;
    errorBox(port_, lang(txt::kErrorMovingFile) + name + "\n" + err);
    return false;
}

bool PacketIntake::markAllRead(const std::string& bbsId) {
    Status marked = MessageBase(config_, bbsId, fs_).markAllRead();
    if (!marked) errorBox(port_, marked.text());
    return marked.ok();
}

void PacketIntake::unpackInclude(const std::string& path, const std::string& bbsId) {
    ArchiverType type = archiverType(path, fs_);
    if (type == ArchiverType::Unknown) {
        errorBox(port_, "Can`t handle :" + path);
        return;
    }
    std::string board = boardDir(bbsId);
    if (!directoryExists(fs_, board)) {
        errorBox(port_, "Error with CD to " + board);
        return;
    }
    std::string include = board + "/INCLUDE";
    if (!makeDirectory(fs_, include, nullptr) || !directoryExists(fs_, include)) {
        errorBox(port_, "Error with CD to " + include);
        return;
    }
    port_.runSuspended(archiverCommand(config_, type, false, {absolutePath(path)}, include + "/"));
}

}  // namespace korvan
