/*
 * Reads and changes a board's message base through the FileSystem, each call opening its files for
 * its own work. Message n is record n - 1 of AREAn.HDR. AREAS.INF records are found by area
 * number; most updates touch the first matching record, while setLastRead and setAreaTallies set
 * LastRead in every one. Reads that fail come back empty or 0; mutators report failures in their
 * Status.
 */
#include "msgbase/message_base.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "qwk/control_file.h"
#include "qwk/text_lines.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"

namespace korvan {

std::string areaFileName(long area, const std::string& extension) {
    return "AREA" + std::to_string(area) + "." + extension;
}

std::string importDateText(const DateTime& date) {
    // The modulo bounds each field to 2, 2 and 4 digits for values that are not negative, so the
    // text and its terminator fit buf. 5 March 1994 gives 05.03.1994.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", date.day % 100, date.month % 100,
                  date.year % 10000);
    return buf;
}

MessageBase::MessageBase(const TConfigRec& config, std::string bbsId, FileSystem& fs)
    : fs_(fs), config_(config), bbsId_(std::move(bbsId)) {}

std::string MessageBase::boardDir() const { return config_.MsgBasePath + bbsId_; }

std::string MessageBase::path(const std::string& name) const { return boardDir() + "/" + name; }

bool MessageBase::readAreas(std::vector<TAreaRec>* areas) const {
    // One read: the reader asks for the list at every step.
    std::string data;
    if (!readWholeRecords(fs_, path(kAreasInf), kAreaRecSize, &data)) return false;
    areas->clear();
    areas->reserve(data.size() / kAreaRecSize);
    // A partial record at the end of AREAS.INF is left out.
    for (std::size_t i = 0; i < data.size() / kAreaRecSize; ++i)
        areas->push_back(decodeAreaRec(recordAt<kAreaRecSize>(data, i)));
    return true;
}

std::string MessageBase::areaName(long area) const {
    // CONTROL.DAT is looked up in any case and read again on every call; any failure gives an
    // empty name.
    if (area == kScanArea) return lang(txt::kScanResult);
    std::string control;
    if (!findFileNoCase(fs_, boardDir() + "/", kControlDat, &control)) return {};
    std::vector<std::string> lines;
    if (!readTextLines(control, &lines, fs_)) return {};
    return conferenceNameOf(lines, area);
}

int MessageBase::areaIndex(long area) const {
    std::vector<TAreaRec> areas;
    if (!readAreas(&areas)) return 0;
    // 0 also means not found, so a missing area cannot be told from the first one.
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (areas[i].AreaNum == area) return static_cast<int>(i);
    return 0;
}

long MessageBase::messageCount(long area) const {
    RecordFile file(kMsgHdrRecSize, fs_);
    if (!file.open(headerPath(area), RecordFile::Mode::Read, nullptr)) return 0;
    return file.count();
}

bool MessageBase::messageExists(long area, long n) const {
    return n >= 1 && n <= messageCount(area);
}

long MessageBase::firstToShow(long area) const {
    std::vector<TAreaRec> areas;
    if (!readAreas(&areas)) return 0;
    for (const TAreaRec& a : areas) {
        if (a.AreaNum != area) continue;
        // Compared as 16-bit unsigned, so a negative value counts as large. LastRead 3 with
        // HighMsg 10 gives 4, LastRead 10 gives 10, and LastRead -1 gives HighMsg. Only the first
        // record of the area is looked at.
        if (static_cast<std::uint16_t>(a.LastRead) < static_cast<std::uint16_t>(a.HighMsg))
            return a.LastRead + 1;
        return a.HighMsg;
    }
    return 0;
}

