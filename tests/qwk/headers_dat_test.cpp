#include "qwk/headers_dat.h"

#include <gtest/gtest.h>

#include "packet_builder.h"
#include "qwk/message_block.h"
#include "support/scratch_dir.h"

namespace korvan {
namespace {

using testing::ScratchDir;

TEST(HeadersDat, ReadsTheLinesOfASection) {
    const struct {
        const char* body;
        SectionFields fields;
    } cases[] = {
        // Mail style and INI style in one section, blanks trimmed.
        {"Subject: Re: Can't get anymore return mail\nUtf8 = false\r\n",
         {{"Subject", "Re: Can't get anymore return mail"}, {"Utf8", "false"}}},
        // The first of ":" and "=" ends the key.
        {"Subject: 2+2=4\nConference = 1:2\n", {{"Subject", "2+2=4"}, {"Conference", "1:2"}}},
        // A line beginning with a blank continues the value above it.
        {"DKIM-Signature: v=1;\n\ta=rsa;\n  b=xyz\nTo: Joe\n",
         {{"DKIM-Signature", "v=1; a=rsa; b=xyz"}, {"To", "Joe"}}},
        // A continuation after a line that was dropped continues nothing.
        {"no separator here\n continued\nTo: Joe\n", {{"To", "Joe"}}},
        // A line without a key is dropped; an empty value is kept.
        {": nothing\n= nothing\nX-Empty:\n", {{"X-Empty", ""}}},
        // Escapes and other control bytes never come through; tabs are blanks.
        {"Subject: \x1b[2Jhi\x07\tthere\x7f\n", {{"Subject", "?[2Jhi? there?"}}},
        // Bytes of invalid UTF-8 are kept as sent (decoding is the reader's).
        {"Sender: J\xc3\x28rg\n", {{"Sender", "J\xc3\x28rg"}}},
        // Cut off in the middle of a line: what is there counts.
        {"To: Joe\nSubj", {{"To", "Joe"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseHeaderSection(c.body), c.fields) << c.body;
}

TEST(HeadersDat, KeepsWhatItReadsBounded) {
    // A megabyte value, folded or not, and more fields than kept.
    std::string huge(1 << 20, 'x');
    SectionFields f = parseHeaderSection("Subject: " + huge + "\nX: a\n " + huge + "\n");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].second.size(), kMaxHeaderValue);
    EXPECT_EQ(f[1].second.size(), kMaxHeaderValue);
    std::string many;
    for (int i = 0; i < 1000; ++i) many += "K" + std::to_string(i) + ": v\n";
    EXPECT_EQ(parseHeaderSection(many).size(), kMaxHeaderFields);
}

TEST(HeadersDat, SectionLines) {
    const struct {
        const char* line;
        bool ok;
        std::uint64_t offset;
    } cases[] = {
        {"[80]", true, 0x80},
        {"  [1A00] \r", true, 0x1a00},
        {"[ffffffffffffffff]", true, UINT64_MAX},
        {"[10000000000000000]", false, 0},  // more than 64 bits
        {"[poll:<1@bbs>]", false, 0},
        {"[]", false, 0},
        {"[80", false, 0},
        {"x[80]", false, 0},
    };
    for (const auto& c : cases) {
        std::uint64_t offset = 0;
        EXPECT_EQ(parseSectionLine(c.line, &offset), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(offset, c.offset) << c.line;
        }
    }
}

TEST(HeadersDat, FindsSectionsByOffset) {
    ScratchDir dir;
    // Out of order, a repeated section (the first counts), a poll section
    // in between that belongs to no message, a folded value that looks
    // like a section line (after blanks: it continues the value), and the
    // last section cut off in its last line.
    std::string path = dir.write("HEADERS.DAT",
                                 "[200]\nSubject: second\n\n"
                                 "[80]\r\nSubject: first\r\nTo: Joe\r\n"
                                 "[poll:<1@bbs>]\nSubject: a poll\n"
                                 "[200]\nSubject: again\n"
                                 "  [300]\nSubject: third\n"
                                 "[380]\nSubject: cut");
    HeadersDat dat(realFileSystem());
    std::string err;
    ASSERT_TRUE(dat.load(path, &err)) << err;
    EXPECT_EQ(dat.sectionCount(), 3u);
    const struct {
        std::uint64_t offset;
        SectionFields fields;
    } cases[] = {
        {0x80, {{"Subject", "first"}, {"To", "Joe"}}},
        {0x200, {{"Subject", "second"}}},
        {0x300, {}},
        {0x380, {{"Subject", "cut"}}},
        {0x100, {}},  // no section: the QWK header stands
    };
    for (const auto& c : cases) EXPECT_EQ(dat.sectionAt(c.offset), c.fields) << c.offset;
}

TEST(HeadersDat, AskingInFileOrderAnswersAsTheIndexDoes) {
    // Questions in rising order are answered in one pass through the file;
    // each answer must be the one the index gives, whatever the file holds.
    const std::string longLine = "[" + std::string(70, '0') + "80]\n";
    const char* const files[] = {
        "[80]\nSubject: a\n[100]\nSubject: b\n[180]\nSubject: c\n",
        "[80]\r\nSubject: a\r\n[poll:<1@bbs>]\nSubject: poll\n[180]\nSubject: c",
        "[100]\nSubject: b\n[80]\nSubject: a\n[180]\nSubject: c\n",   // out of order
        "[80]\nSubject: a\n[100]\nSubject: b\n[80]\nSubject: again\n",  // repeated, later
        "[80]\nSubject: a\n[180]\nSubject: c\n[100]\nSubject: late\n",  // a skipped one comes later
        "[80]\nSubject: a\n  [100]\n [180]\nX: y\n[200]\nSubject: d\n",  // folded brackets
        "Junk: first\n[80]\nSubject: a\n[100]\n[180]\nSubject: c\n[",     // empty and cut
        "[80]\nSubject: [100]\nx[100]\n[ 100 ]\nTo: b\n",
        "",
    };
    std::vector<std::string> texts(std::begin(files), std::end(files));
    texts.push_back(longLine + "Subject: not a section\n[80]\nSubject: a\n");
    texts.push_back("[80]\nX: " + std::string(kMaxSectionBytes + 10, 'y') + "\n[100]\nSubject: b\n");
    ScratchDir dir;
    for (const std::string& text : texts) {
        std::string path = dir.write("HEADERS.DAT", text);
        HeadersDat inOrder(realFileSystem()), indexed(realFileSystem());
        ASSERT_TRUE(inOrder.load(path, nullptr));
        ASSERT_TRUE(indexed.load(path, nullptr));
        (void)indexed.sectionCount();
        for (std::uint64_t offset = 0x80; offset <= 0x280; offset += 0x80) {
            std::string a, b;
            EXPECT_EQ(inOrder.rawSectionAt(offset, &a), indexed.rawSectionAt(offset, &b)) << text << offset;
            EXPECT_EQ(a, b) << text << offset;
        }
        // Asked again, or backwards, the answers stay the same.
        for (std::uint64_t offset : {0x180ULL, 0x80ULL, 0x100ULL})
            EXPECT_EQ(inOrder.sectionAt(offset), indexed.sectionAt(offset)) << text << offset;
    }
}

TEST(HeadersDat, FindsEverySectionOfALargeFile) {
    // Far more than one piece of reading: section lines fall across the
    // pieces' edges, and brackets inside values begin no section.
    ScratchDir dir;
    std::string text;
    const int count = 4000;
    for (int i = 0; i < count; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "[%x]\r\n", 0x80 + i * 0x100);
        text += line;
        text += "Subject: [" + std::to_string(i) + "] [80]" + std::string(static_cast<std::size_t>(i % 211), '.') + "\r\n";
        text += " [" + std::to_string(i) + "]\r\n";  // a continuation that looks like a section line
    }
    HeadersDat dat(realFileSystem());
    std::string err;
    ASSERT_TRUE(dat.load(dir.write("HEADERS.DAT", text), &err)) << err;
    EXPECT_EQ(dat.sectionCount(), static_cast<std::size_t>(count));
    // Asked in order, the sections come from one pass whose pieces end
    // inside lines and sections.
    HeadersDat inOrder(realFileSystem());
    ASSERT_TRUE(inOrder.load(dir.file("HEADERS.DAT"), &err)) << err;
    for (int i = 0; i < count; ++i) {
        std::uint64_t offset = 0x80 + static_cast<std::uint64_t>(i) * 0x100;
        ASSERT_EQ(inOrder.sectionAt(offset), dat.sectionAt(offset)) << i;
    }
    for (int i = 0; i < count; i += 1) {
        SectionFields f = dat.sectionAt(0x80 + static_cast<std::uint64_t>(i) * 0x100);
        ASSERT_EQ(f.size(), 1u) << i;
        EXPECT_EQ(f[0].second, "[" + std::to_string(i) + "] [80]" + std::string(static_cast<std::size_t>(i % 211), '.') +
                                   " [" + std::to_string(i) + "]")
            << i;
    }
}

TEST(HeadersDat, ReadsLittleOfAHugeSection) {
    ScratchDir dir;
    std::string body = "Subject: long\nX: " + std::string(3 * kMaxSectionBytes, 'y') + "\nTo: lost\n";
    std::string path = dir.write("HEADERS.DAT", "[80]\n" + body + "[100]\nTo: Ann\n");
    HeadersDat dat(realFileSystem());
    std::string err;
    ASSERT_TRUE(dat.load(path, &err)) << err;
    SectionFields f = dat.sectionAt(0x80);
    ASSERT_EQ(f.size(), 2u);  // the To past the bytes read is not seen
    EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"Subject", "long"}));
    EXPECT_EQ(dat.sectionAt(0x100), (SectionFields{{"To", "Ann"}}));
}

