/*
 * Checks the header extension side files: an index and a data file per area that hold extra header
 * fields for each fixed-size header record. Area keeps a scratch directory, both paths, the
 * records written so far and the fields each message was given. add() drives HeaderExtensionWriter
 * in begin, add, flush order, and read() asks HeaderExtensionReader for each record's fields.
 * Tests then compare what went in with what comes back after appends, dropped records, cut files,
 * keeps and undos.
 */
#include "msgbase/header_extension.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/record_io.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

// Two calls with the same number and subject give identical bytes, and the undo test relies on
// that.
std::string recordOf(int number, const std::string& subject) {
    TMsgHdrRec h;
    h.QwkNumber = static_cast<std::int16_t>(number);
    h.ImportDate = "17.12.2026";
    h.MsgDate = "12-16-26";
    h.MsgTime = "12:00";
    h.ToName = "ALL";
    h.FromName = "Alice";
    h.Subject = subject;
    std::uint8_t raw[kMsgHdrRecSize];
    encodeMsgHdrRec(h, raw);
    return std::string(reinterpret_cast<const char*>(raw), kMsgHdrRecSize);
}

struct Area {
    ScratchDir dir;
    // dir is declared first, so it is built before index and data take paths inside it.
    std::string index = dir.file("AREA1.HXI");
    std::string data = dir.file("AREA1.HXD");
    std::string records;
    std::vector<SectionFields> sent;

    // Appends messages with their fields (none for an empty list).
    void add(const std::vector<SectionFields>& messages) {
        HeaderExtensionWriter w(realFileSystem(), index, data);
        std::string err;
        // begin receives the number of records already in the area; after a first add of two
        // messages, for example, it gets 2, and new entries follow those.
        ASSERT_TRUE(w.begin(static_cast<long>(records.size() / kMsgHdrRecSize), &err)) << err;
        for (const SectionFields& f : messages) {
            // Messages are numbered from 1 in the order they are sent. Each one's fields are added
            // with a check taken from its own record.
            std::string rec = recordOf(static_cast<int>(sent.size() + 1), "cut subject");
            records += rec;
            sent.push_back(f);
            w.add(sectionText(f), headerRecordCheck(recordAt<kMsgHdrRecSize>(rec, 0)));
        }
        ASSERT_TRUE(w.flush(&err)) << err;
    }
    std::vector<SectionFields> read(std::string_view recs) const {
        HeaderExtensionReader r(realFileSystem(), index, data);
        std::vector<SectionFields> out;
        // If load fails, every record reads as having no fields.
        bool open = r.load();
        for (std::size_t i = 0; i < recs.size() / kMsgHdrRecSize; ++i)
            out.push_back(open ? r.fields(i, recordAt<kMsgHdrRecSize>(recs, i)) : SectionFields{});
        return out;
    }
};

const SectionFields kOne{{"Subject", "A subject far longer than twenty-five characters"}, {"Utf8", "false"}};
// kTwo includes a field with an empty value, which must come back as it went in.
const SectionFields kTwo{{"Message-ID", "<2@bbs>"}, {"In-Reply-To", "<1@bbs>"}, {"X-Empty", ""}};

TEST(HeaderExtension, MessagesGetTheirOwnFieldsBack) {
    Area a;
    a.add({{}, kOne});
    a.add({{}, {}, kTwo});  // a second import appends
    // Five records, the second and fifth with fields, each read back exactly as given.
    EXPECT_EQ(a.read(a.records), a.sent);
}

TEST(HeaderExtension, AnAreaWhoseMessagesBringNoneGetsNoFiles) {
    Area a;
    // Two messages without fields: the writer creates neither file, and reading still gives an
    // empty set for each record.
    a.add({{}, {}});
    EXPECT_FALSE(fileExists(realFileSystem(), a.index));
    EXPECT_FALSE(fileExists(realFileSystem(), a.data));
    EXPECT_EQ(a.read(a.records), (std::vector<SectionFields>{{}, {}}));
}

TEST(HeaderExtension, AReorderedHeaderFileShowsNoForeignFields) {
    // A version without side files drops message 1: its index now names
    // the wrong messages, and none of them may take another's fields.
    Area a;
    a.add({kOne, kTwo, kOne});
    // Dropping the first record moves every later record down one place. The reader must then give
    // empty fields rather than a neighbour's.
    std::string shifted = a.records.substr(kMsgHdrRecSize);
    EXPECT_EQ(a.read(shifted), (std::vector<SectionFields>{{}, {}}));
}

