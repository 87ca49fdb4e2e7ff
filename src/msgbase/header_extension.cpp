/*
 * Stores each area's extended headers in two side files. The index file has one fixed-size record
 * per message: a 64-bit offset (split into two little-endian halves), a length, and a check. The
 * data file holds the entries those records point to. HeaderExtensionReader loads the whole index
 * and hands out an entry only when its bounds and check hold. HeaderExtensionWriter is used in the
 * order begin, add..., flush, sync, with undo to restore the sizes the files had at begin.
 * keepHeaderExtensions rebuilds an area's pair through temporary files.
 */
#include "msgbase/header_extension.h"

#include <fcntl.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan {
namespace {

// The 32-bit FNV-1a step, one byte at a time, continuing from `h`.
std::uint32_t fnv1a(std::uint32_t h, const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

void appendIndexRecord(std::string* out, std::uint64_t offset, std::uint32_t length, std::uint32_t check) {
    std::uint8_t rec[kHeaderIndexRecSize];
    // Fields go at bytes 0, 4, 8 and 12: the low and high halves of the offset, then the length
    // and the check.
    writeLe32(rec, static_cast<std::uint32_t>(offset));
    writeLe32(rec + 4, static_cast<std::uint32_t>(offset >> 32));
    writeLe32(rec + 8, length);
    writeLe32(rec + 12, check);
    out->append(reinterpret_cast<const char*>(rec), sizeof rec);
}

// An entry longer than this is no entry of ours (fields and values are
// bounded when they are read from the packet).
constexpr std::uint32_t kMaxEntry = 1 << 20;

// Bytes of data written before a writeback is started for them.
constexpr long long kWritebackChunk = 1 << 20;

// Eight bytes a step: an import checks tens of megabytes of entries.
std::uint32_t entryCheck(std::uint32_t recordCheck, std::string_view entry) {
    // The 64-bit FNV-1a step over eight-byte little-endian words, seeded with the record check, so
    // an entry verifies only against the header it was written for.
    std::uint64_t h = recordCheck;
    auto p = reinterpret_cast<const std::uint8_t*>(entry.data());
    std::size_t n = entry.size();
    std::size_t whole = n / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        // Words are read as little-endian on every host, so a file checks the same wherever it is
        // read.
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        h = (h ^ word) * 0x100000001b3ULL;
    }
    if (whole < n) {
        std::uint64_t word = 0;
        // A tail shorter than eight bytes fills the low bytes of a zeroed word. For example, an
        // 11-byte entry hashes one whole word and then a word holding bytes 8-10.
        for (std::size_t b = 0; whole + b < n; ++b) word |= static_cast<std::uint64_t>(p[whole + b]) << (8 * b);
        h = (h ^ word) * 0x100000001b3ULL;
    }
    // The two halves are folded into the 32 bits the index record holds.
    return static_cast<std::uint32_t>(h) ^ static_cast<std::uint32_t>(h >> 32);
}

// Cuts at the last dot. A path with no dot has rfind return npos, so the whole path is kept.
std::string stemOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

}  // namespace

std::string sideFileOf(const std::string& headerPath, const char* ext) { return stemOf(headerPath) + "." + ext; }

std::uint32_t headerRecordCheck(ConstRecordBytes<kMsgHdrRecSize> record) {
    // Hashes record bytes 0-1 and 13-105. Changing bytes outside these ranges does not change the
    // check.
    std::uint32_t h = fnv1a(2166136261u, record.data(), 2);
    return fnv1a(h, record.data() + 13, 106 - 13);
}

HeaderExtensionReader::HeaderExtensionReader(FileSystem& fs, std::string indexPath, std::string dataPath)
    : fs_(fs), indexPath_(std::move(indexPath)), dataPath_(std::move(dataPath)) {}

bool HeaderExtensionReader::load() {
    index_.clear();
    // Returns false, with nothing loaded, when the index cannot be read whole or the data file
    // cannot be opened.
    if (!readWholeRecords(fs_, indexPath_, kHeaderIndexRecSize, &index_)) return false;
    data_ = fs_.open(dataPath_, O_RDONLY | O_CLOEXEC);
    dataSize_ = data_ ? fileSize(fs_, dataPath_) : 0;
    return static_cast<bool>(data_);
}

