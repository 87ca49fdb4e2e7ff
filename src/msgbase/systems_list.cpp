/*
 * Keeps the list of boards, a file of 236-byte system records at path_, and deletes a board's own
 * files from disk. Records are matched on the BBSID cut by keyOf. Each lookup reads the whole list
 * again through readAll, so nothing is cached between calls. addBoard appends unless the key is
 * listed, and updateFirst rewrites one byte of the first match in place. removeBoard deletes the
 * board's files, then drops its records from the list.
 */
#include "msgbase/systems_list.h"

#include <cerrno>
#include <cstring>

#include "settings/config.h"
#include "msgbase/message_base.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "qwk/control_file.h"
#include "qwk/door_id.h"
#include "qwk/text_lines.h"
#include "platform/file_system.h"
#include "platform/record_io.h"

#include <unistd.h>

namespace korvan {

// configIndex values from 1 up map to codes from 0 up, so 1 becomes 0 and 2 becomes 1; anything
// below 1 gives kNoArchiver.
std::uint8_t systemsArchiverCode(ArchiverType type) {
    int index = configIndex(type);
    return index >= 1 ? static_cast<std::uint8_t>(index - 1) : kNoArchiver;
}

namespace {

// Records hold the BBSID cut to 8 characters; lookups compare that form.
std::string keyOf(const std::string& bbsId) { return bbsId.substr(0, kBbsIdLength); }

}  // namespace

SystemsList::SystemsList(const TConfigRec& config, std::string path, FileSystem& fs)
    : fs_(fs), config_(config), path_(std::move(path)) {}

// The output is cleared only after the open succeeds; a failed record read returns false and
// leaves the records read so far.
bool SystemsList::readAll(std::vector<TSystemRec>* systems, std::string* err) const {
    RecordFile file(kSystemRecSize, fs_);
    if (!file.open(path_, RecordFile::Mode::Read, err)) return false;
    systems->clear();
    std::uint8_t rec[kSystemRecSize];
    for (long i = 0; i < file.count(); ++i) {
        if (!file.read(i, rec, err)) return false;
        systems->push_back(decodeSystemRec(rec));
    }
    return true;
}

// Gives -1 both when nothing matches and when the list cannot be read.
long SystemsList::findFirst(const std::string& bbsId) const {
    std::vector<TSystemRec> systems;
    if (!readAll(&systems)) return -1;
    for (std::size_t i = 0; i < systems.size(); ++i)
        if (systems[i].BBSID == keyOf(bbsId)) return static_cast<long>(i);
    return -1;
}

Status SystemsList::addBoard(const TSystemRec& rec) {
    RecordFile file(kSystemRecSize, fs_);
    std::string err;
    // A missing list is created. One that exists but will not open is reported, not replaced.
    if (!file.open(path_, RecordFile::Mode::ReadWrite, &err)) {
        if (fileExists(fs_, path_) || !file.open(path_, RecordFile::Mode::Create, &err))
            return Status::failure(err).under(lang(txt::kErrorCreatingFile) + kSystemsInf);
    }
    std::uint8_t buf[kSystemRecSize];
    for (long i = 0; i < file.count(); ++i) {
        if (!file.read(i, buf, &err)) return Status::failure(err);
        // A key already listed leaves the file as it is and counts as success, so adding a board
        // twice writes one record.
        if (decodeSystemRec(buf).BBSID == keyOf(rec.BBSID)) return {};
    }
    encodeSystemRec(rec, buf);
    if (!file.append(buf, &err)) return Status::failure(err);
    return {};
}

Status SystemsList::updateFirst(const std::string& bbsId, void (*change)(TSystemRec*, std::uint8_t),
                                std::uint8_t value) {
    std::vector<TSystemRec> systems;
    std::string err;
    if (!readAll(&systems, &err)) return Status::failure(err);
    long index = -1;
    // The index comes from a full read; the record is then read again by that index from a
    // separate read-write open.
    for (std::size_t i = 0; i < systems.size() && index < 0; ++i)
        if (systems[i].BBSID == keyOf(bbsId)) index = static_cast<long>(i);
    if (index < 0) return Status::failure(path_ + ": " + keyOf(bbsId) + " is not listed");
    RecordFile file(kSystemRecSize, fs_);
    if (!file.open(path_, RecordFile::Mode::ReadWrite, &err)) return Status::failure(err);
    std::uint8_t buf[kSystemRecSize];
    if (!file.read(index, buf, &err)) return Status::failure(err);
    TSystemRec rec = decodeSystemRec(buf);
    change(&rec, value);
    // Re-encoding keeps the bytes of the record that we do not model.
    std::uint8_t out[kSystemRecSize];
    encodeSystemRec(rec, out);
    // Only CanRequest at 214 and Archiver at 235, the bytes the change functions set, are taken
    // from the re-encoded copy; every other byte stays as read, including 215-234, which
    // decodeSystemRec drops.
    buf[214] = out[214];
    buf[235] = out[235];
    if (!file.write(index, buf, &err)) return Status::failure(err);
    return {};
}

Status SystemsList::setRequestFlag(const std::string& bbsId) {
    // CanRequest becomes 1 only when the DOOR.ID read from MsgBasePath plus the uncut bbsId lists
    // REQUEST.
    bool offers = doorIdHasFeature(readDoorId(config_.MsgBasePath + bbsId, fs_), "REQUEST");
    return updateFirst(bbsId, [](TSystemRec* r, std::uint8_t v) { r->CanRequest = v; }, offers ? 1 : 0);
}

Status SystemsList::setArchiver(const std::string& bbsId, std::uint8_t type) {
    return updateFirst(bbsId, [](TSystemRec* r, std::uint8_t v) { r->Archiver = v; }, type);
}

std::uint8_t SystemsList::archiverOf(const std::string& bbsId) const {
    std::vector<TSystemRec> systems;
    if (!readAll(&systems)) return kNoArchiver;
    for (const TSystemRec& s : systems)
        if (s.BBSID == keyOf(bbsId)) return s.Archiver;
    return kNoArchiver;
}

// Unlike archiverOf, this loop runs to the end, so with duplicate keys the last match's value is
// returned; 0 when the list is unreadable or has no match.
std::uint8_t SystemsList::canRequest(const std::string& bbsId) const {
    std::vector<TSystemRec> systems;
    std::uint8_t value = 0;
    if (!readAll(&systems)) return value;
    for (const TSystemRec& s : systems)
        if (s.BBSID == keyOf(bbsId)) value = s.CanRequest;
    return value;
}

std::string SystemsList::userNameOf(const std::string& bbsId) const {
    std::vector<TSystemRec> systems;
    std::string value;
    if (!readAll(&systems)) return value;
    for (const TSystemRec& s : systems)
        if (s.BBSID == keyOf(bbsId)) value = s.UserName;
    return value;
}

// Decides which entries removeBoard may delete: the fixed names and BLT*.*, compared without case,
// then area files with one of four extensions. Any other file in the board directory stays.
bool isBoardFile(const std::string& name) {
    for (const char* fixed : {"AREAS.INF", "AREAS.$$$", "PERSONAL.DIR", "CONTROL.DAT", "DOOR.ID",
                              "NEWFILES.DAT", "SESSION.TXT", "WELCOME", "GOODBYE", kImportedPackets})
        if (equalsNoCase(name, fixed)) return true;
    if (wildcardMatch("BLT*.*", name)) return true;
    // AREAn.HDR / .MSG, and .H$! / .M$! of a join that did not finish.
    if (areaOfFileName(name) < 0) return false;
    std::string ext = name.substr(name.find('.'));
    for (const char* own : {".HDR", ".MSG", ".H$!", ".M$!"})
        if (equalsNoCase(ext, own)) return true;
    return false;
}

Status SystemsList::removeBoard(const std::string& bbsId) {
    std::string board = config_.MsgBasePath + bbsId;
    std::vector<DirEntry> entries;
    std::string failures;  // one line for each file that stays
    auto failed = [&](const std::string& line) {
        if (!failures.empty()) failures += '\n';
        failures += line;
    };
    std::string err;
    // An empty bbsId skips the directory step, which would otherwise work on MsgBasePath itself.
    if (!bbsId.empty() && listDirectory(fs_, board + "/", "*.*", &entries, nullptr)) {
        for (const DirEntry& e : entries) {
            if (e.isDirectory || !isBoardFile(e.name)) continue;
            if (!removeFile(fs_, board + "/" + e.name, &err)) {
                // errno is saved at once, since the calls that build the message can overwrite it.
                int why = errno;
                failed(lang(txt::kErrorErasing) + board + "/" + e.name + ": " + std::strerror(why));
            }
        }
        // Only empty directories go: a WORK holding replies keeps itself
        // and the board directory.
        (void)fs_.removeDir(board + "/WORK");
        (void)fs_.removeDir(board);
    }
    auto result = [&]() { return failures.empty() ? Status() : Status::failure(failures); };
    // Without a list there is no record to take out.
    if (!fileExists(fs_, path_)) return result();
    std::string kept;
    std::uint8_t buf[kSystemRecSize];
    RecordFile all(kSystemRecSize, fs_);
    // A failed open or record read stops the loop and leaves the list untouched, with the error
    // added to the failures.
    bool read = all.open(path_, RecordFile::Mode::Read, &err);
    for (long i = 0; read && i < all.count(); ++i) {
        read = all.read(i, buf, &err);
        if (read && decodeSystemRec(buf).BBSID != keyOf(bbsId))
            kept.append(reinterpret_cast<const char*>(buf), kSystemRecSize);
    }
    all.close();
    // When no record is left, the list is deleted rather than written empty.
    if (!read) failed(err);
    else if (kept.empty() ? !removeFile(fs_, path_, &err)
                          // SYSTEMS.$$$ takes the old file's place in one rename.
                          : !writeFileVia(fs_, path_, dirName(path_) + "SYSTEMS.$$$", kept, &err))
        failed(err);
    // Succeeds only when every board file went and the list was updated. Otherwise the failure
    // holds one line for each problem.
    return result();
}

}  // namespace korvan
