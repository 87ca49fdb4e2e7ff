#include "qwk/message_block.h"

#include <gtest/gtest.h>

#include "packet_builder.h"

namespace korvan {
namespace {

TEST(QwkHeader, FieldsAsTheDoorWritesThem) {
    struct Case {
        char status;
        std::string number;
        std::string count;
        std::uint16_t conference;
        bool isPrivate;
        std::int16_t parsedNumber;
        long textBlocks;
    } cases[] = {
        {' ', "1", "3", 0, false, 1, 2},
        {'+', "  42", "1", 300, true, 42, 0},
        {'*', "32767", "2", 4017, true, 32767, 1},
        {'V', "x12", "abc", 2001, false, 0, -1},
        {'%', "70000", "0", 65535, false, static_cast<std::int16_t>(70000 & 0xFFFF), -1},
        {'-', "", "-5", 999, false, 0, -1},
    };
    for (const Case& c : cases) {
        builder::Message m;
        m.status = c.status;
        m.number = c.number;
        m.blockCountField = c.count;
        m.conference = c.conference;
        m.to = "Joe User";
        m.from = "A very long sender name that is cut";
        m.subject = "Re: test   ";
        m.date = "12-31-99";
        m.time = "23:59";
        std::string block = builder::headerBlock(m, 0);
        QwkHeader h = parseQwkHeader(reinterpret_cast<const std::uint8_t*>(block.data()));
        SCOPED_TRACE(c.number + "/" + c.count);
        EXPECT_EQ(h.isPrivate, c.isPrivate);
        EXPECT_EQ(h.number, c.parsedNumber);
        EXPECT_EQ(h.textBlocks, c.textBlocks);
        EXPECT_EQ(h.conference, c.conference);
        EXPECT_EQ(h.to, "Joe User");
        EXPECT_EQ(h.from, "A very long sender name t");
        EXPECT_EQ(h.subject, "Re: test");
        EXPECT_EQ(h.date, "12-31-99");
        EXPECT_EQ(h.time, "23:59");
    }
    // Conference 300 is bytes 0x2C 0x01.
    std::string block(128, ' ');
    block[123] = 0x2C;
    block[124] = 0x01;
    EXPECT_EQ(parseQwkHeader(reinterpret_cast<const std::uint8_t*>(block.data())).conference, 300);
}

}  // namespace
}  // namespace korvan
