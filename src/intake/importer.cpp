#include "intake/importer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "qwk/message_block.h"
#include "qwk/text_lines.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/user_port.h"
#include "runtime/operation.h"

namespace korvan {
namespace {

constexpr long kCopyChunkBlocks = 100;
constexpr std::size_t kJoinChunk = 16384;
constexpr int kBarLength = 20;
constexpr std::size_t kMaxOpenAreas = 64;
constexpr int kMaxAreaNumber = 32767;

long fileBlocks(int fd, std::size_t size) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return 0;
    return static_cast<long>(st.st_size / static_cast<off_t>(size));
}

bool writeAt(int fd, const void* data, std::size_t size, off_t offset) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::pwrite(fd, p, size, offset);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Blocks a stored header spans; LastBlock = FirstBlock - 1 (wrapping at 16
// bits) means none.
long blockCount(const TMsgHdrRec& h) {
    return static_cast<std::uint16_t>(h.LastBlock - h.FirstBlock + 1);
}

// Shortens a file after a failed write; a failure here leaves the tail,
// which the next append overwrites.
void truncateTo(int fd, off_t size) {
    if (::ftruncate(fd, size) != 0) return;
}

bool readRecords(const std::string& path, std::size_t size, std::string* data) {
    if (!readWholeFile(path, data, nullptr)) return false;
    data->resize(data->size() / size * size);
    return true;
}

// Copies bytes [from, from + length) of `source` to the end of `target`
// (at `targetOffset`), in chunks.
bool copyRange(const std::string& source, off_t from, off_t length, int targetFd, off_t targetOffset) {
    int in = ::open(source.c_str(), O_RDONLY);
    if (in < 0) return false;
    std::vector<char> buf(kJoinChunk);
    bool ok = true;
    while (length > 0) {
        std::size_t want = static_cast<std::size_t>(std::min<off_t>(length, kJoinChunk));
        ssize_t n = ::pread(in, buf.data(), want, from);
        if (n <= 0) break;  // the source ends early: keep what there is
        if (!writeAt(targetFd, buf.data(), static_cast<std::size_t>(n), targetOffset)) {
            ok = false;
            break;
        }
        from += n;
        targetOffset += n;
        length -= n;
    }
    ::close(in);
    return ok;
}

}  // namespace

bool advanceProgress(long read, long total, int* last, std::string* bar) {
    if (total <= 0) return false;
    // read / total * 20, rounded half up
    long t = (read * 2 * kBarLength + total) / (2 * total);
    if (t > kBarLength) t = kBarLength;
    if (t <= *last) return false;
    for (long i = *last; i <= t; ++i) (*bar)[static_cast<std::size_t>(i - 1)] = '\xDB';
    *last = static_cast<int>(t);
    return true;
}

Importer::Importer(UserPort& port, const TConfigRec& config, const Clock& clock,
                   std::string scratchDir, std::string userName)
    : port_(port),
      config_(config),
      clock_(clock),
      scratchDir_(std::move(scratchDir)),
      userName_(std::move(userName)) {}

Importer::~Importer() {
    closeAreaFiles();
    if (in_) std::fclose(in_);
}

bool Importer::importFrom(const std::string& bbsId, const std::string& path) {
    setOperation("TMyApp.import_from");
    MessageBase base(port_, config_, bbsId);
    base_ = &base;
    today_ = importDateText(clock_.local());
    areasMet_.clear();
    met_.assign(kMaxAreaNumber + 1, false);
    failed_.clear();
    skippedFull_.clear();
    skippedNumber_.clear();
    stored_ = 0;
    endsInsideMessage_ = false;
    toScratch_ = config_.MaxMsgsPerArea != 0;

    in_ = std::fopen(path.c_str(), "rb");
    if (!in_) {
        port_.ask(lang(txt::kErrorOpeningFile) + path, mfError | mfOKButton);
        base_ = nullptr;
        return false;
    }
    static thread_local char inBuffer[1 << 16];
    std::setvbuf(in_, inBuffer, _IOFBF, sizeof inBuffer);
    port_.progress(lang(txt::kImportingFrom) + bbsId);

    std::uint8_t block0[kBlockSize];
    bool hasBlock0 = std::fread(block0, kBlockSize, 1, in_) == 1;

    makeDirectory(base.boardDir(), nullptr);
    RecordFile areas(kAreaRecSize);
    if (!areas.open(base.path(kAreasInf), RecordFile::Mode::ReadWrite, nullptr) &&
        !areas.open(base.path(kAreasInf), RecordFile::Mode::Create, nullptr))
        port_.ask(lang(txt::kErrorOpeningFile) + base.path(kAreasInf), mfError | mfOKButton);
    areas.close();
    if (fileExists(base.path(kPersonalDir)) && !removeFile(base.path(kPersonalDir), nullptr))
        port_.ask("Error deleting " + base.path(kPersonalDir), mfError | mfOKButton);

    struct stat st;
    totalBlocks_ = ::fstat(::fileno(in_), &st) == 0 ? static_cast<long>(st.st_size / kBlockSize) : 0;
    blocksRead_ = hasBlock0 ? 1 : 0;
    std::string bar(kBarLength, '\xB0');
    int last = 1;
    port_.progress("Process : " + bar);

    std::vector<DirEntry> leftovers;
    for (const char* pattern : {"*.H$!", "*.M$!"}) {
        if (listDirectory(base.boardDir() + "/", pattern, &leftovers, nullptr))
            for (const DirEntry& e : leftovers) removeFile(base.path(e.name), nullptr);
    }

    while (hasBlock0 && blocksRead_ < totalBlocks_) {
        Next next = importNext();
        if (advanceProgress(blocksRead_, totalBlocks_, &last, &bar))
            port_.progress("Process : " + bar);
        if (next == Next::Stop) break;
    }
    // A partial block at the end cannot be a message header.
    if (hasBlock0 && blocksRead_ == totalBlocks_ && st.st_size % kBlockSize != 0 &&
        std::fgetc(in_) != EOF)
        port_.ask(lang(txt::kErrorReadingMessageHeader), mfError | mfOKButton);
    closeAreaFiles();
    std::fclose(in_);
    in_ = nullptr;

    if (config_.MaxMsgsPerArea > 0) {
        port_.progress("Joining files and expiring");
        joinAndExpire();
    }
    if (endsInsideMessage_)
        port_.ask("MESSAGES.DAT ends inside a message; its text is kept as far as it goes",
                  mfError | mfOKButton);
    reportSkipped();
    port_.progress("Updating pointers and searching");
    updatePointers();
    port_.progress("");
    base_ = nullptr;
    return true;
}

bool Importer::readBlocks(std::uint8_t* buf, long count) {
    if (count <= 0) return true;
    std::size_t got = std::fread(buf, kBlockSize, static_cast<std::size_t>(count), in_);
    blocksRead_ += static_cast<long>(got);
    return got == static_cast<std::size_t>(count);
}

void Importer::skipBlocks(long count) {
    long left = std::min(count, totalBlocks_ - blocksRead_);
    if (left <= 0) return;
    std::fseek(in_, left * static_cast<long>(kBlockSize), SEEK_CUR);
    blocksRead_ += left;
}

void Importer::noteArea(int area) {
    if (met_[static_cast<std::size_t>(area)]) return;
    met_[static_cast<std::size_t>(area)] = true;
    areasMet_.push_back(area);
}

Importer::OpenArea* Importer::areaFiles(int area) {
    auto it = open_.find(area);
    if (it != open_.end()) return &it->second;
    if (failed_.count(area)) return nullptr;
    if (open_.size() >= kMaxOpenAreas) closeAreaFiles();

    bool fresh = toScratch_ && !met_[static_cast<std::size_t>(area)];
    std::string name = "AREA" + std::to_string(area);
    std::string msgPath = toScratch_ ? scratchDir_ + name + ".M$$" : base_->textPath(area);
    std::string hdrPath = toScratch_ ? scratchDir_ + name + ".H$$" : base_->headerPath(area);
    // Scratch files start new in every import, whatever the packet held
    // under their names (even a link to a file elsewhere).
    if (fresh) {
        removeFile(msgPath, nullptr);
        removeFile(hdrPath, nullptr);
    }
    int flags = O_RDWR | O_CREAT | (fresh ? O_EXCL : 0);
    OpenArea files;
    files.msgFd = ::open(msgPath.c_str(), flags, 0644);
    if (files.msgFd < 0) {
        port_.ask(lang(txt::kErrorCreatingFile) + msgPath, mfError | mfOKButton);
        failed_[area] = true;
        return nullptr;
    }
    files.hdrFd = ::open(hdrPath.c_str(), flags, 0644);
    if (files.hdrFd < 0) {
        ::close(files.msgFd);
        port_.ask(lang(txt::kErrorCreatingFile) + hdrPath, mfError | mfOKButton);
        failed_[area] = true;
        return nullptr;
    }
    files.blocks = fileBlocks(files.msgFd, kBlockSize);
    files.records = fileBlocks(files.hdrFd, kMsgHdrRecSize);
    return &open_.emplace(area, files).first->second;
}

void Importer::closeAreaFiles() {
    for (auto& [area, files] : open_) {
        ::close(files.msgFd);
        ::close(files.hdrFd);
    }
    open_.clear();
}

Importer::Next Importer::importNext() {
    setOperation("TMyApp.import_next");
    std::uint8_t block[kBlockSize];
    if (!readBlocks(block, 1)) {
        port_.ask(lang(txt::kErrorReadingMessageHeader), mfError | mfOKButton);
        return Next::Stop;
    }
    QwkHeader q = parseQwkHeader(block);
    // A count past the end of the file is cut to what the file holds.
    long b = std::min(q.textBlocks, totalBlocks_ - blocksRead_);
    if (b < 0) b = 0;
    if (b < q.textBlocks) endsInsideMessage_ = true;

    if (q.conference > kMaxAreaNumber || q.conference == kScanArea) {
        ++skippedNumber_[q.conference];
        skipBlocks(b);
        return Next::Ok;
    }
    int area = q.conference;
    OpenArea* files = areaFiles(area);
    if (!files) {
        skipBlocks(b);
        return Next::Ok;
    }
    if (files->records + 1 > kMaxAreaMessages || files->blocks + b > kMaxAreaBlocks ||
        files->blocks > 0xFFFF) {
        ++skippedFull_[area];
        skipBlocks(b);
        return Next::Ok;
    }

    TMsgHdrRec h;
    h.QwkNumber = q.number;
    h.ImportDate = today_;
    h.MsgDate = q.date;
    h.MsgTime = q.time;
    h.ToName = q.to;
    h.FromName = q.from;
    h.Subject = q.subject;
    h.AreaNum = static_cast<std::int16_t>(area);
    h.IsPublic = q.isPrivate ? 0 : 1;
    h.Reserved109 = 1;
    h.IsRead = 0;
    h.FirstBlock = static_cast<std::uint16_t>(files->blocks);

    std::vector<std::uint8_t>& chunk = chunk_;
    chunk.resize(kCopyChunkBlocks * kBlockSize);
    long copied = 0;
    bool writeFailed = false;
    while (copied < b) {
        long n = std::min(kCopyChunkBlocks, b - copied);
        if (!readBlocks(chunk.data(), n)) break;
        if (!writeAt(files->msgFd, chunk.data(), static_cast<std::size_t>(n) * kBlockSize,
                     static_cast<off_t>(files->blocks + copied) * kBlockSize)) {
            writeFailed = true;
            skipBlocks(b - copied - n);
            break;
        }
        copied += n;
    }
    if (writeFailed) {
        // A full disk: drop the partial text, keep what was stored before.
        truncateTo(files->msgFd, static_cast<off_t>(files->blocks) * kBlockSize);
        port_.ask(ioError("Error writing", toScratch_ ? scratchDir_ : base_->textPath(area)),
                  mfError | mfOKButton);
        return Next::Ok;
    }
    h.LastBlock = static_cast<std::uint16_t>(files->blocks + copied - 1);
    std::uint8_t rec[kMsgHdrRecSize];
    encodeMsgHdrRec(h, rec);
    if (!writeAt(files->hdrFd, rec, kMsgHdrRecSize,
                 static_cast<off_t>(files->records) * kMsgHdrRecSize)) {
        truncateTo(files->msgFd, static_cast<off_t>(files->blocks) * kBlockSize);
        port_.ask(ioError("Error writing", base_->headerPath(area)), mfError | mfOKButton);
        return Next::Ok;
    }
    files->blocks += copied;
    files->records += 1;
    ++stored_;
    noteArea(area);
    return Next::Ok;
}

void Importer::joinAndExpire() {
    for (int area : areasMet_) joinArea(area);
}

void Importer::joinArea(int area) {
    std::string a = "AREA" + std::to_string(area);
    std::string scratchHdr = scratchDir_ + a + ".H$$";
    std::string scratchMsg = scratchDir_ + a + ".M$$";
    std::string hdr = base_->headerPath(area);
    std::string msg = base_->textPath(area);
    std::string scratchRecords;
    if (!readRecords(scratchHdr, kMsgHdrRecSize, &scratchRecords)) {
        port_.ask("Error opening " + a + ".H$$", mfError | mfOKButton);
        return;
    }
    if (!fileExists(hdr)) {
        std::string err;
        if (!moveFile(scratchMsg, msg, &err) || !moveFile(scratchHdr, hdr, &err))
            port_.ask(lang(txt::kErrorMovingFile) + a, mfError | mfOKButton);
        return;
    }
    long limit = config_.MaxMsgsPerArea;
    long n = static_cast<long>(scratchRecords.size() / kMsgHdrRecSize);
    std::string stored;
    readRecords(hdr, kMsgHdrRecSize, &stored);
    long e = static_cast<long>(stored.size() / kMsgHdrRecSize);
    auto storedAt = [&](long i) {
        return decodeMsgHdrRec(recordAt<kMsgHdrRecSize>(stored, static_cast<std::size_t>(i)));
    };
    long i = e - 1;
    for (; i >= 0; --i) {
        TMsgHdrRec r = storedAt(i);
        if ((e - i) + n > limit && r.ImportDate != today_) break;
    }
    if (i >= 0) {
        // Records 0..i go. The first kept block is where the next record
        // starts; with none kept, the whole text goes.
        long msgBlocks = fileSize(msg) < 0 ? 0 : static_cast<long>(fileSize(msg) / kBlockSize);
        long cut = i + 1 < e ? storedAt(i + 1).FirstBlock : msgBlocks;
        std::string kept;
        for (long k = i + 1; k < e; ++k) {
            TMsgHdrRec r = storedAt(k);
            // Only the block numbers change; every other byte stays as it was.
            std::string raw = stored.substr(static_cast<std::size_t>(k) * kMsgHdrRecSize, kMsgHdrRecSize);
            setMsgHdrBlocks(mutableRecordAt<kMsgHdrRecSize>(raw, 0), static_cast<std::uint16_t>(r.FirstBlock - cut),
                            static_cast<std::uint16_t>(r.LastBlock - cut));
            kept += raw;
        }
        std::string tmpHdr = base_->path(a + ".H$!");
        std::string tmpMsg = base_->path(a + ".M$!");
        int out = ::open(tmpMsg.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        bool ok = out >= 0 && copyRange(msg, static_cast<off_t>(cut) * kBlockSize,
                                        static_cast<off_t>(msgBlocks - cut) * kBlockSize, out, 0);
        if (out >= 0) ok = (::close(out) == 0) && ok;
        std::string err;
        if (!ok || !writeFileVia(hdr, tmpHdr, kept, &err)) {
            // The stored area stays as it was; the new messages are not joined.
            removeFile(tmpMsg, nullptr);
            port_.ask("Error renaming " + base_->path(a + (ok ? ".H$!" : ".M$!")), mfError | mfOKButton);
            return;
        }
        if (!renameFile(tmpMsg, msg, &err)) {
            port_.ask("Error renaming " + tmpMsg, mfError | mfOKButton);
            return;
        }
        stored = kept;
        e = static_cast<long>(stored.size() / kMsgHdrRecSize);
    }

    // Append the new messages that fit the area's limits.
    int msgFd = ::open(msg.c_str(), O_RDWR | O_CREAT, 0644);
    int hdrFd = ::open(hdr.c_str(), O_RDWR | O_CREAT, 0644);
    if (msgFd < 0 || hdrFd < 0) {
        if (msgFd >= 0) ::close(msgFd);
        if (hdrFd >= 0) ::close(hdrFd);
        port_.ask(lang(txt::kErrorOpeningFile) + (msgFd < 0 ? msg : hdr), mfError | mfOKButton);
        return;
    }
    long base = fileBlocks(msgFd, kBlockSize);
    long next = base;  // where the next message's text goes
    // Text is copied in runs of consecutive kept messages; a message that
    // does not fit ends a run and is skipped.
    long runFrom = 0, runBlocks = 0, runTarget = base;
    bool ok = true;
    auto flush = [&] {
        if (runBlocks > 0 && ok)
            ok = copyRange(scratchMsg, static_cast<off_t>(runFrom) * kBlockSize,
                           static_cast<off_t>(runBlocks) * kBlockSize, msgFd,
                           static_cast<off_t>(runTarget) * kBlockSize);
        runBlocks = 0;
        runTarget = next;
    };
    std::string appended;
    long skipped = 0;
    for (long k = 0; k < n; ++k) {
        TMsgHdrRec r = decodeMsgHdrRec(recordAt<kMsgHdrRecSize>(scratchRecords, static_cast<std::size_t>(k)));
        long blocks = blockCount(r);
        long records = e + static_cast<long>(appended.size() / kMsgHdrRecSize);
        if (records + 1 > kMaxAreaMessages || next + blocks > kMaxAreaBlocks || next > 0xFFFF) {
            ++skipped;
            flush();
            continue;
        }
        if (runBlocks > 0 && runFrom + runBlocks != r.FirstBlock) flush();
        if (runBlocks == 0) {
            runFrom = r.FirstBlock;
            runTarget = next;
        }
        runBlocks += blocks;
        r.FirstBlock = static_cast<std::uint16_t>(next);
        r.LastBlock = static_cast<std::uint16_t>(next + blocks - 1);
        next += blocks;
        std::uint8_t rec[kMsgHdrRecSize];
        encodeMsgHdrRec(r, rec);
        appended.append(reinterpret_cast<const char*>(rec), kMsgHdrRecSize);
    }
    flush();
    if (skipped > 0) skippedFull_[area] += skipped;
    ok = ok && writeAt(hdrFd, appended.data(), appended.size(), static_cast<off_t>(e) * kMsgHdrRecSize);
    if (!ok) {
        // Undo a partial append so the stored messages stay consistent.
        truncateTo(msgFd, static_cast<off_t>(base) * kBlockSize);
        truncateTo(hdrFd, static_cast<off_t>(e) * kMsgHdrRecSize);
        port_.ask(ioError("Error writing", msg), mfError | mfOKButton);
    }
    ::close(msgFd);
    ::close(hdrFd);
    removeFile(scratchMsg, nullptr);
    removeFile(scratchHdr, nullptr);
}

void Importer::reportSkipped() {
    for (const auto& [conference, count] : skippedNumber_)
        port_.ask("Conference " + std::to_string(conference) + " cannot be stored: " +
                      std::to_string(count) + " messages skipped",
                  mfError | mfOKButton);
    for (const auto& [area, count] : skippedFull_)
        port_.ask("Area " + std::to_string(area) + " is full: " + std::to_string(count) +
                      " messages skipped",
                  mfError | mfOKButton);
}

void Importer::updatePointers() {
    if (areasMet_.empty()) return;
    // Without the personal index the areas are still counted, so that the
    // new messages show in the area list.
    RecordFile personal(kPersonalRecSize);
    bool withPersonal = personal.open(base_->path(kPersonalDir), RecordFile::Mode::Create, nullptr);
    if (!withPersonal) port_.ask("Error creating PERSONAL.DIR!", mfError | mfOKButton);
    personal.close();
    std::string out;
    for (int area : areasMet_) {
        std::string records;
        if (!fileExists(base_->headerPath(area))) continue;
        if (!readRecords(base_->headerPath(area), kMsgHdrRecSize, &records)) continue;
        long count = static_cast<long>(records.size() / kMsgHdrRecSize);
        long lastRead = 0;
        for (long p = 1; p <= count; ++p) {
            auto raw = recordAt<kMsgHdrRecSize>(records, static_cast<std::size_t>(p - 1));
            if (msgHdrIsRead(raw)) {
                lastRead = p;
                continue;
            }
            TMsgHdrRec h = decodeMsgHdrRec(raw);
            // Without a user name (CONTROL.DAT lacks it) no message is the user's.
            if (!userName_.empty() && upperAscii(h.ToName) == userName_ && h.ImportDate == today_) {
                TPersonalRec rec{static_cast<std::int16_t>(area), static_cast<std::int16_t>(p),
                                 h.FromName, h.Subject};
                std::uint8_t buf[kPersonalRecSize];
                encodePersonalRec(rec, buf);
                out.append(reinterpret_cast<const char*>(buf), kPersonalRecSize);
            }
        }
        base_->setAreaCount(area, count);
        base_->setLastRead(area, lastRead);
    }
    if (!withPersonal) return;
    int fd = ::open(base_->path(kPersonalDir).c_str(), O_WRONLY);
    if (fd < 0 || !writeAt(fd, out.data(), out.size(), 0))
        port_.ask("Error creating PERSONAL.DIR!", mfError | mfOKButton);
    if (fd >= 0) ::close(fd);
}

}  // namespace korvan
