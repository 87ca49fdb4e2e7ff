#include "reader/navigation.h"

#include <gtest/gtest.h>

#include "settings/config.h"
#include "msgbase/message_base.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

using namespace korvan::testing;

TAreaRec area(int num, std::int16_t lastRead, std::int16_t high) {
    TAreaRec a;
    a.AreaName = "Area" + std::to_string(num);
    a.AreaNum = static_cast<std::int16_t>(num);
    a.LastRead = lastRead;
    a.HighMsg = high;
    return a;
}

class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() : cfg(defaultConfig(dir.path())), base(cfg, "B", realFileSystem()) {}
    void messages(int num, int count) {
        std::vector<FixtureMessage> m(count);
        for (auto& x : m) x.header = fixtureHeader(num, "A", "B", "S");
        writeAreaMessages(dir.path() + "B/", num, m);
    }
    ScratchDir dir;
    ScriptedUserPort port;
    TConfigRec cfg;
    MessageBase base;
};

TEST_F(NavigationTest, NextUnreadInTheAreaThenTheFollowingOnesWrappingRound) {
    writeAreaList(dir.path() + "B/", {area(1, 2, 3), area(5, 0, 2), area(999, 0, 4), area(7, 1, 1)});
    messages(1, 3);
    messages(5, 2);
    messages(999, 4);
    messages(7, 1);
    const struct { MessagePlace from; std::optional<MessagePlace> to; } cases[] = {
        // In the current area, after LastRead.
        {{1, 1}, MessagePlace{1, 3}},
        // Area 5 next in file order.
        {{1, 4}, MessagePlace{5, 1}},
        // From area 7 (all read): past the scan area, wrapping to area 1.
        {{7, 1}, MessagePlace{1, 3}},
        // The scan area is read while it is current.
        {{999, 1}, MessagePlace{999, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextUnread(base, c.from), c.to) << c.from.area << "/" << c.from.msg;
}

TEST_F(NavigationTest, NothingLeftOrNoAreaList) {
    EXPECT_EQ(nextUnread(base, {0, 0}), std::nullopt);
    writeAreaList(dir.path() + "B/", {area(1, 3, 3), area(2, 0, 0)});
    messages(1, 3);
    EXPECT_EQ(nextUnread(base, {1, 3}), std::nullopt);
    // Headers that are missing count as not there: HighMsg 5, only 3 stored.
    writeAreaList(dir.path() + "B/", {area(1, 3, 5)});
    EXPECT_EQ(nextUnread(base, {1, 1}), std::nullopt);
}

}  // namespace
}  // namespace korvan