TEST(HeaderExtension, EveryCutOfEitherFileGivesWholeFieldsOrNone) {
    Area a;
    a.add({kOne, {}, kTwo, kOne});
    std::string index, data, err;
    ASSERT_TRUE(readWholeFile(realFileSystem(), a.index, &index, &err));
    ASSERT_TRUE(readWholeFile(realFileSystem(), a.data, &data, &err));
    for (const auto& [path, whole] : {std::pair{a.index, index}, std::pair{a.data, data}}) {
        // Each file in turn is cut to every length from 0 up to one byte short while the other
        // stays whole; any message must then read either nothing or exactly its own fields.
        for (std::size_t size = 0; size < whole.size(); ++size) {
            ASSERT_TRUE(writeFileAtomically(realFileSystem(), path, whole.substr(0, size), &err));
            std::vector<SectionFields> got = a.read(a.records);
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(got[i].empty() || got[i] == a.sent[i]) << path << " cut at " << size;
        }
        // The file is restored before the other one is cut, so only one file is ever damaged at a
        // time.
        ASSERT_TRUE(writeFileAtomically(realFileSystem(), path, whole, &err));
    }
    EXPECT_EQ(a.read(a.records), a.sent);
}

TEST(HeaderExtension, KeepingMessagesKeepsTheirFields) {
    const struct {
        std::vector<long> kept;
        bool filesStay;
    } cases[] = {
        {{1, 3}, true},      // the oldest and one between go
        {{0, 1, 2, 3}, true},
        {{2}, false},        // what stays has none: the area loses its files
        {{}, false},
    };
    for (const auto& c : cases) {
        Area a;
        a.add({kOne, {}, {}, kTwo});
        std::string err;
        // keepHeaderExtensions takes the old records and, in order, the indexes of the messages
        // kept.
        ASSERT_TRUE(keepHeaderExtensions(realFileSystem(), a.index, a.data, a.records, c.kept, &err)) << err;
        std::string keptRecords;
        std::vector<SectionFields> expected;
        for (long i : c.kept) {
            // The kept records are joined in the same order, like a header file rewritten with
            // just those messages.
            keptRecords += a.records.substr(static_cast<std::size_t>(i) * kMsgHdrRecSize, kMsgHdrRecSize);
            expected.push_back(a.sent[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(a.read(keptRecords), expected);
        EXPECT_EQ(fileExists(realFileSystem(), a.index), c.filesStay);
        std::vector<DirEntry> left;
        // Listing with this pattern finds nothing left behind in the area's directory.
        ASSERT_TRUE(listDirectory(realFileSystem(), a.dir.path(), "*.*$!", &left, nullptr));
        EXPECT_TRUE(left.empty());
    }
    // An area of an earlier version has nothing to keep.
    ScratchDir dir;
    std::string err;
    // With neither file present, keeping message 0 succeeds and creates no index.
    EXPECT_TRUE(keepHeaderExtensions(realFileSystem(), dir.file("AREA1.HXI"), dir.file("AREA1.HXD"),
                                     recordOf(1, "x"), {0}, &err));
    EXPECT_FALSE(fileExists(realFileSystem(), dir.file("AREA1.HXI")));
}

TEST(HeaderExtension, AppendingAfterALongerIndexAndUndoing) {
    Area a;
    a.add({kOne, kTwo});
    // The header file lost its last message; the next one appended must
    // not come to wear the lost one's fields, and an undo restores.
    a.records.resize(kMsgHdrRecSize);
    a.sent.resize(1);
    long long dataBefore = fileSize(realFileSystem(), a.data);
    HeaderExtensionWriter w(realFileSystem(), a.index, a.data);
    std::string err;
    // begin with one record cuts the index, which had two entries, down to the size of one entry.
    ASSERT_TRUE(w.begin(1, &err)) << err;
    EXPECT_EQ(fileSize(realFileSystem(), a.index), static_cast<long long>(kHeaderIndexRecSize));
    std::string rec = recordOf(2, "cut subject");  // same record as the lost one
    w.add(sectionText(kOne), headerRecordCheck(recordAt<kMsgHdrRecSize>(rec, 0)));
    ASSERT_TRUE(w.flush(&err)) << err;
    // The appended message gets kOne rather than the lost message's kTwo, even though its record
    // bytes are the same.
    EXPECT_EQ(a.read(a.records + rec), (std::vector<SectionFields>{kOne, kOne}));
    // undo returns the index to one entry and the data file to its size before begin, so the new
    // message reads with no fields.
    w.undo();
    EXPECT_EQ(fileSize(realFileSystem(), a.index), static_cast<long long>(kHeaderIndexRecSize));
    EXPECT_EQ(fileSize(realFileSystem(), a.data), dataBefore);
    EXPECT_EQ(a.read(a.records + rec), (std::vector<SectionFields>{kOne, {}}));
}

}  // namespace
}  // namespace korvan
