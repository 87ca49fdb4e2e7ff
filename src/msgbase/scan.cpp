#include "msgbase/scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "settings/language.h"
#include "settings/text_ids.h"
#include "platform/charset.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"

namespace korvan {
namespace {

constexpr std::size_t kMaxLine = 255;
constexpr std::uint8_t kLineEnd = 0xE3;
constexpr std::size_t kAreaNameMax = 13;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool contains(std::string_view hay, std::string_view needle) {
    if (needle.size() > hay.size()) return false;
    return ::memmem(hay.data(), hay.size(), needle.data(), needle.size()) != nullptr;
}

// The result area's two files, made on the first match.
class ResultWriter {
public:
    explicit ResultWriter(const MessageBase& base)
        : base_(base), side_(base.fs(), base.headerIndexPath(kScanArea), base.headerDataPath(kScanArea)) {}

    // Appends the message (its header's raw bytes, its text blocks read
    // from `textFd`, its extended header's entry); false with failedPath
    // set when a file fails.
    bool add(std::span<const std::uint8_t, kMsgHdrRecSize> raw, int textFd, long count, std::string_view extension) {
        if (!hdr_ && !create(kScanArea)) return false;
        TMsgHdrRec h = decodeMsgHdrRec(raw);
        std::array<std::uint8_t, kMsgHdrRecSize> rec;
        std::copy(raw.begin(), raw.end(), rec.begin());
        std::uint32_t first = static_cast<std::uint32_t>(blocks_);
        setMsgHdrBlocks(rec, first, first + static_cast<std::uint32_t>(count) - 1);
        if (count > 0) {
            // A text that ends early is filled with blanks, block by block.
            std::string text(static_cast<std::size_t>(count) * kBlockSize, ' ');
            long long got = base_.fs().read(textFd, text.data(), text.size(), static_cast<long long>(h.FirstBlock) * kBlockSize);
            if (got > 0 && static_cast<std::size_t>(got) % kBlockSize != 0)
                std::fill(text.begin() + got, text.begin() + static_cast<long>(got / kBlockSize + 1) * kBlockSize, ' ');
            if (!writeAllAt(base_.fs(), msg_.get(), text.data(), text.size(), blocks_ * static_cast<long long>(kBlockSize)))
                return fail(base_.textPath(kScanArea));
            blocks_ += count;
        }
        // The entry first: a header never stands without what belongs to it.
        side_.add(extension, headerRecordCheck(raw));
        std::string err;
        if (!side_.flush(&err)) return fail(base_.headerIndexPath(kScanArea));
        if (!writeAllAt(base_.fs(), hdr_.get(), rec.data(), rec.size(), headers_ * static_cast<long long>(kMsgHdrRecSize)))
            return fail(base_.headerPath(kScanArea));
        ++headers_;
        return true;
    }

    std::string failedPath;

private:
    bool create(int area) {
        // Made new: never a file or link someone placed under the name.
        const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        msg_ = base_.fs().open(base_.textPath(area), flags, 0600);
        if (!msg_) return fail(base_.textPath(area));
        hdr_ = base_.fs().open(base_.headerPath(area), flags, 0600);
        if (!hdr_) return fail(base_.headerPath(area));
        return side_.begin(0, nullptr) || fail(base_.headerIndexPath(area));
    }
    bool fail(const std::string& path) {
        failedPath = path;
        return false;
    }