Status MessageBase::markRead(long area, long n) {
    Status result;
    std::string err;
    RecordFile areas(kAreaRecSize, fs_);
    // An AREAS.INF that cannot be opened is passed over; the header flag is still set.
    if (areas.open(path(kAreasInf), RecordFile::Mode::ReadWrite, nullptr)) {
        std::uint8_t rec[kAreaRecSize];
        for (long i = 0; i < areas.count(); ++i) {
            if (!areas.read(i, rec, nullptr)) break;
            TAreaRec a = decodeAreaRec(rec);
            if (a.AreaNum != area) continue;
            // LastRead is only ever raised. A write failure is kept while the header step still
            // runs.
            if (static_cast<std::uint16_t>(a.LastRead) < static_cast<std::uint16_t>(n)) {
                a.LastRead = static_cast<std::int16_t>(n);
                encodeAreaRec(a, rec);
                if (!areas.write(i, rec, &err)) result = Status::failure(err);
            }
            break;
        }
    }
    RecordFile headers(kMsgHdrRecSize, fs_);
    // n < 1, a missing header file or n past the last message end the call here. Any failure from
    // the area record is still returned.
    if (n < 1 || !headers.open(headerPath(area), RecordFile::Mode::ReadWrite, nullptr)) return result;
    if (headers.count() < n) return result;
    std::uint8_t rec[kMsgHdrRecSize];
    if (!headers.read(n - 1, rec, nullptr)) return result;
    setMsgHdrIsRead(rec);
    if (!headers.write(n - 1, rec, &err)) return Status::failure(err);
    return result;
}

Status MessageBase::toggleKeep(long area, long n) {
    RecordFile headers(kMsgHdrRecSize, fs_);
    std::string err;
    if (!headers.open(headerPath(area), RecordFile::Mode::ReadWrite, nullptr)) {
        // errno is saved at once, before lang() and the string building make other calls.
        int why = errno;
        return Status::failure(lang(txt::kErrorOpeningFile) + headerPath(area) + ": " + std::strerror(why));
    }
    // A number out of range is no failure and changes nothing.
    if (n < 1 || headers.count() < n) return {};
    std::uint8_t rec[kMsgHdrRecSize];
    if (!headers.read(n - 1, rec, nullptr)) return {};
    setMsgHdrIsKept(rec, !msgHdrIsKept(rec));
    if (!headers.write(n - 1, rec, &err)) return Status::failure(err);
    return {};
}

Status MessageBase::setAreaCount(long area, long count) {
    std::string err;
    RecordFile areas(kAreaRecSize, fs_);
    if (!areas.open(path(kAreasInf), RecordFile::Mode::ReadWrite, &err))
        return Status::failure(err).under(lang(txt::kErrorUpdatingAreasInf));
    std::uint8_t rec[kAreaRecSize];
    for (long i = 0; i < areas.count(); ++i) {
        // Naming the area calls areaName, which reads CONTROL.DAT again.
        if (!areas.read(i, rec, &err)) return Status::failure(err).under(lang(txt::kErrorUpdatingArea) + areaName(area));
        TAreaRec a = decodeAreaRec(rec);
        if (a.AreaNum != area) continue;
        a.FirstMsg = 1;
        a.HighMsg = static_cast<std::int16_t>(count);
        encodeAreaRec(a, rec);
        if (areas.write(i, rec, &err)) return {};
        return Status::failure(err).under(lang(txt::kErrorUpdatingArea) + areaName(area));
    }
    // With no record for the area, one is appended with LastRead 0 and the conference name cut to
    // kConferenceNameLength characters, empty when unknown.
    TAreaRec a;
    a.AreaName = areaName(area).substr(0, kConferenceNameLength);
    a.AreaNum = static_cast<std::int16_t>(area);
    a.LastRead = 0;
    a.FirstMsg = 1;
    a.HighMsg = static_cast<std::int16_t>(count);
    encodeAreaRec(a, rec);
    if (areas.append(rec, &err)) return {};
    return Status::failure(err).under(lang(txt::kErrorUpdatingAreasInf));
}

