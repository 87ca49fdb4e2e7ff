/*
 * Pure planning steps for a packet import: each function turns facts the caller already gathered
 * (header counts, settings, file names, header records, archiver status) into a plan, notice text
 * or list, and none of them touches the board's files. The caller reads and writes and carries out
 * what is returned. planMessage and planAreaFiles decide where each message goes, and skipNotices
 * reports what was passed over. pointersOf rebuilds an area's counters and personal records
 * afterwards. The remaining functions cover unpacking, recognising a repeated packet and the order
 * of moves into the board.
 */
#include "intake/intake_plan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "msgbase/records.h"
#include "qwk/text_lines.h"
#include "settings/language.h"
#include "settings/text_ids.h"

namespace korvan {
namespace {

// The largest value a signed 16-bit number holds, so a conference of 40000 becomes NotAnArea
// rather than wrapping.
constexpr int kMaxAreaNumber = 32767;

}  // namespace

// Example: textBlocks 5 with blocksLeft 3 plans 3 blocks and cutShort. A negative header count
// becomes 0 blocks without cutShort.
MessagePlan planMessage(long conference, long textBlocks, long blocksLeft) {
    MessagePlan plan;
    // A count past the end of the file is cut to what the file holds.
    plan.textBlocks = std::max(0L, std::min(textBlocks, blocksLeft));
    // True only when the file's end lowered the count, not when a negative count was raised to 0.
    plan.cutShort = plan.textBlocks < textBlocks;
    // AreaNum is signed, and the scan-result area is not the board's.
    if (conference > kMaxAreaNumber || conference < 0 || conference == kScanArea)
        plan.fate = MessagePlan::Fate::NotAnArea;
    else
        plan.area = static_cast<int>(conference);
    return plan;
}

// Example: area 7 with scratchDir "/s/" gives "/s/AREA7.H$$" and "/s/AREA7.M$$". fresh is set only
// on the scratch path and only before scratchMade.
AreaFilesPlan planAreaFiles(int area, bool limitPerArea, bool throughScratch, bool scratchMade,
                            const std::string& scratchDir, const std::string& boardHdr,
                            const std::string& boardMsg) {
    AreaFilesPlan plan;
    plan.scratch = limitPerArea || throughScratch;
    if (!plan.scratch) {
        plan.hdrPath = boardHdr;
        plan.msgPath = boardMsg;
        return plan;
    }
    // Scratch files start new in every import, whatever the packet held
    // under their names (even a link to a file elsewhere).
    plan.fresh = !scratchMade;
    std::string name = scratchDir + "AREA" + std::to_string(area);
    plan.hdrPath = name + ".H$$";
    plan.msgPath = name + ".M$$";
    return plan;
}

// The expired notices come first as information boxes, then the error boxes. Each group follows
// its map's ascending key order, and empty maps give no notices.
std::vector<Notice> skipNotices(const std::map<int, long>& expired, const std::map<long, long>& notAnArea,
                                const std::map<int, long>& full) {
    std::vector<Notice> notices;
    for (const auto& [area, count] : expired)
        notices.push_back({"Area " + std::to_string(area) + " is full: " + std::to_string(count) +
                               " old messages expired to make room",
                           false});
    for (const auto& [conference, count] : notAnArea)
        notices.push_back({"Conference " + std::to_string(conference) + " cannot be stored: " +
                               std::to_string(count) + " messages skipped",
                           true});
    for (const auto& [area, count] : full)
        notices.push_back(
            {"Area " + std::to_string(area) + " is full: " + std::to_string(count) + " messages skipped", true});
    return notices;
}

// Message numbers start at 1. A trailing partial record is not counted. lastRead is the
// highest-numbered read message, not how many are read. userName and alias are compared against
// upper-cased names, so they must already be upper case.
AreaPointers pointersOf(const std::string& records, int area, const std::string& today,
                        const std::string& userName, const std::string& alias) {
    AreaPointers pointers;
    pointers.count = static_cast<long>(records.size() / kMsgHdrRecSize);
    for (long p = 1; p <= pointers.count; ++p) {
        auto raw = recordAt<kMsgHdrRecSize>(records, static_cast<std::size_t>(p - 1));
        if (msgHdrIsRead(raw)) {
            pointers.lastRead = p;
            continue;
        }
        // Two fields first: the whole record only for a hit.
        if (!userName.empty() && msgHdrImportDate(raw) == today &&
            (upperAscii(msgHdrToName(raw)) == userName || (!alias.empty() && upperAscii(msgHdrToName(raw)) == alias))) {
            TMsgHdrRec h = decodeMsgHdrRec(raw);
            TPersonalRec rec{static_cast<std::int16_t>(area), static_cast<std::int16_t>(p), h.FromName, h.Subject};
            std::uint8_t buf[kPersonalRecSize];
            encodePersonalRec(rec, buf);
            pointers.personal.append(reinterpret_cast<const char*>(buf), kPersonalRecSize);
        }
    }
    return pointers;
}

std::string extensionLinkFor(const std::string& packet, const std::string& scratch,
                             const std::string& extension) {
    // Example: "/in/BOARD.QWK" needs no link, while "/in/BOARD" with scratch "/s/" gets
    // "/s/$PKT$/PACKET" plus the extension.
    if (baseName(packet).find('.') != std::string::npos) return {};
    return scratch + "$PKT$/PACKET" + extension;
}

std::string unpackFailureText(int status, const std::string& program, bool searchedPath,
                              const std::string& tail, bool diskFull) {
    // The status always follows the title. It is then followed by either the not-found hint or the
    // error tail, never both, and the disk-full line can follow either.
    std::string text = lang(txt::kErrorUncompressingQwkFile) + " : " + std::to_string(status);
    // 127: the program could not be started, most often not installed.
    if (status == 127)
        text += "\nProgram not found: " + (program.empty() ? "(none set)" : program) +
                (searchedPath ? " (searched along PATH)" : "") + "\nArchivers: KORVAN.CFG, Options > Archivers";
    else if (!tail.empty())
        text += "\n" + tail;
    if (diskFull) text += "\nThere is not enough space on the disk: " + std::string(std::strerror(ENOSPC));
    return text;
}

bool knownPacket(const std::string& fingerprint, const std::vector<std::string>& remembered) {
    // An empty fingerprint never matches, even against an empty remembered line.
    return !fingerprint.empty() && std::find(remembered.begin(), remembered.end(), fingerprint) != remembered.end();
}

std::vector<std::string> rememberedWith(std::vector<std::string> remembered, const std::string& fingerprint,
                                        std::size_t keep) {
    // A fingerprint already in the list is added again. With keep 100 and 100 entries the first
    // entry is dropped, and keep 0 empties the list.
    remembered.push_back(fingerprint);
    if (remembered.size() > keep)
        remembered.erase(remembered.begin(), remembered.end() - static_cast<std::ptrdiff_t>(keep));
    return remembered;
}

// Screens come before the fixed files and the bulletins come last. A name may appear twice,
// because a later move of a file already taken is passed over.
BoardFillPlan planBoardFill(const std::vector<std::string>& control, const std::vector<DirEntry>& bulletins,
                            bool markRead) {
    BoardFillPlan plan;
    plan.conferences = conferenceListOf(control);
    // Without a readable conference list nothing is known to be gone.
    plan.followConferences = plan.conferences.valid;
    std::string welcome, goodbye;
    if (welcomeGoodbyeNames(control, &welcome, &goodbye)) {
        // A name from the packet must name a file right inside the scratch directory.
        if (isPlainFileName(welcome)) plan.moves.push_back({welcome, "WELCOME"});
        if (isPlainFileName(goodbye)) plan.moves.push_back({goodbye, "GOODBYE"});
    }
    for (const char* name : {"CONTROL.DAT", "NEWFILES.DAT", "DOOR.ID", "TOREADER.EXT", "SESSION.TXT"})
        plan.moves.push_back({name, name});
    for (const DirEntry& e : bulletins)
        if (!e.isDirectory) plan.moves.push_back({e.name, e.name});
    plan.markStoredRead = !markRead;
    return plan;
}

}  // namespace korvan
