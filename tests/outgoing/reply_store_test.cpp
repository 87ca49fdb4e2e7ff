/*
 * Checks how a reply is kept in a board's work directory. The n.HDR header is a fixed record of
 * length-prefixed fields, followed by text lines for the values the record cuts or cannot hold.
 * Each entry's text lives in n.OUT, with marker files setting its state (draft, ready or sent).
 * The ReplyStore cases cover entry numbering, state changes, adopting texts left without a header,
 * refusing symbolic links, and saves or removals that stay whole when FaultyFileSystem fails a
 * chosen write, flush, rename or remove. Each test works in its own ScratchDir.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "outgoing/open_board.h"
#include "outgoing/reply_store.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/faulty_disk.h"
#include "support/file_tree.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

// Each string field is a length byte followed by its characters, so at(i) reads r[i] as the length
// and takes that many bytes after it. From, To and Subject are 26 bytes each (up to 25 characters)
// and start at 0, 26 and 52. Tagline starts at 78 and runs to 138, so it holds up to 60
// characters. Area follows at 139, the ten Copies at 141 in steps of 26, and Private at 141 + 26 *
// 10 = 401.
TEST(ReplyHeader, EveryFieldSitsAtItsOffset) {
    TReplyHeader h;
    h.From = "JOHN DOE";
    h.To = std::string(30, 'T');  // cut to 25
    h.Subject = "Re: hello";
    h.Tagline = "tag";
    h.Area = -25536;  // conference 40000 as the signed field holds it
    h.Copies[0] = "A";
    h.Copies[9] = "LAST";
    h.Private = true;
    ReplyHeaderRecord r = encodeReplyHeader(h);
    auto at = [&](std::size_t i) { return std::string(reinterpret_cast<const char*>(&r[i + 1]), r[i]); };
    EXPECT_EQ(at(0), "JOHN DOE");
    EXPECT_EQ(r[9], 0);  // bytes past a length are zero
    EXPECT_EQ(at(26), std::string(25, 'T'));
    EXPECT_EQ(at(52), "Re: hello");
    EXPECT_EQ(at(78), "tag");
    // Area is stored low byte first. -25536 as 16 bits is 0x9C40, so 0x40 comes before 0x9C.
    EXPECT_EQ(r[139], 0x40);
    EXPECT_EQ(r[140], 0x9C);
    EXPECT_EQ(at(141), "A");
    EXPECT_EQ(at(141 + 26 * 9), "LAST");
    EXPECT_EQ(r[401], 1);
    TReplyHeader back = decodeReplyHeader(r);
    EXPECT_EQ(back.To, std::string(25, 'T'));
    EXPECT_EQ(back.Area, -25536);
    EXPECT_EQ(back.Copies[9], "LAST");
    EXPECT_TRUE(back.Private);

    // A damaged record: lengths past their fields are clamped.
    r[0] = 200;
    // A length of 200 in From is cut to 25, and 255 in Tagline to 60, so decoding never reads past
    // a field into the next one.
    r[78] = 255;
    back = decodeReplyHeader(r);
    EXPECT_EQ(back.From.size(), 25u);
    EXPECT_EQ(back.Tagline.size(), 60u);
}

// What the record cannot hold follows it in n.HDR; a header written by an
// earlier version (the record alone) opens as it was.
TEST(ReplyHeader, WholeFieldsAndTheAnsweredMessageFollowTheRecord) {
    TReplyHeader h;
    h.From = "SAM CALLER";
    h.To = "Somebody With A Rather Long Name Indeed";
    h.Subject = "Re: Can't get anymore retries on this modem";
    h.Area = 7;
    h.InReplyTo = "<123.general@board.example.org>";
    h.Reference = 123456;
    std::string bytes = encodeReplyHeaderFile(h);
    // The file form is the record followed by text, so it must be longer than the record alone.
    ASSERT_GT(bytes.size(), kReplyHeaderSize);
    // The record keeps the cut forms, for readers that know only it.
    EXPECT_EQ(bytes.substr(52, 26), "\x19" "Re: Can't get anymore ret");
    // Only values the record had to cut get a line: the long Subject and To here. In-Reply-To and
    // Reference, which have no place in the record, always get one. From fits, so it writes none.
    // Every line ends in CR LF.
    EXPECT_EQ(bytes.substr(kReplyHeaderSize),
              "Subject: Re: Can't get anymore retries on this modem\r\n"
              "To: Somebody With A Rather Long Name Indeed\r\n"
              "In-Reply-To: <123.general@board.example.org>\r\n"
              "Reference: 123456\r\n");
    TReplyHeader back;
    ASSERT_TRUE(decodeReplyHeaderFile(bytes, &back));
    EXPECT_EQ(back.To, h.To);
    EXPECT_EQ(back.Subject, h.Subject);
    EXPECT_EQ(back.InReplyTo, h.InReplyTo);
    EXPECT_EQ(back.Reference, 123456u);

    // recordOnly is the bare record with no lines after it.
    ReplyHeaderRecord record = encodeReplyHeader(h);
    std::string recordOnly(reinterpret_cast<const char*>(record.data()), record.size());
    const struct {
        const char* why;
        std::string bytes;
        std::string subject;
        std::uint32_t reference;
    } cases[] = {
        {"an earlier version's header", recordOnly, "Re: Can't get anymore ret", 0},
        {"fields that fit write no lines", encodeReplyHeaderFile(TReplyHeader{}), "", 0},
        {"a whole subject of another record is not taken", recordOnly + "Subject: Something else entirely, long\r\n",
         "Re: Can't get anymore ret", 0},
        {"lines that do not read are passed over",
         recordOnly + "garbage\r\nReference: x\r\nReference: 99999999\r\n\nSUBJECT: Re: Can't get anymore ret!\n",
         "Re: Can't get anymore ret!", 0},
        {"a tail without a line end", recordOnly + "Reference: 42", "Re: Can't get anymore ret", 42},
    };
    // A whole Subject that does not begin with the record's cut form is ignored. The name is
    // matched without regard to case, a bare LF ends a line too, lines with no known name or a bad
    // number are skipped, and here even 99999999 is passed over. A last line with no line end is
    // still read.
    for (const auto& c : cases) {
        TReplyHeader got;
        ASSERT_TRUE(decodeReplyHeaderFile(c.bytes, &got)) << c.why;
        EXPECT_EQ(got.Subject, c.subject) << c.why;
        EXPECT_EQ(got.Reference, c.reference) << c.why;
    }
    // One byte short of a full record cannot be decoded.
    EXPECT_FALSE(decodeReplyHeaderFile(recordOnly.substr(1), &back));

    // A value never breaks its line.
    h.InReplyTo = "<a\r\nReference: 7>";
    h.Reference = 0;
    ASSERT_TRUE(decodeReplyHeaderFile(encodeReplyHeaderFile(h), &back));
    EXPECT_EQ(back.InReplyTo, "<a  Reference: 7>");
    EXPECT_EQ(back.Reference, 0u);
}

// The next free number is one past the highest number in use, and gaps are not refilled. With
// headers 1, 2 and 4 plus a text 3.OUT it is 5, and filling 3 keeps it at 5.
TEST(ReplyStore, NumbersEntriesAndSkipsWhatIsNoEntry) {
    testing::ScratchDir dir;
    ReplyStore store(dir.file("WORK"), realFileSystem());
    EXPECT_EQ(store.nextFreeNumber(), 1);  // no directory yet
    TReplyHeader h;
    h.Subject = "one";
    for (long n : {1, 2, 4}) ASSERT_TRUE(store.writeHeader(n, h, nullptr));
    dir.write("WORK/3.OUT", "leftover text without a header\r\n");
    // Somebody's unsent text: a new entry never starts from it.
    EXPECT_EQ(store.nextFreeNumber(), 5);
    ASSERT_TRUE(store.writeHeader(3, h, nullptr));
    EXPECT_EQ(store.nextFreeNumber(), 5);

    // Writing a file inside 5.HDR turns that name into a directory, which is not counted. 6.HDR is
    // listed by its name even though it is too short to read, and X.HDR has no number. So the
    // entries are 1, 2, 3, 4 and 6, and the next free number is 7.
    dir.write("WORK/5.HDR/x", "");  // a directory named like a header
    dir.write("WORK/6.HDR", "short");
    dir.write("WORK/X.HDR", std::string(402, '\0'));
    std::vector<long> numbers = store.entries();
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<long>{1, 2, 3, 4, 6}));
    EXPECT_EQ(store.nextFreeNumber(), 7);
    TReplyHeader read;
    EXPECT_FALSE(store.readHeader(6, &read));
    ASSERT_TRUE(store.readHeader(4, &read));
    EXPECT_EQ(read.Subject, "one");
    // A header whose fields all fit is stored as the bare record, with no lines after it.
    EXPECT_EQ(dir.read("WORK/4.HDR").size(), kReplyHeaderSize);
}

// The order of entries is not fixed, so the tests compare sorted copies.
std::vector<long> sorted(std::vector<long> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// markSent keeps the entry listed but moves it out of readyEntries. Saving it again as Ready
// clears the sent mark. removeEntry deletes all three files of the entry (.HDR, .OUT and .SNT).
TEST(ReplyStore, EntriesThatWentUpStayListedOutOfTheReadyOnesUntilRemoved) {
    testing::ScratchDir dir;
    ReplyStore store(dir.file("WORK"), realFileSystem());
    TReplyHeader h;
    for (long n : {1, 2, 3}) {
        ASSERT_TRUE(store.saveEntry(n, h, "text\r\n", ReplyStore::EntryState::Ready, nullptr));
    }
    ASSERT_TRUE(store.saveEntry(4, h, "draft\r\n", ReplyStore::EntryState::Draft, nullptr));
    ASSERT_TRUE(store.markSent({1, 2}, nullptr));
    EXPECT_EQ(sorted(store.entries()), (std::vector<long>{1, 2, 3, 4}));  // still listed
    EXPECT_EQ(sorted(store.readyEntries()), (std::vector<long>{3}));
    EXPECT_EQ(sorted(store.sentEntries()), (std::vector<long>{1, 2}));
    // Saved anew after it went up: a new text to send.
    ASSERT_TRUE(store.saveEntry(2, h, "edited\r\n", ReplyStore::EntryState::Ready, nullptr));
    EXPECT_EQ(sorted(store.readyEntries()), (std::vector<long>{2, 3}));
    EXPECT_EQ(store.sentEntries(), (std::vector<long>{1}));

    ASSERT_TRUE(store.removeEntry(1, nullptr));
    for (const char* name : {"WORK/1.HDR", "WORK/1.OUT", "WORK/1.SNT"})
        EXPECT_FALSE(fileExists(realFileSystem(), dir.file(name))) << name;
    EXPECT_EQ(sorted(store.entries()), (std::vector<long>{2, 3, 4}));
    // A mark left alone (a kill before it went) keeps its number from a
    // new entry, which would otherwise never be sent.
    dir.write("WORK/1.SNT", "");
    EXPECT_EQ(store.nextFreeNumber(), 5);
}

// A removal that stops at any file (a kill, a failing disk) leaves either
// an entry still marked sent, removed by the next clearing, or nothing:
// never a text that comes back as a draft, nor a ready entry.
TEST(ReplyStore, RemovingASentEntryStoppedAtAnyFileLeavesNothingToSendOrAdopt) {
    // Each of removeEntry's three removals fails in turn. Afterward no entry is ready,
    // adoptLeftovers finds no orphan text to make into a draft, and a second removeEntry finishes
    // the job, leaving WORK empty.
    for (int at = 1; at <= 3; ++at) {
        SCOPED_TRACE("removal " + std::to_string(at) + " fails");
        testing::ScratchDir dir;
        FaultyFileSystem disk;
        ReplyStore store(dir.file("WORK"), disk);
        TReplyHeader h;
        ASSERT_TRUE(store.saveEntry(1, h, "went up\r\n", ReplyStore::EntryState::Ready, nullptr));
        ASSERT_TRUE(store.markSent({1}, nullptr));
        disk.failKind(FileStep::Remove, at);
        std::string err;
        EXPECT_FALSE(store.removeEntry(1, &err));
        // The error names the file whose removal failed.
        EXPECT_NE(err.find("WORK/1."), std::string::npos) << err;
        disk.reset();
        EXPECT_TRUE(store.readyEntries().empty());
        EXPECT_TRUE(store.adoptLeftovers(h).empty());
        EXPECT_TRUE(store.readyEntries().empty());
        EXPECT_TRUE(store.removeEntry(1, nullptr));
        std::vector<DirEntry> files;
        ASSERT_TRUE(listDirectory(realFileSystem(), dir.file("WORK"), "*.*", &files, nullptr));
        EXPECT_TRUE(files.empty());
    }
}

// A full disk fails every write from the `at`-th on (counted from 1); a
// flush or a rename fails once, the `at`-th of its kind.
void failFrom(FaultyFileSystem* disk, FileStep kind, int at) {
    // Flushes and renames fail only at the at-th step of their kind. For writes, the counter is
    // captured by value in a mutable lambda, so with at = 2 the first write passes and every write
    // from the second on fails.
    if (kind != FileStep::Write) return disk->failKind(kind, at);
    int seen = 0;
    disk->failWhen([=](const FaultyFileSystem::Step& s) mutable { return s.kind == kind && ++seen >= at; });
}

// Going by the case names, a save writes the text, then the header, then the marker. It flushes
// the text, then renames the text before the header. Each of those steps fails in turn, both for a
// new entry and over an existing one.
TEST(ReplyStore, SavingAnEntryIsAllOrNothing) {
    TReplyHeader before;
    before.Subject = "old";
    TReplyHeader after = before;
    after.Subject = "new";
    struct Case {
        const char* name;
        FileStep kind;
        int at;
    } cases[] = {
        {"text not written", FileStep::Write, 1},   {"header not written", FileStep::Write, 2},
        {"marker not written", FileStep::Write, 3}, {"text not flushed", FileStep::Sync, 1},
        {"text not renamed", FileStep::Rename, 1},  {"header not renamed", FileStep::Rename, 2},
    };
    for (bool existing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (existing ? ", existing entry" : ", new entry"));
            testing::ScratchDir dir;
            FaultyFileSystem disk;
            ReplyStore store(dir.file("WORK"), disk);
            if (existing) {
                ASSERT_TRUE(store.saveEntry(1, before, "old text\r\n", ReplyStore::EntryState::Ready, nullptr));
            }
            std::string err;
            failFrom(&disk, c.kind, c.at);
            EXPECT_FALSE(store.saveEntry(1, after, "new text\r\n", ReplyStore::EntryState::Draft, &err));
            disk.reset();
            EXPECT_NE(err.find("WORK/1."), std::string::npos) << err;
            // A failed Draft save leaves no draft marker behind.
            EXPECT_EQ(store.isDraft(1), false);
            TReplyHeader read;
            EXPECT_EQ(store.readHeader(1, &read), existing);
            if (existing) {
                EXPECT_EQ(read.Subject, "old");
                EXPECT_EQ(dir.read("WORK/1.OUT"), "old text\r\n");
            } else {
                EXPECT_FALSE(fileExists(realFileSystem(), store.textPath(1)));
            }
            std::vector<DirEntry> files;
            ASSERT_TRUE(listDirectory(realFileSystem(), dir.file("WORK"), "*.*", &files, nullptr));
            // An existing entry leaves only its .HDR and .OUT; a new entry leaves WORK empty.
            EXPECT_EQ(files.size(), existing ? 2u : 0u);  // no temporary file stays
        }
    }
}

// Sending a draft that replaces an earlier text, with each file step
// failing alone in turn: the store is as before with one message naming
// the file and the reason, or (a step whose failure changes nothing) the
// entry is sent. No temporary file stays either way.
TEST(ReplyStore, SendingADraftFailsWholeAtEveryFileStep) {
    TReplyHeader draft;
    draft.Subject = "draft";
    TReplyHeader sent = draft;
    // Whole fields too: they are saved with the record, in the same step.
    sent.Subject = "sent, with a subject longer than its field";
    sent.InReplyTo = "<1@example.org>";
    auto prepare = [&](const testing::ScratchDir& dir) {
        ReplyStore store(dir.file("WORK"), realFileSystem());
        ASSERT_TRUE(store.saveEntry(1, draft, "old text\r\n", ReplyStore::EntryState::Draft, nullptr));
    };
    // Sending means saving an entry that was saved as a draft again as Ready, with new text and a
    // new header.
    auto send = [&](ReplyStore& store, std::string* err) {
        return store.saveEntry(1, sent, "new text\r\n", ReplyStore::EntryState::Ready, err);
    };
    // A first send with no failure records the log of file steps and the resulting tree. Each
    // later run then fails exactly one of those steps with EIO.
    testing::FileTree afterSend;
    std::vector<std::string> steps;
    {
        testing::ScratchDir dir;
        prepare(dir);
        FaultyFileSystem disk;
        ReplyStore store(dir.file("WORK"), disk);
        ASSERT_TRUE(send(store, nullptr));
        steps = disk.log();
        afterSend = testing::fileTree(dir.file("WORK"));
    }
    // A whole send removes the 1.DRF draft marker and stores the header together with its lines.
    ASSERT_EQ(afterSend.count("1.DRF"), 0u);
    ASSERT_EQ(afterSend["1.HDR"], encodeReplyHeaderFile(sent));
    for (std::size_t k = 1; k <= steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k) + " of " + std::to_string(steps.size()) + " failed: " + steps[k - 1]);
        testing::ScratchDir dir;
        prepare(dir);
        testing::FileTree before = testing::fileTree(dir.file("WORK"));
        FaultyFileSystem disk;
        disk.failStep(static_cast<long>(k), EIO);
        ReplyStore store(dir.file("WORK"), disk);
        std::string err;
        bool ok = send(store, &err);
        EXPECT_EQ(disk.failures(), 1);
        testing::FileTree now = testing::fileTree(dir.file("WORK"));
        // A second name that could not be removed is all a failed removal
        // leaves; the next save removes it first.
        if (steps[k - 1].rfind("Remove ", 0) == 0 && steps[k - 1].find('$') != std::string::npos)
            now.erase(steps[k - 1].substr(7));
        if (ok) {
            EXPECT_EQ(now, afterSend) << testing::treeDifferences(now, afterSend);
        } else {
            // The error must name one of the entry's files and give the EIO reason text.
            EXPECT_NE(err.find(dir.file("WORK/1.")), std::string::npos) << err;
            EXPECT_NE(err.find(std::strerror(EIO)), std::string::npos) << err;
            EXPECT_EQ(now, before) << testing::treeDifferences(now, before);
        }
    }
}

// takeNewDrafts returns each draft only once, the first time it is asked, yet the entry stays a
// draft. A text with no header still holds its number, so the next free number is 4.
TEST(ReplyStore, DraftsAreMarkedAnnouncedOnceAndLeftoverTextsBecomeDrafts) {
    testing::ScratchDir dir;
    ReplyStore store(dir.file("WORK"), realFileSystem());
    TReplyHeader h;
    h.Subject = "kept";
    ASSERT_TRUE(store.saveEntry(1, h, "draft\r\n", ReplyStore::EntryState::Draft, nullptr));
    ASSERT_TRUE(store.saveEntry(2, h, "ready\r\n", ReplyStore::EntryState::Ready, nullptr));
    EXPECT_TRUE(store.isDraft(1));
    EXPECT_FALSE(store.isDraft(2));
    EXPECT_EQ(store.takeNewDrafts(), std::vector<long>{1});
    EXPECT_EQ(store.takeNewDrafts(), std::vector<long>{});
    EXPECT_TRUE(store.isDraft(1));

    // A previewed text whose program was killed: no header.
    dir.write("WORK/3.OUT", "previewed, then killed\r\n");
    EXPECT_EQ(store.nextFreeNumber(), 4);
    TReplyHeader leftover;
    leftover.From = "SAM CALLER";
    // Adopting gives the orphan text a header made from the given template. The text is left
    // untouched, the entry is marked as a draft, and it is announced as new. A second adopt finds
    // nothing.
    EXPECT_EQ(store.adoptLeftovers(leftover), std::vector<long>{3});
    EXPECT_EQ(dir.read("WORK/3.OUT"), "previewed, then killed\r\n");
    TReplyHeader read;
    ASSERT_TRUE(store.readHeader(3, &read));
    EXPECT_EQ(read.From, "SAM CALLER");
    EXPECT_TRUE(store.isDraft(3));
    EXPECT_EQ(store.takeNewDrafts(), std::vector<long>{3});
    EXPECT_EQ(store.adoptLeftovers(leftover), std::vector<long>{});

    // Sent: the marker goes, the text is the one sent.
    ASSERT_TRUE(store.saveEntry(1, h, "sent\r\n", ReplyStore::EntryState::Ready, nullptr));
    EXPECT_FALSE(store.isDraft(1));
    EXPECT_EQ(dir.read("WORK/1.OUT"), "sent\r\n");
}

// Runs with the scratch directory as the working directory. The first call adopts LEFT's orphan
// text with the board's UserName as From and reports that board; the second call reports nothing,
// since the draft was already announced.
TEST(ReplyStore, AtStartLeftoverTextsOfEveryBoardBecomeDraftsAnnouncedOnce) {
    setLanguage(kEnglish);
    testing::ScratchDir dir;
    testing::WorkingDirectory cwd(dir.path());
    TConfigRec cfg = defaultConfig(dir.path());
    TSystemRec rec;
    rec.BBSID = "LEFT";
    rec.UserName = "SAM CALLER";
    testing::writeSystemsList(dir.file("SYSTEMS.INF"), {rec});
    dir.write("LEFT/WORK/1.OUT", "previewed, then killed\r\n");
    dir.write("CLEAN/WORK/x", "");
    testing::ScriptedUserPort port;
    EXPECT_EQ(boardsWithNewDrafts(cfg, dir.file("SYSTEMS.INF"), realFileSystem()), std::vector<std::string>{"LEFT"});
    EXPECT_EQ(boardsWithNewDrafts(cfg, dir.file("SYSTEMS.INF"), realFileSystem()), std::vector<std::string>{});
    ReplyStore store(dir.file("LEFT/WORK"), realFileSystem());
    TReplyHeader h;
    ASSERT_TRUE(store.readHeader(1, &h));
    EXPECT_EQ(h.From, "SAM CALLER");
    EXPECT_TRUE(store.isDraft(1));
    EXPECT_EQ(dir.read("LEFT/WORK/1.OUT"), "previewed, then killed\r\n");
    EXPECT_TRUE(port.texts().empty());
}

// A WORK that is a symbolic link is refused as a whole: problem() names the link, every write
// fails, and nothing is listed or read, even with a header placed at the link's target.
TEST(ReplyStore, NothingIsReachedThroughASymbolicLink) {
    testing::ScratchDir dir;
    dir.write("secret", "root:x:0:0:root:/root:/bin/bash\n");
    dir.write("elsewhere/keep", "");
    TReplyHeader h;
    h.Subject = "mine";

    // A WORK that is a link is refused: nothing lands where it points.
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("LINKED").c_str()), 0);
    ReplyStore linked(dir.file("LINKED"), realFileSystem());
    EXPECT_NE(linked.problem().find("symbolic link"), std::string::npos);
    std::string err;
    EXPECT_FALSE(linked.saveEntry(1, h, "text", ReplyStore::EntryState::Ready, &err));
    EXPECT_NE(err.find("symbolic link"), std::string::npos) << err;
    EXPECT_FALSE(linked.writeHeader(1, h, nullptr));
    EXPECT_FALSE(linked.writeText(1, "text", nullptr));
    dir.write("elsewhere/1.HDR", std::string(kReplyHeaderSize, '\0'));
    EXPECT_TRUE(linked.entries().empty());
    TReplyHeader read;
    EXPECT_FALSE(linked.readHeader(1, &read));
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("elsewhere/1.OUT")));

    // Link entries are skipped and named.
    ReplyStore store(dir.file("WORK"), realFileSystem());
    ASSERT_TRUE(store.saveEntry(1, h, "mine\r\n", ReplyStore::EntryState::Ready, nullptr));
    // Within a real WORK, 2.HDR is a link, and so is 3.OUT next to a real 3.HDR. Both entries are
    // skipped and reported by their header name.
    ASSERT_EQ(::symlink(dir.file("secret").c_str(), store.headerPath(2).c_str()), 0);
    ASSERT_TRUE(store.writeHeader(3, h, nullptr));
    ASSERT_EQ(::symlink(dir.file("secret").c_str(), store.textPath(3).c_str()), 0);
    std::vector<std::string> skipped;
    EXPECT_EQ(store.entries(&skipped), std::vector<long>{1});
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::string>{"2.HDR", "3.HDR"}));
    EXPECT_FALSE(store.readHeader(2, &read));
    // Saving over a link replaces the link; its target stays as it was.
    ASSERT_TRUE(store.saveEntry(3, h, "new\r\n", ReplyStore::EntryState::Ready, nullptr));
    EXPECT_EQ(dir.read("secret"), "root:x:0:0:root:/root:/bin/bash\n");
    EXPECT_EQ(dir.read("WORK/3.OUT"), "new\r\n");
}

TEST(ReplyStore, ControlMessagesComeFromTheBoardsUserAndArePrivate) {
    setLanguage(kEnglish);
    testing::ScratchDir dir;
    testing::WorkingDirectory cwd(dir.path());
    TConfigRec cfg = defaultConfig(dir.path());
    TSystemRec rec;
    rec.BBSID = "BOARD";
    rec.UserName = "SAM CALLER";
    testing::writeSystemsList(dir.file("SYSTEMS.INF"), {rec});
    testing::ScriptedUserPort port;
    OpenBoard board(cfg, "BOARD", dir.file("SYSTEMS.INF"), realFileSystem());
    // Returns the new entry's number, 1 here, or 0 on failure. The message comes from the board's
    // user, is private and carries no tagline.
    EXPECT_EQ(writeControlMsg(port, board, "MAILDOOR", "ADD 40000", -25536), 1);
    TReplyHeader h;
    ASSERT_TRUE(ReplyStore(dir.file("BOARD/WORK"), realFileSystem()).readHeader(1, &h));
    EXPECT_EQ(h.From, "SAM CALLER");
    EXPECT_EQ(h.To, "MAILDOOR");
    EXPECT_EQ(h.Subject, "ADD 40000");
    EXPECT_TRUE(h.Private);
    EXPECT_TRUE(h.Tagline.empty());

    // A work directory that cannot be made (a file is in the way).
    dir.write("OTHER", "a file, not a board directory");
    OpenBoard other(cfg, "OTHER", dir.file("SYSTEMS.INF"), realFileSystem());
    EXPECT_EQ(writeControlMsg(port, other, "MAILDOOR", "DROP 1", 1), 0);
    EXPECT_EQ(port.texts(), (std::vector<std::string>{"Error generating control message."}));
}

// A list line is the number (at least two digits, zero-padded), a 29-character column, a space and
// the subject. The column shows the area, padded or cut to fit, or the To name for a private
// reply. For example, "General" is 7 characters plus 22 spaces; a 40-character area is cut to 29;
// an empty area gives 29 spaces.
TEST(ReplyStore, ListLines) {
    TReplyHeader pub;
    pub.Subject = "Hello";
    TReplyHeader priv = pub;
    priv.Private = true;
    priv.To = "SOMEONE";
    std::string longName(40, 'N');
    struct Case {
        long n;
        const TReplyHeader& h;
        std::string area;
        std::string line;
    } cases[] = {
        {1, pub, "General", "01 General" + std::string(22, ' ') + " Hello"},
        {12, priv, "General", "12 SOMEONE" + std::string(22, ' ') + " Hello"},
        {100, pub, longName, "100 " + std::string(29, 'N') + " Hello"},
        {3, pub, "", "03 " + std::string(29, ' ') + " Hello"},
    };
    for (const Case& c : cases) EXPECT_EQ(replyListLine(c.n, c.h, c.area), c.line);
}

}  // namespace
}  // namespace korvan
