/*
 * Checks that fullHeaderLines turns extended header fields into "Name: value" lines in the order
 * sent, wrapping long values at the given width with indented continuation lines, and falls back
 * to the QWK header fields when there are none; whenWrittenTime picks out time and zone.
 */
#include "reader/full_header.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(FullHeader, ListsEveryLineAsSent) {
    ExtendedHeader x = extendedHeaderOf({{"Utf8", "true"},
                                         {"Message-ID", "<1.2021@TESTBBS>"},
                                         {"Sender", "J\xC3\xB6rg"},
                                         {"X-Long", std::string(50, 'v')}});
    TMsgHdrRec h;
    std::vector<std::string> expected = {
        "Utf8: true",
        "Message-ID: <1.2021@TESTBBS>",
        "Sender: J\x94rg",  // UTF-8 decoded into the base's CP437
        "X-Long: " + std::string(32, 'v'),
        "  " + std::string(18, 'v'),
    };
    // At width 40, "X-Long: " takes 8 columns and 32 v's fill the row; the remaining 18 follow
    // after a two-blank indent.
    EXPECT_EQ(fullHeaderLines(x, h, 40), expected);
}

TEST(FullHeader, AMessageWithoutOneShowsItsQwkHeader) {
    TMsgHdrRec h;
    h.FromName = "Alice";
    h.ToName = "ALL";
    h.Subject = "Hello";
    h.MsgDate = "12-16-26";
    h.MsgTime = "12:00";
    h.QwkNumber = 42;
    EXPECT_EQ(fullHeaderLines({}, h, 70),
              (std::vector<std::string>{"From: Alice", "To: ALL", "Subject: Hello", "Date: 12-16-26",
                                        "Time: 12:00", "Number: 42"}));
}

TEST(FullHeader, WhenWrittenTimeAndZone) {
    const struct {
        const char* when;
        const char* shown;
    } cases[] = {
        {"20260116030515-0800  fe20", "03:05 -0800"},
        {"20260116030515+0100", "03:05 +0100"},
        {"20260116030515", ""},       // no zone
        {"2026011603051x-0800", ""},  // not a time
        {"", ""},
    };
    // A time is shown only with a zone after 14 digits; text after the zone is ignored.
    for (const auto& c : cases) EXPECT_EQ(whenWrittenTime(c.when), c.shown) << c.when;
}

}  // namespace
}  // namespace korvan
