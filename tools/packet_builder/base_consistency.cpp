/*
 * Checks a board's message base on disk for problems and returns them as text. baseProblems reads
 * the directory names, flags stray and scratch files, and records each AREAn.HDR in a map from
 * area to record count. For each area, checkArea reads the header and text files and fills in that
 * count, and checkSideFiles verifies the extended header index and data files. AREAS.INF and
 * PERSONAL.DIR are then checked against those counts. All record fields are decoded straight from
 * fixed byte offsets.
 */
#include "base_consistency.h"

#include <dirent.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan::builder {
namespace {

// Byte sizes of one header record, one AREAS.INF record, one PERSONAL.DIR record and one text
// block.
constexpr std::size_t kHeaderSize = 145;
constexpr std::size_t kAreaSize = 22;
constexpr std::size_t kPersonalSize = 56;
constexpr std::size_t kBlock = 128;

const std::uint8_t* at(const std::string& data, std::size_t offset) {
    return reinterpret_cast<const std::uint8_t*>(data.data() + offset);
}

struct Area {
    long records = 0;
    long blocks = 0;
};

// The area number of "AREAn.HDR" (exact case), -1 for other names.
long areaOf(const std::string& name, const std::string& extension) {
    // Requires the AREA prefix and at least one character between it and the dot. For example,
    // "AREA12.HDR" has 10 characters, which is more than 4 + 3 + 1.
    if (name.rfind("AREA", 0) != 0 || name.size() <= 4 + extension.size() + 1) return -1;
    if (name.substr(name.size() - extension.size() - 1) != "." + extension) return -1;
    // For "AREA12.HDR" the digits are taken as substr(4, 10 - 4 - 3 - 1 = 2), which gives "12".
    std::string digits = name.substr(4, name.size() - 4 - extension.size() - 1);
    // At most five digits are allowed, so stol can never overflow.
    if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::stol(digits);
}

// Checks the area's headers against its text file; returns its records.
long checkArea(const std::string& board, long area, std::vector<std::string>* problems) {
    std::string label = "area " + std::to_string(area) + ": ";
    std::string headers, text;
    // If the headers cannot be read, the area counts as having no records, and its text and block
    // checks are skipped.
    if (!readWholeFile(realFileSystem(), board + "/AREA" + std::to_string(area) + ".HDR", &headers, nullptr)) {
        problems->push_back(label + "header file unreadable");
        return 0;
    }
    if (!readWholeFile(realFileSystem(), board + "/AREA" + std::to_string(area) + ".MSG", &text, nullptr))
        problems->push_back(label + "no text file");
    // A trailing partial record or block is reported, and the division below then ignores it.
    if (headers.size() % kHeaderSize) problems->push_back(label + "partial header record");
    if (text.size() % kBlock) problems->push_back(label + "partial text block");
    long records = static_cast<long>(headers.size() / kHeaderSize);
    long blocks = static_cast<long>(text.size() / kBlock);
    std::vector<std::pair<long, long>> ranges;  // first block, count
    for (long i = 0; i < records; ++i) {
        std::size_t r = static_cast<std::size_t>(i) * kHeaderSize;
        if (readLeS16(at(headers, r + 106)) != area)
            problems->push_back(label + "message " + std::to_string(i + 1) + " has another area number");
        // Each 32-bit block number has its low half at 111 or 113 and its high half at 115 or 117.
        unsigned long first = readLe16(at(headers, r + 111)) | static_cast<unsigned long>(readLe16(at(headers, r + 115))) << 16;
        unsigned long last = readLe16(at(headers, r + 113)) | static_cast<unsigned long>(readLe16(at(headers, r + 117))) << 16;
        // When both numbers fit in 16 bits, the count wraps at 16 bits. So first 0 and last 0xFFFF
        // give 0x10000, which truncates to 0 blocks, meaning a message with no text. Larger
        // numbers wrap at 32 bits instead.
        long count = (first | last) <= 0xFFFF ? static_cast<std::uint16_t>(last - first + 1)
                                              : static_cast<long>(static_cast<std::uint32_t>(last - first + 1));
        ranges.emplace_back(static_cast<long>(first), count);
    }
    // Sorting by first block lets one pass check that the ranges follow each other without gaps.
    std::sort(ranges.begin(), ranges.end());
    long next = 0;
    // The ranges must start at block 0 and each must begin where the previous one ended. For
    // example, (0,2) then (2,3) brings next to 5. The walk stops at the first gap or overlap.
    for (const auto& [first, count] : ranges) {
        if (first != next) {
            problems->push_back(label + (first > next ? "orphan text blocks at " : "overlapping text at ") +
                                std::to_string(next));
            break;
        }
        next = first + count;
    }
    // Even when the ranges are contiguous, they must end exactly at the text file's block count.
    if (next != blocks)
        problems->push_back(label + "headers cover " + std::to_string(next) + " of " + std::to_string(blocks) +
                            " text blocks");
    return records;
}

std::uint32_t fnv(std::uint32_t h, const std::string& data, std::size_t from, std::size_t count) {
    // 32-bit FNV-1a over data[from, from+count); the caller passes the starting hash.
    for (std::size_t i = from; i < from + count; ++i) {
        h ^= static_cast<std::uint8_t>(data[i]);
        h *= 16777619u;
    }
    return h;
}

// The check's second part: FNV-1a in 64 bits over little-endian 8-byte
// words (the last padded with zeros), begun from `h`, halves xor-ed.
std::uint32_t wordCheck(std::uint32_t h32, const std::string& data, std::size_t from, std::size_t count) {
    // Starts from the 32-bit FNV value widened to 64 bits. With count 10, the second word holds
    // bytes 8-9 and its upper six bytes are zero.
    std::uint64_t h = h32;
    for (std::size_t i = 0; i < count; i += 8) {
        std::uint64_t word = 0;
        for (std::size_t b = 0; b < 8 && i + b < count; ++b)
            word |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(data[from + i + b])) << (8 * b);
        h = (h ^ word) * 0x100000001b3ULL;
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// The extended headers of an area: AREAn.HXI, 16 bytes a message (offset
// low, offset high, length, check), entries in AREAn.HXD; each entry must
// lie in the data file and carry the check of its own message's header
// record (bytes 0-1 and 13-105) and its bytes.
void checkSideFiles(const std::string& board, long area, std::vector<std::string>* problems) {
    std::string stem = board + "/AREA" + std::to_string(area);
    std::string label = "area " + std::to_string(area) + ": ";
    bool hasIndex = fileExists(realFileSystem(), stem + ".HXI"), hasData = fileExists(realFileSystem(), stem + ".HXD");
    // When neither file exists, the area has no extended headers, and there is nothing to check.
    if (!hasIndex && !hasData) return;
    if (hasIndex != hasData) {
        problems->push_back(label + "extended header " + (hasIndex ? "index without entries" : "entries without index"));
        return;
    }
    std::string headers, index, data;
    if (!readWholeFile(realFileSystem(), stem + ".HDR", &headers, nullptr) || !readWholeFile(realFileSystem(), stem + ".HXI", &index, nullptr) ||
        !readWholeFile(realFileSystem(), stem + ".HXD", &data, nullptr)) {
        problems->push_back(label + "extended header files unreadable");
        return;
    }
    if (index.size() % 16) problems->push_back(label + "partial extended header index record");
    if (index.size() / 16 > headers.size() / kHeaderSize) problems->push_back(label + "extended header index past the messages");
    // The loop is bounded by both record counts, so header record k is always present to hash.
    for (std::size_t k = 0; k < index.size() / 16 && k < headers.size() / kHeaderSize; ++k) {
        std::uint64_t offset = readLe32(at(index, k * 16)) | static_cast<std::uint64_t>(readLe32(at(index, k * 16 + 4))) << 32;
        std::uint32_t length = readLe32(at(index, k * 16 + 8));
        // A zero length marks a message without an extended header, so its offset and check are
        // not examined.
        if (length == 0) continue;
        std::string message = "message " + std::to_string(k + 1);
        // The first test guarantees offset <= size, so the subtraction cannot wrap, and comparing
        // this way avoids overflow in offset + length.
        if (offset > data.size() || length > data.size() - offset) {
            problems->push_back(label + message + "'s extended header lies past its file");
            continue;
        }
        // Hashes bytes 0-1, then bytes 13-105 (13 + 93 = 106). This leaves out bytes 2-12, where
        // check_base reads the ImportDate field.
        std::uint32_t check = fnv(2166136261u, headers, k * kHeaderSize, 2);
        check = fnv(check, headers, k * kHeaderSize + 13, 93);
        check = wordCheck(check, data, static_cast<std::size_t>(offset), length);
        if (check != readLe32(at(index, k * 16 + 12)))
            problems->push_back(label + message + "'s extended header belongs to another message");
    }
}

}  // namespace

std::vector<std::string> baseProblems(const std::string& boardDir) {
    std::vector<std::string> problems;
    std::map<long, long> records;  // area -> header records
    // When the directory cannot be opened, that single problem is the whole result.
    DIR* h = ::opendir(boardDir.c_str());
    if (!h) return {"no board directory " + boardDir};
    std::vector<std::string> names;
    while (dirent* e = ::readdir(h)) names.emplace_back(e->d_name);
    ::closedir(h);
    for (const std::string& name : names) {
        // std::map keeps the areas in ascending order, and both the checks and the "not in
        // AREAS.INF" messages follow that order.
        if (areaOf(name, "HDR") >= 0) records[areaOf(name, "HDR")] = 0;
        // Swaps the last three characters of the name for HDR to find the header file its data
        // belongs to.
        for (const char* ext : {"MSG", "HXI", "HXD"})
            if (areaOf(name, ext) >= 0 && !fileExists(realFileSystem(), boardDir + "/" + name.substr(0, name.size() - 3) + "HDR"))
                problems.push_back(name + " without its header file");
        // The name must be longer than the suffix, so a file named exactly as a suffix does not
        // count.
        for (const char* scratch : {".H$!", ".M$!", ".HD$", ".MS$", ".$$$", ".$$!", ".I$!", ".D$!", ".XI$", ".XD$"})
            if (name.size() > std::string(scratch).size() &&
                name.substr(name.size() - std::string(scratch).size()) == scratch)
                problems.push_back("scratch file left: " + name);
        if (name == "$IMPORT$") problems.push_back("an import not finished");
    }
    for (auto& [area, count] : records) {
        count = checkArea(boardDir, area, &problems);
        checkSideFiles(boardDir, area, &problems);
    }

    std::string areas;
    // A missing AREAS.INF is only a problem when at least one AREAn.HDR exists.
    if (!readWholeFile(realFileSystem(), boardDir + "/AREAS.INF", &areas, nullptr)) {
        if (!records.empty()) problems.push_back("no AREAS.INF");
    } else if (areas.size() % kAreaSize) {
        problems.push_back("AREAS.INF has a partial record");
    }
    std::set<long> listed;
    for (std::size_t i = 0; i + kAreaSize <= areas.size(); i += kAreaSize) {
        // Record fields: area number at 14, LastRead at 16, HighMsg at 20.
        long area = readLeS16(at(areas, i + 14));
        long lastRead = readLe16(at(areas, i + 16));
        long high = readLe16(at(areas, i + 20));
        std::string label = "AREAS.INF area " + std::to_string(area) + ": ";
        if (!listed.insert(area).second) problems.push_back(label + "listed twice");
        // count() is used instead of operator[], which would insert the area into records and make
        // the loop below skip reporting it.
        long have = records.count(area) ? records[area] : 0;
        if (high != have)
            problems.push_back(label + "HighMsg " + std::to_string(high) + ", " + std::to_string(have) + " records");
        if (lastRead > high) problems.push_back(label + "LastRead past HighMsg");
    }
    for (const auto& [area, count] : records)
        if (!listed.count(area)) problems.push_back("area " + std::to_string(area) + " not in AREAS.INF");

    std::string personal;
    // PERSONAL.DIR is optional. When it is missing, nothing about it is checked.
    if (readWholeFile(realFileSystem(), boardDir + "/PERSONAL.DIR", &personal, nullptr)) {
        if (personal.size() % kPersonalSize) problems.push_back("PERSONAL.DIR has a partial record");
        for (std::size_t i = 0; i + kPersonalSize <= personal.size(); i += kPersonalSize) {
            long area = readLeS16(at(personal, i));
            long n = readLeS16(at(personal, i + 2));
            // The message number is 1-based and must be at most the area's header record count.
            // Since records.count(area) is checked first, records[area] never inserts.
            if (!records.count(area) || n < 1 || n > records[area])
                problems.push_back("PERSONAL.DIR points at no message: area " + std::to_string(area) + " message " +
                                   std::to_string(n));
        }
    }
    return problems;
}

}  // namespace korvan::builder
