#pragma once
/// Files the messages of an unpacked MESSAGES.DAT into a board's message
/// base: one header record in AREAn.HDR and the text blocks in AREAn.MSG
/// per message. With a message limit per area the new messages first
/// collect in scratch files (AREAn.H$$ / AREAn.M$$ in the scratch
/// directory) and are then joined to the stored ones, the oldest beyond the
/// limit dropped unless imported today. Finally each area met gets its
/// counters recounted and PERSONAL.DIR is rebuilt.
///
/// A HEADERS.DAT beside MESSAGES.DAT (any case of the name) gives messages
/// their extended headers, looked up by the offset of their header block
/// and stored in the area's side files (scratch ones: AREAn.I$$ / D$$)
/// before the header record that they belong to.
///
/// Conference numbers are used whole as area numbers. Conference 999 (the
/// scan-result area) and numbers above 32767 (AreaNum is signed) cannot be
/// stored: their messages are skipped and reported. An area never grows
/// past 32,767 messages (message numbers are signed 16-bit): when an import
/// would pass that, the area's new messages collect in scratch files and the
/// oldest stored ones that are neither kept nor imported today make room
/// (one message says how many); what still does not fit is skipped and
/// reported. Text block numbers are 32-bit.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "msgbase/header_extension.h"
#include "msgbase/message_base.h"
#include "qwk/headers_dat.h"
#include "msgbase/records.h"
#include "platform/disk.h"
#include "platform/unique_fd.h"

namespace korvan {

struct TConfigRec;
struct QwkHeader;
struct MessagePlan;
class Clock;
class UserPort;

/// Whether an area's open files take one more message of `textBlocks`
/// blocks. An area that can number no more messages collects the rest in
/// scratch files, when `mayCollect`, and old messages make room for them
/// when they are joined.
enum class AreaRoom { Fits, CollectInScratch, Full };
AreaRoom roomInArea(long records, long blocks, long textBlocks, bool mayCollect);

/// The header record of a message from a packet, its text at `firstBlock`
/// and `textBlocks` long, imported `today`.
TMsgHdrRec headerRecordOf(const QwkHeader& message, int area, const std::string& today, long firstBlock,
                          long textBlocks);

class Importer {
public:
    /// `scratchDir` is the directory for the per-area scratch files, ending
    /// in "/"; `userName` the upper-cased name that marks personal messages.
    Importer(UserPort& port, const TConfigRec& config, const Clock& clock, std::string scratchDir,
             std::string userName, FileSystem& fs);
    ~Importer();
    Importer(const Importer&) = delete;
    Importer& operator=(const Importer&) = delete;

    /// Imports the whole file. False when it cannot be opened or a write
    /// failed (then after one box saying which file and why; the caller
    /// puts the base back as it was). Reports
    /// progress as: the title "Importing from " + BBSID, "Process : " with
    /// a bar of twenty characters (at most twenty updates), "Joining files
    /// and expiring" (with a limit per area), "Updating pointers and
    /// searching", and an empty line when done (the progress window closes).
    bool importFrom(const std::string& bbsId, const std::string& path);
    /// The user's alias on the board, upper-cased: messages to it are the
    /// user's too. Empty for none.
    void setAlias(std::string alias) { alias_ = std::move(alias); }

    /// The areas met in the last import, in the order first met.
    const std::vector<int>& areasMet() const { return areasMet_; }
    /// Messages stored by the last import (not counting skipped ones).
    long messagesStored() const { return stored_; }
    /// Messages of the last import that could not be stored: skipped (an
    /// area full, a conference that cannot be an area, area files that
    /// could not be made) or not reached after a write failed.
    long messagesNotStored() const { return notStored_; }

private:
    struct OpenArea {
        UniqueFd hdrFd;
        UniqueFd msgFd;
        std::string hdrPath;
        std::string msgPath;
        long records = 0;  ///< header records, the buffered ones included
        long blocks = 0;   ///< text blocks, the buffered ones included
        long writtenRecords = 0;
        long writtenBlocks = 0;
        bool inBoard = false;     ///< not a scratch file: kept, so worth writing out early
        long long textQueued = 0;    ///< AREAn.MSG bytes whose writing out has begun
        long long headersQueued = 0; ///< the same for AREAn.HDR
        std::string headers;  ///< records not yet written
        std::string text;     ///< blocks not yet written
        /// The extended headers, written before the records.
        std::unique_ptr<HeaderExtensionWriter> side;
    };
    enum class Next { Ok, Stop };