Status MessageBase::setAreaTallies(const std::vector<AreaTally>& tallies) {
    auto fail = [](const std::string& why) { return Status::failure(why).under(lang(txt::kErrorUpdatingAreasInf)); };
    std::string data;
    std::string err;
    // This descriptor is the one written at the end; the read below goes by path.
    UniqueFd fd = fs_.open(path(kAreasInf), O_RDWR | O_CLOEXEC);
    if (!fd) return fail(ioError("Error opening", path(kAreasInf)));
    if (!readWholeRecords(fs_, path(kAreasInf), kAreaRecSize, &data, &err)) return fail(err);
    std::vector<TAreaRec> areas;
    std::multimap<long, std::size_t> where;  // area -> its records, in file order
    for (std::size_t i = 0; i < data.size() / kAreaRecSize; ++i) {
        areas.push_back(decodeAreaRec(recordAt<kAreaRecSize>(data, i)));
        where.emplace(areas.back().AreaNum, i);
    }
    std::map<long, std::string> names;
    bool namesRead = false;
    for (const AreaTally& t : tallies) {
        auto [from, to] = where.equal_range(t.area);
        if (from != to) {
            // Only the area's first record in file order gets the counts, as in setAreaCount; the
            // multimap keeps equal keys in insertion order.
            areas[from->second].FirstMsg = 1;
            areas[from->second].HighMsg = static_cast<std::int16_t>(t.count);
        } else {
            // CONTROL.DAT is read at most once, and only when an area other than the scan area
            // needs a new record. A failed read leaves names empty and still counts as read.
            if (!namesRead && t.area != kScanArea) {
                std::string control;
                std::vector<std::string> lines;
                if (findFileNoCase(fs_, boardDir() + "/", kControlDat, &control) && readTextLines(control, &lines, fs_))
                    names = conferenceNames(lines);
                namesRead = true;
            }
            TAreaRec a;
            // names[t.area] yields an empty name for a conference CONTROL.DAT lacks.
            a.AreaName = (t.area == kScanArea ? lang(txt::kScanResult) : names[t.area]).substr(0, kConferenceNameLength);
            a.AreaNum = static_cast<std::int16_t>(t.area);
            a.FirstMsg = 1;
            a.HighMsg = static_cast<std::int16_t>(t.count);
            areas.push_back(a);
            where.emplace(t.area, areas.size() - 1);
            // The range is taken again so the new record gets LastRead below. A later tally for
            // the same area then finds this record instead of appending another.
            std::tie(from, to) = where.equal_range(t.area);
        }
        for (auto it = from; it != to; ++it) areas[it->second].LastRead = static_cast<std::int16_t>(t.lastRead);
    }
    // The whole list is encoded again, with new records at its end.
    std::string out(areas.size() * kAreaRecSize, '\0');
    for (std::size_t i = 0; i < areas.size(); ++i) encodeAreaRec(areas[i], mutableRecordAt<kAreaRecSize>(out, i));
    // In place, as every other change of the list: only records are added.
    if (!writeAllAt(fs_, fd.get(), out.data(), out.size(), 0) || !fd.close())
        return fail(ioError("Error writing", path(kAreasInf)));
    return {};
}

Status MessageBase::setLastRead(long area, long n) {
    RecordFile areas(kAreaRecSize, fs_);
    // Without AREAS.INF there is nothing to set, and that is success.
    if (!areas.open(path(kAreasInf), RecordFile::Mode::ReadWrite, nullptr)) return {};
    Status result;
    std::string err;
    std::uint8_t rec[kAreaRecSize];
    for (long i = 0; i < areas.count(); ++i) {
        // A failed read stops the walk; an earlier write failure is still returned.
        if (!areas.read(i, rec, nullptr)) return result;
        TAreaRec a = decodeAreaRec(rec);
        if (a.AreaNum != area) continue;
        a.LastRead = static_cast<std::int16_t>(n);
        encodeAreaRec(a, rec);
        // Every matching record is written; a failure is kept and the walk goes on.
        if (!areas.write(i, rec, &err)) result = Status::failure(err);
    }
    return result;
}

bool MessageBase::readHeader(long area, long n, TMsgHdrRec* header) const {
    RecordFile headers(kMsgHdrRecSize, fs_);
    // An n past the last record fails through the read, not through a count check.
    if (n < 1 || !headers.open(headerPath(area), RecordFile::Mode::Read, nullptr)) return false;
    std::uint8_t rec[kMsgHdrRecSize];
    if (!headers.read(n - 1, rec, nullptr)) return false;
    *header = decodeMsgHdrRec(rec);
    return true;
}