std::string HeaderExtensionReader::entry(std::size_t index, ConstRecordBytes<kMsgHdrRecSize> record) const {
    // Any failed test below gives an empty string, which callers treat as no entry.
    if (!data_ || index >= index_.size() / kHeaderIndexRecSize) return {};
    auto p = reinterpret_cast<const std::uint8_t*>(index_.data()) + index * kHeaderIndexRecSize;
    std::uint64_t offset = readLe32(p) | static_cast<std::uint64_t>(readLe32(p + 4)) << 32;
    std::uint32_t length = readLe32(p + 8);
    // Length 0 marks a message without an entry, one of the records add pads in.
    if (length == 0 || length > kMaxEntry) return {};
    // Written so the subtraction cannot overflow. For example, dataSize_ 100 with offset 90 leaves
    // 10 bytes, so length 20 is refused.
    if (offset > static_cast<std::uint64_t>(dataSize_) || length > static_cast<std::uint64_t>(dataSize_) - offset)
        return {};
    std::string out(length, '\0');
    if (fs_.read(data_.get(), out.data(), length, static_cast<long long>(offset)) != length) return {};
    if (readLe32(p + 12) != entryCheck(headerRecordCheck(record), out)) return {};
    return out;
}

SectionFields HeaderExtensionReader::fields(std::size_t index, ConstRecordBytes<kMsgHdrRecSize> record) const {
    return parseHeaderSection(entry(index, record));
}

HeaderExtensionWriter::HeaderExtensionWriter(FileSystem& fs, std::string indexPath, std::string dataPath)
    : fs_(fs), indexPath_(std::move(indexPath)), dataPath_(std::move(dataPath)) {}