    void startImport();
    /// Makes sure of AREAS.INF and clears what the import rebuilds or an
    /// earlier join left.
    void prepareBoard();
    void readMessages(bool hasBlock0);
    /// Writes out or drops what is buffered, joins, reports and recounts;
    /// false after a failed write.
    bool finishImport();
    Next importNext();
    /// Counts a message not stored and passes over its text.
    Next passOver(long textBlocks);
    /// The files of the message's area with room for it (`*files`), moved
    /// to scratch files when the area can number no more. Leaves `*files`
    /// null when the message was passed over, or after a failed write.
    Next filesWithRoom(const MessagePlan& plan, OpenArea** files);
    /// `at`: the offset of the message's header block in MESSAGES.DAT.
    Next storeMessage(const QwkHeader& q, const MessagePlan& plan, OpenArea& files, std::uint64_t at);
    void joinAndExpire();
    void joinArea(int area);
    void updatePointers();

    OpenArea* areaFiles(int area);
    /// Writes out the area's buffers; false after a failed write.
    bool flush(OpenArea& files);
    bool closeArea(int area);
    bool closeAreaFiles();
    /// Reports the first failed write, with the file and the reason.
    bool writeFailed(const std::string& path);
    /// The next `count` blocks (at most kCopyChunkBlocks) of MESSAGES.DAT,
    /// valid until the next read; nullptr when the file ends before them
    /// (the whole blocks there were are passed over).
    const std::uint8_t* takeBlocks(long count);
    void skipBlocks(long count);
    void noteArea(int area);

    FileSystem& fs_;
    UserPort& port_;
    const TConfigRec& config_;
    const Clock& clock_;
    std::string scratchDir_;
    std::string userName_;
    std::string alias_;
    std::string today_;
    MessageBase* base_ = nullptr;

    UniqueFd in_;
    /// The packet's HEADERS.DAT; not open when it has none.
    std::unique_ptr<HeadersDat> headersDat_;
    std::string section_;  ///< the current message's HEADERS.DAT section
    std::vector<std::uint8_t> inBuffer_;
    std::size_t inAt_ = 0;   ///< the next byte to take in inBuffer_
    std::size_t inEnd_ = 0;  ///< the end of what inBuffer_ holds
    long totalBlocks_ = 0;
    long blocksRead_ = 0;
    bool toScratch_ = false;

    std::vector<int> areasMet_;
    std::vector<bool> met_;
    std::map<int, OpenArea> open_;
    std::map<int, bool> failed_;           ///< areas whose files could not be created
    /// Areas whose new messages go to scratch files and are joined at the
    /// end: all with a limit per area, else those that reached 32,767.
    std::set<int> throughScratch_;
    std::set<int> scratchMade_;            ///< areas whose scratch files this import made
    std::map<int, long> expired_;          ///< area -> old messages expired to make room
    std::map<int, long> skippedFull_;      ///< area -> messages past the limits
    std::map<long, long> skippedNumber_;   ///< conference -> messages it cannot hold
    long stored_ = 0;
    long notStored_ = 0;
    bool writeFailed_ = false;
    bool endsInsideMessage_ = false;
};

/// The progress bar after `read` of `total` blocks: twenty characters, the
/// filled ones 0xDB, the rest 0xB0. `last` carries the filled length
/// between calls (start with 1). True when the bar grew.
bool advanceProgress(long read, long total, int* last, std::string* bar);

}  // namespace korvan