bool MessageBase::readHeaders(long area, std::vector<TMsgHdrRec>* headers) const {
    std::string data;
    if (!readWholeFile(fs_, headerPath(area), &data, nullptr)) return false;
    headers->clear();
    headers->reserve(data.size() / kMsgHdrRecSize);
    // The bound leaves a partial record at the end out.
    for (std::size_t at = 0; at + kMsgHdrRecSize <= data.size(); at += kMsgHdrRecSize)
        headers->push_back(decodeMsgHdrRec(recordAt<kMsgHdrRecSize>(data, at / kMsgHdrRecSize)));
    return true;
}

ExtendedHeader MessageBase::extendedHeader(long area, long n) const {
    RecordFile headers(kMsgHdrRecSize, fs_);
    std::uint8_t rec[kMsgHdrRecSize];
    // Any failure on the way gives an empty ExtendedHeader.
    if (n < 1 || !headers.open(headerPath(area), RecordFile::Mode::Read, nullptr) || !headers.read(n - 1, rec, nullptr))
        return {};
    // The extension files are loaded to answer for one message, looked up by its 0-based index and
    // raw QWK record.
    HeaderExtensionReader side(fs_, headerIndexPath(area), headerDataPath(area));
    if (!side.load()) return {};
    return extendedHeaderOf(side.fields(static_cast<std::size_t>(n - 1), ConstRecordBytes<kMsgHdrRecSize>(rec, kMsgHdrRecSize)));
}

bool MessageBase::readShownHeaders(long area, std::vector<TMsgHdrRec>* headers) const {
    std::string data;
    if (!readWholeFile(fs_, headerPath(area), &data, nullptr)) return false;
    HeaderExtensionReader side(fs_, headerIndexPath(area), headerDataPath(area));
    // The extension files are loaded once for the whole area; when they cannot be, every header
    // comes back as stored.
    bool extended = side.load();
    headers->clear();
    headers->reserve(data.size() / kMsgHdrRecSize);
    for (std::size_t i = 0; i < data.size() / kMsgHdrRecSize; ++i) {
        auto raw = recordAt<kMsgHdrRecSize>(data, i);
        headers->push_back(decodeMsgHdrRec(raw));
        if (!extended) continue;
        ExtendedHeader x = extendedHeaderOf(side.fields(i, raw));
        // Only ToName, FromName and Subject change; shownField gets both the extension's value and
        // the stored one.
        if (x.empty()) continue;
        TMsgHdrRec& h = headers->back();
        h.ToName = shownField(x, x.to, h.ToName);
        h.FromName = shownField(x, x.from, h.FromName);
        h.Subject = shownField(x, x.subject, h.Subject);
    }
    return true;
}

std::string MessageBase::readText(long area, const TMsgHdrRec& header) const {
    RecordFile text(kBlockSize, fs_);
    std::string out;
    if (!text.open(textPath(area), RecordFile::Mode::Read, nullptr)) return out;
    // Reads textBlockCount(header) whole blocks from FirstBlock, each of kBlockSize bytes with
    // nothing trimmed. The first block that cannot be read ends the text, so it may come back
    // short or empty.
    long blocks = textBlockCount(header);
    std::uint8_t block[kBlockSize];
    for (long b = header.FirstBlock; b < static_cast<long>(header.FirstBlock) + blocks; ++b) {
        if (!text.read(b, block, nullptr)) break;
        out.append(reinterpret_cast<const char*>(block), kBlockSize);
    }
    return out;
}

Status MessageBase::removeArea(long area) {
    // The area's files go before the list is read. When AREAS.INF cannot be read afterwards, the
    // call still reports success.
    removeIfPresent(fs_, headerPath(area));
    removeIfPresent(fs_, textPath(area));
    removeIfPresent(fs_, headerIndexPath(area));
    removeIfPresent(fs_, headerDataPath(area));
    std::vector<TAreaRec> areas;
    if (!readAreas(&areas)) return {};
    std::string kept;
    // Every record of the area is left out, not only the first.
    for (const TAreaRec& a : areas) {
        if (a.AreaNum == area) continue;
        std::uint8_t rec[kAreaRecSize];
        encodeAreaRec(a, rec);
        kept.append(reinterpret_cast<const char*>(rec), kAreaRecSize);
    }
    std::string err;
    // A failure here leaves the area's files already removed.
    if (!writeFileVia(fs_, path(kAreasInf), path("AREAS.$$$"), kept, &err)) return Status::failure(err);
    return {};
}

}  // namespace korvan