TEST(HeadersDat, EveryCutOfAFileOpens) {
    ScratchDir dir;
    std::string whole = "[80]\nSubject: one\nTo: Joe\n[100]\nSubject: two\n";
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        std::string path = dir.write("HEADERS.DAT", whole.substr(0, size));
        HeadersDat dat(realFileSystem());
        std::string err;
        ASSERT_TRUE(dat.load(path, &err)) << size;
        SectionFields f = dat.sectionAt(0x80);
        // What the first section yields is always a prefix of the whole.
        SectionFields full{{"Subject", "one"}, {"To", "Joe"}};
        ASSERT_LE(f.size(), full.size()) << size;
        for (std::size_t i = 0; i + 1 < f.size(); ++i) EXPECT_EQ(f[i], full[i]) << size;
    }
    HeadersDat missing(realFileSystem());
    std::string err;
    EXPECT_FALSE(missing.load(dir.file("NONE.DAT"), &err));
    EXPECT_NE(err.find("NONE.DAT"), std::string::npos) << err;
}

TEST(HeadersDat, SectionsOfABuiltPacketNameTheirHeaderBlocks) {
    // The builder's sections are what tests of the import rest on: each
    // must name the header block of its own message.
    std::vector<builder::Message> messages(3);
    for (int i = 0; i < 3; ++i) {
        messages[i].number = std::to_string(i + 1);
        messages[i].text = std::string(static_cast<std::size_t>(200 * i), 'x');
    }
    messages[0].headerLines = {"Subject: the first message's subject, long"};
    messages[2].headerLines = {"Subject = third", "Utf8 = true"};
    ScratchDir dir;
    std::string data = builder::messagesDat(messages);
    HeadersDat dat(realFileSystem());
    std::string err;
    ASSERT_TRUE(dat.load(dir.write("HEADERS.DAT", builder::headersDat(messages)), &err)) << err;
    EXPECT_EQ(dat.sectionCount(), 2u);
    int found = 0;
    for (std::size_t at = kQwkBlockSize; at + kQwkBlockSize <= data.size();) {
        QwkHeader q = parseQwkHeader(std::span<const std::uint8_t, kQwkBlockSize>(
            reinterpret_cast<const std::uint8_t*>(data.data() + at), kQwkBlockSize));
        SectionFields f = dat.sectionAt(at);
        const SectionFields expected[] = {{{"Subject", "the first message's subject, long"}},
                                         {},
                                         {{"Subject", "third"}, {"Utf8", "true"}}};
        ASSERT_TRUE(q.number >= 1 && q.number <= 3) << q.number;
        EXPECT_EQ(f, expected[q.number - 1]) << q.number;
        ++found;
        at += static_cast<std::size_t>(q.textBlocks + 1) * kQwkBlockSize;
    }
    EXPECT_EQ(found, 3);
}

}  // namespace
}  // namespace korvan