bool HeaderExtensionWriter::begin(long records, std::string* err) {
    // next_ is the message number that the first add will take.
    next_ = records;
    index_.clear();
    data_.clear();
    existed_ = fileExists(fs_, indexPath_);
    // With no index yet, nothing is opened. The files are created at the first flush that has
    // something to write, so an area that gets no entries gets no side files.
    if (!existed_) {
        indexWritten_ = 0;
        dataWritten_ = 0;
    } else {
        indexFd_ = fs_.open(indexPath_, O_RDWR | O_CLOEXEC);
        dataFd_ = fs_.open(dataPath_, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (!indexFd_ || !dataFd_) {
            if (err) *err = ioError("Error opening", !indexFd_ ? indexPath_ : dataPath_);
            return false;
        }
        // The index is cut to at most `records` entries; the data file is kept whole, and new
        // entries go after its end. For example, 120 index records with records 100 leaves 100.
        indexWritten_ = std::min(recordsInFile(indexFd_.get(), kHeaderIndexRecSize), records);
        // A record past the header file would name a message to come.
        if (recordsInFile(indexFd_.get(), kHeaderIndexRecSize) != indexWritten_ &&
            !fs_.truncate(indexFd_.get(), static_cast<long long>(indexWritten_) * kHeaderIndexRecSize)) {
            if (err) *err = ioError("Error writing", indexPath_);
            return false;
        }
        dataWritten_ = fileSize(fs_, dataPath_);
        if (dataWritten_ < 0) dataWritten_ = 0;
    }
    // Sizes at begin, which undo restores.
    openedIndex_ = indexWritten_;
    openedData_ = dataWritten_;
    dataQueued_ = dataWritten_;
    return true;
}

void HeaderExtensionWriter::add(std::string_view entry, std::uint32_t recordCheck) {
    // The message number is used up even by an empty entry, so later entries keep their place.
    long message = next_++;
    if (entry.empty()) return;
    long have = indexWritten_ + static_cast<long>(index_.size() / kHeaderIndexRecSize);
    // Messages without an entry before this one get empty records.
    for (; have < message; ++have) appendIndexRecord(&index_, 0, 0, 0);
    // The offset counts data already written plus data still buffered.
    appendIndexRecord(&index_, static_cast<std::uint64_t>(dataWritten_) + data_.size(),
                      static_cast<std::uint32_t>(entry.size()), entryCheck(recordCheck, entry));
    data_ += entry;
}

bool HeaderExtensionWriter::create(std::string* err) {
    const int flags = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
    // Both files are truncated: create runs only for an index that did not exist at begin.
    dataFd_ = fs_.open(dataPath_, flags, 0644);
    if (!dataFd_) {
        if (err) *err = ioError("Error creating", dataPath_);
        return false;
    }
    indexFd_ = fs_.open(indexPath_, flags, 0644);
    if (!indexFd_) {
        if (err) *err = ioError("Error creating", indexPath_);
        return false;
    }
    return true;
}

bool HeaderExtensionWriter::flush(std::string* err) {
    // data_ grows only together with index_, so an empty index buffer means there is nothing to
    // write.
    if (index_.empty()) return true;
    if (!indexFd_ && !create(err)) return false;
    // The data first: an index record never names bytes not written.
    if (!writeAllAt(fs_, dataFd_.get(), data_.data(), data_.size(), dataWritten_)) {
        if (err) *err = ioError("Error writing", dataPath_);
        return false;
    }
    if (!writeAllAt(fs_, indexFd_.get(), index_.data(), index_.size(),
                    static_cast<long long>(indexWritten_) * kHeaderIndexRecSize)) {
        if (err) *err = ioError("Error writing", indexPath_);
        return false;
    }
    // The counters advance only after both writes succeed, so a failed flush can be retried from
    // the same offsets.
    dataWritten_ += static_cast<long long>(data_.size());
    // Tens of megabytes may come in one import: begin writing them out
    // now, so that the sync at the commit finds little left to do.
    if (dataWritten_ - dataQueued_ >= kWritebackChunk) {
        startWriteback(dataFd_.get(), dataQueued_, dataWritten_ - dataQueued_);
        dataQueued_ = dataWritten_;
    }
    indexWritten_ += static_cast<long>(index_.size() / kHeaderIndexRecSize);
    index_.clear();
    data_.clear();
    return true;
}

void HeaderExtensionWriter::undo() {
    // Drops what is still buffered as well.
    index_.clear();
    data_.clear();
    // Nothing was opened, so nothing on disk changed.
    if (!indexFd_) return;
    // Files this writer created are removed; files that existed are cut back to their sizes at
    // begin.
    if (!existed_) {
        indexFd_.reset();
        dataFd_.reset();
        removeIfPresent(fs_, indexPath_);
        removeIfPresent(fs_, dataPath_);
        return;
    }
    shortenFile(fs_, indexFd_.get(), static_cast<long long>(openedIndex_) * kHeaderIndexRecSize);
    shortenFile(fs_, dataFd_.get(), openedData_);
    indexWritten_ = openedIndex_;
    dataWritten_ = openedData_;
    dataQueued_ = openedData_;
}

bool HeaderExtensionWriter::sync(std::string* err) {
    // With no file opened there is nothing to sync.
    if (!indexFd_) return true;
    if (!fs_.sync(dataFd_.get()) || !fs_.sync(indexFd_.get())) {
        if (err) *err = ioError("Error writing", indexPath_);
        return false;
    }
    return true;
}

// Rewrites the side files so that they hold only the entries of the records in `kept`: the entry
// of record kept[j] becomes entry j. A missing index means the area has no entries, and nothing is
// done.
bool keepHeaderExtensions(FileSystem& fs, const std::string& indexPath, const std::string& dataPath,
                          std::string_view records, const std::vector<long>& kept, std::string* err) {
    if (!fileExists(fs, indexPath)) return true;
    HeaderExtensionReader in(fs, indexPath, dataPath);
    std::string tmpIndex = stemOf(indexPath) + ".I$!";
    std::string tmpData = stemOf(dataPath) + ".D$!";
    // Leftover temporaries are removed first, so begin finds no index and the writer creates the
    // files afresh.
    removeIfPresent(fs, tmpIndex);
    removeIfPresent(fs, tmpData);
    HeaderExtensionWriter out(fs, tmpIndex, tmpData);
    if (!out.begin(0, err)) return false;
    // An index or data file that cannot be loaded gives no entries, and the area then ends up with
    // none.
    if (in.load()) {
        for (long i : kept) {
            // An index outside `records` is skipped without using up a number.
            if (i < 0 || static_cast<std::size_t>(i) >= records.size() / kMsgHdrRecSize) continue;
            auto rec = recordAt<kMsgHdrRecSize>(records, static_cast<std::size_t>(i));
            out.add(in.entry(static_cast<std::size_t>(i), rec), headerRecordCheck(rec));
            // Flushes every 64 KiB buffered; a failed flush ends the loop, and the flush below
            // reports it.
            if (out.buffered() >= (1 << 16) && !out.flush(err)) break;
        }
    }
    bool ok = out.flush(err) && out.sync(err);
    bool made = out.present();
    if (ok && !made) {
        // Nothing kept has an entry: the area goes back to having none.
        removeIfPresent(fs, indexPath);
        removeIfPresent(fs, dataPath);
        return true;
    }
    // The data file takes its place before the index. On any failure the temporaries are removed
    // and the original pair stays as it was.
    if (!ok || !renameFile(fs, tmpData, dataPath, err) || !renameFile(fs, tmpIndex, indexPath, err)) {
        removeIfPresent(fs, tmpIndex);
        removeIfPresent(fs, tmpData);
        return false;
    }
    return true;
}

}  // namespace korvan