    const MessageBase& base_;
    HeaderExtensionWriter side_;
    UniqueFd hdr_, msg_;
    long long blocks_ = 0;
    long long headers_ = 0;
};

// Scans one area; false when the result could not be written.
bool scanArea(const MessageBase& base, int area, const ScanQuery& q, std::string_view needle, ResultWriter& out,
              long* found) {
    if (area == kScanArea) return true;
    std::string headers;
    if (!readWholeRecords(base.fs(), base.headerPath(area), kMsgHdrRecSize, &headers)) return true;
    UniqueFd text = base.fs().open(base.textPath(area), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st;
    if (!text || ::fstat(text.get(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    // A damaged header cannot make a message longer than the file.
    const long long fileBlocks = (static_cast<long long>(st.st_size) + kBlockSize - 1) / kBlockSize;
    HeaderExtensionReader side(base.fs(), base.headerIndexPath(area), base.headerDataPath(area));
    bool extended = side.load();
    std::string body, line, entry;
    line.reserve(kMaxLine);
    for (std::size_t i = 0; i < headers.size() / kMsgHdrRecSize; ++i) {
        auto raw = recordAt<kMsgHdrRecSize>(headers, i);
        entry = extended ? side.entry(i, raw) : std::string();
        // The full subject where the board sent one: a word past the 25th
        // character is found too.
        std::string subject = readPascal(raw.data() + 80, 25);
        if (!entry.empty()) {
            ExtendedHeader x = extendedHeaderOf(parseHeaderSection(entry));
            subject = shownField(x, x.subject, subject);
        }
        bool match = q.subjects && scanLineMatches(subject, needle, q.caseSensitive);
        TMsgHdrRec h = decodeMsgHdrRec(raw);
        long count = static_cast<long>(
            std::clamp<long long>(textBlockCount(h), 0, std::max(0LL, fileBlocks - static_cast<long long>(h.FirstBlock))));
        if (!match && q.bodies) {
            if (count > 0) {
                body.resize(static_cast<std::size_t>(count) * kBlockSize);
                long long got = base.fs().read(text.get(), body.data(), body.size(), static_cast<long long>(h.FirstBlock) * kBlockSize);
                body.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
                // What the user types is CP437: a text sent in another set is
                // searched in its CP437 form.
                if (TextCharset cs = messageCharset(std::nullopt, "", body); isUnicodeCharset(cs))
                    body = messageTextToCp437(body, cs);
                std::string_view rest(body);
                while (!match) {
                    std::size_t end = rest.find(static_cast<char>(kLineEnd));
                    match = scanLineMatches(rest.substr(0, end), needle, q.caseSensitive);
                    if (end == std::string_view::npos) break;
                    rest.remove_prefix(end + 1);
                }
            }
        }
        if (!match) continue;
        // Area 999 numbers its messages like any other area.
        if (*found >= kMaxAreaMessages) return true;
        if (!out.add(raw, text.get(), count, entry)) return false;
        ++*found;
    }
    return true;
}

void removeScanResult(const MessageBase& base) {
    for (const std::string& path : {base.headerPath(kScanArea), base.textPath(kScanArea),
                                    base.headerIndexPath(kScanArea), base.headerDataPath(kScanArea)})
        (void)removeFile(base.fs(), path, nullptr);
}

// AREAS.INF with area 999's record rewritten in place, appended, or (with
// `total` 0) dropped; the list is replaced whole so it is never half-written.
bool listResult(const MessageBase& base, long total) {
    std::string data;
    if (!readWholeRecords(base.fs(), base.path(kAreasInf), kAreaRecSize, &data)) {
        if (total == 0) return true;
        // A list that is not there gets one; one that is there but cannot
        // be read is not replaced by a list of the result alone.
        struct stat st;
        if (base.fs().stat(base.path(kAreasInf), &st) || errno != ENOENT) return false;
        data.clear();
    }
    data.resize(data.size() / kAreaRecSize * kAreaRecSize);
    TAreaRec result;
    result.AreaName = lang(txt::kScanResult).substr(0, kAreaNameMax);
    result.AreaNum = kScanArea;
    result.LastRead = 0;
    result.FirstMsg = 1;
    result.HighMsg = static_cast<std::int16_t>(std::min(total, kMaxAreaMessages));
    std::string out;
    bool listed = false, changed = false;
    for (std::size_t i = 0; i < data.size() / kAreaRecSize; ++i) {
        auto rec = recordAt<kAreaRecSize>(data, i);
        if (decodeAreaRec(rec).AreaNum != kScanArea) {
            out.append(reinterpret_cast<const char*>(rec.data()), kAreaRecSize);
            continue;
        }
        changed = true;
        if (total == 0 || listed) continue;
        listed = true;
        std::uint8_t bytes[kAreaRecSize];
        encodeAreaRec(result, bytes);
        out.append(reinterpret_cast<const char*>(bytes), kAreaRecSize);
    }
    if (total > 0 && !listed) {
        std::uint8_t bytes[kAreaRecSize];
        encodeAreaRec(result, bytes);
        out.append(reinterpret_cast<const char*>(bytes), kAreaRecSize);
        changed = true;
    }
    return !changed || writeFileVia(base.fs(), base.path(kAreasInf), base.path("AREAS.$$$"), out, nullptr);
}

}  // namespace

bool scanLineMatches(std::string_view line, std::string_view needle, bool caseSensitive) {
    line = line.substr(0, kMaxLine);
    if (caseSensitive) return contains(line, needle);
    char buf[kMaxLine];
    for (std::size_t i = 0; i < line.size(); ++i) buf[i] = upper(line[i]);
    return contains(std::string_view(buf, line.size()), needle);
}

ScanOutcome scanBoard(MessageBase& base, const ScanQuery& query, bool allAreas, int area) {
    ScanOutcome outcome;
    if (query.text.empty()) return outcome;
    std::string needle = query.text;
    if (!query.caseSensitive) std::transform(needle.begin(), needle.end(), needle.begin(), upper);
    removeScanResult(base);

    std::vector<int> areas{area};
    if (allAreas) {
        std::vector<TAreaRec> list;
        if (!base.readAreas(&list)) {
            outcome.status = ScanOutcome::Status::NoAreaList;
            return outcome;
        }
        areas.clear();
        for (const TAreaRec& a : list) areas.push_back(a.AreaNum);
    }
    ResultWriter out(base);
    bool written = true;
    for (int a : areas)
        if (!(written = scanArea(base, a, query, needle, out, &outcome.found))) break;
    if (written && outcome.found > 0 && !listResult(base, outcome.found)) {
        written = false;
        out.failedPath = base.path(kAreasInf);
    }
    if (!written) {
        // Nothing half-done stays: no result files, no area 999 listed.
        removeScanResult(base);
        (void)listResult(base, 0);
        outcome.status = ScanOutcome::Status::WriteFailed;
        outcome.failedPath = out.failedPath;
        return outcome;
    }
    if (outcome.found == 0) {
        (void)listResult(base, 0);
        return outcome;
    }
    outcome.status = ScanOutcome::Status::Found;
    return outcome;
}

}  // namespace korvan
