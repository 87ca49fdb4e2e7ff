// The message-base side of taking in a packet: bringing the area list in
// line with the packet's conference list, marking everything read, and
// joining new messages to an area under its message limit.

#include "msgbase/message_base.h"
#include "msgbase/join_plan.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "settings/language.h"
#include "settings/text_ids.h"
#include "qwk/control_file.h"
#include "qwk/text_lines.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"

namespace korvan {
namespace {

// Bytes read and written per step when copying text, and the amount of buffered side entries that
// triggers a flush while joining.
constexpr std::size_t kJoinChunk = 16384;


// Copies bytes [from, from + length) of `source` to `targetFd` (open as
// `target`) at `targetOffset`, in chunks. A source that ends early gives
// what it has; one that cannot be read is a failure. `err` says which file
// failed and why.
bool copyRange(FileSystem& fs, const std::string& source, long long from, long long length, int targetFd,
               const std::string& target, long long targetOffset, std::string* err) {
    // The source is opened for each range, so each copy works from its own descriptor.
    UniqueFd in = fs.open(source, O_RDONLY | O_CLOEXEC);
    if (!in) {
        *err = ioError("Error opening", source);
        return false;
    }
    std::vector<char> buf(kJoinChunk);
    while (length > 0) {
        // The last step takes only what is left. For example, length 40000 gives steps of 16384,
        // 16384 and 7232 bytes.
        std::size_t want = static_cast<std::size_t>(std::min<long long>(length, kJoinChunk));
        // Reads at the absolute offset `from`, so no file position has to be kept between steps.
        long long n = fs.read(in.get(), buf.data(), want, from);
        if (n < 0) {
            *err = ioError("Error reading", source);
            return false;
        }
        // End of the source before `length` ends the copy with success; what was read so far has
        // been written.
        if (n == 0) break;
        if (!writeAllAt(fs, targetFd, buf.data(), static_cast<std::size_t>(n), targetOffset)) {
            *err = ioError("Error writing", target);
            return false;
        }
        // Both offsets advance by the bytes actually read, not by `want`, so a short read is
        // followed by a read of the rest.
        from += n;
        targetOffset += n;
        length -= n;
    }
    return true;
}

bool copyBlocks(FileSystem& fs, const std::string& source, const BlockMove& move, int targetFd,
                const std::string& target, std::string* err) {
    // Block numbers become bytes in long long before multiplying, so large block numbers do not
    // overflow. For example, fromBlock 3 with blockCount 2 copies bytes [3·kBlockSize,
    // 5·kBlockSize) to toBlock·kBlockSize.
    return copyRange(fs, source, static_cast<long long>(move.fromBlock) * kBlockSize,
                     static_cast<long long>(move.blockCount) * kBlockSize, targetFd, target,
                     static_cast<long long>(move.toBlock) * kBlockSize, err);
}

}  // namespace

long areaOfFileName(const std::string& name) {
    // The name must be at least 5 characters and begin with AREA in any case. For example,
    // "area12.hdr" gives 12.
    if (name.size() < 5 || upperAscii(name.substr(0, 4)) != "AREA") return -1;
    std::size_t dot = name.find('.');
    long n;
    // The digits are those between "AREA" and the first dot. A name with no dot gives -1.
    if (dot == std::string::npos || !parseDecimal(name.substr(4, dot - 4), &n)) return -1;
    // A blank or sign right after AREA is refused whatever parseDecimal made of it, so
    // "AREA-3.HDR" and "AREA+3.HDR" give -1.
    if (name[4] == ' ' || name[4] == '+' || name[4] == '-') return -1;
    return n;
}

// Works in four passes. First, each record of the area list is dropped (its files deleted) or
// renumbered (its files moved to temporary names under the new number). Second, dropped records
// are cut from the list. Third, the temporary names become final ones. Fourth, header records are
// fixed to carry the area number of their file. The temporary extensions keep a renamed area from
// landing on files that another area, not yet moved, still holds under that number.
Status MessageBase::followConferenceList(const ConferenceList& list) {
    // The first failure ends it: the import that called it is then undone
    // as a whole.
    auto fail = [](const std::string& text) { return Status::failure(text); };
    std::string err;  // why a step failed
    RecordFile areas(kAreaRecSize, fs_);
    // With no area list to open there is nothing to follow, and that counts as success.
    if (!areas.open(path(kAreasInf), RecordFile::Mode::ReadWrite, nullptr)) return {};
    std::vector<TAreaRec> before;
    readAreas(&before);
    // plan has one entry per record of the list as it stood before, matched by record index.
    std::vector<AreaFollow> plan = planConferenceFollow(before, list);
    bool dropped = false;
    std::uint8_t buf[kAreaRecSize];
    // Records beyond the plan, or beyond the file, are left as they are.
    for (long index = 0; index < areas.count() && index < static_cast<long>(plan.size()); ++index) {
        // A record that cannot be read ends the pass; the records after it keep their old numbers.
        if (!areas.read(index, buf, nullptr)) break;
        TAreaRec rec = decodeAreaRec(buf);
        long current = rec.AreaNum;
        const AreaFollow& follow = plan[static_cast<std::size_t>(index)];
        if (follow.kind == AreaFollow::Kind::Stays) continue;
        if (follow.kind == AreaFollow::Kind::Dropped) {
            removeIfPresent(fs_, headerPath(current));
            removeIfPresent(fs_, textPath(current));
            removeIfPresent(fs_, headerIndexPath(current));
            removeIfPresent(fs_, headerDataPath(current));
            // AreaNum -1 marks the record as dropped for the rewrite below, and its counters are
            // cleared.
            rec.AreaNum = -1;
            rec.LastRead = rec.FirstMsg = rec.HighMsg = 0;
            dropped = true;
        } else {
            // Only an area with a header file has files to move. Once the header exists, its text
            // file must exist too, or the rename fails the whole call.
            if (fileExists(fs_, headerPath(current))) {
                if (!renameFile(fs_, headerPath(current), path(areaFileName(follow.newNumber, "HD$")), &err))
                    return fail("Error with HDR-File, Area " + std::to_string(current) + "\n" + err);
                if (!renameFile(fs_, textPath(current), path(areaFileName(follow.newNumber, "MS$")), &err))
                    return fail("Error with MSG-File, Area " + std::to_string(current) + "\n" + err);
                // The side files follow; an area without them leaves none
                // of the number it takes over behind.
                for (const auto& [from, to] : {std::pair{headerIndexPath(current), areaFileName(follow.newNumber, "XI$")},
                                               std::pair{headerDataPath(current), areaFileName(follow.newNumber, "XD$")}}) {
                    // Whatever holds the target name is cleared first, so stale side files under
                    // the new number cannot stay beside this area's messages.
                    removeIfPresent(fs_, path(to));
                    if (fileExists(fs_, from) && !renameFile(fs_, from, path(to), &err))
                        return fail("Error with HDR-File, Area " + std::to_string(current) + "\n" + err);
                }
            }
            // The record takes its new number even when the area had no files.
            rec.AreaNum = static_cast<std::int16_t>(follow.newNumber);
        }
        encodeAreaRec(rec, buf);
        // Each changed record is written back in place before the next is read.
        if (!areas.write(index, buf, &err)) return fail(lang(txt::kErrorUpdatingAreasInf) + "\n" + err);
    }
    areas.close();

    if (dropped) {
        std::vector<TAreaRec> all;
        // If the list cannot be read back, its dropped records stay in it, marked with AreaNum -1.
        if (readAreas(&all)) {
            std::string kept = areaListWithoutDropped(all);
            // The kept list is written to AREAS.$$$ before anything is renamed. The old list
            // becomes AREAS.$$! and is removed only after the new list has taken its name.
            std::string temp = path("AREAS.$$$");
            std::string old = path("AREAS.$$!");
            if (!writeFileAtomically(fs_, temp, kept, &err) || !renameFile(fs_, path(kAreasInf), old, &err) ||
                !renameFile(fs_, temp, path(kAreasInf), &err))
                return fail("Error updating area list!\n" + err);
            removeIfPresent(fs_, old);
        }
    }

    std::vector<DirEntry> moved;
    if (listDirectory(fs_, boardDir() + "/", "*.HD$", &moved, nullptr)) {
        for (const DirEntry& e : moved) {
            // Drops the four-character ".HD$" ending: "AREA7.HD$" gives the stem "AREA7".
            std::string stem = e.name.substr(0, e.name.size() - 4);
            std::string hdr = path(stem + ".HDR");
            std::string msg = path(stem + ".MSG");
            // A file already under the final name is removed so the rename can take its place.
            if (fileExists(fs_, hdr)) removeIfPresent(fs_, hdr);
            if (!renameFile(fs_, path(e.name), hdr, &err)) return fail("Error renaming to new HDR file\n" + err);
            if (fileExists(fs_, msg)) removeIfPresent(fs_, msg);
            if (!renameFile(fs_, path(stem + ".MS$"), msg, &err)) return fail("Error renaming to new MSG file\n" + err);
            for (const auto& [moved, ext] : {std::pair{stem + ".XI$", kHeaderIndexExt}, std::pair{stem + ".XD$", kHeaderDataExt}}) {
                std::string side = path(stem + "." + ext);
                removeIfPresent(fs_, side);
                // A side file is moved only if the area had one. Its final name has already been
                // cleared, so nothing stale stays under it.
                if (fileExists(fs_, path(moved)) && !renameFile(fs_, path(moved), side, &err))
                    return fail("Error renaming to new HDR file\n" + err);
            }
        }
    }

    std::vector<DirEntry> headers;
    // Without a listing, no header records are checked, and the call still counts as success.
    if (!listDirectory(fs_, boardDir() + "/", "*.HDR", &headers, nullptr)) return {};
    // Read whole: a large base holds hundreds of thousands of records, and
    // only a renumbered area has any to change.
    for (const DirEntry& e : headers) {
        long area = areaOfFileName(e.name);
        // Only files whose name gives an area number in the int16 range are checked, and the scan
        // area is left alone.
        if (area < 0 || area > 32767 || area == kScanArea) continue;
        std::string records;
        // A header file that cannot be read whole is skipped, and its records stay as they are.
        if (!readWholeRecords(fs_, path(e.name), kMsgHdrRecSize, &records)) continue;
        RecordFile file(kMsgHdrRecSize, fs_);
        for (std::size_t index : headersNamingAnotherArea(records, area)) {
            // The file is opened for writing only at its first record to change. If the open
            // fails, the rest of this file is skipped.
            if (!file.isOpen() && !file.open(path(e.name), RecordFile::Mode::ReadWrite, nullptr)) break;
            std::uint8_t rec[kMsgHdrRecSize];
            std::copy_n(records.data() + index * kMsgHdrRecSize, kMsgHdrRecSize, rec);
            // The record is patched from the copy read earlier, so only its area number changes.
            setMsgHdrAreaNum(rec, static_cast<std::int16_t>(area));
            if (!file.write(static_cast<long>(index), rec, &err)) return fail(err);
        }
    }
    return {};
}

Status MessageBase::markAllRead() {
    RecordFile areas(kAreaRecSize, fs_);
    // With no area list there is nothing to mark, and that counts as success.
    if (!areas.open(path(kAreasInf), RecordFile::Mode::ReadWrite, nullptr)) return {};
    // The first failure is told; the other areas are still marked.
    Status result;
    std::string err;
    auto note = [&](bool written) {
        // Keeps the text of the first failed write only. Later failures do not replace it, and the
        // loop goes on.
        if (!written && result.ok()) result = Status::failure(err);
    };
    std::uint8_t buf[kAreaRecSize];
    for (long i = 0; i < areas.count(); ++i) {
        // A record that cannot be read ends the loop; the areas after it stay unmarked.
        if (!areas.read(i, buf, nullptr)) break;
        TAreaRec rec = decodeAreaRec(buf);
        // LastRead is raised to HighMsg, never lowered.
        if (rec.HighMsg > rec.LastRead) {
            rec.LastRead = rec.HighMsg;
            encodeAreaRec(rec, buf);
            note(areas.write(i, buf, &err));
        }
        RecordFile headers(kMsgHdrRecSize, fs_);
        // An area whose header file cannot be opened keeps only its LastRead change.
        if (!headers.open(headerPath(rec.AreaNum), RecordFile::Mode::ReadWrite, nullptr)) continue;
        // Only the newest header record gets the read flag. An empty header file gives -1 and is
        // left alone.
        long last = headers.count() - 1;
        std::uint8_t hdr[kMsgHdrRecSize];
        if (last >= 0 && headers.read(last, hdr, nullptr)) {
            setMsgHdrIsRead(hdr);
            note(headers.write(last, hdr, &err));
        }
    }
    return result;
}

// Adds the messages of the scratch files to the area, in three steps. If the area has no header
// file, the scratch files simply become the area. Otherwise the stored messages are first trimmed
// as planAreaTrim decides for `limit` and `today`, and the new ones are then appended as
// planAppend decides. The scratch files are removed whether or not the append succeeds. The
// outcome counts the stored messages that expired and the new ones that were skipped.
Result<MessageBase::JoinOutcome> MessageBase::joinArea(int area, const std::string& scratchHdr,
                                                       const std::string& scratchMsg, long limit,
                                                       const std::string& today) {
    JoinOutcome outcome;
    auto fail = [](const std::string& text) { return Result<JoinOutcome>(Status::failure(text)); };
    std::string areaStem = "AREA" + std::to_string(area);
    std::string hdr = headerPath(area);
    std::string msg = textPath(area);
    std::string scratchRecords;
    std::string err;
    if (!readWholeRecords(fs_, scratchHdr, kMsgHdrRecSize, &scratchRecords, &err))
        return fail("Error opening " + areaStem + ".H$$\n" + err);
    const std::string scratchIndex = sideFileOf(scratchHdr, kScratchIndexExt);
    const std::string scratchData = sideFileOf(scratchHdr, kScratchDataExt);
    const std::string index = headerIndexPath(area), data = headerDataPath(area);
    if (!fileExists(fs_, hdr)) {
        // Side files without a header file belong to no message.
        removeIfPresent(fs_, index);
        removeIfPresent(fs_, data);
        // The text moves first, and the side files move only if the scratch index exists (data
        // before index). The header moves last: until it is in place the area still has no header
        // file, which is the test this branch starts from.
        if (!moveFile(fs_, scratchMsg, msg, &err) ||
            (fileExists(fs_, scratchIndex) &&
             (!moveFile(fs_, scratchData, data, &err) || !moveFile(fs_, scratchIndex, index, &err))) ||
            !moveFile(fs_, scratchHdr, hdr, &err))
            return fail(lang(txt::kErrorMovingFile) + areaStem + "\n" + err);
        return outcome;
    }
    long newCount = static_cast<long>(scratchRecords.size() / kMsgHdrRecSize);
    std::string storedRecords;
    // Stored headers that cannot be read are not empty: appending as if
    // they were would write the new messages over them.
    if (!readWholeRecords(fs_, hdr, kMsgHdrRecSize, &storedRecords, &err)) return fail(err);
    long storedCount = static_cast<long>(storedRecords.size() / kMsgHdrRecSize);

    // A missing text file counts as 0 blocks, and only whole blocks are counted.
    long textBlocks = fileSize(fs_, msg) < 0 ? 0 : static_cast<long>(fileSize(fs_, msg) / kBlockSize);
    AreaTrimPlan trim = planAreaTrim(storedRecords, textBlocks, newCount, limit, today);
    if (trim.dropsSome) {
        std::string tmpHdr = path(areaStem + ".H$!");
        std::string tmpMsg = path(areaStem + ".M$!");
        // The kept text is copied into AREAn.M$!, created empty, so the stored text file is
        // untouched until the rename below.
        UniqueFd out = fs_.open(tmpMsg, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool textWritten = static_cast<bool>(out);
        if (!out) err = ioError("Error creating", tmpMsg);
        for (const BlockMove& move : trim.textMoves)
            textWritten = textWritten && copyBlocks(fs_, msg, move, out.get(), tmpMsg, &err);
        // A failed close counts only when the copies succeeded, so an earlier error's text is not
        // replaced.
        if (!out.close() && textWritten) {
            err = ioError("Error writing", tmpMsg);
            textWritten = false;
        }
        if (!textWritten || !writeFileVia(fs_, hdr, tmpHdr, trim.keptRecords, &err)) {
            // The stored area stays as it was; the new messages are not joined.
            removeIfPresent(fs_, tmpMsg);
            return fail(err);
        }
        if (!renameFile(fs_, tmpMsg, msg, &err)) return fail("Error renaming " + tmpMsg + "\n" + err);
        // The side files keep the entries of the kept records only, renumbered in the order of
        // keptIndices.
        if (!keepHeaderExtensions(fs_, index, data, storedRecords, trim.keptIndices, &err)) return fail(err);
        // For example, 500 stored records with 450 kept give expired 50, and the append then
        // starts at record 450.
        outcome.expired = storedCount - static_cast<long>(trim.keptRecords.size() / kMsgHdrRecSize);
        storedCount = static_cast<long>(trim.keptRecords.size() / kMsgHdrRecSize);
    }

    auto openFailed = [&](const std::string& file) {
        // errno is saved before building the message, since the calls that build it may change it.
        int why = errno;
        return fail(lang(txt::kErrorOpeningFile) + file + ": " + std::strerror(why));
    };
    // Opened without truncation: the stored text and headers are kept, and the new ones go after
    // them.
    UniqueFd msgFd = fs_.open(msg, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (!msgFd) return openFailed(msg);
    UniqueFd hdrFd = fs_.open(hdr, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (!hdrFd) return openFailed(hdr);
    // The block count is taken from the open text file, after any trimming.
    long storedBlocks = recordsInFile(msgFd.get(), kBlockSize);
    AppendPlan append = planAppend(scratchRecords, storedCount, storedBlocks);
    bool appended = true;
    for (const BlockMove& move : append.textMoves)
        if (!(appended = copyBlocks(fs_, scratchMsg, move, msgFd.get(), msg, &err))) break;
    // The extended headers go before the records that they belong to.
    HeaderExtensionWriter side(fs_, index, data);
    if (appended && fileExists(fs_, scratchIndex)) {
        HeaderExtensionReader from(fs_, scratchIndex, scratchData);
        // The first entry added is numbered storedCount, so each entry lines up with the header
        // record the append writes at that place.
        appended = side.begin(storedCount, &err);
        if (appended && from.load()) {
            for (std::size_t k = 0; k < append.appendedIndices.size() && appended; ++k) {
                auto scratchRec = recordAt<kMsgHdrRecSize>(scratchRecords, static_cast<std::size_t>(append.appendedIndices[k]));
                // Each appended record gets its scratch entry, checked against the scratch record
                // and rechecked against the record as it will be stored. A skipped message has no
                // entry added.
                side.add(from.entry(static_cast<std::size_t>(append.appendedIndices[k]), scratchRec),
                         headerRecordCheck(recordAt<kMsgHdrRecSize>(append.records, k)));
                // A flush each time kJoinChunk bytes are buffered keeps memory bounded however
                // many entries the packet holds.
                if (side.buffered() >= kJoinChunk) appended = side.flush(&err);
            }
        }
        appended = appended && side.flush(&err);
    } else if (appended && fileExists(fs_, index)) {
        // An index longer than the stored messages would lend its records
        // to the new ones.
        appended = side.begin(storedCount, &err);
    }
    // The header records go in last, after the text and side entries, so a stored header never
    // names text or entries not yet written.
    if (appended && !writeAllAt(fs_, hdrFd.get(), append.records.data(), append.records.size(),
                                static_cast<long long>(storedCount) * kMsgHdrRecSize)) {
        err = ioError("Error writing", hdr);
        appended = false;
    }
    if (!appended) {
        // Undo a partial append so the stored messages stay consistent.
        shortenFile(fs_, msgFd.get(), static_cast<long long>(storedBlocks) * kBlockSize);
        shortenFile(fs_, hdrFd.get(), static_cast<long long>(storedCount) * kMsgHdrRecSize);
        side.undo();
    }
    // The descriptors are closed before the scratch files are removed.
    msgFd.reset();
    hdrFd.reset();
    // The scratch files go on failure too, so the new messages of a failed append are not kept.
    removeIfPresent(fs_, scratchMsg);
    removeIfPresent(fs_, scratchHdr);
    removeIfPresent(fs_, scratchIndex);
    removeIfPresent(fs_, scratchData);
    if (!appended) return fail(err);
    outcome.skipped = append.skipped;
    return outcome;
}

}  // namespace korvan
