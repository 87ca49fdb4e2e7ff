/*
 * Reads an unpacked MESSAGES.DAT block by block and files each message into its area's header and
 * text files, through per-area write buffers. importFrom drives one import: startImport resets
 * state, prepareBoard readies the board directory, readMessages calls importNext until the file
 * ends or a Stop, and finishImport flushes, joins scratch areas, reports and recounts. All input
 * passes through one window (takeBlocks, skipBlocks) that also advances blocksRead_. writeFailed_
 * is shared and sticky: once it is set, later steps stop or drop their output.
 */
#include "intake/importer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "intake/intake_plan.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "qwk/message_block.h"
#include "qwk/text_lines.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"
#include "platform/user_port.h"
#include "runtime/operation.h"

namespace korvan {
namespace {

// takeBlocks returns a run only when it fits in inBuffer_, so this many blocks must fit in
// kInputBuffer.
constexpr long kCopyChunkBlocks = 100;
// MESSAGES.DAT is read in pieces of this size, a message taken from it at a
// time: few system calls and no copy through a stream's own buffer.
constexpr std::size_t kInputBuffer = 256 * 1024;
// An area's new text and headers collect up to this many bytes before they
// are written: a few system calls a buffer instead of two a message, and
// with kMaxOpenAreas areas open still well under the import's memory goal.
constexpr std::size_t kAreaBuffer = 64 * 1024;
// Written text and headers of the board's files go to the disk in pieces
// of this size while the import goes on, so that the commit, which must
// wait until all of it is on the disk, finds little left to write.
constexpr long long kWritebackChunk = 1 << 20;
constexpr int kBarLength = 20;
// At this many open areas, areaFiles flushes and closes all of them, not just one, before opening
// another.
constexpr std::size_t kMaxOpenAreas = 64;
// met_ has a flag for each area number from 0 to this, and noteArea indexes it unchecked.
constexpr int kMaxAreaNumber = 32767;

// Begins writing out what lies between *queued and `written` once it is a
// chunk's worth.
void queueWriteback(int fd, long long written, long long* queued) {
    // With queued at 0, written 900 KiB returns at once, while written 1.2 MiB starts writing back
    // those first 1.2 MiB and moves queued there.
    if (written - *queued < kWritebackChunk) return;
    startWriteback(fd, *queued, written - *queued);
    *queued = written;
}

}  // namespace

bool advanceProgress(long read, long total, int* last, std::string* bar) {
    if (total <= 0) return false;
    // read / total * 20, rounded half up
    long t = (read * 2 * kBarLength + total) / (2 * total);
    // Worked: 37 of 100 blocks gives (1480 + 100) / 200 = 7. The clamp holds t at twenty if read
    // passes total.
    if (t > kBarLength) t = kBarLength;
    // With last starting at 1, nothing fills until t reaches 2, and then characters 1 and 2 fill
    // together.
    if (t <= *last) return false;
    // For last 7 and t 10 this fills indexes 6 to 9, the first of them already filled.
    for (long i = *last; i <= t; ++i) (*bar)[static_cast<std::size_t>(i - 1)] = '\xDB';
    *last = static_cast<int>(t);
    return true;
}

Importer::Importer(UserPort& port, const TConfigRec& config, const Clock& clock,
                   std::string scratchDir, std::string userName, FileSystem& fs)
    : fs_(fs),
      port_(port),
      config_(config),
      clock_(clock),
      scratchDir_(std::move(scratchDir)),
      userName_(std::move(userName)) {}

Importer::~Importer() = default;

bool Importer::importFrom(const std::string& bbsId, const std::string& path) {
    setOperation("TMyApp.import_from");
    MessageBase base(config_, bbsId, fs_);
    base_ = &base;
    startImport();
    in_ = fs_.open(path, O_RDONLY | O_CLOEXEC);
    if (!in_) {
        port_.ask(lang(txt::kErrorOpeningFile) + path, mfError | mfOKButton);
        base_ = nullptr;
        return false;
    }
    headersDat_ = std::make_unique<HeadersDat>(fs_);
    std::string headersPath;
    // A HEADERS.DAT that cannot be read leaves the QWK headers standing.
    if (findFileNoCase(fs_, withTrailingSlash(dirName(path)), kHeadersDatFile, &headersPath))
        (void)headersDat_->load(headersPath, nullptr);
    inBuffer_.resize(kInputBuffer);
    inAt_ = inEnd_ = 0;
    port_.beginProgress(lang(txt::kImportingFrom) + bbsId);
    // The first block is taken and not parsed. It only shows whether the file holds one whole
    // block, and readMessages counts it as read.
    bool hasBlock0 = takeBlocks(1) != nullptr;
    prepareBoard();
    // A board without its area list takes no messages: its one box is shown.
    if (!writeFailed_) readMessages(hasBlock0);
    bool ok = finishImport();
    port_.endProgress();
    base_ = nullptr;
    return ok;
}

void Importer::startImport() {
    // Taken once, so every message of this import shares the one import date that joinArea and
    // pointersOf are given.
    today_ = importDateText(clock_.local());
    areasMet_.clear();
    met_.assign(kMaxAreaNumber + 1, false);
    failed_.clear();
    throughScratch_.clear();
    scratchMade_.clear();
    expired_.clear();
    skippedFull_.clear();
    skippedNumber_.clear();
    stored_ = 0;
    notStored_ = 0;
    writeFailed_ = false;
    endsInsideMessage_ = false;
    // A negative MaxMsgsPerArea counts as a limit here too, though joinArea then uses the full
    // message maximum.
    toScratch_ = config_.MaxMsgsPerArea != 0;
}

void Importer::prepareBoard() {
    // A board directory that cannot be made shows below, as AREAS.INF
    // failing to open.
    (void)makeDirectory(fs_, base_->boardDir(), nullptr);
    // AREAS.INF is opened as it is, or created when that fails, and is closed at once. If both
    // fail, writeFailed_ is set, so no message is read.
    RecordFile areas(kAreaRecSize, fs_);
    if (!areas.open(base_->path(kAreasInf), RecordFile::Mode::ReadWrite, nullptr) &&
        !areas.open(base_->path(kAreasInf), RecordFile::Mode::Create, nullptr)) {
        port_.ask(withReason(lang(txt::kErrorOpeningFile) + base_->path(kAreasInf)), mfError | mfOKButton);
        writeFailed_ = true;
        return;
    }
    areas.close();
    // Rebuilt at the end, from the areas as they are then.
    if (fileExists(fs_, base_->path(kPersonalDir)) && !fs_.remove(base_->path(kPersonalDir)))
        port_.ask(ioError("Error deleting", base_->path(kPersonalDir)), mfError | mfOKButton);
    // What a join cut short left.
    std::vector<DirEntry> leftovers;
    for (const char* pattern : {"*.H$!", "*.M$!", "*.I$!", "*.D$!"}) {
        if (listDirectory(fs_, base_->boardDir() + "/", pattern, &leftovers, nullptr))
            for (const DirEntry& e : leftovers) removeIfPresent(fs_, base_->path(e.name));
    }
}

void Importer::readMessages(bool hasBlock0) {
    struct stat st;
    // Only whole blocks count. A failed fstat gives 0, so the loop below never runs.
    totalBlocks_ = ::fstat(in_.get(), &st) == 0 ? static_cast<long>(st.st_size / kBlockSize) : 0;
    blocksRead_ = hasBlock0 ? 1 : 0;
    std::string bar(kBarLength, '\xB0');
    int last = 1;
    port_.stepProgress("Process : " + bar);
    while (hasBlock0 && blocksRead_ < totalBlocks_) {
        Next next = importNext();
        if (advanceProgress(blocksRead_, totalBlocks_, &last, &bar))
            port_.stepProgress("Process : " + bar);
        if (next == Next::Stop) break;
    }
    // A partial block at the end cannot be a message header.
    char extra;
    // Reported only when every whole block was consumed and the tail is either still unread in the
    // window or one more byte can be read from the file.
    if (hasBlock0 && blocksRead_ == totalBlocks_ && st.st_size % kBlockSize != 0 &&
        (inAt_ < inEnd_ || fs_.read(in_.get(), &extra, 1, -1) == 1))
        port_.ask(lang(txt::kErrorReadingMessageHeader), mfError | mfOKButton);
}

bool Importer::finishImport() {
    // After a failed write the rest is not written: the import is undone.
    if (writeFailed_) open_.clear();
    else (void)closeAreaFiles();
    in_.reset();
    headersDat_.reset();
    inBuffer_ = {};

    if (!writeFailed_ && !throughScratch_.empty()) {
        port_.stepProgress("Joining files and expiring");
        joinAndExpire();
    }
    // A failed write has shown its one box; the caller puts the base back.
    if (writeFailed_) return false;
    if (endsInsideMessage_)
        port_.ask("MESSAGES.DAT ends inside a message; its text is kept as far as it goes",
                  mfError | mfOKButton);
    for (const Notice& notice : skipNotices(expired_, skippedNumber_, skippedFull_))
        port_.ask(notice.text, (notice.error ? mfError : mfInformation) | mfOKButton);
    port_.stepProgress("Updating pointers and searching");
    updatePointers();
    return !writeFailed_;
}

const std::uint8_t* Importer::takeBlocks(long count) {
    // Worked: with 2.5 blocks unread and count 3, the unread bytes move to the front and reads
    // refill the buffer. If the file ends first, the 2 whole blocks count as read, the half block
    // stays, and nullptr is returned.
    std::size_t want = static_cast<std::size_t>(count) * kBlockSize;
    if (inEnd_ - inAt_ < want) {
        std::copy(inBuffer_.begin() + static_cast<std::ptrdiff_t>(inAt_),
                  inBuffer_.begin() + static_cast<std::ptrdiff_t>(inEnd_), inBuffer_.begin());
        inEnd_ -= inAt_;
        inAt_ = 0;
        // Stops at enough bytes, at end of file or at an error. A request larger than the buffer
        // leaves no room to read into and also ends here.
        while (inEnd_ < want) {
            long long n = fs_.read(in_.get(), inBuffer_.data() + inEnd_, inBuffer_.size() - inEnd_, -1);
            if (n <= 0) break;
            inEnd_ += static_cast<std::size_t>(n);
        }
    }
    if (inEnd_ - inAt_ < want) {
        std::size_t whole = (inEnd_ - inAt_) / kBlockSize;
        blocksRead_ += static_cast<long>(whole);
        inAt_ += whole * kBlockSize;
        return nullptr;
    }
    const std::uint8_t* at = inBuffer_.data() + inAt_;
    inAt_ += want;
    blocksRead_ += count;
    return at;
}

void Importer::skipBlocks(long count) {
    // Clamped to the whole blocks left in the file, so a header claiming more text cannot move
    // past the end.
    long left = std::min(count, totalBlocks_ - blocksRead_);
    if (left <= 0) return;
    std::size_t bytes = static_cast<std::size_t>(left) * kBlockSize;
    // Bytes inside the window are stepped over. Otherwise the file offset, which stands at the
    // window's end, seeks past the rest: skipping 10 blocks with 3 unread in the window seeks 7
    // blocks forward.
    if (bytes <= inEnd_ - inAt_) {
        inAt_ += bytes;
    } else {
        (void)::lseek(in_.get(), static_cast<off_t>(bytes - (inEnd_ - inAt_)), SEEK_CUR);
        inAt_ = inEnd_ = 0;
    }
    blocksRead_ += left;
}

void Importer::noteArea(int area) {
    // Only storeMessage calls this, so areasMet_ holds the areas that stored a message, each once,
    // in first-met order.
    if (met_[static_cast<std::size_t>(area)]) return;
    met_[static_cast<std::size_t>(area)] = true;
    areasMet_.push_back(area);
}

Importer::OpenArea* Importer::areaFiles(int area) {
    auto it = open_.find(area);
    if (it != open_.end()) return &it->second;
    // An area whose files failed once is not retried in this import: it shows one box, and its
    // later messages are passed over.
    if (failed_.count(area)) return nullptr;
    if (open_.size() >= kMaxOpenAreas && !closeAreaFiles()) return nullptr;

    // The plan picks scratch or board files and whether to start them fresh. It decides from the
    // area's scratch state and from whether this import already made the area's scratch files.
    AreaFilesPlan where = planAreaFiles(area, toScratch_, throughScratch_.count(area) != 0,
                                        scratchMade_.count(area) != 0, scratchDir_, base_->headerPath(area),
                                        base_->textPath(area));
    bool scratch = where.scratch;
    bool fresh = where.fresh;
    if (scratch) {
        throughScratch_.insert(area);
        scratchMade_.insert(area);
    }
    const std::string& msgPath = where.msgPath;
    const std::string& hdrPath = where.hdrPath;
    std::string indexPath = scratch ? sideFileOf(hdrPath, kScratchIndexExt) : base_->headerIndexPath(area);
    std::string dataPath = scratch ? sideFileOf(hdrPath, kScratchDataExt) : base_->headerDataPath(area);
    // Fresh files are removed and then opened with O_EXCL, so the open fails rather than reuse a
    // file made in between.
    if (fresh) {
        removeIfPresent(fs_, msgPath);
        removeIfPresent(fs_, hdrPath);
        removeIfPresent(fs_, indexPath);
        removeIfPresent(fs_, dataPath);
    }
    int flags = O_RDWR | O_CREAT | (fresh ? O_EXCL : 0);
    OpenArea files;
    files.msgFd = fs_.open(msgPath, flags, 0644);
    if (!files.msgFd) {
        port_.ask(lang(txt::kErrorCreatingFile) + msgPath, mfError | mfOKButton);
        failed_[area] = true;
        return nullptr;
    }
    files.hdrFd = fs_.open(hdrPath, flags, 0644);
    if (!files.hdrFd) {
        port_.ask(lang(txt::kErrorCreatingFile) + hdrPath, mfError | mfOKButton);
        failed_[area] = true;
        return nullptr;
    }
    files.msgPath = msgPath;
    files.hdrPath = hdrPath;
    // Counts start from the sizes on disk, so new data lands after what is stored: a header file
    // of 10 records gets its next record at index 10.
    files.blocks = recordsInFile(files.msgFd.get(), kBlockSize);
    files.records = recordsInFile(files.hdrFd.get(), kMsgHdrRecSize);
    files.writtenBlocks = files.blocks;
    files.writtenRecords = files.records;
    files.inBoard = !scratch;
    files.textQueued = static_cast<long long>(files.blocks) * kBlockSize;
    files.headersQueued = static_cast<long long>(files.records) * kMsgHdrRecSize;
    files.side = std::make_unique<HeaderExtensionWriter>(fs_, indexPath, dataPath);
    std::string err;
    if (!files.side->begin(files.records, &err)) {
        port_.ask(err, mfError | mfOKButton);
        failed_[area] = true;
        return nullptr;
    }
    return &open_.emplace(area, std::move(files)).first->second;
}

bool Importer::flush(OpenArea& files) {
    // The extended headers first: a record on the disk always finds its own.
    std::string err;
    if (files.side && !files.side->flush(&err)) {
        if (!writeFailed_) port_.ask(err, mfError | mfOKButton);
        writeFailed_ = true;
        return false;
    }
    // Text goes out before the records, so a record written always has its blocks already written.
    // Both writes are positional, at the counts already written, so the descriptors' offsets play
    // no part.
    if (!files.text.empty()) {
        if (!writeAllAt(fs_, files.msgFd.get(), files.text.data(), files.text.size(),
                        static_cast<long long>(files.writtenBlocks) * kBlockSize))
            return writeFailed(files.msgPath);
        files.writtenBlocks += static_cast<long>(files.text.size() / kBlockSize);
        files.text.clear();
    }
    if (!files.headers.empty()) {
        if (!writeAllAt(fs_, files.hdrFd.get(), files.headers.data(), files.headers.size(),
                        static_cast<long long>(files.writtenRecords) * kMsgHdrRecSize))
            return writeFailed(files.hdrPath);
        files.writtenRecords += static_cast<long>(files.headers.size() / kMsgHdrRecSize);
        files.headers.clear();
    }
    if (files.inBoard) {
        queueWriteback(files.msgFd.get(), static_cast<long long>(files.writtenBlocks) * kBlockSize,
                       &files.textQueued);
        queueWriteback(files.hdrFd.get(), static_cast<long long>(files.writtenRecords) * kMsgHdrRecSize,
                       &files.headersQueued);
    }
    return true;
}

bool Importer::writeFailed(const std::string& path) {
    // One box, not one a message: the rest of the packet is not read, and
    // the caller puts the base back as it was.
    if (!writeFailed_) port_.ask(ioError("Error writing", path), mfError | mfOKButton);
    writeFailed_ = true;
    return false;
}

bool Importer::closeArea(int area) {
    auto it = open_.find(area);
    if (it == open_.end()) return true;
    bool ok = flush(it->second);
    open_.erase(it);
    return ok;
}

bool Importer::closeAreaFiles() {
    bool ok = true;
    // Once one flush fails, the rest are not tried, and clear() drops their buffers.
    for (auto& [area, files] : open_) ok = ok && flush(files);
    open_.clear();
    return ok;
}

AreaRoom roomInArea(long records, long blocks, long textBlocks, bool mayCollect) {
    // At kMaxAreaMessages records the result is CollectInScratch when mayCollect, else Full. Below
    // that only the block total decides, and a block overflow is Full even when mayCollect.
    if (records + 1 > kMaxAreaMessages && mayCollect) return AreaRoom::CollectInScratch;
    if (records + 1 > kMaxAreaMessages || blocks + textBlocks > kMaxAreaBlocks) return AreaRoom::Full;
    return AreaRoom::Fits;
}

TMsgHdrRec headerRecordOf(const QwkHeader& message, int area, const std::string& today, long firstBlock,
                          long textBlocks) {
    TMsgHdrRec h;
    h.QwkNumber = message.number;
    h.ImportDate = today;
    h.MsgDate = message.date;
    h.MsgTime = message.time;
    h.ToName = message.to;
    h.FromName = message.from;
    h.Subject = message.subject;
    h.AreaNum = static_cast<std::int16_t>(area);
    h.IsPublic = message.isPrivate ? 0 : 1;
    h.Reserved109 = 1;
    h.IsRead = 0;
    h.FirstBlock = static_cast<std::uint32_t>(firstBlock);
    // Worked: text starting at block 40 and three blocks long gives blocks 40 to 42. With no text
    // blocks, LastBlock is one below FirstBlock.
    h.LastBlock = static_cast<std::uint32_t>(firstBlock + textBlocks - 1);
    return h;
}

Importer::Next Importer::importNext() {
    setOperation("TMyApp.import_next");
    const std::uint8_t* block = takeBlocks(1);
    if (!block) {
        port_.ask(lang(txt::kErrorReadingMessageHeader), mfError | mfOKButton);
        return Next::Stop;
    }
    // takeBlocks already counted this block, so its index is blocksRead_ - 1. After the fifth
    // block the header sits at offset 4 * kBlockSize, which is the key for the HEADERS.DAT lookup.
    std::uint64_t at = static_cast<std::uint64_t>(blocksRead_ - 1) * kBlockSize;
    QwkHeader q = parseQwkHeader(std::span<const std::uint8_t, kBlockSize>(block, kBlockSize));
    // Given the blocks left after the header, the plan cuts a text that runs past the end.
    // cutShort is reported once, at the end of the import.
    MessagePlan plan = planMessage(q.conference, q.textBlocks, totalBlocks_ - blocksRead_);
    if (plan.cutShort) endsInsideMessage_ = true;
    if (plan.fate == MessagePlan::Fate::NotAnArea) {
        ++skippedNumber_[q.conference];
        return passOver(plan.textBlocks);
    }
    OpenArea* files = nullptr;
    Next next = filesWithRoom(plan, &files);
    if (!files) return next;
    return storeMessage(q, plan, *files, at);
}

Importer::Next Importer::passOver(long textBlocks) {
    ++notStored_;
    skipBlocks(textBlocks);
    return Next::Ok;
}

Importer::Next Importer::filesWithRoom(const MessagePlan& plan, OpenArea** files) {
    int area = plan.area;
    OpenArea* open = areaFiles(area);
    // Checked before the null test because areaFiles also returns null when closing at the
    // open-file cap failed, and that must stop the import rather than skip one message.
    if (writeFailed_) return Next::Stop;
    if (!open) return passOver(plan.textBlocks);
    AreaRoom room = roomInArea(open->records, open->blocks, plan.textBlocks,
                               !toScratch_ && !throughScratch_.count(area));
    if (room == AreaRoom::CollectInScratch) {
        // The board files are flushed and closed, the area is marked, and areaFiles then opens
        // scratch files for it. Their room is checked again with no further collect, so a full
        // scratch file gives Full.
        if (!closeArea(area)) return Next::Stop;
        throughScratch_.insert(area);
        open = areaFiles(area);
        if (!open) return passOver(plan.textBlocks);
        room = roomInArea(open->records, open->blocks, plan.textBlocks, false);
    }
    if (room == AreaRoom::Full) {
        ++skippedFull_[area];
        return passOver(plan.textBlocks);
    }
    *files = open;
    return Next::Ok;
}

Importer::Next Importer::storeMessage(const QwkHeader& q, const MessagePlan& plan, OpenArea& files,
                                      std::uint64_t at) {
    // files.blocks counts buffered blocks too, so this is the block where the text will start once
    // everything is written.
    long firstBlock = files.blocks;
    // The text is read straight into the area's buffer, which is written
    // out whenever it is full (a long message on the way too).
    long copied = 0;
    while (copied < plan.textBlocks) {
        long n = std::min(kCopyChunkBlocks, plan.textBlocks - copied);
        const std::uint8_t* blocks = takeBlocks(n);
        if (!blocks) break;
        files.text.append(reinterpret_cast<const char*>(blocks), static_cast<std::size_t>(n) * kBlockSize);
        copied += n;
        // The buffers are flushed whenever together they reach kAreaBuffer. A failed flush counts
        // this message as not stored and stops the import.
        if (files.text.size() + files.headers.size() >= kAreaBuffer && !flush(files)) {
            ++notStored_;
            return Next::Stop;
        }
    }
    TMsgHdrRec h = headerRecordOf(q, plan.area, today_, firstBlock, copied);
    std::uint8_t rec[kMsgHdrRecSize];
    encodeMsgHdrRec(h, rec);
    files.headers.append(reinterpret_cast<const char*>(rec), kMsgHdrRecSize);
    // The HEADERS.DAT section found at this header's offset is added with a check value of the
    // encoded record. Without one, an empty entry is added, so every record gets exactly one add.
    if (headersDat_ && headersDat_->isOpen() && headersDat_->rawSectionAt(at, &section_))
        files.side->add(section_, headerRecordCheck(rec));
    else
        files.side->add({}, 0);
    if (files.text.size() + files.headers.size() + files.side->buffered() >= kAreaBuffer && !flush(files)) {
        ++notStored_;
        return Next::Stop;
    }
    files.blocks += copied;
    files.records += 1;
    ++stored_;
    noteArea(plan.area);
    return Next::Ok;
}

void Importer::joinAndExpire() {
    // Only areas that stored a message are in areasMet_, so scratch areas that stored none are not
    // joined. No join runs after the first failure.
    for (int area : areasMet_)
        if (throughScratch_.count(area) && !writeFailed_) joinArea(area);
}

void Importer::joinArea(int area) {
    std::string a = "AREA" + std::to_string(area);
    // Worked: MaxMsgsPerArea 500 gives a limit of 500, while 0 or a negative value gives
    // kMaxAreaMessages.
    long limit = config_.MaxMsgsPerArea > 0 ? config_.MaxMsgsPerArea : kMaxAreaMessages;
    Result<MessageBase::JoinOutcome> joined =
        base_->joinArea(area, scratchDir_ + a + ".H$$", scratchDir_ + a + ".M$$", limit, today_);
    if (!joined) {
        port_.ask(joined.text(), mfError | mfOKButton);
        writeFailed_ = true;
        return;
    }
    long expired = joined.value().expired;
    long skipped = joined.value().skipped;
    // Past a limit of the user's, expiry is the usual; below it, old
    // messages went only to make room in a full area: say so.
    if ((config_.MaxMsgsPerArea == 0 || config_.MaxMsgsPerArea > kMaxAreaMessages) && expired > 0)
        expired_[area] += expired;
    // Messages the join could not fit are reported as skipped for a full area and are counted as
    // not stored.
    if (skipped > 0) {
        skippedFull_[area] += skipped;
        notStored_ += skipped;
    }
}

void Importer::updatePointers() {
    // If no message was stored, nothing is recounted, and PERSONAL.DIR, removed in prepareBoard,
    // is not made again.
    if (areasMet_.empty()) return;
    // Without the personal index the areas are still counted, so that the
    // new messages show in the area list.
    RecordFile personal(kPersonalRecSize, fs_);
    std::string err;
    // Created empty here and filled later in one positional write of every area's personal
    // records.
    bool withPersonal = personal.open(base_->path(kPersonalDir), RecordFile::Mode::Create, &err);
    if (!withPersonal) port_.ask("Error creating PERSONAL.DIR!\n" + err, mfError | mfOKButton);
    personal.close();
    std::string out;
    std::vector<MessageBase::AreaTally> tallies;
    for (int area : areasMet_) {
        std::string records;
        // An area whose header file is missing or unreadable is left out of both the tallies and
        // the personal index.
        if (!fileExists(fs_, base_->headerPath(area))) continue;
        if (!readWholeRecords(fs_, base_->headerPath(area), kMsgHdrRecSize, &records)) continue;
        AreaPointers pointers = pointersOf(records, area, today_, userName_, alias_);
        out += pointers.personal;
        tallies.push_back({area, pointers.count, pointers.lastRead});
    }
    if (Status counted = base_->setAreaTallies(tallies); !counted) {
        port_.ask(counted.text(), mfError | mfOKButton);
        writeFailed_ = true;
        return;
    }
    if (!withPersonal) return;
    UniqueFd fd = fs_.open(base_->path(kPersonalDir), O_WRONLY | O_CLOEXEC);
    bool written = fd && writeAllAt(fs_, fd.get(), out.data(), out.size(), 0);
    if (!fd.close() || !written) {
        port_.ask(ioError("Error writing", base_->path(kPersonalDir)), mfError | mfOKButton);
        // A file that was made but cannot be filled is a full disk.
        writeFailed_ = true;
    }
}

}  // namespace korvan
